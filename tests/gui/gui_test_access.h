// Tests reach the windows' state through this friend instead of making it
// public.
#pragma once

#include "app/noteloom_frame.h"
#include "ui/dialog_actions.h"
#include "ui/dialog_simulate_key.h"
#include "ui/sheet_printing.h"
#include "ui/unbound_rows_dialog.h"

// Forwards each call straight to a private member of the main window or of one of its dialogs, and
// keeps no state of its own. The state functions mostly go through the frame's session, the
// control functions hand out the live widgets, and the operations call the frame's own methods.
// Pointers and references stay owned by the window, so they must not be used after it is
// destroyed. FrameTest builds on these functions: Fill copies Table, adds rows and gives the copy
// back through TakeRows.
struct GuiTestAccess {
  // Main window: state.
  static EditorSession& Session(noteloomFrame& f) { return f.session; }
  static const MappingTable& Table(noteloomFrame& f) { return f.session.Table(); }
  static bool IsModified(noteloomFrame& f) { return f.session.Document().IsModified(); }
  // Read from the session and not from the grid, so a test can compare the two.
  static int32_t SelectedRow(noteloomFrame& f) { return f.session.SelectedRow(); }
  static wxString CurrentFile(noteloomFrame& f) { return wxString::FromUTF8(f.session.Document().Path()); }
  static bool OverwriteConfirmed(noteloomFrame& f) { return f.session.Document().MayOverwrite(); }
  static const ActionCatalogue& Catalogue(noteloomFrame& f) { return f.session.Catalogue(); }
  // Rows in place of the table, shown with nothing selected (a load
  // selects the first); changed or not.
  static void TakeRows(noteloomFrame& f, const MappingTable& rows, bool changed = false) {
    f.session.TakeRows(rows, changed);
  }
  // The queue of received MIDI messages.
  static MidiFifo& Mailbox(noteloomFrame& f) { return f.session.Fifo(); }
  static uint64_t DroppedMessages(noteloomFrame& f) { return f.session.DroppedMessages(); }
  // Returned by reference, so copy the message if it must be compared with a later one.
  static const MidiMessage& LastMessage(noteloomFrame& f) {
    return f.session.Learning().LastMessage();
  }
  static bool PortListPending(noteloomFrame& f) { return f.session.Ports().Pending(); }
  // "Print…", "Print Preview" and "Export Sheet…".
  static SheetPrinting& Sheet(noteloomFrame& f) { return *f.sheet; }

  // Main window: controls.
  static wxGrid* Grid(noteloomFrame& f) { return f.grid; }
  static wxStatusBar* StatusBar(noteloomFrame& f) { return f.status_bar; }
  // FrameTest::Menu looks up a label here and sends the id it finds to the frame. FindItem ignores
  // mnemonics and also searches submenus, so the first of two equal labels wins.
  static wxMenu* Menu(noteloomFrame& f) { return f.main_menu; }
  static wxMenu* RecentMenu(noteloomFrame& f) { return f.recent_menu; }
  static wxMenuItem* ClearRecentItem(noteloomFrame& f) { return f.clear_recent_item; }
  static wxMenu* EditMenu(noteloomFrame& f) { return f.edit_menu; }
  static wxMenu* ControllerMenu(noteloomFrame& f) { return f.controller_menu; }
  static wxMenuItem* UndoItem(noteloomFrame& f) { return f.undo_item; }
  static wxMenuItem* RedoItem(noteloomFrame& f) { return f.redo_item; }
  // Calling SetSelection on a wxChoice sends no event; a test that needs the handler to run must
  // send wxEVT_CHOICE itself.
  static wxChoice* PortChoice(noteloomFrame& f) { return f.port_choice; }
  static wxStaticText* ChannelValue(noteloomFrame& f) { return f.channel_value; }
  static wxStaticText* NoteValue(noteloomFrame& f) { return f.note_value; }
  static wxStaticText* NoteNameValue(noteloomFrame& f) { return f.note_name_value; }
  static wxStaticText* ActionValue(noteloomFrame& f) { return f.action_value; }
  // FrameTest::Click sends the event directly to the button's handler, which works even on a
  // disabled button, so check IsEnabled separately.
  static wxButton* DeleteButton(noteloomFrame& f) { return f.delete_button; }
  static wxButton* SetActionButton(noteloomFrame& f) { return f.set_action_button; }
  static wxPanel* BlankPanel(noteloomFrame& f) { return f.blank_panel; }
  static wxStaticText* DirectionValue(noteloomFrame& f) { return f.direction_value; }
  static wxPanel* DetectModePanel(noteloomFrame& f) { return f.detect_mode_panel; }
  static wxRadioBox* DetectModeRadio(noteloomFrame& f) { return f.detect_mode_radio; }
  // While running it can fire inside Pump, so state may change between two steps that pump.
  static wxTimer& Timer(noteloomFrame& f) { return f.timer; }
  static wxPanel* DetailPanel(noteloomFrame& f) { return f.detail_panel; }
  // The port choice showing ports, as the session shows the ports it
  // found.
  static void ShowPorts(noteloomFrame& f, const PortList& ports, int32_t selection) {
    // Only the frame is told; the list is not passed to the session's Ports().
    f.PortsChanged(ports, selection);
  }

  // Main window: operations.
  static void RebuildGrid(noteloomFrame& f) { f.RebuildGrid(); }
  static void InsertGridRow(noteloomFrame& f, int index) { f.InsertGridRow(index); }
  static void SelectSlot(noteloomFrame& f, int index) { f.SelectSlot(index); }
  // Channel comes before note, and both are int32_t, so swapped arguments still compile.
  static void ApplyControl(noteloomFrame& f, int32_t channel, int32_t note, MessageMode mode) {
    f.ApplyControl(channel, note, mode);
  }
  // A modal dialog opened during the load needs a matching expectation, or UnexpectedDialogHook
  // fails the test and cancels it.
  static bool LoadMappingFile(noteloomFrame& f, const wxString& path) {
    return f.LoadMappingFile(path);
  }

  // Action chooser.
  static wxListBox* ActionList(DialogActions& d) { return d.action_list; }
  static wxPanel* ButtonSpacer(DialogActions& d) { return d.button_spacer; }
  static wxButton* OkButton(DialogActions& d) { return d.ok_button; }
  static wxButton* CancelButton(DialogActions& d) { return d.cancel_button; }

  // "Rows not bound".
  static wxStaticText* Text(UnboundRowsDialog& d) { return d.text; }
  static wxButton* SelectButton(UnboundRowsDialog& d) { return d.select_button; }
  static wxButton* SaveButton(UnboundRowsDialog& d) { return d.save_button; }

  // Simulate Key.
  static wxTextCtrl* ChannelField(DialogSimulateKey& d) { return d.channel_field; }
  static wxTextCtrl* NoteField(DialogSimulateKey& d) { return d.note_field; }
  static wxRadioBox* MessageTypeRadio(DialogSimulateKey& d) { return d.message_type_radio; }
  // Overloaded with the action chooser's OkButton; the static type of the argument picks one, so a
  // plain wxDialog reference does not compile.
  static wxButton* OkButton(DialogSimulateKey& d) { return d.ok_button; }
};
