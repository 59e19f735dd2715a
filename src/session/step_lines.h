// The status bar's line for each step the user takes: what it did, briefly,
// so that a bind, a bank, a delete, a save or an undo is seen to have
// happened. Short enough for the window's default width; the status bar
// cuts a longer one with "…" and shows it whole in its tooltip.
#pragma once

#include "file/profile_import.h"
#include "model/edit_history.h"
#include "model/mapping_table.h"
#include "session/bank.h"

#include <wx/string.h>

// "8/13: FADER_PLAYBACK_2".
wxString BoundLine(const MappingSlot& row);
// "8 bound: BUTTON_GO 1 to 8"; "16 of 20 bound: BUTTON_EXECUTOR_LINE_01
// to 16" when some rows were left alone (past the series' end, of another
// kind); BankBindingNote when none was bound.
wxString BankLine(const BankBinding& binding, ControlKind kind);
// "8/13 deleted", "3 rows deleted".
wxString DeletedLine(const EditStep& step);
// "Saved show.vtmidi", "Loaded show.vtmidi: 52 rows": the file's name.
wxString SavedLine(const wxString& path);
wxString LoadedLine(const wxString& path, int rows);
// "Undone: SetAction 8/13", "Redone: Import Launch Control XL".
wxString UndoneLine(const EditStep& step);
wxString RedoneLine(const EditStep& step);
// The import's counts in brief, the counts that are 0 left out:
// "Imported 52 rows; 396 did not fit". The command line prints them whole
// (ImportCountsText).
wxString ImportLine(const ImportCounts& counts);
