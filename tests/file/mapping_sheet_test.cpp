// The sheet made from the table: By control holds every row in table order
// with its Control and Action texts and the "not bound" and "doubled"
// notes; By playback puts each control under its playback and button kind;
// the global actions follow in the chooser's order; hostile texts come out
// escaped in the page and quoted in the CSV; the page file is written whole.
#include "file/mapping_sheet.h"

#include "file_test_support.h"
#include "model/doubles.h"

#include <tuple>

namespace {

MappingSheet SheetOf(const MappingTable& table) { return BuildMappingSheet(table, "show.vtmidi", "2027-01-03"); }

MappingSheet SheetOfFixture(const std::string& name) {
  auto table = std::make_unique<MappingTable>();
  EXPECT_TRUE(LoadInto(FixturePath(name), *table).ok);
  return SheetOf(*table);
}

using ByControl = std::tuple<std::string, int, std::string, std::string>;

std::vector<ByControl> ByControlOf(const MappingSheet& sheet) {
  std::vector<ByControl> rows;
  for (const SheetRow& row : sheet.rows) rows.emplace_back(row.control, row.channel, row.action, row.remark);
  return rows;
}

std::string Header(const MappingSheet& sheet, const std::string& label) {
  for (const SheetHeaderLine& line : sheet.header) {
    if (line.label == label) return line.text;
  }
  return "(no " + label + ")";
}

TEST(MappingSheet, ByControlHoldsEveryRowInTableOrderWithItsNotes) {
  auto table = std::make_unique<MappingTable>();
  AddRows(*table, {Button(0, 41, MessageMode::PressNote, "BUTTON_GO 1"),
                   Button(0, 40, MessageMode::ValueNote, "BUTTON_GO 1"),
                   Button(1, 104, MessageMode::ChangeNote, "BUTTON_CLEAR"),
                   Fader(0, 13, 0, "FADER_MASTER"), Fader(0, 14, 2, "FADER_PLAYBACK_2")});
  // A row the user never bound, one a profile named.
  const int unbound = table->FindSlot(0, 14, MessageMode::Fader);
  (*table)[unbound].bound = false;
  const int named = table->FindSlot(0, 13, MessageMode::Fader);
  (*table)[named].name = "Knob A1";

  const MappingSheet sheet = SheetOf(*table);
  const std::vector<ByControl> expected = {
      {"Knob A1 \xC2\xB7 CC 13", 0, "FADER_MASTER", ""},
      {"CC 14", 0, "FADER_PLAYBACK_2", "not bound"},
      {"Note 40", 0, "BUTTON_GO 1", "doubled"},
      {"Note 41", 0, "BUTTON_GO 1", "doubled"},
      {"CC 104", 1, "BUTTON_CLEAR", ""},
  };
  EXPECT_EQ(ByControlOf(sheet), expected);
  // The same texts as the grid's Control column and its actions.
  for (int i = 0; i < table->UsedCount(); ++i) {
    EXPECT_EQ(sheet.rows[i].control, ControlText((*table)[i]));
    EXPECT_EQ(sheet.rows[i].action, (*table)[i].action);
  }

  EXPECT_EQ(Header(sheet, "File"), "show.vtmidi");
  EXPECT_EQ(Header(sheet, "Date"), "2027-01-03");
  EXPECT_EQ(Header(sheet, "Rows"), "5: 3 buttons, 2 faders, 0 encoders");
  // Two channels: a control named away from its row says its channel.
  EXPECT_EQ(Header(sheet, "Not bound"), "1: CC 14 (ch 0)");
  EXPECT_EQ(Header(sheet, "Doubled"), "BUTTON_GO 1 on Note 40 (ch 0), Note 41 (ch 0)");

  // A row never bound drives nothing: playback 2 has no line.
  ASSERT_EQ(sheet.playbacks.size(), 1u);
  EXPECT_EQ(sheet.playbacks[0].number, 1);
}

TEST(MappingSheet, ByPlaybackPutsPlaybackThreesFaderGoAndFlashOnItsLine) {
  const MappingSheet sheet = SheetOfFixture("sheet.vtmidi");
  ASSERT_EQ(sheet.playbacks.size(), 2u);
  const SheetPlayback& first = sheet.playbacks[0];
  const SheetPlayback& third = sheet.playbacks[1];
  EXPECT_EQ(first.number, 1);
  EXPECT_EQ(third.number, 3);
  EXPECT_EQ(sheet.CellText(third.fader), "CC 7");
  const std::array<std::string, kSheetButtonKinds> third_buttons = {"", "Note 41", "Note 42", "", "", "", ""};
  const std::array<std::string, kSheetButtonKinds> first_buttons = {"", "Note 45, Note 46", "", "", "", "", ""};
  for (int k = 0; k < kSheetButtonKinds; ++k) {
    EXPECT_EQ(sheet.CellText(third.buttons[k]), third_buttons[k]) << kSheetButtonHeadings[k];
    EXPECT_EQ(sheet.CellText(first.buttons[k]), first_buttons[k]) << kSheetButtonHeadings[k];
  }
  EXPECT_TRUE(first.fader.empty());

  // Then the other actions: the master fader, the global buttons in the
  // chooser's order, the executors, then what the chooser does not offer.
  std::vector<std::pair<std::string, std::string>> globals;
  for (const SheetGlobal& global : sheet.globals) globals.emplace_back(global.action, sheet.CellText(global.rows));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"FADER_MASTER", "CC 8"},       {"BUTTON_PAGEUP", "CC 20"},          {"BUTTON_GOMASTER", "Note 43"},
      {"BUTTON_CLEAR", "Note 44"},    {"BUTTON_EXECUTOR_01_02", "CC 21"}, {"A<b> & \"c\", d", "Note 47"},
  };
  EXPECT_EQ(globals, expected);

  // The text form: one line per playback, its cells under their headings.
  const std::string text = SheetText(sheet);
  EXPECT_NE(text.find("Playback  Fader  SELECT  GO                FLASH    REL  PREV  NEXT  PAUSE\n"
                      "1                        Note 45, Note 46\n"
                      "3         CC 7           Note 41           Note 42\n"),
            std::string::npos)
      << text;
}

TEST(MappingSheet, OnlyTheChoosersOwnNamesGoUnderAPlayback) {
  auto table = std::make_unique<MappingTable>();
  // Names a file may hold that the chooser does not offer.
  AddRows(*table, {Button(0, 1, MessageMode::PressNote, "button_go 3"), Button(0, 2, MessageMode::PressNote, "BUTTON_GO 03"),
                   Button(0, 3, MessageMode::PressNote, "BUTTON_GO 31"), Fader(0, 4, 8, "FADER_PLAYBACK_8"),
                   Button(0, 5, MessageMode::PressNote, "BUTTON_PAUSE 30"), Fader(0, 6, 7, "FADER_PLAYBACK_7")});
  const MappingSheet sheet = SheetOf(*table);
  ASSERT_EQ(sheet.playbacks.size(), 2u);
  EXPECT_EQ(sheet.playbacks[0].number, 7);
  EXPECT_EQ(sheet.CellText(sheet.playbacks[0].fader), "CC 6");
  EXPECT_EQ(sheet.playbacks[1].number, 30);
  EXPECT_EQ(sheet.CellText(sheet.playbacks[1].buttons[6]), "Note 5");
  std::vector<std::string> others;
  for (const SheetGlobal& global : sheet.globals) others.push_back(global.action);
  EXPECT_EQ(others, (std::vector<std::string>{"button_go 3", "BUTTON_GO 03", "BUTTON_GO 31", "FADER_PLAYBACK_8"}));
}

TEST(MappingSheet, AnEmptyTableSaysSoInEachForm) {
  const MappingSheet sheet = SheetOf(MappingTable());
  EXPECT_EQ(Header(sheet, "Rows"), "0: 0 buttons, 0 faders, 0 encoders");
  EXPECT_EQ(Header(sheet, "Not bound"), "none");
  EXPECT_EQ(Header(sheet, "Doubled"), "none");
  for (const std::string& form : {SheetText(sheet), SheetHtml(sheet), SheetHtml(sheet, SheetHtmlFor::Toolkit)}) {
    for (const char* line : {"The table holds no row.", "No row drives a playback.", "No row drives a global action."}) {
      EXPECT_NE(form.find(line), std::string::npos) << line;
    }
  }
  EXPECT_EQ(SheetCsv(sheet), "Section,Playback,Button,Control,Channel,Action,Remark\r\n");
}

TEST(MappingSheet, HostileTextsAreEscapedInThePageAndQuotedInTheCsv) {
  struct Case {
    std::string action, html, csv;
  };
  const Case cases[] = {
      {"<script>x</script>", "&lt;script&gt;x&lt;/script&gt;", "<script>x</script>"},
      {"A & B", "A &amp; B", "A & B"},
      {"say \"go\"", "say &quot;go&quot;", "\"say \"\"go\"\"\""},
      {"it's", "it&#39;s", "it's"},
      {"one, two", "one, two", "\"one, two\""},
      {"line\nbreak", "line\nbreak", "\"line\nbreak\""},
      {"&amp;", "&amp;amp;", "&amp;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    auto table = std::make_unique<MappingTable>();
    AddRows(*table, {Button(0, 9, MessageMode::PressNote, c.action)});
    const MappingSheet sheet = SheetOf(*table);
    for (SheetHtmlFor target : {SheetHtmlFor::Browser, SheetHtmlFor::Toolkit}) {
      const std::string page = SheetHtml(sheet, target);
      // In By control and among the global actions, and nowhere raw.
      const std::string cell = (target == SheetHtmlFor::Browser ? "<td>" : "<td valign=\"top\">") + c.html + "</td>";
      size_t count = 0;
      for (size_t at = page.find(cell); at != std::string::npos; at = page.find(cell, at + 1)) ++count;
      EXPECT_EQ(count, 2u) << page;
      if (c.action.find_first_of("<>\"'") != std::string::npos) {
        EXPECT_EQ(page.find(c.action), std::string::npos);
      }
    }
    const std::string csv = SheetCsv(sheet);
    EXPECT_NE(csv.find("By control,,,Note 9,0," + c.csv + ",\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("Global,,,Note 9,0," + c.csv + ",\r\n"), std::string::npos) << csv;
  }
  // The file's name too, in the title, the heading and the header.
  auto table = std::make_unique<MappingTable>();
  const std::string page = SheetHtml(BuildMappingSheet(*table, "<b>&.vtmidi", "2027-01-03"));
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_NE(page.find("<h1>&lt;b&gt;&amp;.vtmidi</h1>"), std::string::npos);
}

TEST(MappingSheet, ThePageFileIsWrittenWholeOrNotAtAll) {
  ScratchFolder folder;
  const std::string path = folder / "sheet.html";
  const std::string page = SheetHtml(SheetOfFixture("sheet.vtmidi"));
  WriteBytes(path, "old");
  const SafeReplace written = WriteSheetFile(path, page);
  EXPECT_TRUE(written.ok) << written.error;
  EXPECT_EQ(ReadAll(path), page);

  const SafeReplace failed = WriteSheetFile(folder / "gone/sheet.html", page);
  EXPECT_FALSE(failed.ok);
  EXPECT_NE(failed.error.find("No such file or directory"), std::string::npos) << failed.error;
}

}  // namespace
