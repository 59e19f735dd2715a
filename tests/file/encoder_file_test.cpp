// Encoder rows in files: the format's own example (its encoder's up row
// alone) loads, is edited through the document's steps, and saves back
// byte for byte once the edits are taken back; a file's pair and a file's
// two up rows of one control keep their order and what they say.
#include "file/mapping_document.h"
#include "model/doubles.h"
#include "session/encoder_edit.h"

#include "file_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Saves the document to path, as "Save as" does.
void SaveTo(MappingDocument& document, const std::string& path) {
  const SavePlan plan = document.PlanSave(path, true);
  ASSERT_TRUE(document.Save(plan).ok) << path;
}

TEST(EncoderFile, TheFormatsExampleLoadsEditsAndSavesBackByteForByte) {
  ScratchFolder folder;
  const std::string example = ReadAll(FixturePath("example.vtmidi"));
  auto document = std::make_unique<MappingDocument>();
  ASSERT_TRUE(document->Load(FixturePath("example.vtmidi")).parse.ok);
  const MappingTable& table = document->Table();
  ASSERT_EQ(table.UsedCount(), 5);
  const int encoder = 4;
  ASSERT_EQ(table[encoder].kind, ControlKind::Encoder);
  EXPECT_TRUE(table[encoder].up_only);
  EXPECT_EQ(ControlText(table[encoder]), "CC 10 \xE2\x86\x91");
  EXPECT_EQ(PartnerOf(table, encoder), -1) << "the example's encoder acts upwards only";

  // Bound to the next master: no down row to take the opposite.
  MappingSlot changed = table[encoder];
  changed.action = "BUTTON_NEXTMASTER";
  EditStep step = SetActionStep(encoder, table[encoder], changed);
  EXPECT_FALSE(AppendOpposite(table, encoder, changed, step.rows));
  ASSERT_TRUE(document->Edit(step));
  SaveTo(*document, folder / "next.vtmidi");
  EXPECT_EQ(ReadAll(folder / "next.vtmidi"),
            Replaced(example, "action=\"BUTTON_PAGEUP\"", "action=\"BUTTON_NEXTMASTER\""));

  // Made a fader, and back to an encoder's pair: the fader row of 2/10.
  const MakeStep fader = PlanMakeFader(table, encoder);
  ASSERT_FALSE(fader.step.rows.empty());
  ASSERT_TRUE(document->Edit(fader.step));
  EXPECT_EQ(table.UsedCount(), 5);
  EXPECT_EQ(table[fader.selected].kind, ControlKind::Fader);
  const MakeStep pair = PlanMakeEncoder(table, fader.selected);
  ASSERT_TRUE(document->Edit(pair.step));
  EXPECT_EQ(table.UsedCount(), 6);
  SaveTo(*document, folder / "pair.vtmidi");
  EXPECT_EQ(ReadAll(folder / "pair.vtmidi"),
            Replaced(example,
                     "\t\t<ENCODER action=\"BUTTON_PAGEUP\" note=\"10\" octave=\"2\" up_only=\"True\" down_only=\"False\" />\n",
                     "\t\t<ENCODER action=\"BUTTON_PAGEUP\" note=\"10\" octave=\"2\" up_only=\"True\" down_only=\"False\" />\n"
                     "\t\t<ENCODER action=\"BUTTON_PAGEDOWN\" note=\"10\" octave=\"2\" up_only=\"False\" down_only=\"True\" />\n"));

  // Every edit taken back: the example as it was, byte for byte.
  while (document->Undo()) {
  }
  SaveTo(*document, folder / "back.vtmidi");
  EXPECT_EQ(ReadAll(folder / "back.vtmidi"), example);
}

// Rows of one encoder keep the order the file gives them, whichever comes
// first; two up rows of one control load as they are, and are a double.
TEST(EncoderFile, AFilesEncoderRowsKeepTheirOrderAndTwoUpRowsAreADouble) {
  ScratchFolder folder;
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<MIDIMAP>\n"
      "\t<INFO filename=\"\" filedata=\"\" />\n\t<HARDWARE device_id=\"\" manufacturer=\"\" product=\"\" />\n"
      "\t<BUTTONS />\n\t<FADERS />\n\t<ENCODERS>\n";
  const std::string tail = "\t</ENCODERS>\n</MIDIMAP>\n";
  const std::string down = "\t\t<ENCODER action=\"BUTTON_PREVHEAD\" note=\"3\" octave=\"0\" up_only=\"False\" down_only=\"True\" />\n";
  const std::string up = "\t\t<ENCODER action=\"BUTTON_NEXTHEAD\" note=\"3\" octave=\"0\" up_only=\"True\" down_only=\"False\" />\n";
  const std::string up_again = "\t\t<ENCODER action=\"BUTTON_CLEAR\" note=\"3\" octave=\"0\" up_only=\"True\" down_only=\"False\" />\n";
  struct Case {
    const char* what;
    std::string rows;
    int doubles;
  } cases[] = {
      {"down row first", down + up, 0},
      {"up row first", up + down, 0},
      {"two up rows and a down row", up + down + up_again, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = folder / "in.vtmidi";
    WriteBytes(file, head + c.rows + tail);
    auto document = std::make_unique<MappingDocument>();
    ASSERT_TRUE(document->Load(file).parse.ok);
    EXPECT_EQ(Doubles::Find(document->Table()).Count(), c.doubles);
    SaveTo(*document, folder / "out.vtmidi");
    EXPECT_EQ(ReadAll(folder / "out.vtmidi"), head + c.rows + tail);
  }
}

}  // namespace
