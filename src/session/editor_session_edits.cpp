// The editing session's edits of several rows (a bank's action, Delete,
// Cut and Paste), the one way a step is committed, and Undo and Redo.
#include "session/editor_session.h"

#include "file/profile_import.h"
#include "file/row_clipboard.h"
#include "model/incoming_rows.h"
#include "platform/event_log.h"
#include "session/action_choice.h"
#include "session/bank.h"
#include "session/encoder_edit.h"
#include "session/save_name.h"
#include "session/settings.h"
#include "session/slot_view.h"
#include "session/step_lines.h"
#include "session/texts.h"

#include <wx/filename.h>

#include <algorithm>

void EditorSession::SetActionOfBank(const ActionChoice& choice) {
  // A bank keeps the rule: the untouched chooser changes nothing.
  if (choice.untouched) return;
  const std::vector<std::string>* list = ActionListForKind(catalogue_, choice.listed_kind);
  if (!list || choice.index < 0 || static_cast<size_t>(choice.index) >= list->size()) return;
  const BankBinding binding = BindBank(Table(), SelectedRows(), choice.listed_kind, (*list)[choice.index]);
  if (!binding.rows.empty()) {
    EditStep step;
    step.kind = EditStep::SetAction;
    for (const auto& [index, row] : binding.rows) step.rows.push_back(RowChange{index, Table()[index], row});
    step.selected_before = step.selected_after = selection_.Cursor();
    if (!binding.last.empty()) {
      step.series = {series_.StepTo(choice.listed_kind, binding.last)};
    }
    Submit(step);
  }
  view_.LearnLineChanged(BankLine(binding, choice.listed_kind));
  view_.SelectionChanged(selection_.Cursor());
}

void EditorSession::DeleteSelectedRows() {
  if (SelectedCount() <= 1) {
    DeleteSelectedRow();
    return;
  }
  const std::vector<int> rows = SelectedRows();
  EditStep step;
  step.kind = EditStep::Delete;
  // From the last row up, so that each index is still the row's own.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) step.rows.push_back(RowChange{*it, Table()[*it], MappingSlot{}});
  const int left = Table().UsedCount() - static_cast<int>(rows.size());
  step.selected_before = selection_.Cursor();
  step.selected_after = left == 0 ? -1 : std::min(rows.front(), left - 1);
  if (!Submit(step)) return;
  SelectOne(step.selected_after);
  view_.LearnLineChanged(DeletedLine(step));
}

wxString EditorSession::CopySelectedRows() const {
  const std::string text = RowsToClipboardText(Table(), SelectedRows());
  return wxString::FromUTF8(text.data(), text.size());
}

wxString EditorSession::CutSelectedRows() {
  const wxString text = CopySelectedRows();
  if (!text.empty()) DeleteSelectedRows();
  return text;
}

void EditorSession::Paste(const wxString& text) {
  const wxScopedCharBuffer utf8 = text.utf8_str();
  const ClipboardRows read = ReadClipboardText(std::string(utf8.data(), utf8.length()));
  if (!read.ok) {
    view_.LearnLineChanged("Nothing pasted: " + wxString::FromUTF8(FaultAtLine(read.fault).c_str()));
    return;
  }
  // A row whose control is in the table replaces it; a new one goes in at
  // its place, while there is room.
  IncomingRows incoming(Table(), EditStep::Paste);
  int replaced = 0;
  int left_out = 0;
  for (const MappingSlot& pasted : read.rows) {
    MappingSlot row = pasted;
    row.bound = true;
    const IncomingRows::Took took = incoming.Take(row, /*replace=*/true);
    if (took == IncomingRows::Took::Replaced) ++replaced;
    if (took == IncomingRows::Took::NoRoom) ++left_out;
  }
  EditStep& step = incoming.Step();
  const int added = static_cast<int>(step.rows.size()) - replaced;
  wxString note = wxString::Format("%d %s pasted", added + replaced, added + replaced == 1 ? "row" : "rows");
  if (replaced > 0) note += wxString::Format(", %d replaced", replaced);
  if (left_out > 0) note += wxString::Format(", %d left out (table full)", left_out);
  if (!step.rows.empty()) {
    step.selected_before = selection_.Cursor();
    if (!Submit(step)) return;
    std::vector<int> rows;
    for (const MappingSlot& row : read.rows) {
      const int index = Table().FindRow(row);
      if (index >= 0) rows.push_back(index);
    }
    SelectRows(rows);
  }
  view_.LearnLineChanged(note);
}

// ---- Undo and Redo ------------------------------------------------------------------

void EditorSession::Undo() {
  const EditStep* step = document_.Undo();
  if (!step) return;
  Publish(*step, true);
  StepDone(*step, true);
  // In place of the step's own line, which is no longer true.
  view_.LearnLineChanged(UndoneLine(*step));
}

void EditorSession::Redo() {
  const EditStep* step = document_.Redo();
  if (!step) return;
  Publish(*step, false);
  StepDone(*step, false);
  view_.LearnLineChanged(RedoneLine(*step));
}

bool EditorSession::Submit(const EditStep& step) {
  if (!document_.Edit(step)) return false;
  series_.Follow(step, false);
  Publish(step, false);
  return true;
}

void EditorSession::Publish(const EditStep& step, bool taken_back) {
  const size_t count = step.rows.size();
  if (count > 1) {
    // Several rows: shown afresh at once; row by row, a row inserted early
    // would be shown with what a later change put at its place. The
    // selection follows the rows that came and went.
    std::vector<RowMove> moves;
    for (size_t n = 0; n < count; ++n) {
      const RowChange& change = step.rows[taken_back ? count - 1 - n : n];
      const RowEdit edit = taken_back ? EditOf(change.after, change.before) : EditOf(change.before, change.after);
      if (edit == RowEdit::Insert) {
        selection_.Inserted(change.index);
        moves.push_back(RowMove{change.index, true});
      }
      if (edit == RowEdit::Erase) {
        selection_.Removed(change.index);
        moves.push_back(RowMove{change.index, false});
      }
    }
    view_.RowsRearranged(moves);
  } else if (count == 1) {
    const RowChange& change = step.rows.front();
    const MappingSlot& from = taken_back ? change.after : change.before;
    const MappingSlot& to = taken_back ? change.before : change.after;
    switch (EditOf(from, to)) {
      case RowEdit::Insert:
        selection_.Inserted(change.index);
        view_.RowInserted(change.index);
        break;
      case RowEdit::Erase:
        selection_.Removed(change.index);
        view_.RowRemoved(change.index);
        break;
      case RowEdit::Replace:
        view_.RowChanged(change.index);
        break;
      case RowEdit::None:
        break;
    }
  }
  HistoryMoved();
}

void EditorSession::StepDone(const EditStep& step, bool taken_back) {
  const int32_t selected = taken_back ? step.selected_before : step.selected_after;
  series_.Follow(step, taken_back);
  // Their next jitter message would learn the controls again, and wipe out
  // the steps that could be done again.
  if (step.learned) {
    for (const RowChange& change : step.rows) {
      const MappingSlot& row = ChangedRow(change);
      midi_.Forget(row.channel, row.note);
    }
  }
  if (step.rows.size() <= 1) {
    SelectOne(selected);
    return;
  }
  // Several rows: those that are there now, found by their keys.
  std::vector<int> rows;
  for (const RowChange& change : step.rows) {
    const MappingSlot& row = taken_back ? change.before : change.after;
    if (!row.in_use) continue;
    const int index = Table().FindRow(row);
    if (index >= 0) rows.push_back(index);
  }
  SelectRows(rows);
}

void EditorSession::TakeRows(const MappingTable& rows, bool changed) {
  document_.TakeRows(rows, changed);
  RowsReplaced();
}
