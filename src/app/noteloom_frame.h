// The main window. It owns the whole state of the program for the run: the
// action catalogue, the document (the mapping table and its file), the
// learning memory, the queue of MIDI messages and the selected row. Its
// rules live in the modules it calls; here they are wired to the window's
// controls, and their results shown.
#pragma once

#include "file/mapping_document.h"
#include "midi/learner.h"
#include "midi/midi_fifo.h"
#include "midi/midi_input.h"
#include "midi/midi_message.h"
#include "model/action_catalogue.h"
#include "model/mapping_table.h"
#include "ui/main_frame_base.h"

#include <cstdint>

struct GuiTestAccess;
struct MidiTestAccess;

class noteloomFrame : public MainFrame {
 public:
  explicit noteloomFrame(wxWindow* parent);
  ~noteloomFrame() override;

  // Size the window is created with; it cannot shrink below MainFrame's
  // minimum of 800 x 350.
  static constexpr int kWidth = 812;
  static constexpr int kHeight = 350;

 protected:
  void OnActivate(wxActivateEvent& event) override;
  void OnClose(wxCloseEvent& event) override;
  void OnNew(wxCommandEvent& event) override;
  void OnLoad(wxCommandEvent& event) override;
  void OnSaveAs(wxCommandEvent& event) override;
  void OnSave(wxCommandEvent& event) override;
  void OnRefreshMidi(wxCommandEvent& event) override;
  void OnSimulateKey(wxCommandEvent& event) override;
  void OnAbout(wxCommandEvent& event) override;
  void OnExit(wxCommandEvent& event) override;
  void OnPortChoice(wxCommandEvent& event) override;
  void OnGridCellLeftClick(wxGridEvent& event) override;
  void OnGridSelectCell(wxGridEvent& event) override;
  void OnGridCellLeftDClick(wxGridEvent& event) override;
  void OnGridKeyDown(wxKeyEvent& event) override;
  void OnDeleteClick(wxCommandEvent& event) override;
  void OnSetActionClick(wxCommandEvent& event) override;
  void OnDetectModeChanged(wxCommandEvent& event) override;
  void OnTimer(wxTimerEvent& event) override;

 private:
  friend struct GuiTestAccess;
  friend struct MidiTestAccess;

  // The MIDI input port.
  void RefreshPorts();
  void OpenSelectedPort();
  // Follows controllers that come and go: compares the back end's list of
  // ports with the list shown and applies the difference.
  void CheckPortList();
  // Fills the port choice from the list behind it, with item selection
  // selected; "No midi", disabled, when the list is empty.
  void ShowPorts(int32_t selection);

  // The document. The saving members return whether the file was written.
  void ResetTable();
  bool LoadMappingFile(const wxString& path);
  // Field 0 of the status bar: the document's file.
  void ShowCurrentFile();
  bool SaveFileAs();
  bool SaveToCurrentFile();
  // Saves to path, asking first where the document says so. confirmed: the
  // user already agreed to replace path.
  bool SaveTo(const wxString& path, bool confirmed);
  bool SaveMappingFile(const SavePlan& plan);
  // Before the document is set aside (New, Load, closing): whether the
  // command may go on. Asks about unsaved changes and saves them on "Yes".
  bool MaySetDocumentAside();

  // Controls entering the table, learned or typed in.
  // Learns, in order, the messages that had come in when it was called.
  void LearnPendingMessages();
  void LearnMessage(const MidiMessage& message);
  void ApplyControl(int32_t channel, int32_t note, int32_t mode);
  bool ValidateControl(int32_t channel, int32_t note, int32_t mode);
  void AddSlot(int32_t channel, int32_t note, int32_t mode);
  // Selects the row of a control that was just learned or entered; while
  // the timer learns a batch of messages, only the last one is selected,
  // once the batch is done.
  void SelectControl(int index, int32_t channel, int32_t note, int32_t mode);

  // The grid and the detail pane.
  void InsertGridRow(int index);
  void RebuildGrid();
  void SelectSlot(int index);
  void ShowSlotDetails();
  // No row selected: the detail pane as the window first shows it.
  void ClearSlotDetails();
  // After a button or a dialog has done its work: the keyboard goes back to
  // the grid, its cursor on the selected row, so that a stray Enter or space
  // does not press the button again.
  void FocusGrid();
  // "Delete" and "SetAction", from their buttons or the grid's keys; the
  // keyboard goes to the grid afterwards.
  void DeleteSelectedRow();
  void ChooseActionOfSelectedRow();

  ActionCatalogue catalogue;  // button_actions and fader_actions
  bool port_list_pending = true;
  MappingDocument document;
  Learner learner;  // holds the last message of each control
  double message_time = 0.0;  // when the message being learned came in
  // The port generation of the queue the learner's last message came from:
  // when the open port changes, learning starts afresh.
  uint32_t learned_generation = 0;
  // The messages received and not learned yet. Declared before the MIDI
  // input object, which writes into it from its own thread, so that it
  // outlives that object.
  MidiFifo fifo;
  // Messages the queue had no room for, since the window opened.
  uint64_t dropped_messages = 0;
  int32_t selected_row = -1;
  // Set while the timer is learning messages: a tick that comes in the
  // meantime (an error box runs its own event loop) must not start
  // learning again.
  bool learning = false;
  // The control to select once the messages of a tick are learned.
  struct TouchedControl {
    bool pending = false;
    int32_t channel = 0;
    int32_t note = 0;
    int32_t mode = 0;
  } touched;
  // Set while the port list or the open port is being changed: a message
  // box shown meanwhile runs an event loop in which the timer keeps firing,
  // and the port list check must not change them underneath.
  bool changing_ports = false;
  // Timer ticks since the port list was last compared with the back end's.
  int32_t ticks_since_port_check = 0;
  // Set while the program itself changes the grid's rows: the grid moves
  // its cursor then, and that is no selection by the user.
  bool updating_grid = false;
  // When "Delete" was last clicked: the second click of a double-click
  // would delete the row that moved up into the selection.
  wxLongLong last_delete_click = 0;
  // The MIDI input object: the RtMidiIn, the list of ports behind the port
  // choice and the open port. The last member, so that it goes before the
  // queue its input thread writes into.
  MidiInput midi_input{fifo};
};
