// The main window's boxes and dialogs for what the editing session shows
// and asks: message boxes, questions, the file prompts, the action chooser
// and the "Simulate Key" dialog. Each is modal and runs its own event loop,
// stands centred over parent (the main window) and carries the program's
// icon.
#pragma once

#include "file/input_profile_list.h"
#include "model/action_catalogue.h"
#include "model/mapping_table.h"
#include "session/session_view.h"

#include <wx/string.h>
#include <wx/window.h>

#include <cstdint>
#include <vector>

// An error with the error icon, a warning about the document with the
// warning icon; a question with the question icon, or the warning icon
// where an answer may lose something.
void ShowNoticeBox(wxWindow* parent, const Notice& notice);
Answer AskQuestionBox(wxWindow* parent, const Question& question);
// The file prompts, starting in the folder path holds on the way in; path
// then holds the file chosen, whose folder becomes the current folder.
// False when called off.
bool AskFileToOpenDialog(wxWindow* parent, wxString& path);
bool AskFileToSaveDialog(wxWindow* parent, wxString& path, const wxString& name = wxString());
// "Export Sheet…": where the sheet's HTML page goes, starting at path (a
// folder and a suggested name); path then holds the file chosen. The
// current folder stays.
bool AskSheetFileDialog(wxWindow* parent, wxString& path);
// The action chooser for row; false when nothing was chosen. title, when
// given, names a bank of rows in place of the row.
bool AskActionDialog(wxWindow* parent, const ActionCatalogue& catalogue, const MappingSlot& row,
                     ActionChoice& choice, const wxString& title = wxString());
// "Rows not bound" before a save: true for "Save anyway".
bool AskSaveUnboundDialog(wxWindow* parent, const wxString& counts, const wxString& doubles);
// "Import Profile": the chooser of the profiles in entries; true, with the
// profile's file in path, when the user chose one. "Other file…" starts in
// other_folder.
bool AskProfileDialog(wxWindow* parent, const std::vector<ProfileEntry>& entries,
                      const wxString& other_folder, wxString& path);
// "Import Profile" with the profiles of the folders where QLC+ keeps
// them; "Other file…" starts in the user's own profile folder, where it
// exists.
bool AskInstalledProfileDialog(wxWindow* parent, wxString& path);
// The user's folder for documents; the home folder where there is none.
wxString DocumentsFolder();
// A QLC+ input profile (*.qxi) anywhere, starting in the folder path holds
// on the way in; path then holds the file chosen. The current folder stays.
bool AskProfileFileDialog(wxWindow* parent, wxString& path);
// The MIDI channel of a controller whose profile names none; true, with the
// channel (0 to 15) in channel, when confirmed.
bool AskMidiChannelDialog(wxWindow* parent, int32_t& channel);
// "Import Profile": which channel of a profile too big for the table, the
// entries listed with chosen preselected; Enter or "OK" confirms the entry
// shown selected.
bool AskProfileChannelDialog(wxWindow* parent, const std::vector<std::string>& entries, int& chosen);
// "Simulate Key"; false when called off.
bool AskControlDialog(wxWindow* parent, int32_t& channel, int32_t& note, MessageMode& mode);
