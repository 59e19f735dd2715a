// The benchmarks reach the main window's grid operations through the same
// friend the tests use.
#pragma once

#include "app/noteloom_frame.h"
#include "ui/dialog_actions.h"

// Stateless forwarders: each takes the window or dialog to act on and hands the call to that
// object's own member or its session, so a benchmark times the editor's real code path.
struct GuiTestAccess {
  static EditorSession& Session(noteloomFrame& f) { return f.session; }
  static wxListBox* ActionList(DialogActions& d) { return d.action_list; }
  static const MappingTable& Table(noteloomFrame& f) { return f.session.Table(); }
  static void TakeRows(noteloomFrame& f, const MappingTable& rows) { f.session.TakeRows(rows); }
  static void SelectSlot(noteloomFrame& f, int index) { f.SelectSlot(index); }
  // Takes no index, so SelectSlot must come first: BM_InsertGridRowInto499 selects 250, then
  // deletes it.
  static void DeleteSelectedRow(noteloomFrame& f) { f.session.DeleteSelectedRow(); }
  static wxGrid* Grid(noteloomFrame& f) { return f.grid; }
  static void RebuildGrid(noteloomFrame& f) { f.RebuildGrid(); }
  static bool LoadMappingFile(noteloomFrame& f, const wxString& path) {
    return f.LoadMappingFile(path);
  }
  static void InsertGridRow(noteloomFrame& f, int index) { f.InsertGridRow(index); }
  // That benchmark passes the channel, note and mode of the row it removed earlier.
  static void ApplyControl(noteloomFrame& f, int32_t channel, int32_t note, MessageMode mode) {
    f.ApplyControl(channel, note, mode);
  }
};
