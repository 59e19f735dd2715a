// Load, Save and Save as through the menu, with their file dialogs and
// message boxes.
#include "gui_test_support.h"
#include "session/texts.h"

#include <wx/filefn.h>
#include <wx/stdpaths.h>
#include <wx/uiaction.h>

#include <sys/stat.h>

namespace {

// Each filter is a description and a pattern, so the string holds three filters and .vtmidi is the
// one at index 0. The load and save dialogs are both checked against this same string.
constexpr const char* kWildcard =
    "Vantorel Midi (*.vtmidi)|*.vtmidi|Xml File (*.xml)|*.xml|All files (*.*)|*.*";

// The sections stand in the order button, fader, encoder, but their octave values are 0, 2 and 1.
// File order therefore differs from channel order, and a load that skipped the sorting would be
// noticed.
const std::string kSample =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<MIDIMAP>\n"
    "\t<INFO filename=\"\" filedata=\"\" />\n"
    "\t<HARDWARE device_id=\"\" manufacturer=\"\" product=\"\" />\n"
    "\t<BUTTONS>\n"
    "\t\t<BUTTON action=\"BUTTON_GO 3\" note=\"36\" octave=\"0\" on_release=\"True\" "
    "on_press=\"False\" />\n"
    "\t</BUTTONS>\n"
    "\t<FADERS>\n"
    "\t\t<FADER note=\"7\" octave=\"2\" playback_number=\"2\" />\n"
    "\t</FADERS>\n"
    "\t<ENCODERS>\n"
    "\t\t<ENCODER action=\"ENC_X\" note=\"10\" octave=\"1\" up_only=\"True\" "
    "down_only=\"False\" />\n"
    "\t</ENCODERS>\n"
    "</MIDIMAP>\n";

class FileTest : public FrameTest {
 protected:
  // Loads path through the menu and the file dialog.
  void LoadThroughMenu(const wxString& path) {
    // wxTEST_DIALOG runs its first argument and answers each modal dialog from the expectations
    // that follow, in the order they are listed. A missing dialog fails the test, and so does one
    // that is not listed.
    wxTEST_DIALOG(Menu("Load"), ExpectFile(path));
  }
};

TEST_F(FileTest, LoadDialogAsksForAMappingFile) {
  wxTEST_DIALOG(Menu("Load"), ExpectFile(wxEmptyString, wxID_CANCEL, [](wxFileDialog* d) {
                  EXPECT_EQ(d->GetMessage(), "Choose a file");
                  EXPECT_EQ(d->GetWildcard(), kWildcard);
                  EXPECT_EQ(d->GetFilterIndex(), 0);
                  const long style = d->GetWindowStyle();
                  EXPECT_TRUE(style & wxFD_OPEN);
                  EXPECT_TRUE(style & wxFD_FILE_MUST_EXIST);
                  EXPECT_TRUE(style & wxFD_CHANGE_DIR);
                  // No preview: GTK's preview opened whatever was clicked,
                  // and a FIFO clicked on held the window for good.
                  EXPECT_FALSE(style & wxFD_PREVIEW);
                  // No file yet, none loaded before: the user's documents.
                  wxString documents = wxStandardPaths::Get().GetDocumentsDir();
                  if (!wxDirExists(documents)) documents = wxGetHomeDir();
                  EXPECT_EQ(d->GetDirectory(), documents);
                }));
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(A::CurrentFile(*frame), "");
}

TEST_F(FileTest, LoadingAGoodFileReplacesTheRows) {
  // Three rows are loaded over three rows, so the row count alone would prove nothing; the cell
  // checks below do. Selecting slot 2 first makes the move of the selection to row 0 visible.
  Fill({Button(5, 5), Button(6, 6), Button(7, 7)});
  A::SelectSlot(*frame, 2);
  const wxString path = dir.File("show.vtmidi");
  WriteAll(path, kSample);

  LoadThroughMenu(path);

  ASSERT_EQ(Rows(), 3);
  EXPECT_EQ(A::CurrentFile(*frame), path);
  EXPECT_EQ(Status(), path);
  // The first row is selected, the grid's cursor on it, and the pane shows
  // it: the keys act on what the cursor shows.
  EXPECT_EQ(A::SelectedRow(*frame), 0);
  // The frame's selected row, the grid's highlighted rows and the grid's cursor are separate
  // pieces of state, so each is checked for row 0.
  const wxArrayInt selected = A::Grid(*frame)->GetSelectedRows();
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0], 0);
  EXPECT_EQ(A::Grid(*frame)->GetGridCursorRow(), 0);
  EXPECT_EQ(A::NoteValue(*frame)->GetLabel(), "36");
  EXPECT_EQ(A::ActionValue(*frame)->GetLabel(), "BUTTON_GO 3");
  EXPECT_TRUE(A::OverwriteConfirmed(*frame));
  // Sorted by channel: the button (0), the encoder (1), the fader (2).
  EXPECT_EQ(Cell(0, 0), "BUTTON");
  // The first number is the file's octave attribute, held as the channel, and the second is the
  // note: octave 0 with note 36 gives 0/36.
  EXPECT_EQ(Cell(0, 1), "0/36");
  EXPECT_EQ(Cell(0, 2), "BUTTON_GO 3");
  EXPECT_EQ(Cell(1, 0), "ENCODER");
  EXPECT_EQ(Cell(1, 2), "ENC_X");
  EXPECT_EQ(Cell(2, 0), "FADER");
  // Notes below ten are padded to two digits, so octave 2 with note 7 reads 2/07.
  EXPECT_EQ(Cell(2, 1), "2/07");
  // The sample's fader has no action attribute; its text comes from playback_number, here 2.
  EXPECT_EQ(Cell(2, 2), "FADER_PLAYBACK_2");
}

TEST_F(FileTest, LoadingABadFileKeepsRowsFileAndStatus) {
  const wxString good = dir.File("good.vtmidi");
  WriteAll(good, kSample);
  LoadThroughMenu(good);
  A::SelectSlot(*frame, 1);

  for (const std::string& content : {std::string(), std::string("not xml at all"),
                                     std::string("<MIDIMAP><BUTTONS>")}) {
    const wxString bad = dir.File("bad.vtmidi");
    WriteAll(bad, content);
    wxTEST_DIALOG(Menu("Load"), ExpectFile(bad),
                  ExpectMessage("Error loading the file",
                                "The file is not a valid vtmidi file, or there are some problems "
                                "accessing it.\n\n" + bad,
                                wxID_OK, [](wxMessageDialog* d) {
                                  // Something failed: the error icon.
                                  EXPECT_TRUE(d->GetMessageDialogStyle() & wxICON_ERROR);
                                }));
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(A::Table(*frame).UsedCount(), 3);
    EXPECT_EQ(Cell(0, 2), "BUTTON_GO 3");
    EXPECT_EQ(A::CurrentFile(*frame), good);
    EXPECT_EQ(Status(), good);  // the status bar names the file "Save" writes to
    EXPECT_EQ(A::SelectedRow(*frame), 1);
  }
}

// A FIFO or a device chosen in the Load dialog is refused unread with its
// reason: opening a FIFO for reading waits for a writer, a device may read
// for ever. The rows stay.
TEST_F(FileTest, AFifoOrADeviceChosenToLoadIsRefusedAndHoldsNothingUp) {
  const wxString good = dir.File("good.vtmidi");
  WriteAll(good, kSample);
  LoadThroughMenu(good);
  const wxString fifo = dir.File("fifo.vtmidi");
  ASSERT_EQ(::mkfifo(fifo.utf8_str(), 0600), 0);
  for (const wxString& chosen : {fifo, wxString("/dev/zero")}) {
    wxString detail;
    wxTEST_DIALOG(Menu("Load"), ExpectFile(chosen),
                  ExpectMessage("Error loading the file", LoadErrorText(chosen), wxID_OK, [&detail](wxMessageDialog* box) { detail = box->GetExtendedMessage(); }));
    EXPECT_NE(detail.find("Not a regular file"), wxString::npos) << detail;
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(A::CurrentFile(*frame), good);
  }
}

TEST_F(FileTest, SaveWithNoFileAsksForAPath) {
  Fill({Button(0, 36, MessageMode::PressNote, "BUTTON_GO 1")});
  const wxString path = dir.File("first.vtmidi");
  wxTEST_DIALOG(Menu("Save"), ExpectFile(path, wxID_OK, [](wxFileDialog* d) {
                  EXPECT_EQ(d->GetMessage(), "Save file as ...");
                  EXPECT_EQ(d->GetWildcard(), kWildcard);
                  const long style = d->GetWindowStyle();
                  EXPECT_TRUE(style & wxFD_SAVE);
                  EXPECT_TRUE(style & wxFD_OVERWRITE_PROMPT);
                  EXPECT_TRUE(style & wxFD_CHANGE_DIR);
                }));
  EXPECT_EQ(A::CurrentFile(*frame), path);
  EXPECT_EQ(Status(), path);
  const std::string written = ReadAll(path);
  EXPECT_NE(written.find("action=\"BUTTON_GO 1\""), std::string::npos) << written;

  // The next Save writes to the same file without asking anything.
  MappingTable rows = A::Table(*frame);
  // This edits a copy; the frame's own table changes only when TakeRows hands the rows back.
  rows[0].action = "BUTTON_GO 2";
  A::TakeRows(*frame, rows, /*changed=*/true);
  Menu("Save");  // any dialog here fails the test
  EXPECT_NE(ReadAll(path).find("action=\"BUTTON_GO 2\""), std::string::npos);
}

TEST_F(FileTest, SaveAsCancelledChangesNothing) {
  Fill({Button(0, 1)});
  wxTEST_DIALOG(Menu("Save as"), ExpectFile(wxEmptyString, wxID_CANCEL));
  EXPECT_EQ(A::CurrentFile(*frame), "");
  wxDir folder(dir.Path());
  wxString any;
  // GetFirst returns false when no file matches the pattern, so this shows that no mapping file
  // was created in the test's folder.
  EXPECT_FALSE(folder.GetFirst(&any, "*.vtmidi"));
}

// Pairs the name given in the dialog with the name the file must really get.
struct SaveAsCase {
  const char* chosen;
  const char* written;
};

// FileTest already derives from the gtest Test class, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class SaveAsTest : public FileTest, public ::testing::WithParamInterface<SaveAsCase> {};

TEST_P(SaveAsTest, WritesTheNameWithTheExtension) {
  Fill({Fader(1, 2, "FADER_PLAYBACK_4", 4)});
  wxTEST_DIALOG(Menu("Save as"), ExpectFile(dir.File(GetParam().chosen)));
  const wxString written = dir.File(GetParam().written);
  EXPECT_EQ(A::CurrentFile(*frame), written);
  EXPECT_EQ(Status(), written);
  EXPECT_TRUE(wxFileExists(written));
  if (wxString(GetParam().chosen) != GetParam().written) {
    EXPECT_FALSE(wxFileExists(dir.File(GetParam().chosen)));
  }
  // What was written loads back into the same row.
  MappingTable back;
  pugi::xml_document doc;
  ASSERT_TRUE(ParseMappingFile(written.utf8_string(), doc).ok);
  ReadMappingDocument(doc, back);
  ASSERT_EQ(back.UsedCount(), 1);
  EXPECT_EQ(back[0].playback_number, 4);
  EXPECT_EQ(back[0].action, "FADER_PLAYBACK_4");
}

// The extension is compared with case: show.VTMIDI counts as lacking it and becomes
// show.VTMIDI.vtmidi. Another extension is kept and added to, not replaced, so map.xml becomes
// map.xml.vtmidi.
INSTANTIATE_TEST_SUITE_P(Names, SaveAsTest,
                         ::testing::Values(SaveAsCase{"show", "show.vtmidi"},
                                           SaveAsCase{"show.vtmidi", "show.vtmidi"},
                                           SaveAsCase{"show.VTMIDI", "show.VTMIDI.vtmidi"},
                                           SaveAsCase{"map.xml", "map.xml.vtmidi"}));

// "Save as" with a name lacking the extension writes to the lengthened
// name, which nobody has agreed to overwrite yet.
TEST_F(FileTest, LengthenedNameOfAnExistingFileAsksBeforeOverwriting) {
  Fill({Button(0, 1)});
  const wxString existing = dir.File("show.vtmidi");
  // The text contains no MIDIMAP tag, so the searches for that tag further down can tell a
  // rewritten file from the untouched one.
  WriteAll(existing, "precious");

  wxTEST_DIALOG(Menu("Save as"), ExpectFile(dir.File("show")),
                ExpectMessage("File already exists", "File exists over write?", wxID_NO,
                              [this](wxMessageDialog* d) {
                                EXPECT_EQ(d->GetParent(), frame);
                                EXPECT_TRUE(d->GetMessageDialogStyle() & wxYES_NO);
                                EXPECT_TRUE(d->GetMessageDialogStyle() & wxICON_QUESTION);
                                // Enter keeps the file.
                                EXPECT_TRUE(d->GetMessageDialogStyle() & wxNO_DEFAULT);
                              }));
  EXPECT_EQ(ReadAll(existing), "precious");
  // Nothing was written: the document still belongs to no file.
  EXPECT_EQ(A::CurrentFile(*frame), "");
  EXPECT_EQ(Status(), "");

  // The refused attempt left no current file, so plain Save opens the file dialog again, and the
  // earlier No does not spare the user the question.
  wxTEST_DIALOG(Menu("Save"), ExpectFile(dir.File("show")),
                ExpectMessage("File already exists", "File exists over write?", wxID_YES));
  EXPECT_NE(ReadAll(existing).find("<MIDIMAP>"), std::string::npos);
  EXPECT_EQ(A::CurrentFile(*frame), existing);

  // Agreed once: saving again asks nothing.
  Menu("Save");  // any dialog here fails the test
  EXPECT_NE(ReadAll(existing).find("<MIDIMAP>"), std::string::npos);
}

TEST_F(FileTest, FileLoadedAsXmlIsSavedBesideItWithTheExtension) {
  const wxString xml = dir.File("map.xml");
  WriteAll(xml, kSample);
  LoadThroughMenu(xml);
  EXPECT_EQ(A::CurrentFile(*frame), xml);
  Menu("Save");  // any dialog here fails the test
  // The file being worked on changes at the save, not at the load, and the XML source keeps its
  // exact bytes.
  EXPECT_EQ(A::CurrentFile(*frame), xml + ".vtmidi");
  EXPECT_EQ(Status(), xml + ".vtmidi");
  EXPECT_EQ(ReadAll(xml), kSample);
  EXPECT_TRUE(wxFileExists(xml + ".vtmidi"));
}

// A "Save as" that fails leaves the document with the file it had: the
// status bar and the next "Save" still name the earlier file.
TEST_F(FileTest, WritingIntoAMissingFolderShowsOneErrorBoxAndKeepsTheEarlierFile) {
  Fill({Button(0, 1)});
  const wxString earlier = dir.File("earlier.vtmidi");
  wxTEST_DIALOG(Menu("Save as"), ExpectFile(earlier));
  ASSERT_EQ(A::CurrentFile(*frame), earlier);

  A::ApplyControl(*frame, 0, 2, MessageMode::PressNote);
  const wxString target = dir.File("missing/show");
  // The row entered was never bound: asked first, and counted as bound
  // from then on.
  wxTEST_DIALOG(Menu("Save as"), ExpectUnbound("1 button on BUTTON_DBO", UnboundRowsDialog::kSaveAnyway),
                ExpectFile(target),
                ExpectMessage("Error writing the file",
                              "The filename is not a valid one, or there are some problems "
                              "accessing the hard disk.\n\n" + target + ".vtmidi",
                              wxID_OK, [](wxMessageDialog* d) {
                                EXPECT_TRUE(d->GetMessageDialogStyle() & wxICON_ERROR);
                              }));
  EXPECT_FALSE(wxFileExists(target + ".vtmidi"));
  EXPECT_FALSE(wxDirExists(dir.File("missing")));
  EXPECT_EQ(A::CurrentFile(*frame), earlier);
  EXPECT_EQ(Status(), earlier + " (changed)");
  EXPECT_TRUE(A::IsModified(*frame));

  Menu("Save");  // any dialog here fails the test
  EXPECT_NE(ReadAll(earlier).find("note=\"2\""), std::string::npos);
  EXPECT_FALSE(A::IsModified(*frame));
}

// The only row of a loaded file, deleted and saved: the file holds no rows.
TEST_F(FileTest, DeletingTheOnlyRowSavesAnEmptyTable) {
  const wxString path = dir.File("one.vtmidi");
  // The other sections and the button's press and release attributes are left out; the file must
  // still load as one row.
  WriteAll(path,
           "<MIDIMAP><BUTTONS><BUTTON action=\"BUTTON_CUSTOM_7\" note=\"4\" octave=\"1\" "
           "/></BUTTONS></MIDIMAP>");
  LoadThroughMenu(path);
  ASSERT_EQ(Rows(), 1);
  wxUIActionSimulator sim;
  wxGrid* grid = A::Grid(*frame);
  const wxRect cell = grid->CellToRect(0, 1);
  // The cell rectangle is relative to the grid's cell area, not the whole grid with its labels, so
  // that inner window does the conversion to screen coordinates. The offset of 5 puts the pointer
  // inside the cell instead of on its corner.
  sim.MouseMove(grid->GetGridWindow()->ClientToScreen(cell.GetPosition() + wxPoint(5, 5)));
  sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return A::SelectedRow(*frame) == 0; }));
  Click(A::DeleteButton(*frame));
  EXPECT_EQ(Rows(), 0);
  const wxString saved = dir.File("empty.vtmidi");
  wxTEST_DIALOG(Menu("Save as"), ExpectFile(saved));
  const std::string text = ReadAll(saved);
  // The trailing space matters: without it the search would also match the BUTTONS element, which
  // is expected to remain.
  EXPECT_EQ(text.find("<BUTTON "), std::string::npos) << text;
  EXPECT_NE(text.find("<BUTTONS"), std::string::npos) << text;
}

TEST_F(FileTest, LargeTableRoundTripsThroughSaveAndLoad) {
  MappingTable table;
  for (int i = 0; i < MappingTable::kCapacity; ++i) {
    MappingSlot& s = table[i];
    s.channel = i / 128;
    s.note = i % 128;
    s.mode = static_cast<MessageMode>(i % 3);
    s.action = "BUTTON_GO " + std::to_string(i % 30 + 1);
    s.in_use = true;
  }
  table.SortTable();
  A::TakeRows(*frame, table);
  const MappingTable before = table;
  const wxString path = dir.File("big.vtmidi");
  // Each of the 30 actions is on 16 or 17 controls.
  wxTEST_DIALOG(Menu("Save as"),
                ExpectUnbound("BUTTON_GO 1 on 17 controls", UnboundRowsDialog::kSaveAnyway, "Doubled actions"),
                ExpectFile(path));
  Menu("New");
  ASSERT_EQ(Rows(), 0);
  LoadThroughMenu(path);
  ASSERT_EQ(Rows(), 500);
  for (int i = 0; i < MappingTable::kCapacity; ++i) {
    EXPECT_EQ(A::Table(*frame)[i].note, before[i].note);
    EXPECT_EQ(A::Table(*frame)[i].mode, before[i].mode);
    EXPECT_EQ(A::Table(*frame)[i].action, before[i].action);
    EXPECT_EQ(Cell(i, 2), before[i].action);
  }
}

}  // namespace
