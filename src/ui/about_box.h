// The About box: the toolkit's standard box filled with the program's name,
// version, description, copyright, credits, licence notice and icon. The
// version and the copyright years come from the build (noteloom_version.h).
#pragma once

#include <wx/aboutdlg.h>
#include <wx/icon.h>
#include <wx/window.h>

// The short notice of the program's licence (GPL-3.0-or-later) that the box
// shows.
extern const char* const kLicenceNotice;

// The program's icon, drawn by resources/make_icon.py (64 x 64 pixels).
wxIcon NoteloomIcon();

wxAboutDialogInfo BuildAboutInfo();

// Shows the box centred over parent (the main window).
void ShowAboutBox(wxWindow* parent);
