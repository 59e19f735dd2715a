// The main window's boxes and dialogs for what the editing session shows
// and asks: message boxes, questions, the file prompts, the action chooser
// and the "Simulate Key" dialog. Each is modal and runs its own event loop.
#pragma once

#include "model/action_catalogue.h"
#include "model/mapping_table.h"
#include "session/session_view.h"

#include <wx/string.h>
#include <wx/window.h>

class wxFileDialog;

#include <cstdint>

// An error comes in a box of its own, without a parent window; a warning
// about the document stands over parent.
void ShowNoticeBox(wxWindow* parent, const Notice& notice);
Answer AskQuestionBox(wxWindow* parent, const Question& question);
// The file prompts of a window. Each starts in the current folder, which
// the chosen file's folder becomes, with no name typed and the first file
// type; Ask... is false when called off.
//
// Each dialog is made on first use and shown again after that: GTK's file
// dialog does not give back all it took when destroyed (some 30 to 50 KiB a
// time, mostly icons drawn for its lists), so a window that made one for
// every save and load grew for as long as it ran.
class FilePrompts {
 public:
  explicit FilePrompts(wxWindow* parent) : parent(parent) {}
  FilePrompts(const FilePrompts&) = delete;
  FilePrompts& operator=(const FilePrompts&) = delete;

  bool AskFileToOpen(wxString& path);
  bool AskFileToSave(wxString& path);

 private:
  wxWindow* const parent;
  // Children of parent, which destroys them.
  wxFileDialog* open_dialog = nullptr;
  wxFileDialog* save_dialog = nullptr;
};
// The action chooser for row; false when nothing was chosen.
bool AskActionDialog(wxWindow* parent, const ActionCatalogue& catalogue, const MappingSlot& row,
                     ActionChoice& choice);
// "Simulate Key"; false when called off.
bool AskControlDialog(wxWindow* parent, int32_t& channel, int32_t& note, int32_t& mode);
