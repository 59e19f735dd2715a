/*
 * Composes the status bar's messages for binding, banks, deleting, saving, loading, undo, redo and
 * import. Actions go through ShownAction and files are named without their folders, which keeps
 * the lines short. The bank line does the most work: it shortens the last action of a series to
 * the part that differs from the first.
 */
#include "session/step_lines.h"

#include "session/slot_view.h"
#include "session/utf8_text.h"

#include <wx/filename.h>

namespace {

wxString Rows(int count) { return wxString::Format(count == 1 ? "%d row" : "%d rows", count); }

}  // namespace

wxString BoundLine(const MappingSlot& row) {
  return Wx(FormatChannelNote(row.channel, row.note) + ": ") + ShownAction(row.action);
}

namespace {

// The last action of a series after the first, without the words they
// share: "8" after "BUTTON_GO 1", "02_03" after "BUTTON_EXECUTOR_01_06".
std::string SeriesEnd(const std::string& first, const std::string& last) {
  size_t shared = 0;
  while (shared < first.size() && shared < last.size() && first[shared] == last[shared]) ++shared;
  while (shared > 0 && last[shared - 1] != ' ' && last[shared - 1] != '_') --shared;
  // "BUTTON_GO 10" and "BUTTON_GO 17" share 11 characters; stepping back to the space leaves 10,
  // so the result is "17" and not "7". With nothing shared it is the whole of last.
  return last.substr(shared);
}

}  // namespace

wxString BankLine(const BankBinding& binding, ControlKind kind) {
  // Has to come first: front() and back() below need at least one row.
  if (binding.rows.empty()) return BankBindingNote(binding, kind);
  const std::string& first = binding.rows.front().second.action;
  const std::string& last = binding.rows.back().second.action;
  // The rows left alone (past the series' end, of another kind) are only
  // counted: the line stays short.
  const int selected = binding.bound + binding.kept + binding.other_kind + binding.encoders;
  // 16 bound and 4 kept make 20 selected, hence "16 of 20 bound"; with no row left alone the total
  // is dropped.
  wxString line = selected > binding.bound ? wxString::Format("%d of %d bound: ", binding.bound, selected)
                                           : wxString::Format("%d bound: ", binding.bound);
  line += ShownAction(first);
  if (last != first) line += " to " + ShownAction(SeriesEnd(first, last));
  return line;
}

wxString DeletedLine(const EditStep& step) {
  if (step.rows.size() == 1) {
    const MappingSlot& row = step.rows.front().before;
    return Wx(FormatChannelNote(row.channel, row.note) + " deleted");
  }
  return Rows(static_cast<int>(step.rows.size())) + " deleted";
}

wxString SavedLine(const wxString& path) { return "Saved " + wxFileName(path).GetFullName(); }

wxString LoadedLine(const wxString& path, int rows) {
  return "Loaded " + wxFileName(path).GetFullName() + ": " + Rows(rows);
}

wxString UndoneLine(const EditStep& step) { return Wx("Undone: " + StepLabel(step)); }

wxString RedoneLine(const EditStep& step) { return Wx("Redone: " + StepLabel(step)); }

wxString ImportLine(const ImportCounts& counts) {
  // The added count is given even when it is 0, as "Imported 0 rows".
  wxString line = "Imported " + Rows(counts.added);
  if (counts.already_there > 0) line += wxString::Format("; %d already there", counts.already_there);
  if (counts.left_out > 0) line += wxString::Format("; %d left out", counts.left_out);
  if (counts.did_not_fit > 0) line += wxString::Format("; %d did not fit", counts.did_not_fit);
  return line;
}
