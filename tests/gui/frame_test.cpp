// The main window: start-up, New, Exit, the grid and the detail pane,
// Delete, and learning through the queue of messages and the timer.
#include "gui_test_support.h"


#include <wx/tooltip.h>
#include <wx/uiaction.h>

namespace {

void Send(noteloomFrame& f, unsigned char status, unsigned char data1, unsigned char data2) {
  const unsigned char bytes[] = {status, data1, data2};
  A::Mailbox(f).ReceiveMidiMessage(bytes, 3);
}

void Tick(noteloomFrame& f) {
  wxTimerEvent event(A::Timer(f));
  f.GetEventHandler()->ProcessEvent(event);
}

// UTF-8.
const char* const kMenuLabels[] = {"New",          "Load",         "Save as", "Save", "Open Recent",
                                   "Print\xE2\x80\xA6", "Print Preview", "Export Sheet\xE2\x80\xA6",
                                   "",             "Refresh Midi", "Simulate Key", "",  "About",
                                   "Exit"};
constexpr size_t kMenuItems = sizeof kMenuLabels / sizeof kMenuLabels[0];

TEST_F(FrameTest, StartsEmptyWithTheWholeLayout) {
  wxGrid* grid = A::Grid(*frame);
  EXPECT_EQ(grid->GetNumberCols(), 4);
  EXPECT_EQ(grid->GetNumberRows(), 0);
  EXPECT_EQ(grid->GetColLabelValue(0), "Type");
  EXPECT_EQ(grid->GetColLabelValue(1), "Note");
  EXPECT_EQ(grid->GetColLabelValue(2), "Action to execute");
  EXPECT_EQ(grid->GetColLabelValue(3), "Control");
  EXPECT_FALSE(grid->IsEditable());
  EXPECT_EQ(Status(), "");
  // The document's file, and what came in from the controller: two fields
  // of one width; then the selection's, empty with no row selected.
  wxStatusBar* status = A::StatusBar(*frame);
  ASSERT_EQ(status->GetFieldsCount(), 3);
  EXPECT_EQ(status->GetStatusText(1), "");
  EXPECT_EQ(status->GetStatusText(2), "");
  wxRect file_field, heard_field;
  ASSERT_TRUE(status->GetFieldRect(0, file_field));
  ASSERT_TRUE(status->GetFieldRect(1, heard_field));
  EXPECT_NEAR(file_field.width, heard_field.width, 2);
  EXPECT_GT(file_field.width, 300);
  EXPECT_EQ(A::CurrentFile(*frame), "");
  EXPECT_EQ(A::SelectedRow(*frame), -1);
  EXPECT_TRUE(A::OverwriteConfirmed(*frame));
  EXPECT_EQ(A::Table(*frame).UsedCount(), 0);

  EXPECT_EQ(frame->GetTitle(), "Midi Editor");
  // At least 800 x 350, and no smaller than the controls need (the layout
  // tests check that).
  EXPECT_GE(frame->GetMinSize().x, 800);
  EXPECT_GE(frame->GetMinSize().y, 350);
  frame->SetSize(wxSize(500, 200));
  Pump(20);
  EXPECT_GE(frame->GetSize().x, 800);
  EXPECT_GE(frame->GetSize().y, 350);

  wxMenuBar* bar = frame->GetMenuBar();
  ASSERT_EQ(bar->GetMenuCount(), 3u);  // "Main", then "Edit" and "Controller"
  EXPECT_EQ(bar->GetMenuLabelText(0), "Main");
  wxMenu* menu = A::Menu(*frame);
  ASSERT_EQ(menu->GetMenuItemCount(), kMenuItems);
  for (size_t i = 0; i < kMenuItems; ++i) {
    wxMenuItem* item = menu->FindItemByPosition(i);
    if (*kMenuLabels[i] == '\0') {
      EXPECT_TRUE(item->IsSeparator()) << i;
    } else {
      EXPECT_EQ(item->GetItemLabelText(), wxString::FromUTF8(kMenuLabels[i])) << i;
      EXPECT_EQ(item->GetHelp(), i == 1 ? "Load midi file to edit" : "") << i;
    }
  }

  EXPECT_EQ(A::NoteNameValue(*frame)->GetLabel(), "Note_name");
  EXPECT_EQ(A::DeleteButton(*frame)->GetLabel(), "Delete");
  EXPECT_EQ(A::SetActionButton(*frame)->GetLabel(), "SetAction");
  EXPECT_FALSE(A::BlankPanel(*frame)->IsShown());
  wxRadioBox* radio = A::DetectModeRadio(*frame);
  ASSERT_EQ(radio->GetCount(), 3u);
  EXPECT_EQ(radio->GetString(0), "Detect button change by key press/release");
  EXPECT_EQ(radio->GetString(1), "Detect buton change by note value");
  EXPECT_EQ(radio->GetString(2), "Detect button change by change note");
  EXPECT_EQ(radio->GetSelection(), 0);
  // Showing the window activates it, and the first activation fills the
  // port choice ("No midi" without ports); the MIDI tests check its items.
  EXPECT_TRUE(PumpUntil([&] { return !A::PortListPending(*frame); }));
  EXPECT_GE(A::PortChoice(*frame)->GetCount(), 1u);

  EXPECT_TRUE(A::Timer(*frame).IsRunning());
  EXPECT_EQ(A::Timer(*frame).GetInterval(), 100);
  EXPECT_FALSE(A::Timer(*frame).IsOneShot());

  EXPECT_EQ(A::Catalogue(*frame).button_actions.size(), 353u);
  EXPECT_EQ(A::Catalogue(*frame).fader_actions.size(), 8u);

  ASSERT_EQ(frame->GetIcons().GetIconCount(), 1u);
  const wxIcon icon = frame->GetIcons().GetIconByIndex(0);
  ASSERT_TRUE(icon.IsOk());
  EXPECT_EQ(icon.GetWidth(), 64);
  EXPECT_EQ(icon.GetHeight(), 64);
}

// The port list keeps its natural height, centred in its row, whatever
// the window's height.
TEST_F(FrameTest, PortListKeepsItsNaturalHeight) {
  wxChoice* ports = A::PortChoice(*frame);
  for (const wxSize size : {wxSize(812, 350), wxSize(800, 600), wxSize(1280, 1000)}) {
    frame->SetSize(size);
    frame->Layout();
    Pump(50);
    EXPECT_EQ(ports->GetSize().y, ports->GetBestSize().y) << size.y;
    EXPECT_GE(ports->GetSize().x, 250) << size.y;
  }
}

TEST_F(FrameTest, NewEmptiesTheDocumentAndTheGrid) {
  Fill({Button(0, 1), Fader(1, 2)});
  A::SelectSlot(*frame, 1);
  const wxString path = dir.File("kept.vtmidi");
  ASSERT_TRUE(::SaveMappingFile(A::Table(*frame), path.utf8_string()).ok);
  ASSERT_TRUE(A::LoadMappingFile(*frame, path));
  Send(*frame, 0x90, 60, 127);

  Menu("New");

  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(A::Table(*frame).UsedCount(), 0);
  EXPECT_EQ(A::SelectedRow(*frame), -1);
  EXPECT_EQ(A::CurrentFile(*frame), "");
  EXPECT_EQ(Status(), "");
  EXPECT_FALSE(A::Mailbox(*frame).HasMessage());
  for (int i = 0; i < MappingTable::kCapacity; ++i) {
    EXPECT_EQ(A::Table(*frame)[i].action, "BUTTON_DBO");
  }
}

// The title names the file, and says when its rows are changed; New
// leaves the program's name alone.
TEST_F(FrameTest, TheTitleNamesTheFileAndItsChanges) {
  Fill({Button(0, 1), Fader(1, 2)});
  const wxString path = dir.File("show.vtmidi");
  ASSERT_TRUE(::SaveMappingFile(A::Table(*frame), path.utf8_string()).ok);
  ASSERT_TRUE(A::LoadMappingFile(*frame, path));
  EXPECT_EQ(frame->GetTitle(), wxString::FromUTF8("show.vtmidi \u2013 Midi Editor"));
  A::SelectSlot(*frame, 0);
  A::Session(*frame).DeleteSelectedRows();
  EXPECT_EQ(frame->GetTitle(), wxString::FromUTF8("show.vtmidi (changed) \u2013 Midi Editor"));
  A::Session(*frame).Undo();
  EXPECT_EQ(frame->GetTitle(), wxString::FromUTF8("show.vtmidi \u2013 Midi Editor"));
  Menu("New");  // unchanged: asks nothing
  EXPECT_EQ(frame->GetTitle(), "Midi Editor");
}

TEST_F(FrameTest, ExitAndTheCloseBoxEndAnUnchangedDocumentAtOnce) {
  Fill({Button(0, 1)});
  Menu("Exit");
  Pump();
  EXPECT_EQ(wxTopLevelWindows.Find(frame), nullptr);

  frame = new noteloomFrame(nullptr);
  frame->Show(true);
  Pump(20);
  EXPECT_TRUE(frame->Close(false));
  Pump();
  EXPECT_EQ(wxTopLevelWindows.Find(frame), nullptr);
}

// ---- Grid texts and colours ---------------------------------------------------

struct KindCase {
  ControlKind kind;
  const char* text;
  wxColour colour;
};

class GridKindTest : public FrameTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(GridKindTest, RowShowsKindTextAndColourInAllCells) {
  MappingSlot slot = Button(3, 5, MessageMode::PressNote, "SOME_ACTION");
  slot.kind = GetParam().kind;
  Fill({slot});
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(Cell(0, 0), GetParam().text);
  EXPECT_EQ(Cell(0, 1), "3/05");
  EXPECT_EQ(Cell(0, 2), "SOME_ACTION");
  // Only a button's note is a note; other kinds answer to control changes,
  // an encoder's row in one direction (this one's is down).
  const char* control = GetParam().kind == ControlKind::Button    ? "Note 5"
                        : GetParam().kind == ControlKind::Encoder ? "CC 5 \u2193"
                                                                  : "CC 5";
  EXPECT_EQ(Cell(0, 3), wxString::FromUTF8(control));
  for (int col = 0; col < 4; ++col) {
    EXPECT_EQ(A::Grid(*frame)->GetCellBackgroundColour(0, col), GetParam().colour) << col;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, GridKindTest,
                         ::testing::Values(KindCase{ControlKind::Button, "BUTTON", wxColour(255, 255, 255)},
                                           KindCase{ControlKind::Fader, "FADER", wxColour(224, 224, 255)},
                                           KindCase{ControlKind::Encoder, "ENCODER", wxColour(255, 192, 192)},
                                           KindCase{ControlKind{7}, "DEV", wxColour(255, 255, 128)},
                                           KindCase{ControlKind{-1}, "DEV", wxColour(255, 255, 128)}));

// The grid sized by the toolkit itself, and the window laid out again.
void SizeTheToolkitsWay(noteloomFrame& f) {
  A::Grid(f)->AutoSize();
  f.Layout();
}

void ExpectSameGrid(wxGrid* fast, wxGrid* slow) {
  ASSERT_EQ(fast->GetNumberRows(), slow->GetNumberRows());
  for (int row = 0; row < fast->GetNumberRows(); ++row) {
    EXPECT_EQ(fast->GetRowSize(row), slow->GetRowSize(row)) << row;
    for (int col = 0; col < 4; ++col) {
      EXPECT_EQ(fast->GetCellValue(row, col), slow->GetCellValue(row, col));
      EXPECT_EQ(fast->GetCellBackgroundColour(row, col), slow->GetCellBackgroundColour(row, col));
    }
  }
  for (int col = 0; col < 4; ++col) EXPECT_EQ(fast->GetColSize(col), slow->GetColSize(col)) << col;
  EXPECT_EQ(fast->GetSize(), slow->GetSize());
  EXPECT_EQ(fast->GetClientSize(), slow->GetClientSize());
}

// Sizing the grid to the table's rows, after a load and after a learned
// row, gives the same grid as the toolkit's own sizing: texts, colours, row
// heights, column widths and the grid's size. Rows of one line each share
// one height; a row of two lines is taller.
class GridSizingTest : public FrameTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GridSizingTest, FastGridSizingMatchesTheToolkitsSizing) {
  MappingTable source;
  for (int i = 0; i < 60; ++i) {
    const int32_t kind = i % 4;
    AddRow(source, i % 16, (i * 7) % 128, kind == 1 ? MessageMode::Fader : MessageMode::PressNote,
           ControlKind{kind == 3 ? 9 : kind}, i % 5 == 0 ? std::string("A_MUCH_LONGER_ACTION_NAME_THAN_USUAL")
                                            : "ACTION " + std::to_string(i));
  }
  // A file may carry an empty action or one that spans two lines.
  AddRow(source, 15, 126, MessageMode::PressNote, ControlKind::Button, "");
  if (GetParam()) AddRow(source, 15, 127, MessageMode::PressNote, ControlKind::Button, "TWO\nLINES");
  A::TakeRows(*frame, source);

  noteloomFrame* other = new noteloomFrame(nullptr);
  other->Show(true);
  A::TakeRows(*other, source);
  SizeTheToolkitsWay(*other);
  Pump(20);
  ExpectSameGrid(A::Grid(*frame), A::Grid(*other));

  // One more row, learned into the middle.
  for (noteloomFrame* f : {frame, other}) A::ApplyControl(*f, 3, 64, MessageMode::Fader);
  ASSERT_EQ(A::Table(*frame).UsedCount(), source.UsedCount() + 1);
  SizeTheToolkitsWay(*other);
  Pump(20);
  ExpectSameGrid(A::Grid(*frame), A::Grid(*other));
  other->Destroy();
  Pump();
}

INSTANTIATE_TEST_SUITE_P(Rows, GridSizingTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "OneOfTwoLines" : "AllOfOneLine");
                         });

// ---- Selection and the detail pane ----------------------------------------------

TEST_F(FrameTest, SelectingAButtonRowShowsItsDetailsAndMode) {
  Fill({Button(2, 61, MessageMode::ValueNote, "BUTTON_GO 3")});
  A::SelectSlot(*frame, 0);
  EXPECT_EQ(A::SelectedRow(*frame), 0);
  EXPECT_EQ(A::ChannelValue(*frame)->GetLabel(), "2");
  EXPECT_EQ(A::NoteValue(*frame)->GetLabel(), "61");
  EXPECT_EQ(A::NoteNameValue(*frame)->GetLabel(), "4/C#");
  EXPECT_EQ(A::ActionValue(*frame)->GetLabel(), "BUTTON_GO 3");
  EXPECT_TRUE(A::DetectModePanel(*frame)->IsShown());
  EXPECT_FALSE(A::BlankPanel(*frame)->IsShown());
  EXPECT_TRUE(A::DetectModeRadio(*frame)->IsEnabled());
  EXPECT_EQ(A::DetectModeRadio(*frame)->GetSelection(), 1);
  EXPECT_TRUE(A::SetActionButton(*frame)->IsEnabled());
  wxArrayInt rows = A::Grid(*frame)->GetSelectedRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], 0);
}

struct DetailCase {
  MappingSlot slot;
  bool radio_shown;
  bool radio_enabled;
  int radio_choice;
  bool set_action_enabled;
  const char* direction = "";  // UTF-8, on the blank panel
};

class DetailPaneTest : public FrameTest, public ::testing::WithParamInterface<DetailCase> {};

TEST_P(DetailPaneTest, FollowsTheRowKind) {
  // Start from a button in mode 2, so every change below is visible.
  Fill({Button(0, 0, MessageMode::ChangeNote), GetParam().slot});
  A::SelectSlot(*frame, 0);
  A::SelectSlot(*frame, 1);
  EXPECT_EQ(A::DetectModePanel(*frame)->IsShown(), GetParam().radio_shown);
  EXPECT_EQ(A::BlankPanel(*frame)->IsShown(), !GetParam().radio_shown);
  if (GetParam().radio_shown) {
    EXPECT_EQ(A::DetectModeRadio(*frame)->IsEnabled(), GetParam().radio_enabled);
    EXPECT_EQ(A::DetectModeRadio(*frame)->GetSelection(), GetParam().radio_choice);
  }
  EXPECT_EQ(A::SetActionButton(*frame)->IsEnabled(), GetParam().set_action_enabled);
  EXPECT_EQ(A::DirectionValue(*frame)->GetLabel().utf8_string(), GetParam().direction);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DetailPaneTest,
    ::testing::Values(DetailCase{Button(1, 1, MessageMode::PressNote), true, true, 0, true},
                      DetailCase{Button(1, 1, MessageMode::ChangeMode), true, false, 0, true},
                      DetailCase{Fader(1, 1), false, false, 0, true},
                      DetailCase{Encoder(1, 1), false, false, 0, true, "Direction: down \xE2\x86\x93"}));

TEST_F(FrameTest, SelectingAFreeSlotDoesNothing) {
  Fill({Button(0, 1)});
  A::SelectSlot(*frame, 0);
  A::SelectSlot(*frame, 1);
  A::SelectSlot(*frame, -1);
  A::SelectSlot(*frame, 500);
  EXPECT_EQ(A::SelectedRow(*frame), 0);
}

TEST_F(FrameTest, DetectionModeBoxChangesNothing) {
  Fill({Button(0, 1, MessageMode::PressNote)});
  A::SelectSlot(*frame, 0);
  wxRadioBox* radio = A::DetectModeRadio(*frame);
  radio->SetSelection(2);
  wxCommandEvent event(wxEVT_RADIOBOX, radio->GetId());
  event.SetEventObject(radio);
  event.SetInt(2);
  radio->GetEventHandler()->ProcessEvent(event);
  EXPECT_EQ(A::Table(*frame)[0].mode, MessageMode::PressNote);
  EXPECT_EQ(A::Table(*frame).UsedCount(), 1);
}

TEST_F(FrameTest, ClickingACellSelectsItsRow) {
  Fill({Button(0, 1), Fader(0, 2), Button(0, 3, MessageMode::PressNote, "BUTTON_GO 1")});
  Pump(100);
  wxUIActionSimulator sim;
  sim.MouseMove(CellCentre(A::Grid(*frame), 2, 1));
  Pump(50);
  sim.MouseClick();
  PumpUntil([&] { return A::SelectedRow(*frame) == 2; });
  EXPECT_EQ(A::SelectedRow(*frame), 2);
  EXPECT_EQ(A::ActionValue(*frame)->GetLabel(), "BUTTON_GO 1");

  sim.MouseMove(CellCentre(A::Grid(*frame), 1, 2));
  Pump(50);
  sim.MouseClick();
  PumpUntil([&] { return A::SelectedRow(*frame) == 1; });
  EXPECT_EQ(A::SelectedRow(*frame), 1);
  EXPECT_FALSE(A::DetectModePanel(*frame)->IsShown());
}

// Two rows of one number tell their modes apart by their tooltips, also
// when the grid is scrolled; below the last row there is none.
TEST_F(FrameTest, EachRowsTooltipNamesItsDetectionMode) {
  MappingTable rows;
  for (int32_t note = 0; note < 40; ++note) {
    AddRow(rows, 2, note, MessageMode::PressNote, ControlKind::Button, "BUTTON_DBO", 0);
  }
  AddRow(rows, 9, 36, MessageMode::PressNote, ControlKind::Button, "BUTTON_DBO", 0);
  AddRow(rows, 9, 36, MessageMode::ValueNote, ControlKind::Button, "BUTTON_DBO", 0);
  AddRow(rows, 10, 7, MessageMode::ChangeNote, ControlKind::Button, "BUTTON_DBO", 0);
  AddRow(rows, 10, 7, MessageMode::Fader, ControlKind::Fader, "FADER_MASTER", 0);
  // Rows never bound say so; a control's name comes first.
  AddRow(rows, 11, 1, MessageMode::PressNote, ControlKind::Button, "BUTTON_DBO", 0);
  AddRow(rows, 11, 2, MessageMode::Fader, ControlKind::Fader, "FADER_MASTER", 0);
  AddRow(rows, 11, 3, MessageMode::Fader, ControlKind::Fader, "FADER_PLAYBACK_2", 2);
  rows[rows.FindSlot(11, 1, MessageMode::PressNote)].bound = false;
  rows[rows.FindSlot(11, 2, MessageMode::Fader)].bound = false;
  rows[rows.FindSlot(11, 2, MessageMode::Fader)].name = "Slider 1";
  rows[rows.FindSlot(11, 3, MessageMode::Fader)].name = "Slider 2";
  A::TakeRows(*frame, rows);
  Pump(100);
  wxGrid* grid = A::Grid(*frame);
  wxWindow* cells = grid->GetGridWindow();
  // The tooltip once the mouse has moved to screen.
  auto tip_at = [&](const wxPoint& screen, const wxString& awaited) {
    wxUIActionSimulator().MouseMove(screen);
    auto tip = [&] {
      const wxToolTip* shown = cells->GetToolTip();
      return shown ? shown->GetTip() : wxString("(none)");
    };
    PumpUntil([&] { return tip() == awaited; });
    return tip();
  };
  const std::pair<int, const char*> expected[] = {
      {0, "2/00: press/release"},   {40, "9/36: press/release"}, {41, "9/36: note value"},
      {42, "10/07: change note"}, {43, "10/07: fader"},
      {44, "11/01: press/release, not bound yet"},
      {45, "Slider 1\n11/02: fader, not bound yet"},
      {46, "Slider 2\n11/03: fader"},
  };
  for (const auto& [row, tip] : expected) {
    grid->MakeCellVisible(row, 0);
    Pump(30);
    EXPECT_EQ(tip_at(CellCentre(grid, row, 1), tip), tip) << row;
  }
  // One row left: below it, no tooltip.
  MappingTable one;
  AddRow(one, 9, 36, MessageMode::ValueNote, ControlKind::Button, "BUTTON_DBO", 0);
  A::TakeRows(*frame, one);
  Pump(50);
  const wxRect first = grid->CellToRect(0, 1);
  const wxPoint below = grid->CalcScrolledPosition(first.GetBottomLeft()) + wxPoint(first.width / 2, 20);
  ASSERT_TRUE(cells->GetClientRect().Contains(below));
  EXPECT_EQ(tip_at(cells->ClientToScreen(below), "(none)"), "(none)");
}

// A control's name, where it has one, shows beside its note in the pane.
TEST_F(FrameTest, PaneNamesTheControl) {
  MappingTable rows;
  AddRow(rows, 2, 61, MessageMode::Fader, ControlKind::Fader, "FADER_MASTER", 0);
  AddRow(rows, 2, 62, MessageMode::Fader, ControlKind::Fader, "FADER_MASTER", 0);
  rows[0].name = "Slider 1";
  A::TakeRows(*frame, rows);
  A::SelectSlot(*frame, 0);
  // Faders answer to control changes: no note name.
  EXPECT_EQ(A::NoteNameValue(*frame)->GetLabel(), "Control change (Slider 1)");
  A::SelectSlot(*frame, 1);
  EXPECT_EQ(A::NoteNameValue(*frame)->GetLabel(), "Control change");
}

TEST_F(FrameTest, MovingTheCursorWithTheKeyboardSelectsItsRow) {
  Fill({Button(0, 1), Button(0, 2), Button(0, 3)});
  Pump(100);
  wxUIActionSimulator sim;
  sim.MouseMove(CellCentre(A::Grid(*frame), 0, 1));
  Pump(50);
  sim.MouseClick();
  PumpUntil([&] { return A::SelectedRow(*frame) == 0; });
  ASSERT_EQ(A::SelectedRow(*frame), 0);
  sim.Char(WXK_DOWN);
  PumpUntil([&] { return A::SelectedRow(*frame) == 1; });
  EXPECT_EQ(A::SelectedRow(*frame), 1);
  sim.Char(WXK_DOWN);
  PumpUntil([&] { return A::SelectedRow(*frame) == 2; });
  EXPECT_EQ(A::SelectedRow(*frame), 2);
  sim.Char(WXK_UP);
  PumpUntil([&] { return A::SelectedRow(*frame) == 1; });
  EXPECT_EQ(A::SelectedRow(*frame), 1);
  EXPECT_EQ(A::NoteValue(*frame)->GetLabel(), "2");
}

// ---- Delete ------------------------------------------------------------------------

// The detail pane as the window first shows it, with its row buttons off.
void ExpectEmptyPane(noteloomFrame& f) {
  EXPECT_EQ(A::SelectedRow(f), -1);
  EXPECT_EQ(A::ChannelValue(f)->GetLabel(), "");
  EXPECT_EQ(A::NoteValue(f)->GetLabel(), "");
  EXPECT_EQ(A::NoteNameValue(f)->GetLabel(), "Note_name");
  EXPECT_EQ(A::ActionValue(f)->GetLabel(), "");
  EXPECT_TRUE(A::DetectModePanel(f)->IsShown());
  EXPECT_FALSE(A::BlankPanel(f)->IsShown());
  EXPECT_EQ(A::DetectModeRadio(f)->GetSelection(), 0);
  EXPECT_FALSE(A::DeleteButton(f)->IsEnabled());
  EXPECT_FALSE(A::SetActionButton(f)->IsEnabled());
}

struct DeleteCase {
  int rows;
  int selected;
  int expect_rows;
  int expect_selected;
  int32_t expect_note;  // note of the row selected afterwards
};

class DeleteTest : public FrameTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, RemovesTheSelectedRowAndSelectsItsNeighbour) {
  MappingTable rows;
  for (int i = 0; i < GetParam().rows; ++i) AddRow(rows, 0, 10 + i, MessageMode::PressNote, ControlKind::Button, "BUTTON_DBO");
  A::TakeRows(*frame, rows);
  A::SelectSlot(*frame, GetParam().selected);
  Click(A::DeleteButton(*frame));
  EXPECT_EQ(Rows(), GetParam().expect_rows);
  EXPECT_EQ(A::Table(*frame).UsedCount(), GetParam().expect_rows);
  EXPECT_EQ(A::SelectedRow(*frame), GetParam().expect_selected);
  for (int i = 0; i < Rows(); ++i) {
    EXPECT_EQ(Cell(i, 1), FormatChannelNote(0, A::Table(*frame)[i].note)) << i;
  }
  wxArrayInt selected = A::Grid(*frame)->GetSelectedRows();
  if (GetParam().expect_selected < 0) {
    // The only row went: nothing is selected, and the pane is as at start.
    EXPECT_TRUE(selected.empty());
    ExpectEmptyPane(*frame);
    return;
  }
  EXPECT_EQ(A::NoteValue(*frame)->GetLabel(), wxString::Format("%d", GetParam().expect_note));
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0], GetParam().expect_selected);
  EXPECT_TRUE(A::DeleteButton(*frame)->IsEnabled());
}

INSTANTIATE_TEST_SUITE_P(Rows, DeleteTest,
                         ::testing::Values(DeleteCase{5, 1, 4, 1, 12},   // middle
                                           DeleteCase{5, 4, 4, 3, 13},   // last
                                           DeleteCase{5, 0, 4, 0, 11},   // first
                                           DeleteCase{1, 0, 0, -1, 0}));  // the only row

// With no row selected (at start, after "New", after a load) the detail
// pane shows nothing of a row that is gone, and the buttons that act on the
// selected row are off.
TEST_F(FrameTest, PaneWithNoRowSelectedIsAsAtStartAndItsButtonsAreOff) {
  ExpectEmptyPane(*frame);
  Fill({Button(0, 1), Fader(2, 7)});
  A::TakeRows(*frame, A::Table(*frame), /*changed=*/true);
  A::SelectSlot(*frame, 1);  // the fader: the blank panel shows
  ASSERT_FALSE(A::DetectModePanel(*frame)->IsShown());
  ASSERT_TRUE(A::SetActionButton(*frame)->IsEnabled());
  wxTEST_DIALOG(Menu("New"), ExpectMessage("Unsaved changes",
                                           "The mapping table has changes that are not saved. "
                                           "Save them first?",
                                           wxID_NO));
  ExpectEmptyPane(*frame);

  // Rows taken in with none selected.
  Fill({Button(0, 1)});
  ExpectEmptyPane(*frame);
  // The buttons are off; a click that reaches them all the same changes
  // nothing.
  Click(A::DeleteButton(*frame));
  Click(A::SetActionButton(*frame));
  EXPECT_EQ(A::Table(*frame).UsedCount(), 1);

  // A file of no rows, loaded after a row was selected.
  A::SelectSlot(*frame, 0);
  const wxString path = dir.File("none.vtmidi");
  ASSERT_TRUE(::SaveMappingFile(MappingTable(), path.utf8_string()).ok);
  ASSERT_TRUE(A::LoadMappingFile(*frame, path));
  ExpectEmptyPane(*frame);
}

// The radio box shows the selected row's mode and nothing else: a click on
// another entry is undone at once, and the row, the file and the question
// about unsaved changes see nothing of it.
TEST_F(FrameTest, DetectionModeBoxOnlyShows) {
  Fill({Button(0, 1, MessageMode::ChangeNote)});
  A::SelectSlot(*frame, 0);
  wxRadioBox* radio = A::DetectModeRadio(*frame);
  ASSERT_EQ(radio->GetSelection(), static_cast<int>(MessageMode::ChangeNote));
  ASSERT_FALSE(A::IsModified(*frame));
  for (int item : {0, 1}) {
    radio->SetSelection(item);
    wxCommandEvent click(wxEVT_RADIOBOX, radio->GetId());
    click.SetEventObject(radio);
    click.SetInt(item);
    radio->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(radio->GetSelection(), static_cast<int>(MessageMode::ChangeNote)) << item;
  }
  EXPECT_EQ(A::Table(*frame)[0].mode, MessageMode::ChangeNote);
  EXPECT_FALSE(A::IsModified(*frame));
}

TEST_F(FrameTest, DeleteWithoutSelectionDoesNothing) {
  Fill({Button(0, 1), Button(0, 2)});
  Click(A::DeleteButton(*frame));
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(A::Table(*frame).UsedCount(), 2);
}

// ---- Learning through the queue -------------------------------------------------

TEST_F(FrameTest, TimerLearnsAPressAndReleaseFromTheQueue) {
  Fill({Button(0, 10), Button(0, 50)});
  Send(*frame, 0x90, 36, 127);
  // The real timer takes the message.
  EXPECT_TRUE(PumpUntil([&] { return !A::Mailbox(*frame).HasMessage(); }));
  EXPECT_EQ(A::Table(*frame).UsedCount(), 2);  // the first message only is remembered
  Send(*frame, 0x80, 36, 0);
  EXPECT_TRUE(PumpUntil([&] { return !A::Mailbox(*frame).HasMessage(); }));
  ASSERT_EQ(A::Table(*frame).UsedCount(), 3);
  // It sorts between the two rows, and its grid row goes there too.
  EXPECT_EQ(A::SelectedRow(*frame), 1);
  EXPECT_EQ(Cell(1, 1), "0/36");
  EXPECT_EQ(Cell(1, 0), "BUTTON");
  EXPECT_EQ(Cell(1, 2), "BUTTON_DBO");
  EXPECT_EQ(Cell(2, 1), "0/50");
  EXPECT_EQ(A::Table(*frame)[1].note, 36);
}

TEST_F(FrameTest, LearnedFaderAndKnownControl) {
  Send(*frame, 0xB2, 7, 10);
  Tick(*frame);
  Send(*frame, 0xB2, 7, 11);
  Tick(*frame);
  ASSERT_EQ(A::Table(*frame).UsedCount(), 1);
  EXPECT_EQ(Cell(0, 0), "FADER");
  EXPECT_EQ(Cell(0, 2), "FADER_MASTER");
  A::ApplyControl(*frame, 3, 1, MessageMode::PressNote);  // another row selected
  ASSERT_EQ(A::SelectedRow(*frame), 1);
  Send(*frame, 0xB2, 7, 12);
  Tick(*frame);
  EXPECT_EQ(A::Table(*frame).UsedCount(), 2);
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(A::SelectedRow(*frame), 0);
}

TEST_F(FrameTest, NotProcessablePairIsLoggedOnly) {
  Send(*frame, 0xE3, 5, 0);
  Tick(*frame);
  Send(*frame, 0xE3, 5, 127);
  Tick(*frame);
  EXPECT_EQ(A::Table(*frame).UsedCount(), 0);
  const std::string log = ReadAll(dir.File("events.log"));
  EXPECT_NE(log.find("ERROR NOT PROCESSABLE MIDI MESSAGE 14-3-5-127"), std::string::npos) << log;
}

// One tick learns every message that has come in, in order: four buttons
// pressed and released before the timer looked make four rows, and the
// last one is selected and shown.
TEST_F(FrameTest, OneTickLearnsEveryWaitingMessageAndSelectsTheLastControl) {
  Fill({Button(0, 10), Button(0, 50)});
  for (unsigned char note = 40; note <= 43; ++note) {
    Send(*frame, 0x90, note, 100);
    Send(*frame, 0x80, note, 0);
  }
  Send(*frame, 0xB1, 7, 10);  // a fader's first value, remembered only
  Tick(*frame);
  EXPECT_FALSE(A::Mailbox(*frame).HasMessage());
  ASSERT_EQ(A::Table(*frame).UsedCount(), 6);
  ASSERT_EQ(Rows(), 6);
  for (int row = 1; row <= 4; ++row) {
    EXPECT_EQ(Cell(row, 1), wxString::Format("0/%d", 39 + row)) << row;
    EXPECT_EQ(A::Table(*frame)[row].mode, MessageMode::PressNote);
  }
  EXPECT_EQ(A::SelectedRow(*frame), 4);
  EXPECT_EQ(A::NoteValue(*frame)->GetLabel(), "43");
  EXPECT_TRUE(A::Grid(*frame)->IsInSelection(4, 0));
  EXPECT_FALSE(A::Grid(*frame)->IsInSelection(1, 0));

  // The fader's next value pairs with the one learned in the last tick, and
  // a known control touched last is selected again.
  Send(*frame, 0xB1, 7, 11);
  Send(*frame, 0x90, 41, 100);
  Send(*frame, 0x80, 41, 0);
  Tick(*frame);
  ASSERT_EQ(A::Table(*frame).UsedCount(), 7);
  EXPECT_GE(A::Table(*frame).FindSlot(1, 7, MessageMode::Fader), 0);
  EXPECT_EQ(A::SelectedRow(*frame), A::Table(*frame).FindSlot(0, 41, MessageMode::PressNote));
  EXPECT_EQ(A::DroppedMessages(*frame), 0u);
}

// More messages than the queue holds before a tick: the oldest are kept
// and learned, the newest dropped and counted.
TEST_F(FrameTest, MessagesBeyondTheQueuesCapacityAreCounted) {
  for (uint32_t i = 0; i < MidiFifo::kCapacity + 44; ++i) {
    Send(*frame, 0x90 | (i % 16), static_cast<unsigned char>(i / 16), 64);
  }
  Tick(*frame);
  EXPECT_EQ(A::DroppedMessages(*frame), 44u);
  EXPECT_FALSE(A::Mailbox(*frame).HasMessage());
  EXPECT_EQ(A::LastMessage(*frame), (MidiMessage{9, 15, 15, 64}));
}

// A message whose note is out of range (90 C8 40) comes from a faulty wire:
// no box opens (each box closed let the next such message raise another),
// the status bar counts it, and the next tick learns on. (Any box here
// fails the test.)
TEST_F(FrameTest, AMalformedMessageOpensNoBoxAndLearningGoesOn) {
  Send(*frame, 0x90, 200, 127);
  Tick(*frame);
  EXPECT_EQ(A::StatusBar(*frame)->GetStatusText(1), "1 malformed message ignored");
  Send(*frame, 0x80, 200, 0);
  Send(*frame, 0x90, 0xC8, 0x40);
  Tick(*frame);
  EXPECT_EQ(A::StatusBar(*frame)->GetStatusText(1), "2 malformed messages ignored");
  EXPECT_EQ(A::Table(*frame).UsedCount(), 0);
  Send(*frame, 0x90, 36, 127);
  Send(*frame, 0x80, 36, 0);
  Tick(*frame);
  EXPECT_EQ(A::LastMessage(*frame), (MidiMessage{8, 0, 36, 0}));
  EXPECT_EQ(A::Table(*frame).UsedCount(), 1);
  EXPECT_FALSE(A::Mailbox(*frame).HasMessage());
}

// ---- Apply step ---------------------------------------------------------------------

struct RangeCase {
  int32_t channel, note;
  MessageMode mode;
  const char* text;
};

class RangeTest : public FrameTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeTest, OutOfRangeShowsTheErrorBoxAndChangesNothing) {
  Fill({Button(0, 1)});
  A::SelectSlot(*frame, 0);
  const RangeCase& c = GetParam();
  wxTEST_DIALOG(A::ApplyControl(*frame, c.channel, c.note, c.mode), ExpectMessage("ERROR", c.text));
  EXPECT_EQ(A::Table(*frame).UsedCount(), 1);
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(A::SelectedRow(*frame), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RangeTest,
    ::testing::Values(RangeCase{16, 0, MessageMode{0}, "Error midi channel must be between 0-15 "},
                      RangeCase{-1, 0, MessageMode{0}, "Error midi channel must be between 0-15 "},
                      RangeCase{16, 200, MessageMode{0}, "Error midi channel must be between 0-15 "},
                      RangeCase{0, 128, MessageMode{0}, "Error midi note must be between 0-127 "},
                      RangeCase{0, -5, MessageMode{0}, "Error midi note must be between 0-127 "},
                      RangeCase{0, 0, MessageMode{6}, "Error data error "}));

TEST_F(FrameTest, FullTableIgnoresANewControlButSelectsAKnownOne) {
  MappingTable table;
  for (int i = 0; i < MappingTable::kCapacity; ++i) {
    MappingSlot& s = table[i];
    s.channel = i / 128;
    s.note = i % 128;
    s.in_use = true;
  }
  A::TakeRows(*frame, table);
  ASSERT_EQ(Rows(), 500);
  A::ApplyControl(*frame, 15, 0, MessageMode::PressNote);
  EXPECT_EQ(Rows(), 500);
  EXPECT_EQ(A::SelectedRow(*frame), -1);
  A::ApplyControl(*frame, 3, 100, MessageMode::PressNote);
  EXPECT_EQ(A::SelectedRow(*frame), 3 * 128 + 100);
}

}  // namespace
