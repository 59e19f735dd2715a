// The editing session's document: New, Load, Save and their questions,
// the recent files and where the file prompts start.
#include "session/editor_session.h"

#include "file/profile_import.h"
#include "file/row_clipboard.h"
#include "platform/event_log.h"
#include "session/action_choice.h"
#include "session/bank.h"
#include "session/encoder_edit.h"
#include "session/save_name.h"
#include "session/settings.h"
#include "session/slot_view.h"
#include "session/step_lines.h"
#include "session/texts.h"

#include <wx/filename.h>

#include <algorithm>

// ---- The document ------------------------------------------------------------------

void EditorSession::RowsReplaced(int32_t selected) {
  selection_.SelectOne(Table().IsRow(selected) ? selected : -1);
  saved_doubles_.clear();
  midi_.ForgetHeard();
  view_.TableReset();
  view_.SelectionChanged(selection_.Cursor());
  view_.HistoryChanged();
  // What was heard belonged to the rows set aside.
  view_.LearnLineChanged(wxString());
}

void EditorSession::ResetTable() {
  document_.New();
  imported_profile_.clear();
  view_.FileChanged(Wx(document_.Path()));
  RowsReplaced();
}

void EditorSession::New() {
  if (MaySetDocumentAside()) ResetTable();
}

bool EditorSession::Open() {
  if (!MaySetDocumentAside()) return false;
  wxString path = PromptFolder();
  return view_.AskFileToOpen(path) && LoadMappingFile(path);
}

bool EditorSession::OpenFile(const wxString& path) {
  return MaySetDocumentAside() && LoadMappingFile(path);
}

void EditorSession::RefuseFileName(const std::string& name) {
  view_.ShowNotice(Notice{Notice::Error, kLoadErrorCaption, kLoadErrorText, UnreadableNameReason(name)});
}

bool EditorSession::LoadMappingFile(const wxString& path) {
  // A file that does not load leaves the document and what shows it as
  // they were.
  const DocumentLoad load = document_.Load(Utf8(path));
  if (!load.parse.ok) {
    view_.ShowNotice(
        Notice{Notice::Error, kLoadErrorCaption, LoadErrorText(path), LoadFailureReason(load.parse)});
    // Offered again, a file that is gone would only fail again.
    if (!wxFileName::Exists(path)) files_.Remove(path);
    return false;
  }
  files_.Add(Wx(document_.Path()));
  imported_profile_.clear();
  view_.FileChanged(Wx(document_.Path()));
  RowsReplaced(0);
  view_.LearnLineChanged(LoadedLine(Wx(document_.Path()), Table().UsedCount()));
  if (load.stats.dropped > 0) {
    view_.ShowNotice(
        Notice{Notice::Warning, kRowsNotLoadedCaption, RowsNotLoadedText(load.stats), wxString()});
  }
  return true;
}

bool EditorSession::Save() {
  if (!MaySaveUnbound()) return false;
  return document_.Path().empty() ? SaveFileAs() : SaveToCurrentFile();
}

bool EditorSession::SaveFileAs() {
  if (!MaySaveUnbound()) return false;
  wxString path = PromptFolder();
  if (!view_.AskFileToSave(path, ProposedFileName())) return false;
  // The file prompt itself asked before accepting an existing file.
  return SaveTo(path, true);
}

wxString EditorSession::ProposedFileName() const {
  return ProposedSaveName(imported_profile_, Wx(midi_.OpenControllerName()));
}

bool EditorSession::SaveToCurrentFile() {
  return SaveTo(Wx(document_.Path()), document_.MayOverwrite());
}

bool EditorSession::SaveTo(const wxString& path, bool confirmed) {
  const SavePlan plan = document_.PlanSave(Utf8(path), confirmed);
  if (plan.ask) {
    // "No" is the default: Enter keeps the file that is there.
    Question question{kOverwriteCaption, kOverwriteText, wxString(), false, true};
    if (plan.loss.Any()) question.detail = FileLossText(plan.loss.stats);
    if (view_.Ask(question) != Answer::Yes) return false;
  }
  return SaveMappingFile(plan);
}

bool EditorSession::SaveMappingFile(const SavePlan& plan) {
  const MappingSave save = document_.Save(plan);
  if (!save.ok) {
    view_.ShowNotice(
        Notice{Notice::Error, kSaveErrorCaption, SaveErrorText(Wx(plan.path)), SaveFailureReason(save)});
    return false;
  }
  files_.Add(Wx(document_.Path()));
  view_.FileChanged(Wx(document_.Path()));
  view_.HistoryChanged();
  view_.LearnLineChanged(SavedLine(Wx(document_.Path())));
  return true;
}

bool EditorSession::MaySetDocumentAside() {
  if (!document_.NeedsAskingBeforeSettingAside()) return true;
  const Question question{kUnsavedCaption, UnsavedText(Wx(document_.Path())), wxString(), true, false, true};
  switch (view_.Ask(question)) {
    case Answer::Yes:
      // Saved as "Save" does; the command goes on only when the file was
      // written.
      return Save();
    case Answer::No:
      return true;
    case Answer::Cancel:
      break;
  }
  return false;
}

// ---- Recent files and the file prompts' folder -----------------------------------

void EditorSession::OpenRecent(int index) {
  // Saving on "Yes" to the unsaved-changes question reorders the list.
  const wxString path = files_.At(index);
  if (!path.empty()) OpenFile(path);
}

wxString EditorSession::PromptFolder() const { return files_.PromptFolder(Wx(document_.Path())); }
