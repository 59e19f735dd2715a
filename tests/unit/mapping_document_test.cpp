// The document and its file: what New, Load, PlanSave and Save do to the
// table, the path, the permission to overwrite and the changes, and what a
// save must ask first. Real files in a folder of the test's own.
#include "file/mapping_document.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

class Scratch {
 public:
  Scratch() {
    char name[] = "/tmp/noteloom-document-XXXXXX";
    dir_ = ::mkdtemp(name);
  }
  ~Scratch() {
    const std::string command = "rm -rf '" + dir_ + "'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << dir_;
  }
  std::string File(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string FileWithButtons(int rows, const char* root = "MIDIMAP") {
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" << root << "><BUTTONS>";
  for (int i = 0; i < rows; ++i) {
    xml << "<BUTTON action=\"BUTTON_GO 1\" note=\"" << i % 128 << "\" octave=\"" << i / 128
        << "\" on_release=\"True\" on_press=\"False\" />";
  }
  xml << "</BUTTONS></" << root << ">\n";
  return xml.str();
}

// A learned control as a new row, the step the session makes of it.
int AddControl(MappingDocument& doc, int32_t channel, int32_t note, MessageMode mode) {
  const MappingSlot row = NewControlRow(channel, note, mode);
  const int index = doc.Table().PlaceOf(row);
  return index >= 0 && doc.Edit(AddStep(index, row)) ? index : -1;
}

TEST(MappingDocumentTest, NewIsEmptyBelongsToNoFileAndIsUnchanged) {
  MappingDocument doc;
  AddControl(doc, 0, 36, MessageMode::PressNote);
  ASSERT_TRUE(doc.NeedsAskingBeforeSettingAside());
  doc.New();
  EXPECT_EQ(doc.Table().UsedCount(), 0);
  EXPECT_TRUE(doc.Path().empty());
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(doc.NeedsAskingBeforeSettingAside());
  EXPECT_FALSE(doc.Loss().Any());
}

TEST(MappingDocumentTest, LoadTakesTheFileAndAFailedLoadChangesNothing) {
  Scratch dir;
  const std::string good = dir.File("good.vtmidi");
  Write(good, FileWithButtons(3));
  MappingDocument doc;
  const DocumentLoad load = doc.Load(good);
  ASSERT_TRUE(load.parse.ok) << load.parse.fault.reason;
  EXPECT_EQ(load.stats.buttons, 3);
  EXPECT_EQ(doc.Table().UsedCount(), 3);
  EXPECT_EQ(doc.Path(), good);
  EXPECT_TRUE(doc.MayOverwrite());
  EXPECT_FALSE(doc.IsModified());

  AddControl(doc, 5, 5, MessageMode::Fader);
  const std::string bad = dir.File("bad.vtmidi");
  Write(bad, "<MIDIMAP><BUTTONS></MIDIMAP>");
  for (const std::string& path : {bad, dir.File("missing.vtmidi"), dir.File("")}) {
    EXPECT_FALSE(doc.Load(path).parse.ok) << path;
    EXPECT_EQ(doc.Path(), good);
    EXPECT_EQ(doc.Table().UsedCount(), 4);
    EXPECT_TRUE(doc.IsModified()) << "the changes were forgotten";
  }
}

// Every edit of a row is a step of the document's history, which alone
// says whether the rows changed: the table cannot be reached for editing
// past it.
TEST(MappingDocumentTest, KnowsWhetherItsRowsChanged) {
  Scratch dir;
  const std::string path = dir.File("rows.vtmidi");
  MappingDocument doc;
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(doc.Edit(DeleteStep(0, doc.Table()[0])));  // a free slot: nothing goes
  EXPECT_FALSE(doc.IsModified());
  ASSERT_GE(AddControl(doc, 0, 60, MessageMode::PressNote), 0);
  EXPECT_TRUE(doc.IsModified());
  ASSERT_TRUE(doc.Save(doc.PlanSave(path, true)).ok);  // saved
  ASSERT_GE(AddControl(doc, 0, 61, MessageMode::Fader), 0);
  EXPECT_TRUE(doc.IsModified());
  ASSERT_TRUE(doc.Save(doc.PlanSave(path, true)).ok);
  EXPECT_TRUE(doc.Edit(DeleteStep(0, doc.Table()[0])));
  EXPECT_TRUE(doc.IsModified());
  doc.New();
  EXPECT_FALSE(doc.IsModified());

  // A row changed in place, and rows taken over as they are.
  ASSERT_GE(AddControl(doc, 0, 62, MessageMode::PressNote), 0);
  ASSERT_TRUE(doc.Save(doc.PlanSave(path, true)).ok);
  MappingSlot row = doc.Table()[0];
  row.action = "BUTTON_GO 1";
  EXPECT_FALSE(doc.Edit(SetActionStep(1, doc.Table()[0], row)));  // no row there
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(doc.Edit(SetActionStep(0, doc.Table()[0], row)));
  EXPECT_EQ(doc.Table()[0].action, "BUTTON_GO 1");
  EXPECT_TRUE(doc.IsModified());
  const MappingTable rows = doc.Table();
  doc.TakeRows(rows, false);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.Path(), path);
  doc.TakeRows(rows, true);
  EXPECT_TRUE(doc.IsModified());
}

// What the loaded file held that the table does not keep: writing the
// table back over that file must be asked about, naming the loss, by
// "Save" and by "Save as" alike; another file needs no such question.
struct LossCase {
  const char* what;
  std::string file;
  int dropped;
  const char* root;
};

class FileLossTest : public ::testing::TestWithParam<LossCase> {};

TEST_P(FileLossTest, SavingOverTheLoadedFileAsksFirst) {
  const LossCase& c = GetParam();
  Scratch dir;
  const std::string path = dir.File("show.vtmidi");
  Write(path, c.file);
  MappingDocument doc;
  ASSERT_TRUE(doc.Load(path).parse.ok);
  EXPECT_FALSE(doc.MayOverwrite());
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.Loss().stats.dropped, c.dropped);
  EXPECT_EQ(doc.Loss().stats.foreign_root, c.root);

  for (bool confirmed : {false, true}) {  // "Save", "Save as" onto it
    const SavePlan plan = doc.PlanSave(path, confirmed);
    EXPECT_EQ(plan.path, path);
    EXPECT_TRUE(plan.ask) << confirmed;
    EXPECT_TRUE(plan.loss.Any());
    EXPECT_EQ(plan.loss.stats.dropped, c.dropped);
  }
  const SavePlan elsewhere = doc.PlanSave(dir.File("other.vtmidi"), true);
  EXPECT_FALSE(elsewhere.ask);
  EXPECT_FALSE(elsewhere.loss.Any());

  // Once the table is written over it, the file holds no more than the
  // table: the next save asks nothing.
  ASSERT_TRUE(doc.Save(doc.PlanSave(path, doc.MayOverwrite())).ok);
  EXPECT_TRUE(doc.MayOverwrite());
  EXPECT_FALSE(doc.Loss().Any());
  EXPECT_FALSE(doc.PlanSave(path, doc.MayOverwrite()).ask);
  EXPECT_NE(Read(path).find("<MIDIMAP>"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileLossTest,
    ::testing::Values(LossCase{"RowsPast500", FileWithButtons(600), 100, ""},
                      LossCase{"ForeignRoot", FileWithButtons(2, "FOO"), 0, "FOO"},
                      LossCase{"Both", FileWithButtons(501, "FOO"), 1, "FOO"}),
    [](const ::testing::TestParamInfo<LossCase>& info) { return std::string(info.param.what); });

// Where a save goes and whether "File exists over write?" comes first.
struct PlanCase {
  const char* what;
  const char* name;        // the name given
  bool confirmed;          // the file dialog asked already
  const char* existing;    // a file that exists, or ""
  const char* target;      // where the save goes
  bool ask;
};

class SavePlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(SavePlanTest, TargetAndQuestion) {
  const PlanCase& c = GetParam();
  Scratch dir;
  if (*c.existing != '\0') Write(dir.File(c.existing), "old");
  MappingDocument doc;
  const SavePlan plan = doc.PlanSave(dir.File(c.name), c.confirmed);
  EXPECT_EQ(plan.path, dir.File(c.target));
  EXPECT_EQ(plan.ask, c.ask);
  EXPECT_FALSE(plan.loss.Any());
}

INSTANTIATE_TEST_SUITE_P(
    Plans, SavePlanTest,
    ::testing::Values(
        PlanCase{"NewFile", "show.vtmidi", false, "", "show.vtmidi", false},
        PlanCase{"ConfirmedExisting", "show.vtmidi", true, "show.vtmidi", "show.vtmidi", false},
        PlanCase{"UnconfirmedExisting", "show.vtmidi", false, "show.vtmidi", "show.vtmidi", true},
        // The dialog agreed to "show", not to the lengthened name.
        PlanCase{"LengthenedExisting", "show", true, "show.vtmidi", "show.vtmidi", true},
        PlanCase{"LengthenedNew", "show", true, "show", "show.vtmidi", false},
        PlanCase{"OtherCaseLengthened", "show.VTMIDI", true, "", "show.VTMIDI.vtmidi", false}),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.what); });

TEST(MappingDocumentTest, SaveCommitsThePathOnlyWhenTheFileWasWritten) {
  Scratch dir;
  MappingDocument doc;
  const std::string first = dir.File("first.vtmidi");
  AddControl(doc, 0, 36, MessageMode::PressNote);
  ASSERT_TRUE(doc.Save(doc.PlanSave(first, true)).ok);
  EXPECT_EQ(doc.Path(), first);
  EXPECT_FALSE(doc.IsModified());

  // A later save into a folder that does not exist, with ".vtmidi" to be
  // appended: it fails, and the document still belongs to the first file,
  // with its change.
  AddControl(doc, 0, 37, MessageMode::PressNote);
  const SavePlan plan = doc.PlanSave(dir.File("missing/second"), true);
  EXPECT_EQ(plan.path, dir.File("missing/second.vtmidi"));
  const MappingSave save = doc.Save(plan);
  EXPECT_FALSE(save.ok);
  EXPECT_FALSE(save.error.empty());
  EXPECT_EQ(doc.Path(), first);
  EXPECT_TRUE(doc.MayOverwrite());
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(doc.NeedsAskingBeforeSettingAside());

  // "Save" goes on to the first file without asking.
  const SavePlan again = doc.PlanSave(doc.Path(), doc.MayOverwrite());
  EXPECT_EQ(again.path, first);
  EXPECT_FALSE(again.ask);
  ASSERT_TRUE(doc.Save(again).ok);
  EXPECT_NE(Read(first).find("note=\"37\""), std::string::npos);
}

}  // namespace
