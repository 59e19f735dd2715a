// The About box: the toolkit's standard box filled with the program's name,
// version, description, copyright, web site and credits.
#pragma once

#include <wx/aboutdlg.h>

wxAboutDialogInfo BuildAboutInfo();

// Shows the box without a parent window.
void ShowAboutBox();
