#include "session/step_lines.h"

#include "session/slot_view.h"

#include <wx/filename.h>

namespace {

wxString Rows(int count) { return wxString::Format(count == 1 ? "%d row" : "%d rows", count); }

}  // namespace

wxString BoundLine(const MappingSlot& row) {
  return FormatChannelNote(row.channel, row.note) + ": " + ShownAction(row.action);
}

wxString BankLine(const BankBinding& binding, ControlKind kind) {
  wxString line;
  if (!binding.rows.empty()) {
    const wxString& first = binding.rows.front().second.action;
    const wxString& last = binding.rows.back().second.action;
    line = Rows(static_cast<int>(binding.rows.size())) + " bound: " + ShownAction(first);
    if (last != first) line += " to " + ShownAction(last);
  }
  const wxString note = BankBindingNote(binding, kind);
  if (!note.empty()) line += (line.empty() ? "" : "; ") + note;
  return line;
}

wxString DeletedLine(const EditStep& step) {
  if (step.rows.size() == 1) {
    const MappingSlot& row = step.rows.front().before;
    return FormatChannelNote(row.channel, row.note) + " deleted";
  }
  return Rows(static_cast<int>(step.rows.size())) + " deleted";
}

wxString SavedLine(const wxString& path) { return "Saved " + wxFileName(path).GetFullName(); }

wxString LoadedLine(const wxString& path, int rows) {
  return "Loaded " + wxFileName(path).GetFullName() + ": " + Rows(rows);
}

wxString UndoneLine(const EditStep& step) { return "Undone: " + StepLabel(step); }

wxString RedoneLine(const EditStep& step) { return "Redone: " + StepLabel(step); }

wxString ImportLine(const ImportCounts& counts) {
  wxString line = "Imported " + Rows(counts.added);
  if (counts.already_there > 0) line += wxString::Format("; %d already there", counts.already_there);
  if (counts.left_out > 0) line += wxString::Format("; %d left out", counts.left_out);
  if (counts.did_not_fit > 0) line += wxString::Format("; %d did not fit", counts.did_not_fit);
  return line;
}
