// The action chooser behind "SetAction" and the "Simulate Key" dialog,
// driven through the real main window, and the grid's rows as drawn.
#include "session/contrast.h"
#include "gui_test_support.h"

#include <wx/dcmemory.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <vector>

namespace {

// What the user does in the action chooser: looks at the list, then picks
// an entry (by its text) or nothing, and ends with Ok or Cancel.
struct ChooserRun {
  int shown_entries = -1;
  int preselected = -2;
  wxString title;
};

ExpectDialog<DialogActions> Chooser(ChooserRun& run, const wxString& pick, int end = wxID_OK,
                                    std::function<void()> meanwhile = {}) {
  return ExpectDialog<DialogActions>([&run, pick, end, meanwhile](DialogActions* d) {
    d->InitDialog();  // what showing the dialog does first
    wxListBox* list = A::ActionList(*d);
    run.shown_entries = static_cast<int>(list->GetCount());
    run.preselected = list->GetSelection();
    run.title = d->GetTitle();
    if (!pick.empty()) {
      EXPECT_TRUE(ChooseEntry(*list, pick)) << pick;
    }
    if (meanwhile) meanwhile();
    return end;
  });
}

class SetActionTest : public FrameTest {};

TEST_F(SetActionTest, ButtonRowTakesTheChosenAction) {
  Fill({Button(0, 1), Button(0, 2)});
  A::SelectSlot(*frame, 1);
  ChooserRun run;
  wxTEST_DIALOG(Click(A::SetActionButton(*frame)), Chooser(run, "BUTTON_GO 3"));
  EXPECT_EQ(run.shown_entries, 353);
  EXPECT_EQ(run.title, "Action for 0/02");
  EXPECT_EQ(run.preselected, 2);  // BUTTON_DBO
  EXPECT_EQ(A::Table(*frame)[1].action, "BUTTON_GO 3");
  EXPECT_EQ(Cell(1, 2), "BUTTON_GO 3");
  EXPECT_EQ(A::ActionValue(*frame)->GetLabel(), "BUTTON_GO 3");
  EXPECT_EQ(A::Table(*frame)[0].action, "BUTTON_DBO");
  EXPECT_EQ(Cell(0, 2), "BUTTON_DBO");
}

struct FaderCase {
  const char* current;
  int preselected;
  const char* pick;
  int32_t playback;
};

class FaderActionTest : public FrameTest, public ::testing::WithParamInterface<FaderCase> {};

TEST_P(FaderActionTest, FaderTakesActionAndPlaybackNumber) {
  Fill({Fader(2, 7, GetParam().current, 9)});
  A::SelectSlot(*frame, 0);
  ChooserRun run;
  wxTEST_DIALOG(Click(A::SetActionButton(*frame)), Chooser(run, GetParam().pick));
  EXPECT_EQ(run.shown_entries, 8);
  EXPECT_EQ(run.preselected, GetParam().preselected);
  EXPECT_EQ(A::Table(*frame)[0].action, GetParam().pick);
  EXPECT_EQ(A::Table(*frame)[0].playback_number, GetParam().playback);
  EXPECT_EQ(Cell(0, 2), GetParam().pick);
}

INSTANTIATE_TEST_SUITE_P(
    Picks, FaderActionTest,
    ::testing::Values(FaderCase{"FADER_MASTER", 0, "FADER_PLAYBACK_3", 3},
                      FaderCase{"FADER_PLAYBACK_3", 3, "FADER_MASTER", 0},
                      FaderCase{"fader_playback_5", 5, "FADER_PLAYBACK_7", 7},   // case ignored
                      FaderCase{"SOMETHING_ELSE", 0, "FADER_PLAYBACK_1", 1}));  // not listed

struct KeepCase {
  const char* pick;  // empty: the user picks nothing
  int end;
};

class ActionKeptTest : public FrameTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(ActionKeptTest, RowStaysWithoutAConfirmedChoice) {
  Fill({Button(0, 1, MessageMode::PressNote, "BUTTON_GO 1")});
  A::SelectSlot(*frame, 0);
  ChooserRun run;
  wxTEST_DIALOG(Click(A::SetActionButton(*frame)), Chooser(run, GetParam().pick, GetParam().end));
  EXPECT_EQ(run.preselected, 61);  // BUTTON_GO 1
  EXPECT_EQ(A::Table(*frame)[0].action, "BUTTON_GO 1");
  EXPECT_EQ(Cell(0, 2), "BUTTON_GO 1");
}

INSTANTIATE_TEST_SUITE_P(Endings, ActionKeptTest,
                         ::testing::Values(KeepCase{"", wxID_OK},
                                           KeepCase{"", wxID_CANCEL},
                                           KeepCase{"BUTTON_GO 3", wxID_CANCEL}));

TEST_F(SetActionTest, NothingSelectedOpensNoDialog) {
  Fill({Button(0, 1)});
  Click(A::SetActionButton(*frame));  // any dialog here fails the test
  EXPECT_EQ(A::Table(*frame)[0].action, "BUTTON_DBO");
}

// Learning goes on while the chooser is open. A control learned then that
// sorts before the edited row moves it down; the choice still goes to the
// edited row, not to the row now at the old place.
TEST_F(SetActionTest, ChoiceLandsOnTheEditedRowAfterLearningResortedTheTable) {
  Fill({Button(0, 20, MessageMode::PressNote, "BUTTON_GO 1"), Fader(0, 30)});
  A::SelectSlot(*frame, 0);
  ChooserRun run;
  const auto learn_a_control_that_sorts_first = [this] {
    const unsigned char press[] = {0x90, 5, 127};
    const unsigned char release[] = {0x80, 5, 0};
    A::Mailbox(*frame).ReceiveMidiMessage(press, 3);
    PumpUntil([this] { return !A::Mailbox(*frame).HasMessage(); });
    A::Mailbox(*frame).ReceiveMidiMessage(release, 3);
    PumpUntil([this] { return !A::Mailbox(*frame).HasMessage(); });
    ASSERT_EQ(A::Table(*frame).UsedCount(), 3);
  };
  wxTEST_DIALOG(Click(A::SetActionButton(*frame)),
                Chooser(run, "BUTTON_PAUSE 2", wxID_OK, learn_a_control_that_sorts_first));
  // Row 0 is the learned control, row 1 the edited one.
  EXPECT_EQ(A::Table(*frame)[0].note, 5);
  EXPECT_EQ(A::Table(*frame)[0].action, "BUTTON_DBO");
  EXPECT_EQ(Cell(0, 2), "BUTTON_DBO");
  EXPECT_EQ(A::Table(*frame)[1].note, 20);
  EXPECT_EQ(A::Table(*frame)[1].action, "BUTTON_PAUSE 2");
  EXPECT_EQ(Cell(1, 2), "BUTTON_PAUSE 2");
  EXPECT_EQ(A::Table(*frame)[2].action, "FADER_MASTER");
  EXPECT_EQ(Cell(2, 2), "FADER_MASTER");
}

// ---- The action chooser from the keyboard and the mouse -------------------------------

// The id of the button that ended a dialog shown on screen without its own
// event loop (Enter or a double-click "presses" Ok), or wxID_NONE while it
// is still shown.
class EndingButton {
 public:
  explicit EndingButton(wxDialog* dialog) {
    dialog->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
      id_ = event.GetId();
      event.Skip();
    });
  }
  int Id() const { return id_; }

 private:
  int id_ = wxID_NONE;
};

// Shows the chooser on screen with the focus in its list, lets the test
// type into it, and ends it with the button the keys pressed (also stored
// in *ended when given).
ExpectDialog<DialogActions> TypedChooser(std::function<void(DialogActions*)> type,
                                         int* ended = nullptr) {
  return ExpectDialog<DialogActions>([type, ended](DialogActions* d) {
    d->InitDialog();
    EndingButton ending(d);
    d->Show();
    A::ActionList(*d)->SetFocus();
    EXPECT_TRUE(PumpUntil([d] { return wxWindow::FindFocus() == A::ActionList(*d); }));
    type(d);
    EXPECT_TRUE(PumpUntil([d] { return !d->IsShown(); })) << "the chooser did not close";
    if (d->IsShown()) d->Hide();
    if (ended) *ended = ending.Id();
    return ending.Id() == wxID_NONE ? wxID_CANCEL : ending.Id();
  });
}

wxString Selected(DialogActions* d) { return A::ActionList(*d)->GetStringSelection(); }

TEST_F(SetActionTest, TypingFindsTheEntryAndEnterBindsIt) {
  Fill({Button(0, 1), Button(0, 2)});
  A::SelectSlot(*frame, 1);
  wxString title_while_typing, found, title_afterwards, selected_afterwards;
  wxTEST_DIALOG(Click(A::SetActionButton(*frame)), TypedChooser([&](DialogActions* d) {
                  // The row it sets, until the user types.
                  EXPECT_EQ(d->GetTitle(), "Action for 0/02");
                  wxUIActionSimulator sim;
                  sim.Text("flash 2");
                  PumpUntil([d] { return d->GetTitle() == "Action for 0/02: flash 2"; });
                  title_while_typing = d->GetTitle();
                  found = Selected(d);
                  // The entry found is scrolled into view.
                  wxListBox* list = A::ActionList(*d);
                  const int index = list->GetSelection();
                  const auto in_view = [list, index] {
                    return index >= list->GetTopItem() &&
                           index < list->GetTopItem() + list->GetCountPerPage();
                  };
                  EXPECT_TRUE(PumpUntil(in_view, 2000))
                      << index << " not between " << list->GetTopItem() << " and "
                      << list->GetTopItem() + list->GetCountPerPage();
                  // A second without a key: the title names the row again,
                  // the entry stays selected.
                  PumpUntil([d] { return d->GetTitle() == "Action for 0/02"; }, 5000);
                  title_afterwards = d->GetTitle();
                  selected_afterwards = Selected(d);
                  sim.Char(WXK_RETURN);
                }));
  // The row keeps its name while the user types.
  EXPECT_EQ(title_while_typing, "Action for 0/02: flash 2");
  EXPECT_EQ(found, "BUTTON_FLASH 2");
  EXPECT_EQ(title_afterwards, "Action for 0/02");
  EXPECT_EQ(selected_afterwards, "BUTTON_FLASH 2");
  EXPECT_EQ(A::Table(*frame)[1].action, "BUTTON_FLASH 2");
  EXPECT_EQ(Cell(1, 2), "BUTTON_FLASH 2");
  EXPECT_EQ(A::Table(*frame)[0].action, "BUTTON_DBO");
}

// After a pause a new search begins, from the entry selected; it wraps
// around the end of the list. A found entry is chosen even when the dialog
// then ends with "Ok" as usual.
TEST_F(SetActionTest, NewSearchAfterAPauseWrapsAroundAndCountsAsTheChoice) {
  Fill({Fader(2, 7, "FADER_PLAYBACK_6", 6)});
  A::SelectSlot(*frame, 0);
  wxString first, second;
  wxTEST_DIALOG(Click(A::SetActionButton(*frame)), TypedChooser([&](DialogActions* d) {
                  wxUIActionSimulator sim;
                  sim.Text("3");
                  PumpUntil([d] { return Selected(d) == "FADER_PLAYBACK_3"; });
                  first = Selected(d);  // wrapped from entry 6
                  PumpUntil([d] { return d->GetTitle() == "Action for 2/07"; }, 5000);
                  sim.Text("mas");
                  PumpUntil([d] { return d->GetTitle() == "Action for 2/07: mas"; });
                  second = Selected(d);  // wrapped from entry 3
                  Click(A::OkButton(*d));
                }));
  EXPECT_EQ(first, "FADER_PLAYBACK_3");
  EXPECT_EQ(second, "FADER_MASTER");
  EXPECT_EQ(A::Table(*frame)[0].action, "FADER_MASTER");
  EXPECT_EQ(A::Table(*frame)[0].playback_number, 0);
}

TEST_F(SetActionTest, DoubleClickOnAnEntryBindsIt) {
  Fill({Button(0, 1)});
  A::SelectSlot(*frame, 0);
  wxString clicked;
  wxTEST_DIALOG(Click(A::SetActionButton(*frame)), TypedChooser([&](DialogActions* d) {
                  wxListBox* list = A::ActionList(*d);
                  ASSERT_TRUE(PumpUntil([list] { return list->GetTopItem() >= 0; }));
                  // An entry in the middle of the visible part, not the
                  // preselected one.
                  const wxPoint at(30, list->GetClientSize().y / 2);
                  const int index = list->HitTest(at);
                  ASSERT_NE(index, wxNOT_FOUND);
                  ASSERT_NE(index, list->GetSelection());
                  clicked = list->GetString(index);
                  wxUIActionSimulator sim;
                  sim.MouseMove(list->ClientToScreen(at));
                  Pump(100);
                  sim.MouseDblClick();
                }));
  EXPECT_FALSE(clicked.empty());
  EXPECT_EQ(A::Table(*frame)[0].action, clicked);
  EXPECT_EQ(Cell(0, 2), clicked);
}

// Moves the pointer onto window (at a point of its client area, by default
// its middle) and clicks once or twice.
void ClickOn(wxWindow* window, int clicks = 1, wxPoint at = wxDefaultPosition) {
  const wxSize size = window->GetClientSize();
  if (at == wxDefaultPosition) at = wxPoint(size.x / 2, size.y / 2);
  wxUIActionSimulator sim;
  sim.MouseMove(window->ClientToScreen(at));
  Pump(50);
  if (clicks == 2) {
    sim.MouseDblClick();
  } else {
    sim.MouseClick();
  }
}

// Clicks on entry index once it shows, as a user who sees it does.
void ClickOnEntry(DialogActions* d, int index, int clicks = 1) {
  wxListBox* list = A::ActionList(*d);
  wxPoint at = wxDefaultPosition;
  ASSERT_TRUE(PumpUntil([&] { return (at = PointOnEntry(list, index)) != wxDefaultPosition; }))
      << "entry " << index << " is not in view";
  ClickOn(list, clicks, at);
}

void Type(const char* text) { wxUIActionSimulator().Text(text); }
void Press(int key) { wxUIActionSimulator().Char(key); }

// What a user does in the open chooser, and what the row holds afterwards.
// Only the user's own choice counts: a click on an entry (the preselected
// one too), an arrow key, a search that found an entry. Enter or "Ok"
// without one leaves the row as it was, whatever entry is preselected.
struct ChooserInputCase {
  const char* name;
  MappingSlot row;
  std::function<void(DialogActions*)> input;
  const char* expected;  // the row's action afterwards
};

void PrintTo(const ChooserInputCase& c, std::ostream* out) { *out << c.name; }

class ChooserInputTest : public FrameTest,
                         public ::testing::WithParamInterface<ChooserInputCase> {};

TEST_P(ChooserInputTest, OnlyTheUsersChoiceChangesTheRow) {
  const ChooserInputCase& c = GetParam();
  Fill({c.row});
  A::SelectSlot(*frame, 0);
  int ended = wxID_NONE;
  wxTEST_DIALOG(Click(A::SetActionButton(*frame)), TypedChooser(c.input, &ended));
  EXPECT_EQ(ended, wxID_OK);
  EXPECT_EQ(A::Table(*frame)[0].action, c.expected);
  EXPECT_EQ(Cell(0, 2), c.expected);
}

// An action the list does not hold: entry 0 is preselected.
const MappingSlot kCustomRow = Button(0, 1, MessageMode::PressNote, "BUTTON_CUSTOM_7");
const MappingSlot kDboRow = Button(0, 1);  // entry 2 preselected

INSTANTIATE_TEST_SUITE_P(
    Inputs, ChooserInputTest,
    ::testing::Values(
        ChooserInputCase{"EnterAtOnce", kCustomRow, [](DialogActions*) { Press(WXK_RETURN); },
                         "BUTTON_CUSTOM_7"},
        ChooserInputCase{"KeypadEnterAtOnce", kCustomRow,
                         [](DialogActions*) { Press(WXK_NUMPAD_ENTER); }, "BUTTON_CUSTOM_7"},
        // Confirming the preselection would write the catalogue's spelling.
        ChooserInputCase{"EnterAtOnceOnAFader", Fader(0, 1, "fader_playback_5", 5),
                         [](DialogActions*) { Press(WXK_RETURN); }, "fader_playback_5"},
        ChooserInputCase{"OkAtOnce", kCustomRow,
                         [](DialogActions* d) { ClickOn(A::OkButton(*d)); }, "BUTTON_CUSTOM_7"},
        ChooserInputCase{"ClickOnThePreselectedEntryThenOk", kCustomRow,
                         [](DialogActions* d) {
                           ClickOnEntry(d, 0);
                           ClickOn(A::OkButton(*d));
                         },
                         "BUTTON_PAGEDOWN"},
        ChooserInputCase{"DoubleClickOnThePreselectedEntry", kCustomRow,
                         [](DialogActions* d) { ClickOnEntry(d, 0, 2); }, "BUTTON_PAGEDOWN"},
        ChooserInputCase{"ClickOnAnotherEntryThenEnter", kDboRow,
                         [](DialogActions* d) {
                           ClickOnEntry(d, 4);
                           Press(WXK_RETURN);
                         },
                         "BUTTON_COPY"},
        ChooserInputCase{"DownThenEnter", kDboRow,
                         [](DialogActions*) {
                           Press(WXK_DOWN);
                           Press(WXK_RETURN);
                         },
                         "BUTTON_DEL"},
        ChooserInputCase{"DownThenKeypadEnter", kDboRow,
                         [](DialogActions*) {
                           Press(WXK_DOWN);
                           Press(WXK_NUMPAD_ENTER);
                         },
                         "BUTTON_DEL"},
        ChooserInputCase{"UpOnTheFirstEntryThenEnter", kCustomRow,
                         [](DialogActions*) {
                           Press(WXK_UP);
                           Press(WXK_RETURN);
                         },
                         "BUTTON_PAGEDOWN"},
        ChooserInputCase{"SearchThenEnterAtOnce", kCustomRow,
                         [](DialogActions*) {
                           Type("go 3");
                           Press(WXK_RETURN);
                         },
                         "BUTTON_GO 3"},
        ChooserInputCase{"SearchThenKeypadEnterAtOnce", kCustomRow,
                         [](DialogActions*) {
                           Type("flash 2");
                           Press(WXK_NUMPAD_ENTER);
                         },
                         "BUTTON_FLASH 2"},
        // A text that finds nothing: Enter leaves the chooser open; mended
        // back to no text, nothing is chosen, and Enter closes it.
        ChooserInputCase{"SearchFindingNothingThenEnter", kCustomRow,
                         [](DialogActions* d) {
                           Type("zzz");
                           Press(WXK_RETURN);
                           Pump(300);
                           EXPECT_TRUE(d->IsShown());
                           EXPECT_EQ(d->GetTitle(), "Action for 0/01: no action holds 'zzz'");
                           for (int i = 0; i < 3; ++i) Press(WXK_BACK);
                           PumpUntil([d] { return d->GetTitle() == "Action for 0/01"; });
                           Press(WXK_RETURN);
                         },
                         "BUTTON_CUSTOM_7"},
        // "flahs", two Backspaces, "sh 2": the search is "flash 2", and the
        // title shows it.
        ChooserInputCase{"BackspaceInTheSearch", kCustomRow,
                         [](DialogActions* d) {
                           Type("flahs");
                           Press(WXK_BACK);
                           Press(WXK_BACK);
                           Type("sh 2");
                           PumpUntil([d] { return d->GetTitle() == "Action for 0/01: flash 2"; });
                           EXPECT_EQ(d->GetTitle(), "Action for 0/01: flash 2");
                           Press(WXK_RETURN);
                         },
                         "BUTTON_FLASH 2"}),
    [](const ::testing::TestParamInfo<ChooserInputCase>& info) {
      return std::string(info.param.name);
    });

// The list has the focus from the start: typing and Enter go to it.
TEST_F(SetActionTest, TheListHasTheFocusWhenTheChooserOpens) {
  Fill({Button(0, 1)});
  A::SelectSlot(*frame, 0);
  wxTEST_DIALOG(Click(A::SetActionButton(*frame)), ExpectDialog<DialogActions>([](DialogActions* d) {
                  d->InitDialog();
                  d->Show();
                  wxListBox* list = A::ActionList(*d);
                  EXPECT_TRUE(PumpUntil([list] { return wxWindow::FindFocus() == list; }))
                      << "the focus is on " << wxWindow::FindFocus();
                  d->Hide();
                  return wxID_CANCEL;
                }));
}

TEST_F(SetActionTest, TabGoesFromTheListToOkToCancel) {
  Fill({Button(0, 1)});
  A::SelectSlot(*frame, 0);
  std::vector<wxWindow*> focus;
  wxWindow *ok = nullptr, *cancel = nullptr, *list = nullptr;
  wxTEST_DIALOG(Click(A::SetActionButton(*frame)), TypedChooser([&](DialogActions* d) {
                  // What Enter presses where the focus is on no button.
                  EXPECT_EQ(d->GetDefaultItem(), A::OkButton(*d));
                  ok = A::OkButton(*d);
                  cancel = A::CancelButton(*d);
                  list = A::ActionList(*d);
                  wxUIActionSimulator sim;
                  for (int i = 0; i < 3; ++i) {
                    wxWindow* before = wxWindow::FindFocus();
                    sim.Char(WXK_TAB);
                    PumpUntil([&] { return wxWindow::FindFocus() != before; }, 2000);
                    focus.push_back(wxWindow::FindFocus());
                  }
                  Click(A::CancelButton(*d));
                }));
  EXPECT_EQ(focus, (std::vector<wxWindow*>{ok, cancel, list}));
  EXPECT_EQ(A::Table(*frame)[0].action, "BUTTON_DBO");
}

// ---- Spacer panels in the main window -------------------------------------------------

// The empty panels that only take up room (right of the port choice, and
// in place of the detection box for a fader) take no focus: Tab from
// "SetAction" goes on to the next control that does something.
struct TabCase {
  const char* name;
  MappingSlot row;
};

void PrintTo(const TabCase& c, std::ostream* out) { *out << c.name; }

class MainWindowTabTest : public FrameTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(MainWindowTabTest, TabPassesOverTheSpacerPanels) {
  Fill({GetParam().row});
  A::SelectSlot(*frame, 0);
  frame->Raise();
  wxButton* set_action = A::SetActionButton(*frame);
  set_action->SetFocus();
  ASSERT_TRUE(PumpUntil([set_action] { return wxWindow::FindFocus() == set_action; }));
  wxGrid* grid = A::Grid(*frame);
  const auto in_grid = [grid](wxWindow* w) { return w && (w == grid || w->GetParent() == grid); };
  // Round the window once: from "SetAction" to the grid, which keeps Tab
  // for its cells.
  std::vector<wxWindow*> focus;
  wxUIActionSimulator sim;
  for (int i = 0; i < 8 && !in_grid(wxWindow::FindFocus()); ++i) {
    wxWindow* before = wxWindow::FindFocus();
    sim.Char(WXK_TAB);
    PumpUntil([before] { return wxWindow::FindFocus() != before; }, 2000);
    focus.push_back(wxWindow::FindFocus());
  }
  ASSERT_TRUE(in_grid(wxWindow::FindFocus())) << "Tab did not reach the grid";
  wxWindow* top_spacer = A::PortChoice(*frame)->GetNextSibling();
  for (wxWindow* w : focus) {
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w, top_spacer) << "the panel right of the port choice took the focus";
    EXPECT_NE(w, A::BlankPanel(*frame)) << "the blank panel took the focus";
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, MainWindowTabTest,
                         ::testing::Values(TabCase{"Button", Button(0, 1)},
                                           TabCase{"Fader", Fader(0, 2)}),
                         [](const ::testing::TestParamInfo<TabCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- Simulate Key -------------------------------------------------------------------

struct KeyEntry {
  wxString channel;
  wxString note;
  int type;
};

ExpectDialog<DialogSimulateKey> Keys(const KeyEntry& entry, int end = wxID_OK) {
  return ExpectDialog<DialogSimulateKey>([entry, end](DialogSimulateKey* d) {
    A::ChannelField(*d)->ChangeValue(entry.channel);
    A::NoteField(*d)->ChangeValue(entry.note);
    A::MessageTypeRadio(*d)->SetSelection(entry.type);
    return end;
  });
}

class SimulateKeyTest : public FrameTest {};

TEST_F(SimulateKeyTest, OkWithTheInitialValuesAddsAButton) {
  wxTEST_DIALOG(Menu("Simulate Key"), ExpectDialog<DialogSimulateKey>([](DialogSimulateKey* d) {
                  EXPECT_EQ(d->GetTitle(), "Select key");
                  EXPECT_EQ(A::ChannelField(*d)->GetValue(), "0");
                  EXPECT_EQ(A::NoteField(*d)->GetValue(), "1");
                  wxRadioBox* radio = A::MessageTypeRadio(*d);
                  EXPECT_EQ(radio->GetSelection(), 0);
                  EXPECT_EQ(radio->GetCount(), 5u);
                  EXPECT_EQ(radio->GetString(0), "Press Note Button");
                  EXPECT_EQ(radio->GetString(1), "Change Value Note Button");
                  EXPECT_EQ(radio->GetString(2), "Change Mode Note Button");
                  EXPECT_EQ(radio->GetString(3), "Fader");
                  EXPECT_EQ(radio->GetString(4), "Encoder");
                  return wxID_OK;
                }));
  ASSERT_EQ(A::Table(*frame).UsedCount(), 1);
  const MappingSlot& row = A::Table(*frame)[0];
  EXPECT_EQ(row.channel, 0);
  EXPECT_EQ(row.note, 1);
  EXPECT_EQ(row.mode, MessageMode::PressNote);
  EXPECT_EQ(row.kind, ControlKind::Button);
  EXPECT_EQ(row.action, "BUTTON_DBO");
  EXPECT_EQ(A::SelectedRow(*frame), 0);
  EXPECT_EQ(Cell(0, 1), "0/01");
}

struct KeyCase {
  KeyEntry entry;
  int32_t channel, note;
  MessageMode mode;
  ControlKind kind;
  const char* action;
};

class SimulateKeyValuesTest : public FrameTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SimulateKeyValuesTest, AddsTheTypedControl) {
  const KeyCase& c = GetParam();
  wxTEST_DIALOG(Menu("Simulate Key"), Keys(c.entry));
  ASSERT_EQ(A::Table(*frame).UsedCount(), 1);
  const MappingSlot& row = A::Table(*frame)[0];
  EXPECT_EQ(row.channel, c.channel);
  EXPECT_EQ(row.note, c.note);
  EXPECT_EQ(row.mode, c.mode);
  EXPECT_EQ(row.kind, c.kind);
  EXPECT_EQ(row.action, c.action);
  EXPECT_EQ(Rows(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, SimulateKeyValuesTest,
    ::testing::Values(KeyCase{{"3", "20", 3}, 3, 20, MessageMode::Fader, ControlKind::Fader, "FADER_MASTER"},
                      KeyCase{{"15", "127", 1}, 15, 127, MessageMode::ValueNote, ControlKind::Button, "BUTTON_DBO"},
                      KeyCase{{"2", "9", 2}, 2, 9, MessageMode::ChangeNote, ControlKind::Button, "BUTTON_DBO"},
                      KeyCase{{"0", "", 0}, 0, 0, MessageMode::PressNote, ControlKind::Button, "BUTTON_DBO"},
                      KeyCase{{"1a", " 9x", 0}, 1, 9, MessageMode::PressNote, ControlKind::Button, "BUTTON_DBO"},
                      KeyCase{{"x", "+5", 0}, 0, 5, MessageMode::PressNote, ControlKind::Button, "BUTTON_DBO"}));

TEST_F(SimulateKeyTest, SameControlTwiceSelectsInsteadOfAdding) {
  wxTEST_DIALOG(Menu("Simulate Key"), Keys({"4", "40", 0}));
  wxTEST_DIALOG(Menu("Simulate Key"), Keys({"4", "10", 0}));
  ASSERT_EQ(A::Table(*frame).UsedCount(), 2);
  EXPECT_EQ(A::SelectedRow(*frame), 0);
  wxTEST_DIALOG(Menu("Simulate Key"), Keys({"4", "40", 0}));
  EXPECT_EQ(A::Table(*frame).UsedCount(), 2);
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(A::SelectedRow(*frame), 1);
  // The same key in another mode is another row.
  wxTEST_DIALOG(Menu("Simulate Key"), Keys({"4", "40", 3}));
  EXPECT_EQ(A::Table(*frame).UsedCount(), 3);
  EXPECT_EQ(A::SelectedRow(*frame), 2);
}

struct BadKeyCase {
  KeyEntry entry;
  const char* text;
};

class SimulateKeyRangeTest : public FrameTest, public ::testing::WithParamInterface<BadKeyCase> {};

TEST_P(SimulateKeyRangeTest, OutOfRangeShowsTheBoxAfterTheDialog) {
  wxTEST_DIALOG(Menu("Simulate Key"), Keys(GetParam().entry),
                ExpectMessage("ERROR", GetParam().text));
  EXPECT_EQ(A::Table(*frame).UsedCount(), 0);
  EXPECT_EQ(Rows(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, SimulateKeyRangeTest,
    ::testing::Values(BadKeyCase{{"16", "1", 0}, "Error midi channel must be between 0-15 "},
                      BadKeyCase{{"-1", "1", 0}, "Error midi channel must be between 0-15 "},
                      BadKeyCase{{"99", "999", 0}, "Error midi channel must be between 0-15 "},
                      BadKeyCase{{"16", "200", 0}, "Error midi channel must be between 0-15 "},
                      BadKeyCase{{"0", "128", 0}, "Error midi note must be between 0-127 "},
                      BadKeyCase{{"0", "200", 0}, "Error midi note must be between 0-127 "},
                      BadKeyCase{{"0", "-12", 0}, "Error midi note must be between 0-127 "}));

TEST_F(SimulateKeyTest, CancelDoesNothing) {
  wxTEST_DIALOG(Menu("Simulate Key"), Keys({"5", "5", 0}, wxID_CANCEL));
  EXPECT_EQ(A::Table(*frame).UsedCount(), 0);
}

TEST_F(SimulateKeyTest, EnterInAFieldPressesOk) {
  wxTEST_DIALOG(Menu("Simulate Key"), ExpectDialog<DialogSimulateKey>([](DialogSimulateKey* d) {
                  EXPECT_EQ(d->GetDefaultItem(), A::OkButton(*d));
                  EndingButton ending(d);
                  d->Show();
                  wxTextCtrl* note = A::NoteField(*d);
                  note->SetFocus();
                  note->SelectAll();
                  EXPECT_TRUE(PumpUntil([note] { return wxWindow::FindFocus() == note; }));
                  wxUIActionSimulator sim;
                  sim.Text("42");
                  PumpUntil([note] { return note->GetValue() == "42"; });
                  sim.Char(WXK_RETURN);
                  EXPECT_TRUE(PumpUntil([d] { return !d->IsShown(); })) << "Enter did not close";
                  if (d->IsShown()) d->Hide();
                  return ending.Id() == wxID_NONE ? wxID_CANCEL : ending.Id();
                }));
  ASSERT_EQ(A::Table(*frame).UsedCount(), 1);
  EXPECT_EQ(A::Table(*frame)[0].note, 42);
}

TEST_F(SimulateKeyTest, FieldsTakeNoMoreThanTwoAndThreeCharacters) {
  DialogSimulateKey dialog(frame);
  dialog.Show();
  Pump(100);
  wxUIActionSimulator sim;
  for (wxTextCtrl* field : {A::ChannelField(dialog), A::NoteField(dialog)}) {
    field->SetFocus();
    field->SelectAll();
    Pump(50);
    sim.Text("12345");
    PumpUntil([field] { return field->GetValue().length() >= 2; });
    Pump(100);
  }
  EXPECT_EQ(A::ChannelField(dialog)->GetValue(), "12");
  EXPECT_EQ(A::NoteField(dialog)->GetValue(), "123");
  dialog.Hide();
}

// ---- The grid's rows as drawn ------------------------------------------------------

struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb& o) const { return red == o.red && green == o.green && blue == o.blue; }
};

// The inside of one drawn cell: how much of it shows the background, and
// the contrast of its most distinct pixel (the core of the text's strokes)
// with the background.
struct DrawnCell {
  double background_share = 0;
  double text_contrast = 1;
};

DrawnCell LookAtCell(const wxImage& drawing, const wxRect& cell, const Rgb& background) {
  // Not the grid lines and the cursor's frame at the edges.
  const wxRect inside =
      wxRect(cell).Deflate(3).Intersect(wxRect(0, 0, drawing.GetWidth(), drawing.GetHeight()));
  DrawnCell drawn;
  if (inside.IsEmpty()) return drawn;
  const double background_luminance =
      RelativeLuminance(background.red, background.green, background.blue);
  int background_pixels = 0;
  for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y) {
    for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x) {
      const Rgb pixel{drawing.GetRed(x, y), drawing.GetGreen(x, y), drawing.GetBlue(x, y)};
      if (pixel == background) {
        ++background_pixels;
        continue;
      }
      const double luminance = RelativeLuminance(pixel.red, pixel.green, pixel.blue);
      drawn.text_contrast =
          std::max(drawn.text_contrast, ContrastRatio(background_luminance, luminance));
    }
  }
  drawn.background_share = double(background_pixels) / (inside.GetWidth() * inside.GetHeight());
  return drawn;
}

class GridColoursTest : public FrameTest {};

// A dark desktop theme gives the grid a light text colour; every row keeps
// its kind's light background and is still drawn with readable text, both
// when the whole grid is filled and when a learned row is inserted.
TEST_F(GridColoursTest, RowsAreDrawnWithReadableTextOnTheirColours) {
  wxGrid* grid = A::Grid(*frame);
  grid->SetDefaultCellTextColour(*wxWHITE);  // as under a dark theme
  MappingSlot other = Button(0, 4);
  other.kind = ControlKind{7};
  Fill({Button(0, 1), Fader(0, 2), Encoder(0, 3), other});
  A::ApplyControl(*frame, 0, 9, MessageMode::PressNote);  // learned: row 4
  const Rgb white{255, 255, 255}, lavender{224, 224, 255}, pink{255, 192, 192},
      yellow{255, 255, 128};
  const Rgb backgrounds[] = {white, lavender, pink, yellow, white};
  ASSERT_EQ(Rows(), 5);

  // The cells as the grid draws them, into a picture of their own.
  const wxRect all = grid->CellToRect(0, 0).Union(grid->CellToRect(4, 3));
  wxBitmap picture(all.GetWidth(), all.GetHeight(), 24);
  {
    wxMemoryDC dc(picture);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    grid->Render(dc, wxPoint(0, 0), wxDefaultSize, wxGridCellCoords(0, 0), wxGridCellCoords(4, 3),
                 wxGRID_DRAW_CELL_LINES);
  }
  const wxImage drawing = picture.ConvertToImage();
  const auto drawn_rect = [&all, grid](int row, int col) {
    wxRect rect = grid->CellToRect(row, col);
    rect.Offset(-all.GetLeft(), -all.GetTop());
    return rect;
  };
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 4; ++col) {
      const DrawnCell drawn = LookAtCell(drawing, drawn_rect(row, col), backgrounds[row]);
      EXPECT_GT(drawn.background_share, 0.5) << "row " << row << ", column " << col;
      EXPECT_GE(drawn.text_contrast, kReadableContrast)
          << "row " << row << ", column " << col << ": \"" << Cell(row, col) << "\"";
    }
  }
}

}  // namespace
