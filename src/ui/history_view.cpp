/*
 * Turns the edit history and the changed mark into the texts of the menu, the status bar and the
 * title.
 */
#include "ui/history_view.h"

#include <wx/accel.h>
#include <wx/filename.h>

namespace {

void ShowStep(wxMenuItem& item, const char* verb, const EditStep* step) {
  // The verb's first letter is the item's access key; an ampersand in the
  // step's own words is none.
  wxString words = step ? wxString::FromUTF8(StepLabel(*step)) : wxString();
  // A doubled ampersand shows as one in a menu label.
  words.Replace("&", "&&");
  const wxString label = "&" + wxString(verb) + (step ? " " + words : wxString());
  wxString accel;
  if (wxAcceleratorEntry* entry = item.GetAccel()) {
    // SetItemLabel replaces the shortcut too, so it is put back after a tab: "&Undo Add 9/36", a
    // tab, "Ctrl+Z". GetAccel hands over a new entry, deleted here.
    accel = "\t" + entry->ToRawString();
    delete entry;
  }
  if (item.GetItemLabel() != label + accel) item.SetItemLabel(label + accel);
  item.Enable(step != nullptr);
}

}  // namespace

void ShowHistoryInMenu(wxMenuItem& undo, wxMenuItem& redo, const EditHistory& history) {
  ShowStep(undo, "Undo", history.NextUndo());
  ShowStep(redo, "Redo", history.NextRedo());
}

wxString FileStatusText(const std::string& utf8_path, bool changed) {
  const wxString path = wxString::FromUTF8(utf8_path);
  if (!changed) return path;
  // Changed rows with no file yet still show the mark, without a leading space.
  return path.empty() ? wxString("(changed)") : path + " (changed)";
}

wxString WindowTitle(const std::string& path, bool changed) {
  const wxString program = "Midi Editor";
  if (path.empty()) return program;
  const wxString name = wxFileName(wxString::FromUTF8(path)).GetFullName();
  return (changed ? name + " (changed)" : name) + wxString::FromUTF8(" \u2013 ") + program;
}
