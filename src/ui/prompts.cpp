#include "ui/prompts.h"

#include "file/input_profile_list.h"
#include "file/profile_import.h"
#include "platform/platform.h"
#include "session/key_entry.h"
#include "ui/about_box.h"
#include "ui/dialog_actions.h"
#include "ui/dialog_midi_channel.h"
#include "ui/dialog_profiles.h"
#include "ui/dialog_simulate_key.h"
#include "ui/unbound_rows_dialog.h"

#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>

#ifdef __WXMSW__
#include <wx/msw/wrapwin.h>

#include <algorithm>
#include <cwchar>
#include <set>
#include <utility>
#endif

namespace {

constexpr const char* kFileWildcard =
    "Vantorel Midi (*.vtmidi)|*.vtmidi|Xml File (*.xml)|*.xml|All files (*.*)|*.*";

#ifdef __WXMSW__
// The message boxes and file dialogs that Windows makes itself: while one
// is shown, a hook on the thread centres each dialog the system makes on
// the window that owns it and gives it the program's icon, once, as it
// first becomes active. Without it a box stood where Wine put it (the
// screen's top left corner) and showed Wine's icon.
class SystemDialogLook {
 public:
  SystemDialogLook() {
    previous_ = current_;
    current_ = this;
    hook_ = ::SetWindowsHookExW(WH_CBT, &SystemDialogLook::Hook, nullptr, ::GetCurrentThreadId());
  }
  ~SystemDialogLook() {
    if (hook_) ::UnhookWindowsHookEx(hook_);
    current_ = previous_;
  }
  SystemDialogLook(const SystemDialogLook&) = delete;
  SystemDialogLook& operator=(const SystemDialogLook&) = delete;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wparam, LPARAM lparam) {
    SystemDialogLook* look = current_;
    if (code == HCBT_ACTIVATE && look) look->Dress(reinterpret_cast<HWND>(wparam));
    return ::CallNextHookEx(look ? look->hook_ : nullptr, code, wparam, lparam);
  }

  void Dress(HWND dialog) {
    wchar_t name[16] = {0};
    ::GetClassNameW(dialog, name, 16);
    if (std::wcscmp(name, L"#32770") != 0 || !dressed_.insert(dialog).second) return;
    const HINSTANCE program = ::GetModuleHandleW(nullptr);
    for (const auto& [which, metric] : {std::pair{ICON_BIG, SM_CXICON}, std::pair{ICON_SMALL, SM_CXSMICON}}) {
      const int size = ::GetSystemMetrics(metric);
      if (HANDLE icon = ::LoadImageW(program, L"NOTELOOM", IMAGE_ICON, size, size, LR_SHARED)) {
        ::SendMessageW(dialog, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
      }
    }
    CentreOnOwner(dialog);
    // A task dialog (what a message box is here) takes its final size
    // after it first becomes active: centred once more a moment later.
    ::SetTimer(dialog, kRecentreTimer, 50, &SystemDialogLook::Recentre);
  }

  static void CALLBACK Recentre(HWND dialog, UINT, UINT_PTR timer, DWORD) {
    ::KillTimer(dialog, timer);
    CentreOnOwner(dialog);
  }

  static void CentreOnOwner(HWND dialog) {
    const HWND owner = ::GetWindow(dialog, GW_OWNER);
    RECT outer, box;
    if (!owner || !::GetWindowRect(owner, &outer) || !::GetWindowRect(dialog, &box)) return;
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    int x = (outer.left + outer.right - width) / 2;
    int y = (outer.top + outer.bottom - height) / 2;
    // Within the screen the owner is on.
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) {
      const RECT& work = monitor.rcWork;
      x = std::max<int>(work.left, std::min<int>(x, work.right - width));
      y = std::max<int>(work.top, std::min<int>(y, work.bottom - height));
    }
    ::SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // An id no dialog of the system uses for a timer of its own.
  static constexpr UINT_PTR kRecentreTimer = 0x4E4C;
  static SystemDialogLook* current_;
  SystemDialogLook* previous_ = nullptr;
  HHOOK hook_ = nullptr;
  std::set<HWND> dressed_;
};

SystemDialogLook* SystemDialogLook::current_ = nullptr;

// Shows a dialog that the system makes.
template <class Dialog>
int ShowSystemDialog(Dialog& dialog) {
  SystemDialogLook look;
  return dialog.ShowModal();
}
#else
// GTK centres a box or dialog on the window it stands for, and gives it
// that window's icon, by itself.
template <class Dialog>
int ShowSystemDialog(Dialog& dialog) {
  return dialog.ShowModal();
}
#endif

// Our own dialogs: the program's icon, centred on the main window.
void Dress(wxDialog& dialog) {
  dialog.SetIcon(NoteloomIcon());
  dialog.CentreOnParent(wxBOTH);
}

// The file a file dialog was closed on. Some toolkit back ends leave the
// full path empty when the answer was given programmatically; the folder
// and the name are there all the same.
bool ChosenPath(wxFileDialog& dialog, wxString& path) {
  if (ShowSystemDialog(dialog) != wxID_OK) return false;
  path = dialog.GetPath();
  if (path.empty()) path = wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
  return true;
}

}  // namespace

void ShowNoticeBox(wxWindow* parent, const Notice& notice) {
  const bool warning = notice.kind == Notice::Warning;
  wxMessageDialog box(parent, notice.text, notice.caption,
                      wxOK | wxCENTRE | (warning ? wxICON_WARNING : wxICON_ERROR));
  if (!notice.detail.empty()) box.SetExtendedMessage(notice.detail);
  ShowSystemDialog(box);
}

Answer AskQuestionBox(wxWindow* parent, const Question& question) {
  long style = wxYES_NO | wxCENTRE | (question.warning ? wxICON_WARNING : wxICON_QUESTION);
  if (question.cancel) style |= wxCANCEL;
  if (question.no_default) style |= wxNO_DEFAULT;
  wxMessageDialog box(parent, question.text, question.caption, style);
  if (!question.detail.empty()) box.SetExtendedMessage(question.detail);
  switch (ShowSystemDialog(box)) {
    case wxID_YES: return Answer::Yes;
    case wxID_NO: return Answer::No;
    default: return Answer::Cancel;
  }
}

bool AskFileToOpenDialog(wxWindow* parent, wxString& path) {
  wxFileDialog dialog(parent, "Choose a file", path, wxEmptyString, kFileWildcard,
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR);
  return ChosenPath(dialog, path);
}

bool AskFileToSaveDialog(wxWindow* parent, wxString& path, const wxString& name) {
  wxFileDialog dialog(parent, "Save file as ...", path, name, kFileWildcard,
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
  return ChosenPath(dialog, path);
}

bool AskSheetFileDialog(wxWindow* parent, wxString& path) {
  const wxFileName suggested(path);
  wxFileDialog dialog(parent, "Export Sheet", suggested.GetPath(), suggested.GetFullName(),
                      "HTML pages (*.html)|*.html", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  return ChosenPath(dialog, path);
}

bool AskInstalledProfileDialog(wxWindow* parent, wxString& path) {
  const std::vector<std::string> folders = platform::InputProfileFolders();
  const wxString last = folders.empty() ? wxString() : wxString::FromUTF8(folders.back());
  const wxString other = !last.empty() && wxDirExists(last) ? last : wxString();
  return AskProfileDialog(parent, ListMidiProfiles(folders), other, path);
}

wxString DocumentsFolder() {
  const wxString documents = wxStandardPaths::Get().GetDocumentsDir();
  return wxFileName::DirExists(documents) ? documents : wxFileName::GetHomeDir();
}

bool AskProfileDialog(wxWindow* parent, const std::vector<ProfileEntry>& entries,
                      const wxString& other_folder, wxString& path) {
  DialogProfiles dialog(parent, entries, other_folder);
  Dress(dialog);
  if (dialog.ShowModal() != wxID_OK || dialog.ChosenPath().empty()) return false;
  path = dialog.ChosenPath();
  return true;
}

bool AskProfileFileDialog(wxWindow* parent, wxString& path) {
  wxFileDialog dialog(parent, kImportTitle, path, wxEmptyString, "QLC+ input profiles (*.qxi)|*.qxi",
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  return ChosenPath(dialog, path);
}

bool AskProfileChannelDialog(wxWindow* parent, const std::vector<std::string>& entries, int& chosen) {
  wxArrayString choices;
  for (const std::string& entry : entries) choices.Add(wxString::FromUTF8(entry));
  wxSingleChoiceDialog dialog(parent, wxString::FromUTF8(kImportChannelQuestion), kImportTitle, choices);
  if (chosen >= 0 && chosen < static_cast<int>(entries.size())) dialog.SetSelection(chosen);
  Dress(dialog);
  if (dialog.ShowModal() != wxID_OK || dialog.GetSelection() < 0) return false;
  chosen = dialog.GetSelection();
  return true;
}

bool AskMidiChannelDialog(wxWindow* parent, int32_t& channel) {
  DialogMidiChannel dialog(parent);
  Dress(dialog);
  if (dialog.ShowModal() != wxID_OK || dialog.Channel() < 0) return false;
  channel = dialog.Channel();
  return true;
}

bool AskActionDialog(wxWindow* parent, const ActionCatalogue& catalogue, const MappingSlot& row,
                     ActionChoice& choice, const wxString& title) {
  DialogActions dialog(parent, catalogue, row, title);
  Dress(dialog);
  if (dialog.ShowModal() != wxID_OK) return false;
  if (dialog.ChosenIndex() >= 0) {
    choice = ActionChoice{dialog.ListedKind(), dialog.ChosenIndex(), false};
    return true;
  }
  // Confirmed untouched: what it showed, for the session to judge.
  if (dialog.ShownPreselection() < 0) return false;
  choice = ActionChoice{dialog.ListedKind(), dialog.ShownPreselection(), true};
  return true;
}

bool AskSaveUnboundDialog(wxWindow* parent, const wxString& counts, const wxString& doubles) {
  UnboundRowsDialog dialog(parent, counts, doubles);
  return dialog.ShowModal() == UnboundRowsDialog::kSaveAnyway;
}

bool AskControlDialog(wxWindow* parent, int32_t& channel, int32_t& note, MessageMode& mode) {
  DialogSimulateKey dialog(parent);
  Dress(dialog);
  if (dialog.ShowModal() != wxID_OK) return false;
  dialog.ReadValues();
  channel = dialog.channel;
  note = dialog.note;
  mode = SimulatedKeyMode(dialog.message_type);
  return true;
}
