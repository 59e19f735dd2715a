// The two dialogs of "Import Profile…" on their own, played with real keys:
// the profile chooser (type-to-find, Enter, arrows, "Other file…", Escape)
// and the question of the controller's MIDI channel.
#include "file/profile_import.h"
#include "gui_test_support.h"
#include "ui/asking.h"
#include "ui/dialog_midi_channel.h"
#include "ui/dialog_profiles.h"
#include "ui/prompts.h"

#include <wx/choicdlg.h>
#include <wx/listbox.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// Drives the profile chooser and the channel question with synthetic keys and clicks, and checks
// what they hand back and what an import leaves in the main window. Both dialogs are scripted
// through Played: wxTEST_DIALOG runs its callback in place of the modal loop, and the callback
// shows the dialog, sets the focus, plays the script and returns the button id as the modal
// result. Keys go to whichever window has the focus, so a script that depends on an earlier key's
// effect waits for it in a title, a selection or a field. Some tests build a dialog directly and
// inspect its controls unshown.
struct ProfileDialogsTestAccess {
  static wxListBox* List(DialogProfiles& d) { return d.list_; }
  static wxStaticText* Hint(DialogProfiles& d) { return d.hint_; }
  static wxButton* OtherButton(DialogProfiles& d) { return d.other_button_; }
  static wxButton* OkButton(DialogProfiles& d) { return d.ok_button_; }
  static wxTextCtrl* Field(DialogMidiChannel& d) { return d.field_; }
  static wxStaticText* Question(DialogMidiChannel& d) { return d.question_; }
  static wxButton* OkButton(DialogMidiChannel& d) { return d.ok_button_; }
};

namespace {

using P = ProfileDialogsTestAccess;

// No control is named here: the system delivers the keys to the window that has the keyboard, so
// the focus must be right before the call.
void Type(const char* text) { wxUIActionSimulator().Text(text); }
void Press(int key) { wxUIActionSimulator().Char(key); }

// Shows one of our dialogs on screen, without its own event loop, with the
// keyboard in the control that focus() gives; lets play() type into it,
// then waits for it to close and ends it with the button the keys pressed
// (also stored in *ended).
template <class Dialog>
ExpectDialog<Dialog> Played(std::function<wxWindow*(Dialog*)> focus, std::function<void(Dialog*)> play,
                            int* ended) {
  // The callback runs after Played has returned, so the two functions are captured by value. The
  // caller's ended is held as a pointer and must outlive the wxTEST_DIALOG statement.
  return ExpectDialog<Dialog>([focus, play, ended](Dialog* d) {
    int id = wxID_NONE;
    // A button event may come without closing the dialog, so a later OK or Cancel overwrites an
    // earlier one and the last one counts. Other buttons leave id as it was.
    d->Bind(wxEVT_BUTTON, [&id](wxCommandEvent& event) {
      if (event.GetId() == wxID_OK || event.GetId() == wxID_CANCEL) id = event.GetId();
      // This handler was bound last and so runs first. Without Skip the dialog's own handling of
      // the button would not run, and it would stay open.
      event.Skip();
    });
    d->Show();
    wxWindow* target = focus(d);
    target->SetFocus();
    // Focus arrives asynchronously; keys sent before the target has it could land in another
    // window.
    EXPECT_TRUE(PumpUntil([target] { return wxWindow::FindFocus() == target; }));
    play(d);
    // The dialog was shown without a modal loop, so ending it just hides it, and that is the sign
    // to wait for. If it fails to close, the test records the failure and hides it instead of
    // hanging.
    EXPECT_TRUE(PumpUntil([d] { return !d->IsShown(); })) << "the dialog did not close";
    if (d->IsShown()) d->Hide();
    Pump(20);
    *ended = id;
    // If neither button was pressed, the caller under test sees a cancel, while *ended keeps
    // wxID_NONE, so a check of ended against OK or Cancel still fails.
    return id == wxID_NONE ? wxID_CANCEL : id;
  });
}

// ---- The profile chooser ---------------------------------------------------------------

const std::vector<ProfileEntry> kEntries = {
    {"Akai APC Mini", "/profiles/Akai-APCMini.qxi"},
    {"Akai APC20", "/profiles/Akai-APC20.qxi"},
    {"Behringer BCF2000", "/profiles/Behringer-BCF2000.qxi"},
    {"Behringer BCR2000", "/profiles/Behringer-BCR2000.qxi"},
    {"KORG nanoKONTROL", "/profiles/KORG-nanoKONTROL.qxi"},
    {"Novation Launch Control XL", "/profiles/Novation-LaunchControlXL.qxi"},
};

// Starts with the focus in the list, so typed letters go straight to its search.
ExpectDialog<DialogProfiles> Chooser(std::function<void(DialogProfiles*)> play, int* ended) {
  return Played<DialogProfiles>([](DialogProfiles* d) { return P::List(*d); }, std::move(play), ended);
}

// What a user does in the chooser, and the file it gives.
struct ChooserCase {
  // Serves as the test's name suffix as well as its printed form, so it must be unique and hold
  // only letters, digits and underscores, as GoogleTest demands.
  const char* what;
  std::function<void(DialogProfiles*)> input;
  int ended;          // the button the keys pressed
  // Must not be null, since the test reads its first character to tell a choice from none.
  const char* path;   // the profile chosen; empty: none, nothing imported
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of ChooserCase.
// Failures then show the case's name rather than its bytes.
void PrintTo(const ChooserCase& c, std::ostream* os) { *os << c.what; }

class ProfileChooserTest : public ::testing::TestWithParam<ChooserCase> {};

TEST_P(ProfileChooserTest, OnlyTheUsersChoiceIsImported) {
  const ChooserCase& c = GetParam();
  // The marker text shows whether the call wrote to path: when nothing is chosen it must come back
  // unchanged, not merely empty.
  wxString path = "untouched";
  bool chosen = true;
  int ended = wxID_NONE;
  wxTEST_DIALOG(chosen = AskProfileDialog(nullptr, kEntries, "/profiles", path), Chooser(c.input, &ended));
  EXPECT_EQ(ended, c.ended);
  // The result follows the choice, not the button: "EnterAtOnceImportsNothing" ends with wxID_OK
  // and still expects false.
  EXPECT_EQ(chosen, *c.path != '\0');
  EXPECT_EQ(path, *c.path != '\0' ? wxString(c.path) : wxString("untouched"));
}

// Several cases send Enter or Escape straight after the text, without waiting, so they also check
// that the chooser takes quick keys in order.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ProfileChooserTest,
    ::testing::Values(
        ChooserCase{"EnterAtOnceImportsNothing", [](DialogProfiles*) { Press(WXK_RETURN); }, wxID_OK, ""},
        ChooserCase{"KeypadEnterAtOnceImportsNothing", [](DialogProfiles*) { Press(WXK_NUMPAD_ENTER); },
                    wxID_OK, ""},
        ChooserCase{"EscapeImportsNothing", [](DialogProfiles*) { Press(WXK_ESCAPE); }, wxID_CANCEL, ""},
        ChooserCase{"SearchThenEnter",
                    [](DialogProfiles*) {
                      // The search ignores case and looks inside names. "bc" fits both Behringer
                      // entries; the "r" settles on BCR2000, the second of them.
                      Type("bcr");
                      Press(WXK_RETURN);
                    },
                    wxID_OK, "/profiles/Behringer-BCR2000.qxi"},
        ChooserCase{"WholeWordFirst",
                    [](DialogProfiles*) {
                      // Both Akai entries hold "apc", but only in "Akai APC Mini" is it a word of
                      // its own; in "Akai APC20" it just begins one.
                      Type("apc");
                      Press(WXK_RETURN);
                    },
                    wxID_OK, "/profiles/Akai-APCMini.qxi"},
        ChooserCase{"SearchThenEscapeImportsNothing",
                    [](DialogProfiles*) {
                      Type("korg");
                      Press(WXK_ESCAPE);
                    },
                    wxID_CANCEL, ""},
        // Enter on a text that finds nothing leaves the chooser open, the
        // title saying so: the user reads it and calls the import off.
        ChooserCase{"SearchFindingNothingThenEnter",
                    [](DialogProfiles* d) {
                      Type("zzz");
                      Press(WXK_RETURN);
                      EXPECT_TRUE(PumpUntil(
                          [d] { return d->GetTitle() == "Import Profile: no profile holds 'zzz'"; }));
                      // Leaves time for a close still under way to happen, so that the next check
                      // cannot pass too early.
                      Pump(50);
                      EXPECT_TRUE(d->IsShown());
                      EXPECT_EQ(P::List(*d)->GetSelection(), wxNOT_FOUND);
                      Press(WXK_ESCAPE);
                    },
                    wxID_CANCEL, ""},
        // "launch", a second's pause, then "akai": the second search starts
        // afresh from the entry found and wraps around.
        ChooserCase{"NewSearchAfterAPauseWrapsAround",
                    [](DialogProfiles* d) {
                      // The word stands in the middle of the last entry's name, at index 5, which
                      // leaves the next search nothing below it.
                      Type("launch");
                      PumpUntil([d] { return d->GetTitle() == "Import Profile: launch"; });
                      EXPECT_EQ(P::List(*d)->GetStringSelection(), "Novation Launch Control XL");
                      // The plain title shows that the typed text has been dropped. Typing sooner
                      // would extend the old search to "launchakai", which no entry holds.
                      EXPECT_TRUE(PumpUntil([d] { return d->GetTitle() == "Import Profile"; }, 5000));
                      // From index 5 the search has to pass the end of the list and go on at index
                      // 0, "Akai APC Mini".
                      Type("akai");
                      PumpUntil([d] { return d->GetTitle() == "Import Profile: akai"; });
                      Press(WXK_RETURN);
                    },
                    wxID_OK, "/profiles/Akai-APCMini.qxi"},
        ChooserCase{"BackspaceInTheSearch",
                    [](DialogProfiles* d) {
                      Type("bcx");
                      PumpUntil([d] { return d->GetTitle() == "Import Profile: no profile holds 'bcx'"; });
                      // A failed search clears the selection, so the "bc" matched on the way
                      // leaves no entry behind for Enter to take.
                      EXPECT_EQ(P::List(*d)->GetSelection(), wxNOT_FOUND);
                      // Takes off just the "x": the "bc" that remains and the "r" typed next make
                      // "bcr". Had Backspace cleared the whole text, the title would read "r".
                      Press(WXK_BACK);
                      Type("r");
                      PumpUntil([d] { return d->GetTitle() == "Import Profile: bcr"; });
                      EXPECT_EQ(d->GetTitle(), "Import Profile: bcr");
                      Press(WXK_RETURN);
                    },
                    wxID_OK, "/profiles/Behringer-BCR2000.qxi"}),
    [](const ::testing::TestParamInfo<ChooserCase>& info) { return std::string(info.param.what); });

// An arrow key chooses the entry it lands on.
TEST(ProfileChooser, ArrowKeysChooseTheEntryTheyLandOn) {
  wxString path, landed;
  bool chosen = false;
  int ended = wxID_NONE;
  wxTEST_DIALOG(chosen = AskProfileDialog(nullptr, kEntries, "/profiles", path),
                Chooser(
                    [&landed](DialogProfiles* d) {
                      Press(WXK_DOWN);
                      Press(WXK_DOWN);
                      // Whether the first Down lands on index 0 or 1 is left open, so the test
                      // waits for at least 1 and then reads the entry reached instead of assuming
                      // it.
                      EXPECT_TRUE(PumpUntil([d] { return P::List(*d)->GetSelection() >= 1; }));
                      // Lets the second Down take effect if the first alone met the condition;
                      // otherwise landed could name an entry that the selection then leaves.
                      Pump(100);
                      landed = P::List(*d)->GetStringSelection();
                      Press(WXK_RETURN);
                    },
                    &ended));
  EXPECT_EQ(ended, wxID_OK);
  ASSERT_TRUE(chosen);
  // Turns the name read from the list back into its entry, so the path is checked against whatever
  // was selected when Enter was pressed.
  const auto entry = std::find_if(kEntries.begin(), kEntries.end(),
                                  [&landed](const ProfileEntry& e) { return e.name == landed; });
  ASSERT_NE(entry, kEntries.end()) << landed;
  EXPECT_EQ(path, entry->path);
}

// A click chooses the entry clicked, also the one the list selected by
// itself; a double-click chooses and confirms.
TEST(ProfileChooser, AClickChoosesADoubleClickConfirms) {
  for (const int clicks : {1, 2}) {
    for (const int index : {0, 3}) {
      SCOPED_TRACE(::testing::Message() << clicks << " clicks on entry " << index);
      wxString path;
      bool chosen = false;
      int ended = wxID_NONE;
      wxTEST_DIALOG(chosen = AskProfileDialog(nullptr, kEntries, "/profiles", path),
                    Chooser(
                        [clicks, index](DialogProfiles* d) {
                          wxListBox* list = P::List(*d);
                          wxPoint at = wxDefaultPosition;
                          // The position stays wxDefaultPosition until the entry can be located,
                          // hence the retry. A failed ASSERT leaves only this lambda; Played then
                          // reports that the dialog did not close.
                          ASSERT_TRUE(PumpUntil([&] { return (at = PointOnEntry(list, index)) != wxDefaultPosition; }));
                          wxUIActionSimulator sim;
                          // PointOnEntry's result is used as a client position of the list, while
                          // the simulator moves the mouse in screen coordinates.
                          sim.MouseMove(list->ClientToScreen(at));
                          Pump(50);
                          if (clicks == 2) {
                            sim.MouseDblClick();
                          } else {
                            sim.MouseClick();
                            // For index 0 this may hold before the click arrives, if the list had
                            // selected that entry by itself; the short pump after it gives the
                            // click time to count as a choice.
                            PumpUntil([list, index] { return list->GetSelection() == index; });
                            Pump(50);
                            Press(WXK_RETURN);
                          }
                        },
                        &ended));
      EXPECT_EQ(ended, wxID_OK);
      EXPECT_TRUE(chosen);
      EXPECT_EQ(path, kEntries[index].path);
    }
  }
}

// "Other file…" opens a file dialog for *.qxi where the user's own
// profiles are; the file chosen there is the choice. Called off, the chooser
// stays open for another try.
TEST(ProfileChooser, OtherFileChoosesAFileElsewhere) {
  TempDir own;
  const wxString pad = own.File("My Pad.qxi");
  WriteAll(pad, "<InputProfile/>");
  wxString path;
  bool chosen = false;
  int ended = wxID_NONE;
  int file_dialogs = 0;
  // Runs for both file dialogs, so the second try is held to the same filter and directory as the
  // first. The count also tells the script when the first one has been answered.
  const auto check = [&file_dialogs](wxFileDialog* dialog) {
    ++file_dialogs;
    EXPECT_EQ(dialog->GetWildcard(), "QLC+ input profiles (*.qxi)|*.qxi");
    EXPECT_EQ(dialog->GetDirectory(), "/tmp");
    EXPECT_TRUE(dialog->HasFlag(wxFD_OPEN));
  };
  wxTEST_DIALOG(chosen = AskProfileDialog(nullptr, kEntries, "/tmp", path),
                Chooser(
                    [&file_dialogs](DialogProfiles* d) {
                      // Chosen in the list first: the file chosen later wins.
                      Type("bcf");
                      // Waits until the search has registered, so that an entry really is chosen
                      // before the focus moves on to the button.
                      PumpUntil([d] { return d->GetTitle() == "Import Profile: bcf"; });
                      Press(WXK_TAB);
                      EXPECT_TRUE(PumpUntil([d] { return wxWindow::FindFocus() == P::OtherButton(*d); }));
                      Press(WXK_RETURN);
                      EXPECT_TRUE(PumpUntil([&file_dialogs] { return file_dialogs == 1; }));
                      Pump(50);
                      EXPECT_TRUE(d->IsShown()) << "a file dialog called off ended the chooser";
                      // The focus is still on "Other file…", so Enter opens the second file
                      // dialog. The expectations are used up in order: the first one cancels, this
                      // one returns pad, and the chooser then closes by itself.
                      Press(WXK_RETURN);
                    },
                    &ended),
                ExpectFile("", wxID_CANCEL, check), ExpectFile(pad, wxID_OK, check));
  EXPECT_EQ(file_dialogs, 2);
  EXPECT_EQ(ended, wxID_OK);
  EXPECT_TRUE(chosen);
  EXPECT_EQ(path, pad);
}

TEST(ProfileChooser, ListsTheEntriesInTheirOrderAndSaysWhenThereAreNone) {
  DialogProfiles dialog(nullptr, kEntries, "/profiles");
  ASSERT_EQ(P::List(dialog)->GetCount(), kEntries.size());
  for (unsigned i = 0; i < kEntries.size(); ++i) EXPECT_EQ(P::List(dialog)->GetString(i), kEntries[i].name);
  EXPECT_EQ(P::List(dialog)->GetSelection(), wxNOT_FOUND);
  EXPECT_EQ(dialog.GetTitle(), "Import Profile");
  EXPECT_EQ(P::OtherButton(dialog)->GetLabel(), wxString::FromUTF8("Other file\u2026"));
  EXPECT_EQ(dialog.GetDefaultItem(), P::OkButton(dialog));

  DialogProfiles none(nullptr, {}, "/profiles");
  EXPECT_EQ(P::List(none)->GetCount(), 0u);
  EXPECT_EQ(P::Hint(none)->GetLabel(),
            "No MIDI profile of QLC+ was found in these folders:\n/usr/share/qlcplus/inputprofiles\n" +
                wxGetHomeDir() + "/.qlcplus/inputprofiles");
}

// ---- The channel question -------------------------------------------------------------

ExpectDialog<DialogMidiChannel> Question(std::function<void(DialogMidiChannel*)> play, int* ended) {
  // Starts with the focus in the text field, so typing goes into the number without a Tab or a
  // click.
  return Played<DialogMidiChannel>([](DialogMidiChannel* d) { return P::Field(*d); }, std::move(play), ended);
}

struct ChannelCase {
  const char* what;
  std::function<void(DialogMidiChannel*)> input;
  int ended;
  int32_t channel;  // -1: none, the import is called off
};

void PrintTo(const ChannelCase& c, std::ostream* os) { *os << c.what; }

class ChannelQuestionTest : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(ChannelQuestionTest, GivesTheChannelFromZero) {
  const ChannelCase& c = GetParam();
  // Valid results run from 0 to 15, so 99 can only remain if the call left channel alone, as it
  // must when the question is cancelled.
  int32_t channel = 99;
  bool confirmed = false;
  int ended = wxID_NONE;
  wxTEST_DIALOG(confirmed = AskMidiChannelDialog(nullptr, channel), Question(c.input, &ended));
  EXPECT_EQ(ended, c.ended);
  EXPECT_EQ(confirmed, c.channel >= 0);
  EXPECT_EQ(channel, c.channel >= 0 ? c.channel : 99);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ChannelQuestionTest,
    ::testing::Values(
        ChannelCase{"EnterAtOnceIsChannelZero", [](DialogMidiChannel*) { Press(WXK_RETURN); }, wxID_OK, 0},
        ChannelCase{"KeypadEnterAtOnce", [](DialogMidiChannel*) { Press(WXK_NUMPAD_ENTER); }, wxID_OK, 0},
        // The text starts selected: typing replaces it.
        ChannelCase{"TypedThenEnter",
                    [](DialogMidiChannel* d) {
                      Type("12");
                      PumpUntil([d] { return P::Field(*d)->GetValue() == "12"; });
                      Press(WXK_RETURN);
                    },
                    wxID_OK, 12},
        ChannelCase{"FifteenIsTheLast",
                    [](DialogMidiChannel*) {
                      Type("15");
                      Press(WXK_RETURN);
                    },
                    wxID_OK, 15},
        ChannelCase{"EscapeCancels", [](DialogMidiChannel*) { Press(WXK_ESCAPE); }, wxID_CANCEL, -1},
        ChannelCase{"TypedThenEscape",
                    [](DialogMidiChannel*) {
                      Type("5");
                      Press(WXK_ESCAPE);
                    },
                    wxID_CANCEL, -1}),
    [](const ::testing::TestParamInfo<ChannelCase>& info) { return std::string(info.param.what); });

// The question counts as the grid does, and says so.
TEST(ChannelQuestion, AsksForTheChannelAsTheGridCountsWithZeroSelected) {
  DialogMidiChannel dialog(nullptr);
  EXPECT_EQ(P::Question(dialog)->GetLabel(),
            wxString::FromUTF8("MIDI channel (0\u201315, as the grid shows it; the controller's manual counts 1\u201316)"));
  EXPECT_EQ(P::Field(dialog)->GetValue(), "0");
  long from = 0, to = 0;
  P::Field(dialog)->GetSelection(&from, &to);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 1);
  EXPECT_EQ(dialog.GetDefaultItem(), P::OkButton(dialog));
  EXPECT_EQ(dialog.Channel(), -1);
}

// A channel out of range says so, over the question over the main window,
// and keeps the question open with the text selected: the next key
// replaces it.
class ChannelQuestionOverWindow : public FrameTest {};

TEST_F(ChannelQuestionOverWindow, OutOfRangeSaysSoAndKeepsTheDialogOpen) {
  for (const char* wrong : {"16", "-1", "x"}) {
    SCOPED_TRACE(wrong);
    int32_t channel = 99;
    bool confirmed = false;
    int ended = wxID_NONE;
    wxTEST_DIALOG(confirmed = AskMidiChannelDialog(frame, channel),
                  Question(
                      [wrong](DialogMidiChannel* d) {
                        Type(wrong);
                        PumpUntil([d, wrong] { return P::Field(*d)->GetValue() == wrong; });
                        Press(WXK_RETURN);
                        // The user reads the box, and finds the field again
                        // with its text selected.
                        EXPECT_TRUE(PumpUntil([d] {
                          long from = -1, to = -1;
                          P::Field(*d)->GetSelection(&from, &to);
                          return wxWindow::FindFocus() == P::Field(*d) && from == 0 &&
                                 to == static_cast<long>(P::Field(*d)->GetValue().length());
                        }));
                        EXPECT_TRUE(d->IsShown());
                        Type("3");
                        PumpUntil([d] { return P::Field(*d)->GetValue() == "3"; });
                        Press(WXK_RETURN);
                      },
                      &ended),
                  ExpectMessage("ERROR", kMidiChannelRangeText));
    EXPECT_EQ(ended, wxID_OK);
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(channel, 3);
  }
}


// ---- "Import Profile…" in the main window ----------------------------------------------

// A user's own profile of a pad controller, with no channels: Ctrl+I, type
// its name and Enter, then the channel and Enter, as fast as a person types
// (nothing waits for the chooser to fill or the question to come up).
class ImportFromTheMenu : public FrameTest {
 protected:
  // HOME is switched and the profile written before FrameTest::SetUp, so the main window starts
  // with the test's own profile folder in place.
  void SetUp() override {
    // The environment belongs to the whole process, so the old value is kept for TearDown;
    // otherwise later tests would go on using this test's directory.
    wxGetEnv("HOME", &home_);
    wxSetEnv("HOME", dir.Path());
    ASSERT_TRUE(wxFileName::Mkdir(dir.File(".qlcplus/inputprofiles"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    // One channel of each sort the import tells apart: 164 is note 36 (128 + 36), 7 is control
    // change 7, and 513 is neither, so it is left out.
    WriteAll(dir.File(".qlcplus/inputprofiles/Noteloom-Pads.qxi"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<InputProfile xmlns=\"http://www.qlcplus.org/InputProfile\">\n"
             " <Manufacturer>Noteloom</Manufacturer><Model>Test Pads</Model><Type>MIDI</Type>\n"
             " <Channel Number=\"164\"><Name>Pad 1</Name><Type>Button</Type></Channel>\n"
             " <Channel Number=\"7\"><Name>Volume</Name><Type>Slider</Type></Channel>\n"
             " <Channel Number=\"513\"><Name>Bend</Name><Type>Slider</Type></Channel>\n"
             "</InputProfile>\n");
    FrameTest::SetUp();
    frame->Raise();
    Pump(50);
  }
  void TearDown() override {
    // The base class finishes first, so its clean-up still runs with the HOME the window was
    // started with.
    FrameTest::TearDown();
    wxSetEnv("HOME", home_);
  }
  wxString home_;
};

TEST_F(ImportFromTheMenu, CtrlIImportsTheChosenProfileOnTheChannelGiven) {
  int chooser_ended = wxID_NONE, question_ended = wxID_NONE;
  A::Grid(*frame)->SetFocus();
  wxTEST_DIALOG(
      {
        wxUIActionSimulator().Char('i', wxMOD_CONTROL);
        Pump(200);
      },
      Chooser(
          [](DialogProfiles*) {
            Type("noteloom test");
            Press(WXK_RETURN);
          },
          &chooser_ended),
      Question(
          [](DialogMidiChannel*) {
            Type("2");
            Press(WXK_RETURN);
          },
          &question_ended));
  EXPECT_EQ(chooser_ended, wxID_OK);
  EXPECT_EQ(question_ended, wxID_OK);
  const MappingTable& table = A::Table(*frame);
  ASSERT_EQ(table.UsedCount(), 2);
  EXPECT_EQ(table[0].channel, 2);
  EXPECT_EQ(table[0].note, 7);
  EXPECT_EQ(table[0].name, "Volume");
  EXPECT_EQ(table[0].kind, ControlKind::Fader);
  EXPECT_EQ(table[1].note, 36);
  EXPECT_EQ(table[1].name, "Pad 1");
  EXPECT_FALSE(table[1].bound);
  EXPECT_EQ(A::UndoItem(*frame)->GetItemLabelText(), "Undo Import Noteloom Test Pads");
  EXPECT_EQ(A::StatusBar(*frame)->GetStatusText(MainFrame::kHeardField),
            "Imported 2 rows; 1 left out");
  EXPECT_EQ(A::StatusBar(*frame)->GetStatusText(MainFrame::kSelectionField), "2 rows selected");

  // The whole import is one step.
  wxUIActionSimulator().Char('z', wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([this] { return A::Table(*frame).UsedCount() == 0; }));
  EXPECT_EQ(A::RedoItem(*frame)->GetItemLabelText(), "Redo Import Noteloom Test Pads");
}

// Enter with nothing chosen, and Escape in the channel question, import
// nothing.
TEST_F(ImportFromTheMenu, NothingChosenOrTheQuestionCalledOffImportsNothing) {
  int ended = wxID_NONE;
  // ProcessCommand runs the menu handler directly, so no pump is needed. Only the chooser is
  // expected here: a channel question coming up after it would fail the test.
  wxTEST_DIALOG(frame->ProcessCommand(MainFrame::kMenuImportProfile),
                Chooser([](DialogProfiles*) { Press(WXK_RETURN); }, &ended));
  EXPECT_EQ(A::Table(*frame).UsedCount(), 0);
  int question_ended = wxID_NONE;
  wxTEST_DIALOG(frame->ProcessCommand(MainFrame::kMenuImportProfile),
                Chooser(
                    [](DialogProfiles*) {
                      Type("noteloom");
                      Press(WXK_RETURN);
                    },
                    &ended),
                Question([](DialogMidiChannel*) { Press(WXK_ESCAPE); }, &question_ended));
  EXPECT_EQ(question_ended, wxID_CANCEL);
  EXPECT_EQ(A::Table(*frame).UsedCount(), 0);
  // Neither attempt may leave a step behind, not even an empty one, or Undo would be offered for
  // an import that changed nothing.
  EXPECT_FALSE(A::UndoItem(*frame)->IsEnabled());
}

// The Launch Control XL's sixteen templates do not fit the table: the
// question lists them and "All channels", the lowest preselected as no
// controller has sent yet; Down to channel 8, as a user whose controller
// is set to its ninth template picks it, imports that channel alone.
TEST_F(ImportFromTheMenu, ATooBigProfileAsksWhichChannelAndImportsThatOne) {
  const wxString path = "/usr/share/qlcplus/inputprofiles/Novation-LaunchControlXL.qxi";
  if (!wxFileExists(path)) GTEST_SKIP() << path;
  std::vector<wxString> entries;
  int preselected = -1;
  wxTEST_DIALOG(ImportProfileFile(frame, A::Session(*frame), path),
                ExpectDialog<wxSingleChoiceDialog>([&](wxSingleChoiceDialog* d) {
                  EXPECT_EQ(d->GetTitle(), "Import Profile");
                  wxListBox* list = nullptr;
                  for (wxWindow* child : d->GetChildren()) {
                    if (auto* box = dynamic_cast<wxListBox*>(child)) list = box;
                  }
                  EXPECT_NE(list, nullptr);
                  if (!list) return wxID_CANCEL;
                  for (const wxString& entry : list->GetStrings()) entries.push_back(entry);
                  preselected = list->GetSelection();
                  d->Show();
                  list->SetFocus();
                  EXPECT_TRUE(PumpUntil([list] { return wxWindow::FindFocus() == list; }));
                  for (int i = 0; i < 8; ++i) Press(WXK_DOWN);
                  EXPECT_TRUE(PumpUntil([list] { return list->GetSelection() == 8; }));
                  // "OK" takes the entry the list shows, as the dialog's own
                  // handler does (it ends a modal loop this stand-in has not).
                  d->SetSelection(list->GetSelection());
                  d->Hide();
                  return wxID_OK;
                }));
  ASSERT_EQ(entries.size(), 17u);
  EXPECT_EQ(entries[0], "Channel 0: 56 controls");
  EXPECT_EQ(entries[8], "Channel 8: 56 controls");
  EXPECT_EQ(entries[16], "All channels");
  EXPECT_EQ(preselected, 0);
  const MappingTable& table = A::Table(*frame);
  ASSERT_GT(table.UsedCount(), 0);
  for (int i = 0; i < table.UsedCount(); ++i) EXPECT_EQ(table[i].channel, 8) << i;
}

}  // namespace
