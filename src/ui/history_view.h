// How the main window shows the history of edits: what "Undo" and "Redo"
// would do, in their menu items, and the changed mark beside the file in
// the status bar and the title.
#pragma once

#include "model/edit_history.h"

#include <wx/menuitem.h>
#include <wx/string.h>

#include <string>

// "Undo Add 9/36", "Redo SetAction 1/07", or "Undo" and "Redo", disabled,
// when there is nothing to take back or do again. The keys stay.
void ShowHistoryInMenu(wxMenuItem& undo, wxMenuItem& redo, const EditHistory& history);

// The status bar's file field: the file, marked when the rows are changed
// ("show.vtmidi (changed)").
wxString FileStatusText(const std::string& path, bool changed);

// The window's title: the file's name, marked when the rows are changed,
// before the program's ("show.vtmidi (changed) – Midi Editor"); with no
// file, the program's alone ("Midi Editor").
wxString WindowTitle(const std::string& path, bool changed);
