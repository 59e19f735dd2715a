// What the tests of the keys share: the fixtures KeysTest, UndoTest and
// BankTest, the rows they load, and the chooser and dialogs played on
// screen with real keys at a person's pace.
#pragma once

#include "ui/mapping_grid.h"
#include "gui_test_support.h"

#include "ui/clipboard_text.h"
#include "ui/grid_view.h"

#include <dlfcn.h>
#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

// A person's pause between two keys pressed by mistake, or between a click
// and the next key.
inline constexpr int kPauseMs = 300;

inline constexpr char kThreeRows[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<MIDIMAP>\n"
    "\t<BUTTONS>\n"
    "\t\t<BUTTON action=\"BUTTON_GO 1\" note=\"36\" octave=\"0\" />\n"
    "\t\t<BUTTON action=\"BUTTON_FLASH 2\" note=\"37\" octave=\"0\" />\n"
    "\t</BUTTONS>\n\t<FADERS>\n"
    "\t\t<FADER note=\"7\" octave=\"1\" playback_number=\"3\" />\n"
    "\t</FADERS>\n</MIDIMAP>\n";

inline wxPoint Centre(wxWindow* window) {
  const wxSize size = window->GetClientSize();
  return window->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
}

// Whether the keyboard is in window or in a widget inside it, by GTK's
// own word: wxWidgets does not know when the port list's button has it.
// The two GTK functions come from the toolkit already loaded.
inline bool KeyboardIn(wxWindow* window) {
  using GetFocus = void* (*)(void* gtk_window);
  using IsAncestor = int (*)(void* widget, void* ancestor);
  static const auto get_focus = reinterpret_cast<GetFocus>(dlsym(RTLD_DEFAULT, "gtk_window_get_focus"));
  static const auto is_ancestor =
      reinterpret_cast<IsAncestor>(dlsym(RTLD_DEFAULT, "gtk_widget_is_ancestor"));
  if (!get_focus || !is_ancestor) {
    ADD_FAILURE() << "no GTK";
    return false;
  }
  void* focus = get_focus(wxGetTopLevelParent(window)->GetHandle());
  void* widget = window->GetHandle();
  return focus && (focus == widget || is_ancestor(focus, widget));
}

// Lets the toolkit work until the moment at, whatever the program does.
inline void PumpUntilTime(wxLongLong at) {
  while (wxGetLocalTimeMillis() < at) Pump(5);
}

// What the chooser showed and how it ended.
struct ChooserSeen {
  int opened = 0;
  wxString preselected;
  int ended = wxID_NONE;
};

// Shows dialog as a modal dialog shows it: on screen, with the rest of the
// program disabled and the focus in first. keys plays the user's keys while
// it is open. Returns the button they pressed, or Cancel when they pressed
// none within a second.
inline int ShowOnScreen(wxDialog* dialog, wxWindow* first, const std::function<void()>& keys) {
  int ended = wxID_NONE;
  dialog->Bind(wxEVT_BUTTON, [&ended](wxCommandEvent& event) {
    ended = event.GetId();
    event.Skip();
  });
  wxWindowDisabler modal(dialog);
  dialog->Show();
  first->SetFocus();
  // Centred over the main window, with the program's icon.
  const wxPoint centre = dialog->GetScreenRect().GetPosition() + dialog->GetSize() / 2;
  const wxRect main = dialog->GetParent()->GetScreenRect();
  const wxPoint main_centre = main.GetPosition() + main.GetSize() / 2;
  EXPECT_LE(std::abs(centre.x - main_centre.x), 2) << dialog->GetTitle();
  EXPECT_LE(std::abs(centre.y - main_centre.y), 2) << dialog->GetTitle();
  EXPECT_EQ(dialog->GetIcons().GetIconCount(), 1u) << dialog->GetTitle();
  keys();
  PumpUntil([dialog] { return !dialog->IsShown(); }, 1000);
  if (dialog->IsShown()) dialog->Hide();
  return ended == wxID_NONE ? wxID_CANCEL : ended;
}

// The chooser on screen, the focus in its list; keys plays the user's keys.
inline ExpectDialog<DialogActions> ChooserOnScreen(ChooserSeen& seen,
                                            std::function<void(DialogActions*)> keys) {
  return ExpectDialog<DialogActions>([&seen, keys](DialogActions* d) {
    ++seen.opened;
    d->InitDialog();
    seen.preselected = A::ActionList(*d)->GetStringSelection();
    seen.ended = ShowOnScreen(d, A::ActionList(*d), [&] { keys(d); });
    return seen.ended;
  });
}

// The chooser, closed at once without a choice.
inline ExpectDialog<DialogActions> ChooserCancelled(ChooserSeen& seen) {
  return ExpectDialog<DialogActions>([&seen](DialogActions* d) {
    ++seen.opened;
    d->InitDialog();
    seen.preselected = A::ActionList(*d)->GetStringSelection();
    seen.ended = wxID_CANCEL;
    return wxID_CANCEL;
  });
}

using Names = std::vector<wxString>;

class KeysTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    frame->Raise();
    Pump(50);
  }

  // The three rows of a file, loaded: BUTTON_GO 1 (0/36), BUTTON_FLASH 2
  // (0/37) and FADER_PLAYBACK_3 (1/07).
  void LoadThreeRows() {
    path = dir.File("three.vtmidi");
    WriteAll(path, kThreeRows);
    ASSERT_TRUE(A::LoadMappingFile(*frame, path));
    ASSERT_EQ(Rows(), 3);
    Pump(100);
  }

  void ClickOn(wxWindow* window, bool double_click = false) {
    sim.MouseMove(Centre(window));
    Pump(50);
    if (double_click) {
      sim.MouseDblClick();
    } else {
      sim.MouseClick();
    }
  }

  // Clicks a cell and lets the click select its row.
  void ClickCell(int row, int col = 1, bool double_click = false) {
    sim.MouseMove(CellCentre(A::Grid(*frame), row, col));
    Pump(50);
    if (double_click) {
      sim.MouseDblClick();
    } else {
      sim.MouseClick();
    }
    Pump(kPauseMs);
  }

  void Key(int key, int modifiers = wxMOD_NONE) { sim.Char(key, modifiers); }

  // The grid or one of its own windows (cells, labels) has the keyboard.
  bool GridHasFocus() {
    wxWindow* focus = wxWindow::FindFocus();
    wxGrid* grid = A::Grid(*frame);
    return focus && (focus == grid || focus->GetParent() == grid);
  }

  Names Actions() {
    Names actions;
    for (int i = 0; i < A::Table(*frame).UsedCount(); ++i) {
      actions.push_back(A::Table(*frame)[i].action);
    }
    return actions;
  }

  wxUIActionSimulator sim;
  wxString path;
};

// A chooser in which the user picks an entry by its text and confirms.
inline ExpectDialog<DialogActions> ChooserPicks(const wxString& pick) {
  return ExpectDialog<DialogActions>([pick](DialogActions* d) {
    d->InitDialog();
    EXPECT_TRUE(ChooseEntry(*A::ActionList(*d), pick)) << pick;
    return wxID_OK;
  });
}

class UndoTest : public KeysTest {
 protected:
  wxString UndoLabel() { return A::UndoItem(*frame)->GetItemLabelText(); }
  wxString RedoLabel() { return A::RedoItem(*frame)->GetItemLabelText(); }
};

using RowList = std::vector<int>;

// Eight buttons of a controller's row, read from a file (bound), and
// anything after them.
inline MappingTable EightButtons() {
  MappingTable table;
  for (int32_t note = 1; note <= 8; ++note) {
    AddRow(table, 0, note, MessageMode::PressNote, ControlKind::Button, "BUTTON_DBO");
  }
  return table;
}

class BankTest : public UndoTest {
 protected:
  // The rows the grid shows selected, ascending.
  RowList GridSelection() {
    wxArrayInt selected = A::Grid(*frame)->GetSelectedRows();
    RowList rows(selected.begin(), selected.end());
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  // The session's selection, which the grid must show and nothing else.
  RowList Selection() { return A::Session(*frame).SelectedRows(); }
  wxString SelectionStatus() { return A::StatusBar(*frame)->GetStatusText(2); }
  wxString HeardStatus() { return A::StatusBar(*frame)->GetStatusText(1); }
  // Presses key and lets the window take it, as a person's next key comes.
  void Press(int key, int modifiers = wxMOD_NONE) {
    Key(key, modifiers);
    Pump(100);
  }
  // Presses key, and lets a dialog it opens come and go.
  void Open(int key, int modifiers = wxMOD_NONE) {
    Key(key, modifiers);
    Pump(kPauseMs);
  }
};
