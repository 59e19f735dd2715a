// Shared pieces of the GUI tests: a fixture that builds the real main
// window, dialog expectations that check what a box says, and helpers.
#pragma once

#include "gui_test_access.h"

#include "../test_support.h"

#include "file/mapping_reader.h"
#include "file/mapping_writer.h"
#include "platform/event_log.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <cstdlib>
#include <functional>
#include <string>

using A = GuiTestAccess;

// Failed expectations show texts as text, not as lists of characters.
inline void PrintTo(const wxString& text, std::ostream* out) { *out << '"' << text.utf8_string() << '"'; }

// Lets the toolkit handle what is waiting (drawing, timers, idle work) for
// about ms milliseconds.
inline void Pump(int ms = 0) {
  const wxLongLong end = wxGetLocalTimeMillis() + ms;
  do {
    wxTheApp->Yield(true);
    wxTheApp->ProcessIdle();
    if (ms > 0) wxMilliSleep(5);
  } while (wxGetLocalTimeMillis() < end);
}

// Pumps until condition holds or timeout_ms has passed; returns the
// condition. For what depends on the X server or the timer, which take
// longer on a busy machine.
template <class Condition>
bool PumpUntil(Condition condition, int timeout_ms = 5000) {
  const wxLongLong end = wxGetLocalTimeMillis() + timeout_ms;
  while (!condition()) {
    if (wxGetLocalTimeMillis() >= end) return false;
    Pump(10);
  }
  return true;
}

// A message box whose caption and text are checked; answered with id.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
 public:
  ExpectMessage(wxString caption, wxString text, int id = wxID_OK,
                std::function<void(wxMessageDialog*)> during = {})
      : caption_(std::move(caption)), text_(std::move(text)), id_(id), during_(std::move(during)) {}

 protected:
  int OnInvoked(wxMessageDialog* dialog) const override {
    EXPECT_EQ(caption_, dialog->GetCaption());
    EXPECT_EQ(text_, dialog->GetMessage());
    // Every box stands centred over the main window, or a dialog over it,
    // which gives it its icon too.
    bool over_main_window = false;
    for (wxWindow* w = dialog->GetParent(); w; w = w->GetParent()) {
      over_main_window = over_main_window || dynamic_cast<noteloomFrame*>(w) != nullptr;
    }
    EXPECT_TRUE(over_main_window) << caption_;
    EXPECT_TRUE(dialog->GetMessageDialogStyle() & wxCENTRE) << caption_;
    if (during_) during_(dialog);
    return id_;
  }
  wxString GetDefaultDescription() const override {
    return "message box \"" + caption_ + "\": \"" + text_ + "\"";
  }

 private:
  wxString caption_;
  wxString text_;
  int id_;
  std::function<void(wxMessageDialog*)> during_;
};

// The "Rows not bound" question (or with only doubles, "Doubled actions"),
// answered with id (UnboundRowsDialog::kSelectThem or kSaveAnyway); checks
// its form and that it names counts.
class ExpectUnbound : public wxExpectModalBase<UnboundRowsDialog, ExpectUnbound> {
 public:
  ExpectUnbound(wxString counts, int id, wxString title = "Rows not bound")
      : counts_(std::move(counts)), id_(id), title_(std::move(title)) {}

 protected:
  int OnInvoked(UnboundRowsDialog* dialog) const override {
    EXPECT_EQ(dialog->GetTitle(), title_);
    // The text as the user reads it, whatever lines it was wrapped into.
    wxString text = GuiTestAccess::Text(*dialog)->GetLabel();
    text.Replace("\n", " ");
    EXPECT_NE(text.Find(counts_), wxNOT_FOUND) << text << " / " << counts_;
    EXPECT_NE(dynamic_cast<noteloomFrame*>(dialog->GetParent()), nullptr);
    EXPECT_EQ(GuiTestAccess::SelectButton(*dialog)->GetLabel(), "&Select them");
    EXPECT_EQ(GuiTestAccess::SaveButton(*dialog)->GetLabel(), "Save &anyway");
    // "Select them" is the default, and Escape answers it.
    EXPECT_EQ(dialog->GetDefaultItem(), GuiTestAccess::SelectButton(*dialog));
    EXPECT_EQ(dialog->GetEscapeId(), UnboundRowsDialog::kSelectThem);
    EXPECT_EQ(dialog->GetIcons().GetIconCount(), 1u);
    return id_;
  }
  wxString GetDefaultDescription() const override { return "\"" + title_ + "\": " + counts_; }

 private:
  wxString counts_;
  int id_;
  wxString title_;
};

// A file dialog answered with path (or cancelled); check looks at the
// dialog first.
class ExpectFile : public wxExpectModalBase<wxFileDialog, ExpectFile> {
 public:
  explicit ExpectFile(wxString path, int id = wxID_OK, std::function<void(wxFileDialog*)> check = {})
      : path_(std::move(path)), id_(id), check_(std::move(check)) {}

 protected:
  int OnInvoked(wxFileDialog* dialog) const override {
    if (check_) check_(dialog);
    if (!path_.empty()) dialog->SetPath(path_);
    return id_;
  }

 private:
  wxString path_;
  int id_;
  std::function<void(wxFileDialog*)> check_;
};

// Any of our own dialogs, played by the test: act gets the dialog (not
// shown on screen) and returns the id it ends with.
template <class Dialog>
class ExpectDialog : public wxExpectModalBase<Dialog, ExpectDialog<Dialog>> {
 public:
  explicit ExpectDialog(std::function<int(Dialog*)> act) : act_(std::move(act)) {}

 protected:
  int OnInvoked(Dialog* dialog) const override { return act_(dialog); }

 private:
  std::function<int(Dialog*)> act_;
};

// A folder of its own for each test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/noteloom-gui-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempDir() { wxFileName::Rmdir(path_, wxPATH_RMDIR_RECURSIVE); }
  wxString File(const wxString& name) const { return path_ + "/" + name; }
  const wxString& Path() const { return path_; }

 private:
  wxString path_;
};


// The user chooses the entry text of a chooser's list with the keyboard:
// the key that moves through the list, then the selection it makes (the
// list alone selects nothing the user did not ask for). False when the list
// holds no such entry.
inline bool ChooseEntry(wxListBox& list, const wxString& text) {
  const int index = list.FindString(text, /*caseSensitive=*/true);
  if (index == wxNOT_FOUND) return false;
  wxKeyEvent key(wxEVT_KEY_DOWN);
  key.m_keyCode = WXK_DOWN;
  key.SetEventObject(&list);
  list.GetEventHandler()->ProcessEvent(key);
  list.SetSelection(index);
  wxCommandEvent event(wxEVT_LISTBOX, list.GetId());
  event.SetEventObject(&list);
  event.SetInt(index);
  list.GetEventHandler()->ProcessEvent(event);
  return true;
}

// A point in the middle of entry index of the list, in the list's client
// coordinates; wxDefaultPosition while the entry is not in view.
inline wxPoint PointOnEntry(wxListBox* list, int index) {
  int first = -1, last = -1;
  for (int y = 0; y < list->GetClientSize().y; ++y) {
    if (list->HitTest(wxPoint(30, y)) != index) continue;
    if (first < 0) first = y;
    last = y;
  }
  return first < 0 ? wxDefaultPosition : wxPoint(30, (first + last) / 2);
}

inline void WriteAll(const wxString& path, const std::string& text) {
  FILE* f = std::fopen(path.utf8_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// Screen point in the middle of a grid cell.
inline wxPoint CellCentre(wxGrid* grid, int row, int col) {
  const wxRect rect = grid->CellToRect(row, col);
  const wxPoint scrolled = grid->CalcScrolledPosition(rect.GetPosition());
  return grid->GetGridWindow()->ClientToScreen(scrolled + wxPoint(rect.width / 2, rect.height / 2));
}

// Puts a used slot into the first free place of table and sorts.
inline void AddRow(MappingTable& table, int32_t channel, int32_t note, MessageMode mode, ControlKind kind,
                   const std::string& action, int32_t playback = 0) {
  const int free = table.FirstFreeSlot();
  ASSERT_GE(free, 0);
  MappingSlot& slot = table[free];
  slot.channel = channel;
  slot.note = note;
  slot.mode = mode;
  slot.kind = kind;
  slot.action = action;
  slot.playback_number = playback;
  slot.in_use = true;
  table.SortTable();
}

// The real main window, shown, for each test.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new noteloomFrame(nullptr);
    frame->Show(true);
    Pump(50);
    // Keep the tests' entries out of the program's own log file.
    EventLog::SetFile(dir.File("events.log").utf8_string());
  }

  void TearDown() override {
    if (wxTopLevelWindows.Find(frame)) frame->Destroy();
    Pump();
  }

  // Sends the menu command with this label, as the menu does.
  void Menu(const char* label) {
    const int id = A::Menu(*frame)->FindItem(label);
    ASSERT_NE(id, wxNOT_FOUND) << label;
    frame->ProcessCommand(id);
  }

  void Click(wxButton* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
  }

  // Rows from a list added to the table, shown in the grid with nothing
  // selected.
  void Fill(std::initializer_list<MappingSlot> rows) {
    MappingTable table = A::Table(*frame);
    for (const MappingSlot& row : rows) {
      AddRow(table, row.channel, row.note, row.mode, row.kind, row.action, row.playback_number);
    }
    A::TakeRows(*frame, table);
  }

  wxString Cell(int row, int col) { return A::Grid(*frame)->GetCellValue(row, col); }
  int Rows() { return A::Grid(*frame)->GetNumberRows(); }
  wxString Status() { return A::StatusBar(*frame)->GetStatusText(0); }

  TempDir dir;
  noteloomFrame* frame = nullptr;
};

inline MappingSlot Button(int32_t channel, int32_t note, MessageMode mode = MessageMode::PressNote,
                          const std::string& action = "BUTTON_DBO") {
  MappingSlot s;
  s.channel = channel;
  s.note = note;
  s.mode = mode;
  s.kind = ControlKind::Button;
  s.action = action;
  return s;
}

inline MappingSlot Fader(int32_t channel, int32_t note, const std::string& action = "FADER_MASTER",
                         int32_t playback = 0) {
  MappingSlot s;
  s.channel = channel;
  s.note = note;
  s.mode = MessageMode::Fader;
  s.kind = ControlKind::Fader;
  s.action = action;
  s.playback_number = playback;
  return s;
}

inline MappingSlot Encoder(int32_t channel, int32_t note, const std::string& action = "ENC") {
  MappingSlot s;
  s.channel = channel;
  s.note = note;
  s.mode = MessageMode::Encoder;
  s.kind = ControlKind::Encoder;
  s.action = action;
  return s;
}
