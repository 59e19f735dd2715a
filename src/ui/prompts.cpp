#include "ui/prompts.h"

#include "session/key_entry.h"
#include "ui/dialog_actions.h"
#include "ui/dialog_simulate_key.h"
#include "ui/unbound_rows_dialog.h"

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

namespace {

constexpr const char* kFileWildcard =
    "Vantorel Midi (*.vtmidi)|*.vtmidi|Xml File (*.xml)|*.xml|All files (*.*)|*.*";

// The file a file dialog was closed on. Some toolkit back ends leave the
// full path empty when the answer was given programmatically; the folder
// and the name are there all the same.
bool ChosenPath(wxFileDialog& dialog, wxString& path) {
  if (dialog.ShowModal() != wxID_OK) return false;
  path = dialog.GetPath();
  if (path.empty()) path = wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
  return true;
}

}  // namespace

void ShowNoticeBox(wxWindow* parent, const Notice& notice) {
  const bool warning = notice.kind == Notice::Warning;
  wxMessageDialog box(warning ? parent : nullptr, notice.text, notice.caption,
                      wxOK | (warning ? wxICON_WARNING : wxICON_INFORMATION));
  if (!notice.detail.empty()) box.SetExtendedMessage(notice.detail);
  box.ShowModal();
}

Answer AskQuestionBox(wxWindow* parent, const Question& question) {
  long style = wxYES_NO | wxICON_QUESTION;
  if (question.cancel) style |= wxCANCEL;
  if (question.no_default) style |= wxNO_DEFAULT;
  wxMessageDialog box(parent, question.text, question.caption, style);
  if (!question.detail.empty()) box.SetExtendedMessage(question.detail);
  switch (box.ShowModal()) {
    case wxID_YES: return Answer::Yes;
    case wxID_NO: return Answer::No;
    default: return Answer::Cancel;
  }
}

bool AskFileToOpenDialog(wxWindow* parent, wxString& path) {
  wxFileDialog dialog(parent, "Choose a file", wxGetCwd(), wxEmptyString, kFileWildcard,
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR | wxFD_PREVIEW);
  return ChosenPath(dialog, path);
}

bool AskFileToSaveDialog(wxWindow* parent, wxString& path) {
  wxFileDialog dialog(parent, "Save file as ...", wxGetCwd(), wxEmptyString, kFileWildcard,
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
  return ChosenPath(dialog, path);
}

bool AskActionDialog(wxWindow* parent, const ActionCatalogue& catalogue, const MappingSlot& row,
                     ActionChoice& choice, const wxString& title) {
  DialogActions dialog(parent, catalogue, row, title);
  if (dialog.ShowModal() != wxID_OK || dialog.ChosenIndex() == -1) return false;
  choice = ActionChoice{dialog.ListedKind(), dialog.ChosenIndex()};
  return true;
}

bool AskSaveUnboundDialog(wxWindow* parent, const wxString& counts) {
  UnboundRowsDialog dialog(parent, counts);
  return dialog.ShowModal() == UnboundRowsDialog::kSaveAnyway;
}

bool AskControlDialog(wxWindow* parent, int32_t& channel, int32_t& note, int32_t& mode) {
  DialogSimulateKey dialog(parent);
  if (dialog.ShowModal() != wxID_OK) return false;
  dialog.ReadValues();
  channel = dialog.channel;
  note = dialog.note;
  mode = SimulatedKeyMode(dialog.message_type);
  return true;
}
