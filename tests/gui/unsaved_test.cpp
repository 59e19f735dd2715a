// Work is never lost without a word: the question before unsaved rows go,
// and the box and the question around files that hold more rows than the
// table.
#include "gui_test_support.h"

#include "session/texts.h"

#include <wx/filefn.h>

#include <string>

namespace {

const char kUnsaved[] = "The mapping table has changes that are not saved. Save them first?";

// A question about unsaved changes, answered with id; checks its form: it
// names the document's file above the question, and warns.
ExpectMessage UnsavedQuestion(noteloomFrame* frame, int id) {
  const wxString file = wxFileName(A::CurrentFile(*frame)).GetFullName();
  const wxString text = file.empty() ? wxString(kUnsaved) : file + " has unsaved changes.\n\n" + kUnsaved;
  return ExpectMessage("Unsaved changes", text, id, [frame](wxMessageDialog* d) {
    EXPECT_EQ(d->GetParent(), frame);
    const long style = d->GetMessageDialogStyle();
    EXPECT_TRUE(style & wxYES_NO);
    EXPECT_TRUE(style & wxCANCEL);
    EXPECT_TRUE(style & wxICON_WARNING);
  });
}

// The "Rows not bound" question about the one button entered, answered
// "Save anyway": the tests below enter rows and never bind them.
ExpectUnbound SaveAnyway() { return ExpectUnbound("1 button on BUTTON_DBO", UnboundRowsDialog::kSaveAnyway); }

// A file of rows buttons, channel by channel, notes 0 to 127, all on one
// action that may be on many.
std::string ButtonsFile(int rows) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<MIDIMAP>\n\t<BUTTONS>\n";
  for (int i = 0; i < rows; ++i) {
    text += "\t\t<BUTTON action=\"BUTTON_CLEAR\" note=\"" + std::to_string(i % 128) +
            "\" octave=\"" + std::to_string(i / 128) + "\" />\n";
  }
  return text + "\t</BUTTONS>\n</MIDIMAP>\n";
}

class UnsavedTest : public FrameTest {
 protected:
  // A row entered as learning or "Simulate Key" enters it.
  void EnterRow(int32_t note = 60) { A::ApplyControl(*frame, 0, note, MessageMode::PressNote); }
  bool Alive() { return wxTopLevelWindows.Find(frame) != nullptr; }
};

TEST_F(UnsavedTest, UnchangedDocumentAsksNothing) {
  // Any dialog but the cancelled file dialog fails the test.
  Menu("New");
  wxTEST_DIALOG(Menu("Load"), ExpectFile(wxEmptyString, wxID_CANCEL));
  EXPECT_TRUE(frame->Close(false));
  Pump();
  EXPECT_FALSE(Alive());
}

// What makes the document changed, and what makes it unchanged again.
TEST_F(UnsavedTest, RowsAddedDeletedOrGivenAnotherActionAreChanges) {
  EXPECT_FALSE(A::IsModified(*frame));
  EnterRow(60);
  EXPECT_TRUE(A::IsModified(*frame));
  const wxString path = dir.File("show.vtmidi");
  wxTEST_DIALOG(Menu("Save"), SaveAnyway(), ExpectFile(path));
  EXPECT_FALSE(A::IsModified(*frame));

  // The action the row already has: no change.
  A::SelectSlot(*frame, 0);
  const auto choose = [](const wxString& action) {
    return ExpectDialog<DialogActions>([action](DialogActions* d) {
      d->InitDialog();  // what showing the dialog does first
      EXPECT_TRUE(ChooseEntry(*A::ActionList(*d), action)) << action;
      return wxID_OK;
    });
  };
  wxTEST_DIALOG(Click(A::SetActionButton(*frame)), choose("BUTTON_DBO"));
  EXPECT_FALSE(A::IsModified(*frame));
  wxTEST_DIALOG(Click(A::SetActionButton(*frame)), choose("BUTTON_GO 3"));
  EXPECT_TRUE(A::IsModified(*frame));
  Menu("Save");
  EXPECT_FALSE(A::IsModified(*frame));

  EnterRow(61);
  A::SelectSlot(*frame, 1);
  wxTEST_DIALOG(Menu("Save"), SaveAnyway());
  Click(A::DeleteButton(*frame));
  EXPECT_EQ(A::Table(*frame).UsedCount(), 1);
  EXPECT_TRUE(A::IsModified(*frame));

  // Loading sets the changes aside once answered, and leaves the document
  // unchanged.
  wxTEST_DIALOG(Menu("Load"), UnsavedQuestion(frame, wxID_NO), ExpectFile(path));
  EXPECT_EQ(A::Table(*frame).UsedCount(), 2);
  EXPECT_FALSE(A::IsModified(*frame));
}

// "No" goes on and drops the changes; "Cancel" leaves all as it was.
struct AnswerCase {
  const char* command;  // "New", "Load", "Exit", or "" for the close box
  int answer;
};

class AnswerTest : public UnsavedTest, public ::testing::WithParamInterface<AnswerCase> {
 protected:
  void Command(const AnswerCase& c) {
    if (std::string(c.command).empty()) {
      frame->Close(false);
    } else {
      Menu(c.command);
    }
  }
};

TEST_P(AnswerTest, NoGoesOnAndCancelKeepsEverything) {
  const AnswerCase c = GetParam();
  EnterRow();
  const bool load = std::string(c.command) == "Load";
  if (load && c.answer == wxID_NO) {
    wxTEST_DIALOG(Command(c), UnsavedQuestion(frame, c.answer),
                  ExpectFile(wxEmptyString, wxID_CANCEL));
  } else {
    wxTEST_DIALOG(Command(c), UnsavedQuestion(frame, c.answer));
  }
  Pump();
  const bool window_command = std::string(c.command) == "Exit" || std::string(c.command).empty();
  if (c.answer == wxID_CANCEL) {
    ASSERT_TRUE(Alive());
    EXPECT_EQ(Rows(), 1);
    EXPECT_TRUE(A::IsModified(*frame));
  } else if (window_command) {
    EXPECT_FALSE(Alive());
  } else if (!load) {
    EXPECT_EQ(Rows(), 0);
    EXPECT_FALSE(A::IsModified(*frame));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, AnswerTest,
    ::testing::Values(AnswerCase{"New", wxID_NO}, AnswerCase{"New", wxID_CANCEL},
                      AnswerCase{"Load", wxID_NO}, AnswerCase{"Load", wxID_CANCEL},
                      AnswerCase{"Exit", wxID_NO}, AnswerCase{"Exit", wxID_CANCEL},
                      AnswerCase{"", wxID_NO}, AnswerCase{"", wxID_CANCEL}));

TEST_F(UnsavedTest, CancelVetoesTheCloseRequest) {
  EnterRow();
  bool closed = true;
  wxTEST_DIALOG(closed = frame->Close(false), UnsavedQuestion(frame, wxID_CANCEL));
  EXPECT_FALSE(closed);
  EXPECT_TRUE(Alive());
}

TEST_F(UnsavedTest, CloseThatCannotBeRefusedAsksNothing) {
  EnterRow();
  frame->Close(true);  // any dialog here fails the test
  Pump();
  EXPECT_FALSE(Alive());
}

// The box names the file whose changes would go, under its caption.
TEST_F(UnsavedTest, TheQuestionNamesTheFile) {
  const wxString path = dir.File("show.vtmidi");
  wxTEST_DIALOG({ EnterRow(60); Menu("Save"); }, SaveAnyway(), ExpectFile(path));
  EnterRow(61);
  wxTEST_DIALOG(Menu("New"),
                ExpectMessage("Unsaved changes",
                              "show.vtmidi has unsaved changes.\n\nThe mapping table has changes "
                              "that are not saved. Save them first?",
                              wxID_CANCEL));
  EXPECT_EQ(Rows(), 2);
}

TEST_F(UnsavedTest, YesWithAFileSavesToItAndGoesOn) {
  const wxString path = dir.File("show.vtmidi");
  wxTEST_DIALOG({ EnterRow(60); Menu("Save"); }, SaveAnyway(), ExpectFile(path));
  EnterRow(61);
  wxTEST_DIALOG(Menu("Exit"), UnsavedQuestion(frame, wxID_YES), SaveAnyway());
  Pump();
  EXPECT_FALSE(Alive());
  MappingTable back;
  pugi::xml_document doc;
  ASSERT_TRUE(ParseMappingFile(path.utf8_string(), doc).ok);
  ReadMappingDocument(doc, back);
  EXPECT_EQ(back.UsedCount(), 2);
}

TEST_F(UnsavedTest, YesWithoutAFileSavesAsAndGoesOn) {
  EnterRow();
  const wxString path = dir.File("new.vtmidi");
  wxTEST_DIALOG(Menu("New"), UnsavedQuestion(frame, wxID_YES), SaveAnyway(), ExpectFile(path));
  EXPECT_TRUE(wxFileExists(path));
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(A::CurrentFile(*frame), "");

  // A cancelled "Save as" stops the command.
  EnterRow();
  wxTEST_DIALOG(Menu("Exit"), UnsavedQuestion(frame, wxID_YES), SaveAnyway(),
                ExpectFile(wxEmptyString, wxID_CANCEL));
  Pump();
  ASSERT_TRUE(Alive());
  EXPECT_EQ(Rows(), 1);
}

TEST_F(UnsavedTest, YesWhoseSaveFailsKeepsWindowAndTable) {
  EnterRow();
  const wxString target = dir.File("missing/show.vtmidi");
  wxTEST_DIALOG(Menu("Exit"), UnsavedQuestion(frame, wxID_YES), SaveAnyway(), ExpectFile(target),
                ExpectMessage("Error writing the file",
                              "The filename is not a valid one, or there are some problems "
                              "accessing the hard disk.\n\n" + target,
                              wxID_OK, [](wxMessageDialog* d) {
                                // The reason, in the system's words.
                                EXPECT_NE(d->GetExtendedMessage().Find("No such file or directory"),
                                          wxNOT_FOUND)
                                    << d->GetExtendedMessage();
                              }));
  Pump();
  ASSERT_TRUE(Alive());
  EXPECT_EQ(Rows(), 1);
  EXPECT_TRUE(A::IsModified(*frame));
}

// ---- Files with more rows than the table ---------------------------------------

TEST_F(UnsavedTest, LargerFileLoadsWithABoxAndIsNotOverwrittenWithoutTheQuestion) {
  const wxString path = dir.File("big.vtmidi");
  const std::string original = ButtonsFile(600);
  WriteAll(path, original);

  wxTEST_DIALOG(Menu("Load"), ExpectFile(path),
                ExpectMessage("Rows not loaded",
                              "The file holds 600 rows; the table keeps the first 500. Saving "
                              "over this file would remove the other 100.",
                              wxID_OK, [this](wxMessageDialog* d) {
                                EXPECT_EQ(d->GetParent(), frame);
                                EXPECT_TRUE(d->GetMessageDialogStyle() & wxICON_WARNING);
                                EXPECT_TRUE(d->GetMessageDialogStyle() & wxOK);
                              }));
  EXPECT_EQ(Rows(), 500);
  EXPECT_FALSE(A::IsModified(*frame));

  // The question names what would go, and "No" is its default.
  wxTEST_DIALOG(Menu("Save"),
                ExpectMessage("File already exists", "File exists over write?", wxID_NO,
                              [](wxMessageDialog* d) {
                                EXPECT_EQ(d->GetExtendedMessage(),
                                          "The file holds 600 rows; the table keeps the first "
                                          "500. Saving over this file would remove the other 100.");
                                EXPECT_TRUE(d->GetMessageDialogStyle() & wxNO_DEFAULT);
                              }));
  EXPECT_EQ(ReadAll(path), original);

  // "Save as" to another name asks nothing more.
  const wxString other = dir.File("other.vtmidi");
  wxTEST_DIALOG(Menu("Save as"), ExpectFile(other));
  EXPECT_TRUE(wxFileExists(other));
  EXPECT_EQ(ReadAll(path), original);
}

TEST_F(UnsavedTest, AgreedOverwriteOfTheLargerFileWritesTheTable) {
  const wxString path = dir.File("big.vtmidi");
  WriteAll(path, ButtonsFile(501));
  wxTEST_DIALOG(Menu("Load"), ExpectFile(path),
                ExpectMessage("Rows not loaded",
                              "The file holds 501 rows; the table keeps the first 500. Saving "
                              "over this file would remove the other 1."));
  wxTEST_DIALOG(Menu("Save"),
                ExpectMessage("File already exists", "File exists over write?", wxID_YES));
  Menu("Save");  // agreed once: any dialog here fails the test
  MappingTable back;
  pugi::xml_document doc;
  ASSERT_TRUE(ParseMappingFile(path.utf8_string(), doc).ok);
  EXPECT_EQ(ReadMappingDocument(doc, back).dropped, 0);
  EXPECT_EQ(back.UsedCount(), 500);
}

// Any root element is read, but saving over such a file would replace it
// with a MIDIMAP: the first "Save" asks, naming the root, with "No" the
// default.
TEST_F(UnsavedTest, FileWithAnotherRootIsNotOverwrittenWithoutTheQuestion) {
  const wxString path = dir.File("show.vtmidi");
  const std::string original =
      "<FOO><BUTTONS><BUTTON action=\"BUTTON_GO 1\" note=\"3\" octave=\"0\" /></BUTTONS></FOO>";
  WriteAll(path, original);
  wxTEST_DIALOG(Menu("Load"), ExpectFile(path));  // no box: the rows are all there
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(Status(), path);

  wxTEST_DIALOG(Menu("Save"),
                ExpectMessage("File already exists", "File exists over write?", wxID_NO,
                              [](wxMessageDialog* d) {
                                EXPECT_EQ(d->GetExtendedMessage(),
                                          "The file's root element is FOO, not MIDIMAP.");
                                EXPECT_TRUE(d->GetMessageDialogStyle() & wxNO_DEFAULT);
                              }));
  EXPECT_EQ(ReadAll(path), original);
  // "Save as" onto the same file asks too.
  wxTEST_DIALOG(Menu("Save as"), ExpectFile(path),
                ExpectMessage("File already exists", "File exists over write?", wxID_YES));
  EXPECT_NE(ReadAll(path).find("<MIDIMAP>"), std::string::npos);
  Menu("Save");  // agreed once: any dialog here fails the test
}

TEST_F(UnsavedTest, FileThatFitsLoadsWithoutABox) {
  const wxString path = dir.File("full.vtmidi");
  WriteAll(path, ButtonsFile(500));
  wxTEST_DIALOG(Menu("Load"), ExpectFile(path));
  EXPECT_EQ(Rows(), 500);
  Menu("Save");  // any dialog here fails the test
}

// ---- Failures say why ----------------------------------------------------------

TEST_F(UnsavedTest, FailedLoadGivesTheParsersWordsAndTheByte) {
  const wxString path = dir.File("cut.vtmidi");
  WriteAll(path, "<MIDIMAP><BUTTONS>");
  wxString reason;
  wxTEST_DIALOG(Menu("Load"), ExpectFile(path),
                ExpectMessage("Error loading the file",
                              "The file is not a valid vtmidi file, or there are some problems "
                              "accessing it.\n\n" + path,
                              wxID_OK, [&reason](wxMessageDialog* d) {
                                reason = d->GetExtendedMessage();
                              }));
  EXPECT_EQ(reason.utf8_string(), "Start-end tags mismatch at byte 17.");
}

// Text that is not valid Unicode is refused with its byte, and the
// document shown stays as it was.
TEST_F(UnsavedTest, FileWithASurrogateIsRefusedAndTheDocumentStays) {
  Fill({Button(0, 1)});
  const wxString earlier = dir.File("earlier.vtmidi");
  wxTEST_DIALOG(Menu("Save as"), ExpectFile(earlier));
  const wxString path = dir.File("bad.vtmidi");
  const std::string text = "<MIDIMAP><BUTTONS><BUTTON action=\"GO&#xD800;\" note=\"3\" "
                           "octave=\"0\" /></BUTTONS></MIDIMAP>";
  WriteAll(path, text);
  wxString reason;
  wxTEST_DIALOG(Menu("Load"), ExpectFile(path),
                ExpectMessage("Error loading the file",
                              "The file is not a valid vtmidi file, or there are some problems "
                              "accessing it.\n\n" + path,
                              wxID_OK, [&reason](wxMessageDialog* d) {
                                reason = d->GetExtendedMessage();
                              }));
  EXPECT_TRUE(reason.StartsWith("Character reference to the surrogate U+D800")) << reason;
  const int byte = static_cast<int>(text.find("&#xD800;"));
  EXPECT_TRUE(reason.EndsWith(wxString::Format(" at byte %d.", byte))) << reason;
  EXPECT_EQ(A::CurrentFile(*frame), earlier);
  EXPECT_EQ(Status(), earlier);
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(A::Table(*frame)[0].note, 1);
}

}  // namespace
