// The editing session's selection verbs: one row, several, all, the
// unbound ones; and learning in series with the status line it gives.
#include "session/editor_session.h"

#include "file/profile_import.h"
#include "file/row_clipboard.h"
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

// ---- Several rows -------------------------------------------------------------------

void EditorSession::SelectOne(int index) {
  // An index that is no row, such as the -1 a step leaves when the table is emptied, means no
  // selection.
  const bool row_there = Table().IsRow(index);
  selection_.SelectOne(row_there ? index : -1);
  view_.SelectionChanged(selection_.Cursor());
}

// Indices that are no longer rows are dropped first, so callers may pass what they gathered before
// a change.
void EditorSession::SelectRows(const std::vector<int>& rows) {
  std::vector<int> there;
  for (int index : rows) {
    if (Table().IsRow(index)) there.push_back(index);
  }
  selection_.SelectRows(there);
  view_.SelectionChanged(selection_.Cursor());
}

std::vector<int> EditorSession::SelectedRows() const { return selection_.Rows(); }

int EditorSession::SelectedCount() const { return selection_.Count(); }

bool EditorSession::IsSelected(int index) const { return selection_.Has(index); }

void EditorSession::ExtendSelection(int index) {
  const int used = Table().UsedCount();
  // Besides having nothing to select, an empty table would give clamp an upper bound of -1, below
  // its lower one, which is undefined.
  if (used == 0) return;
  // An index beyond either end stops at the last row there: with 10 rows, 12 becomes 9 and -3
  // becomes 0.
  index = std::clamp(index, 0, used - 1);
  // Without a cursor there is no row to extend from, so this becomes a plain selection.
  if (selection_.Cursor() < 0) {
    SelectSlot(index);
    return;
  }
  selection_.Extend(index);
  view_.SelectionChanged(selection_.Cursor());
}

// Unlike ExtendSelection, an index outside the table is ignored, not moved to the nearest row.
void EditorSession::ToggleSelected(int index) {
  if (!Table().IsRow(index)) return;
  if (selection_.Cursor() < 0) {
    SelectSlot(index);
    return;
  }
  if (selection_.Toggle(index)) view_.SelectionChanged(selection_.Cursor());
}

void EditorSession::SelectAll() {
  const int used = Table().UsedCount();
  if (used == 0) return;
  selection_.All(used);
  view_.SelectionChanged(selection_.Cursor());
}

// The indices come out in ascending table order.
std::vector<int> EditorSession::UnboundRows() const {
  std::vector<int> rows;
  for (int i = 0, used = Table().UsedCount(); i < used; ++i) {
    if (!Table()[i].bound) rows.push_back(i);
  }
  return rows;
}

void EditorSession::SelectUnbound() {
  const std::vector<int> rows = UnboundRows();
  // With no unbound row the present selection is kept.
  if (!rows.empty()) SelectRows(rows);
}

// ---- Learning in series ------------------------------------------------------------

void EditorSession::SetLearnInSeries(bool on) {
  learn_in_series_ = on;
  // The selection is the same, but SelectionStatus depends on this flag, so the view is notified.
  view_.SelectionChanged(selection_.Cursor());
}

// Up to three parts, joined by "; " only where something stands before them. With no doubles,
// three rows selected and a series under way, it reads "3 rows selected; Series: ... next".
wxString EditorSession::SelectionStatus() const {
  wxString status = DoublesStatusText(Doubles::Find(Table()));
  const int count = SelectedCount();
  if (count > 1) {
    if (!status.empty()) status += "; ";
    status += wxString::Format("%d rows selected", count);
  }
  if (learn_in_series_) {
    if (!status.empty()) status += "; ";
    const std::string& last = series_.Last(series_.LastKind());
    const std::string next = series_.Next(series_.LastKind());
    if (last.empty()) {
      status += "Series: bind a row to start";
    } else if (next.empty()) {
      const ActionSeries series = SeriesOf(last);
      status += wxString::Format("Series: %s ends at %s", Wx(series.name), Wx(series.last));
    } else {
      status += "Series: " + Wx(next) + " next";
    }
  }
  return status;
}
