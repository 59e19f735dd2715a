// The editing session: everything the editor does, without a display. It
// owns the document (the mapping table and its file), the action catalogue,
// the MIDI input with its queue, ports and learner (SessionMidi), and the
// selection (RowSelection). Its operations
// are the editor's verbs, which take what the window asked the user first;
// it tells the window what changed, once per change, through the
// SessionView it was given. It asks through it only before a step begins
// (the questions of Open, Save and New) and opens no box inside a tick.
#pragma once

#include "file/mapping_document.h"
#include "midi/learn_report.h"
#include "model/action_catalogue.h"
#include "model/doubles.h"
#include "model/edit_history.h"
#include "model/mapping_table.h"
#include "session/action_choice.h"
#include "session/file_room.h"
#include "session/midi_room.h"
#include "session/row_selection.h"
#include "session/series.h"
#include "session/session_view.h"
#include "session/utf8_text.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Settings;

// What the window asks before an import (EditorSession::OfferImport).
struct ImportOffer {
  bool ok = false;             // false: refused, or the channel is needed first
  bool needs_channel = false;  // the profile names no channel: ask for it
  // Too big for the table over several channels: its channels, then "All
  // channels", to take one of, and the entry preselected. Empty: no
  // question.
  std::vector<std::string> channel_entries;
  int preselected = -1;
};

// What the action chooser offers, as the session gives it before
// "SetAction": the row being edited (the list of its kind, its action
// preselected), and for a bank of rows the chooser's title ("6 faders
// from 2/12"; empty for one row).
struct ActionOffer {
  enum Kind {
    Nothing,      // no row selected: nothing to choose
    OneRow,       // the cursor row alone
    Bank,         // the selected rows of the cursor row's kind
    EncoderBank,  // the selected encoder rows, by the cursor row's direction
  };
  Kind kind = Nothing;
  MappingSlot row;
  wxString title;
  EditedRow edited;  // names the row edited, wherever learning moves it
};

class EditorSession {
 public:
  // Makes the MIDI input that writes into the given queue.
  using MidiFactory = SessionMidi::MidiFactory;

  // Timer ticks (100 ms each) between two looks at the MIDI back end's ports.
  static constexpr int kPortCheckTicks = SessionMidi::kPortCheckTicks;

  // Starts with an empty document; tells view nothing yet (ResetTable()
  // does). The MIDI back end starts at Activate().
  EditorSession(SessionView& view, const MidiFactory& make_midi);
  // The MIDI input (SessionMidi) shuts down before anything else goes.
  ~EditorSession();
  EditorSession(const EditorSession&) = delete;
  EditorSession& operator=(const EditorSession&) = delete;

  // ---- What the window shows ----
  const MappingTable& Table() const { return document_.Table(); }
  const MappingDocument& Document() const { return document_; }
  const ActionCatalogue& Catalogue() const { return catalogue_; }
  int32_t SelectedRow() const { return selection_.Cursor(); }
  const PortFollower& Ports() const { return midi_.Ports(); }
  const Learner& Learning() const { return midi_.Learning(); }
  // Messages the queue had no room for, since the session began.
  uint64_t DroppedMessages() const { return midi_.DroppedMessages(); }
  // The queue the MIDI input fills, and the input itself.
  MidiFifo& Fifo() { return midi_.Fifo(); }
  MidiBackEnd& Midi() { return midi_.Midi(); }

  // ---- The timer ----
  // Learns what came in, in order; about once a second follows the ports.
  void Tick();
  // Learns the messages that had come in when it was called; the last
  // control touched is selected once they are done, and the view is told
  // once what came in and what it made.
  void LearnPendingMessages();
  // One message, which came in at time (seconds, the queue's clock).
  LearnResult LearnMessage(const MidiMessage& message, double time);

  // ---- Controls entering the table ----
  // Selects the control's row or adds one ("Simulate Key" gives the
  // control the window asked for). A control out of range changes
  // nothing; one that finds the table full is told to the view.
  void ApplyControl(int32_t channel, int32_t note, MessageMode mode);
  // Whether the values are in range.
  bool ValidateControl(int32_t channel, int32_t note, MessageMode mode);

  // ---- The rows ----
  // Selects the used row at index; a free slot or -1 does nothing.
  void SelectSlot(int index);
  // "Delete": removes the selected row and selects its neighbour.
  void DeleteSelectedRow();
  // "SetAction", as the window does it: OfferAction says what the chooser
  // offers and holds the selection on the row being edited (rows learned
  // meanwhile are added, the cursor stays); then SetAction with what was
  // chosen, or CallOffAction. The choice goes to the row that was being
  // edited, wherever learning moved it meanwhile; for a bank, to the rows
  // selected then, one choice with the series along them, as one step.
  ActionOffer OfferAction();
  void SetAction(const ActionOffer& offer, const ActionChoice& choice);
  void CallOffAction();
  // Takes rows in place of the table, as a load would without a file, but
  // shows them with nothing selected.
  void TakeRows(const MappingTable& rows, bool changed = false);

  // ---- Several rows ----
  // The cursor row (SelectedRow()) is where a selection of several rows
  // started; the detail pane shows it. A plain selection (SelectSlot) is
  // that row alone.
  // The rows selected, in table order.
  std::vector<int> SelectedRows() const;
  int SelectedCount() const;
  bool IsSelected(int index) const;
  // The other end of a selection extended from the cursor row.
  int SelectionEnd() const { return selection_.End(); }
  // Shift+click, Shift+Up/Down: the rows from the cursor row to index.
  void ExtendSelection(int index);
  // Ctrl+click: the row joins the selection (and becomes the cursor row) or
  // leaves it; the last one stays.
  void ToggleSelected(int index);
  // "Select All": every row in use.
  void SelectAll();
  // "Select Unbound Rows": the rows never bound.
  void SelectUnbound();
  std::vector<int> UnboundRows() const;
  // "Select Doubled Rows": the rows of every doubled action and control
  // (Doubles).
  void SelectDoubled();
  std::vector<int> DoubledRows() const;
  // "Delete" with several rows: all of them as one step.
  void DeleteSelectedRows();
  // The selected rows as clipboard text: the lines a save writes.
  wxString CopySelectedRows() const;
  // As copy, then the rows deleted as one step.
  wxString CutSelectedRows();
  // Reads clipboard text with the file's rules: a row whose control is in
  // the table replaces it, a new one takes a free slot, what does not fit is
  // left out; one step, the pasted rows selected. Text that is not rows
  // changes nothing; the status line says why.
  void Paste(const wxString& text);

  // ---- Encoders (editor_session_encoders.cpp) ----
  // "Make Encoder": the selected fader row becomes its control's two
  // encoder rows, as one step; refused in the status bar for another row or
  // on a full table.
  void MakeEncoder();
  // "Make Fader": the selected encoder row and its partner become one fader
  // row, as one step.
  void MakeFader();

  // ---- Controller profiles ----
  // "Import Profile…", as the window does it: OfferImport reads the profile
  // at path and says what to ask, refusing with its reason (in a box) when
  // it does not read or is not for MIDI; for a profile that names no
  // channel, it needs the channel first (then offered again with it); for
  // one whose controls lie on several channels and do not all fit, it
  // offers the channels to take one of. ImportProfileFile then imports
  // with the answers (channel: -1 for none asked; entry: of the channel
  // entries, -1 for none asked), planned beside the rows as they are then.
  // The new rows come in as one step, selected, and the status line counts
  // them. False when nothing was imported.
  ImportOffer OfferImport(const wxString& path, int32_t channel = -1);
  bool ImportProfileFile(const wxString& path, int32_t channel = -1, int entry = -1);

  // ---- Learning new controls ----
  // On at every start. While off, a control played that is in the table
  // selects its row as ever, and one that is not adds nothing: the status
  // line names it. Controls entered by hand ("Simulate Key") are added
  // either way.
  void SetLearnNewControls(bool on);
  bool LearnNewControls() const { return learn_new_controls_; }

  // ---- Learning in series ----
  // While on, a new control learned is bound to the action after the last
  // one bound to a row of its kind.
  void SetLearnInSeries(bool on);
  bool LearnInSeries() const { return learn_in_series_; }
  // The status bar's third field: how many rows are selected when more
  // than one, and what learning in series gives next.
  wxString SelectionStatus() const;

  // ---- Undo and Redo ----
  const EditHistory& History() const { return document_.History(); }
  // Takes the last edit back, or does the last one taken back again; the
  // row goes back by index and the selection with it. Nothing when there
  // is nothing to take back or to do again.
  void Undo();
  void Redo();

  // ---- The document ----
  // Empties the document, the selection and the learning memory.
  void ResetTable();
  // "New": after asking about unsaved changes.
  void New();
  // "Load": asks about unsaved changes, then for a file, and loads it.
  // Returns whether a file was loaded.
  bool Open();
  // A file named on the command line, dropped on the window or chosen
  // under "Open Recent": asks about unsaved changes, then loads path as
  // "Load" does. False when it was not loaded.
  bool OpenFile(const wxString& path);
  // A file named on the command line by bytes that are not UTF-8, which no
  // name of the program can hold: "Error loading the file" says so.
  void RefuseFileName(const std::string& name);
  // Loads the file; its first row is selected, so that the keys act on
  // what the grid's cursor shows. A file that loads becomes the newest
  // recent file; one that is gone leaves the list.
  bool LoadMappingFile(const wxString& path);
  // "Save": to the document's file, or as "Save as" when it has none.
  bool Save();
  bool SaveFileAs();
  // The name "Save as" offers: the profile imported last into the
  // document, else the open port's controller, else "mapping.vtmidi".
  wxString ProposedFileName() const;
  bool SaveToCurrentFile();
  // Saves to path, asking first where the document says so. confirmed: the
  // user already agreed to replace path.
  bool SaveTo(const wxString& path, bool confirmed);
  bool SaveMappingFile(const SavePlan& plan);
  // Before the document is set aside (New, Load, closing): whether the
  // command may go on. Asks about unsaved changes and saves them on "Yes".
  bool MaySetDocumentAside();

  // ---- Recent files and the file prompts' folder ----
  const RecentFiles& Recent() const { return files_.Recent(); }
  // The recent files come from settings, and every change goes there;
  // null: they are kept for this run only.
  void KeepSettingsIn(Settings* settings) { files_.KeepSettingsIn(settings); }
  // "Open Recent": the entry at index, as OpenFile.
  void OpenRecent(int index);
  // "Clear" under "Open Recent".
  void ClearRecent() { files_.Clear(); }
  // The user's own folder for documents, where the file prompts start
  // when there is no file to go by.
  void SetDocumentsFolder(const wxString& folder) { files_.SetDocumentsFolder(folder); }
  // Where the file prompts start: the current file's folder; without one,
  // the newest recent file's; else the documents folder. Only folders that
  // are there count.
  wxString PromptFolder() const;

  // ---- The MIDI ports ----
  // The window's first activation: the back end starts, the ports are
  // listed and one is opened. Later activations do nothing.
  void Activate() { midi_.Activate(); }
  // "Refresh Midi": the back end starts afresh, then as RefreshPorts().
  void RefreshMidi() { midi_.RefreshMidi(); }
  void RefreshPorts() { midi_.RefreshPorts(); }
  // The user picked item of the port choice.
  void ChoosePort(int32_t item) { midi_.ChoosePort(item); }
  void OpenSelectedPort() { midi_.OpenSelectedPort(); }
  // Follows controllers that come and go. A port's error it finds is kept
  // for ShowKeptNotices, not shown.
  void CheckPortList() { midi_.CheckPortList(); }
  // The boxes kept while the ports changed underneath (a port's error
  // found by the timer's look), shown one at a time; while one is still to
  // be seen, the ports stay as it tells them. The window calls it after
  // every tick; the verbs of the ports end with it.
  void ShowKeptNotices() { midi_.ShowKeptNotices(); }

 private:
  // The rows changed as a whole: shown again, the row at selected selected
  // (-1: none), nothing of the old rows heard any more.
  void RowsReplaced(int32_t selected = -1);
  // ApplyControl, saying what became of the control; learned: it came
  // from the controller, and a row it adds is a learned one.
  LearnResult::Kind Apply(int32_t channel, int32_t note, MessageMode mode, bool learned);
  // A row for a control that has none, as one step.
  void AddSlot(int32_t channel, int32_t note, MessageMode mode, bool learned);
  // A control learned from the wire, as Apply, saying too whether an
  // encoder pair took a learned fader's place (SessionMidi's callback).
  LearnResult ApplyLearned(int32_t channel, int32_t note, MessageMode mode);
  // The control just learned or entered is the one to select once the
  // verb, or the tick's batch of messages, is done (SelectTouched).
  void SelectControl(int32_t channel, int32_t note, MessageMode mode);
  void SelectTouched();
  // An encoder's pair for a control that has no encoder row, as one step;
  // learning puts it in place of the fader row it learned of the control.
  // False when the table has no room for both rows.
  bool AddEncoderPair(int32_t channel, int32_t note, bool learned);
  // Applies a Make Encoder or Make Fader step and selects its new row.
  void ApplyMakeStep(const EditStep& step, int selected);
  // SetAction for one row, a bank, and a bank whose cursor row is an
  // encoder's.
  void SetActionOfRow(const EditedRow& edited, const ActionChoice& choice);
  void SetActionOfBank(const ActionChoice& choice);
  void SetActionOfEncoderRows(const MappingSlot& cursor, const ActionChoice& choice);
  // The row at index alone (-1 or a free slot: none).
  void SelectOne(int index);
  // These rows, the first of them the cursor row.
  void SelectRows(const std::vector<int>& rows);
  // The unbound rows' counts in words; empty when every row is bound.
  wxString UnboundText() const;
  // Before a save: asks "Rows not bound" when some are, or "Doubled
  // actions" when doubles not saved as they are yet are there. False (and
  // those rows selected) for "Select them".
  bool MaySaveUnbound();
  // The doubles to ask about: those not saved anyway as they are now.
  std::vector<DoubleGroup> DoublesToAsk() const;
  // After the history moved: the window told what Undo and Redo would do
  // and whether the rows are changed.
  void HistoryMoved();
  // The one way a step is made, as Submit -> Do -> Store: applied and kept
  // in the history, the series moved on to the action it bound, and the
  // view told what it did (Publish). False, with nothing told, when the
  // history did not take it. The caller sets the selection it leaves.
  bool Submit(const EditStep& step);
  // The one notification of a step, done, taken back (taken_back) or done
  // again alike: the view told the rows it changed, the selection moved
  // with the rows that came and went, and where the history stands. A step
  // of several rows is shown as the rows rearranged.
  void Publish(const EditStep& step, bool taken_back);
  // A step taken back or done again: the series as it left it, the
  // selection it leaves, and the learning of learned rows forgotten.
  void StepDone(const EditStep& step, bool taken_back);

  SessionView& view_;
  ActionCatalogue catalogue_;
  MappingDocument document_;
  // Set when the last encoder pair added took the place of a learned fader.
  bool encoder_was_fader_ = false;
  // The cursor row, the other end of a selection extended from it, and the
  // rows selected with it.
  RowSelection selection_;
  bool learn_in_series_ = false;
  bool learn_new_controls_ = true;
  // The last action bound to a button and to a fader, and which kind was
  // bound last.
  Series series_;
  // The doubles "Save anyway" saved, each as its rows were then
  // (DoubleSignature); a new document forgets them.
  std::vector<wxString> saved_doubles_;
  // The control to select once the verb or the tick is done.
  struct TouchedControl {
    bool pending = false;
    int32_t channel = 0;
    int32_t note = 0;
    MessageMode mode = MessageMode::PressNote;
  } touched_;
  // The recent files, the settings they are kept in, the prompts' folder.
  SessionFiles files_;
  // The display name of the profile imported last into the document; empty
  // after New and a load.
  wxString imported_profile_;
  // The queue, the MIDI input, its ports and the learner; last, so that the
  // input shuts down before anything else goes.
  SessionMidi midi_;
};
