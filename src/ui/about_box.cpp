#include "ui/about_box.h"

#include <wx/intl.h>

wxAboutDialogInfo BuildAboutInfo() {
  wxAboutDialogInfo info;
  info.SetName("Noteloom");
  info.SetVersion("2.0.1");
  info.SetDescription(_("XML for Vantorel serie product"));
  info.SetCopyright("(C) 2024 The Noteloom developers");
  info.SetWebSite("https://noteloom.example.org");
  info.AddDeveloper("Noteloom is made by:");
  info.AddDeveloper("Ada Varga (main window and dialogs)");
  info.AddDeveloper("Bruno Keller (MIDI input)");
  info.AddDeveloper("Chiara Lindqvist (mapping files)");
  return info;
}

void ShowAboutBox() { wxAboutBox(BuildAboutInfo(), nullptr); }
