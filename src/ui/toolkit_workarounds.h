// Where the toolkit, or the system under it, does not behave as the program
// needs on one platform: each function here makes up for one such
// behaviour, and does nothing where that behaviour does not occur.
#pragma once

#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/statusbr.h>
#include <wx/toplevel.h>

// GTK: the first show lays the menu bar out in a stand-in size; the window
// is shown at once instead, at its own size. Called in the window's
// constructor, before it is first shown.
void ShowAtOnce(wxTopLevelWindow& window);

// Windows: the grid keeps the release of every key to itself, so the
// system would not open the frame's menu bar on F10 or Alt while the grid
// has the focus; the grid opens it as Windows would.
void LetGridOpenMenuBar(wxFrame& frame, wxGrid& grid);

// Windows: the grid draws its headers and row numbers as disabled while the
// window is disabled under a modal dialog, and nothing draws them again
// when the dialog has gone: after "Rows not bound" and the file dialog they
// stayed grey until the next key or click. The grid is drawn anew whenever
// the window becomes enabled or active again.
void RedrawGridAfterDialogs(wxFrame& frame, wxGrid& grid);
// The same, for the window's own enabling: called when frame has been
// enabled or disabled.
void WindowEnabled(wxGrid& grid, bool enabled);

// A status bar of number fields for frame that shows a new text without
// repainting the whole window (GTK); the toolkit's own elsewhere.
wxStatusBar* NewStatusBar(wxFrame* frame, int number, long style, wxWindowID id,
                          const wxString& name);
