// What the editing session tells the window, and what it asks of it. The
// main window implements it; the session's tests use a fake that records
// every call. Nothing else of the session reaches the window.
#pragma once

#include "midi/midi_back_end.h"
#include "model/mapping_table.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

// A box with one OK button.
struct Notice {
  enum Kind {
    Error,    // something failed: the error icon
    Warning,  // something may be lost: the warning icon
  };
  Kind kind = Error;
  wxString caption;
  wxString text;
  wxString detail;  // shown below the text; empty for none
};

// A question with Yes and No, and Cancel where it may be called off.
struct Question {
  wxString caption;
  wxString text;
  wxString detail;          // shown below the text; empty for none
  bool cancel = false;      // a Cancel button too
  bool no_default = false;  // "No" is the default answer
  bool warning = false;     // something may be lost: the warning icon, not the question's
};

enum class Answer { Yes, No, Cancel };

// A row that came (inserted) or went at index, the rows after it moving.
struct RowMove {
  int index = 0;
  bool inserted = false;
};

// The action chosen in the action chooser: entry index of the list offered
// for listed_kind.
// untouched: "Ok" or Enter on a chooser where the user chose nothing,
// index then being the entry it shows preselected.
struct ActionChoice {
  ControlKind listed_kind = ControlKind::Button;
  int index = -1;
  bool untouched = false;
};

class SessionView {
 public:
  virtual ~SessionView() = default;

  // The rows. TableReset: every row may have changed (New, a load).
  // RowInserted and RowRemoved: one row at index came or went, the rows
  // after it moved. RowChanged: the row at index changed in place.
  virtual void TableReset() = 0;
  virtual void RowInserted(int index) = 0;
  virtual void RowRemoved(int index) = 0;
  virtual void RowChanged(int index) = 0;
  // Many rows changed at once in the same document (a bank, an import, a
  // paste, rows deleted together, or any of them taken back): rows came
  // and went as moves say, in order, and any row may have changed in
  // place. What stays in view follows the moves.
  virtual void RowsRearranged(const std::vector<RowMove>& moves) {
    (void)moves;
    TableReset();
  }
  // The selected row is now index (-1: none): the cursor row, whose details
  // show. Also when it stays the same: the row is shown and its details
  // again. Also when the rows selected beside it (EditorSession::
  // SelectedRows) or the status of the selection and the series
  // (EditorSession::SelectionStatus) changed.
  virtual void SelectionChanged(int index) = 0;
  // The list behind the port choice, and the item shown selected (-1: none).
  virtual void PortsChanged(const PortList& ports, int32_t selection) = 0;
  // The file the document belongs to (empty: none).
  virtual void FileChanged(const wxString& path) = 0;
  // What Undo and Redo would do, or whether the rows are changed, is no
  // longer what it was: after every edit, undo, redo, save, load and New.
  virtual void HistoryChanged() = 0;
  // What came in from the controller last and what learning made of it, in
  // words (empty: nothing yet). At most once per timer tick.
  virtual void LearnLineChanged(const wxString& line) = 0;
  // The recent files changed (EditorSession::Recent()).
  virtual void RecentFilesChanged() {}

  // Modal: the window's event loop runs meanwhile, and with it the timer.
  virtual void ShowNotice(const Notice& notice) = 0;
  virtual Answer Ask(const Question& question) = 0;
  // File prompts: false when the user called them off. path comes in as
  // the folder to start in and goes out as the file chosen; the save
  // prompt offers name as the file's name.
  virtual bool AskFileToOpen(wxString& path) = 0;
  virtual bool AskFileToSave(wxString& path, const wxString& name) = 0;
  // "Rows not bound", before a save, naming the counts ("3 faders on
  // FADER_MASTER, 5 buttons on BUTTON_DBO") and the doubles next to them
  // ("BUTTON_GO 1 on 2 controls"); titled "Doubled actions" when only
  // doubles are left (counts empty). True for "Save anyway", false for
  // "Select them" (the default, and Escape).
  virtual bool AskSaveUnbound(const wxString& counts, const wxString& doubles) = 0;
};
