// noteloom-cli sheet: the rows of list in its order with its texts, the
// playbacks' cells, the three forms, and its usage errors.
#include "cli_test_support.h"

#include <sstream>

namespace {

TEST(Cli, SheetUsageErrorsGoToStandardErrorWithStatus2) {
  // In turn: no file, one file too many, a form that does not exist, and a form of sheet given to
  // list.
  const std::vector<std::vector<std::string>> cases = {
      {"sheet"}, {"sheet", "a", "b"}, {"sheet", "--pdf", "x.vtmidi"}, {"list", "--csv", "x.vtmidi"}};
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(args.back());
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // rfind with position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(r.err.rfind("noteloom-cli: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(kUsageLine), std::string::npos) << r.err;
  }
  EXPECT_NE(RunCli({"--help"}).out.find("sheet FILE [--text | --html | --csv]"), std::string::npos);
}

// The records of an RFC 4180 text: fields split at commas, quoted fields
// with their doubled quotes, each record ended by CRLF.
std::vector<std::vector<std::string>> CsvRecords(const std::string& text) {
  // Starting with one record of one empty field keeps back().back() valid from the first character
  // on.
  std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one: "a""b" is read as a"b. The extra step of i
      // skips the second quote, which would otherwise end the field.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        records.back().back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        records.back().back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      records.back().emplace_back();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      // Opens the next record with one empty field. A CR without its LF does not come here and
      // stays in the field as text.
      records.emplace_back(1);
      ++i;
    } else {
      records.back().back() += c;
    }
  }
  EXPECT_FALSE(quoted) << "a quoted field runs to the end";
  // After the last CRLF an empty record is left open: "a,b\r\n" gives {a, b} and {""}. That
  // leftover proves the ending was there, and it is taken off before returning.
  EXPECT_EQ(records.back(), std::vector<std::string>(1)) << "the last record lacks its CRLF";
  records.pop_back();
  return records;
}

// A list line's columns: runs of two blanks or more part them.
std::vector<std::string> Columns(const std::string& line) {
  // A single blank stays inside its column, so "BUTTON  0/41  BUTTON_GO 3  Note 41" gives four
  // columns with "BUTTON_GO 3" whole. The inner loop stops on the last blank of a run and the
  // outer step passes it.
  std::vector<std::string> columns(1);
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ' ' && i + 1 < line.size() && line[i + 1] == ' ') {
      while (i + 1 < line.size() && line[i + 1] == ' ') ++i;
      columns.emplace_back();
    } else {
      columns.back() += line[i];
    }
  }
  return columns;
}

// Two runs over the same file are compared, with the output of list as the measure for the CSV
// rows marked "By control".
TEST(Cli, SheetByControlHoldsTheRowsOfListInItsOrderWithItsTexts) {
  const std::string file = FixturePath("sheet.vtmidi");
  const CliResult list = RunCli({"list", file});
  const CliResult csv = RunCli({"sheet", file, "--csv"});
  ASSERT_EQ(list.status, 0) << list.err;
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.err, "");

  std::vector<std::vector<std::string>> lines;
  std::istringstream in(list.out);
  std::string line;
  std::getline(in, line);  // the headings
  while (std::getline(in, line)) lines.push_back(Columns(line));

  const auto records = CsvRecords(csv.out);
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records[0], (std::vector<std::string>{"Section", "Playback", "Button", "Control", "Channel", "Action",
                                                  "Remark"}));
  std::vector<std::vector<std::string>> by_control;
  for (const auto& record : records) {
    // The checks below index up to the seventh field, so a shorter record must stop the test here.
    ASSERT_EQ(record.size(), 7u);
    if (record[0] == "By control") by_control.push_back(record);
  }
  // Both lists are walked with one index, so unequal lengths must end the test before the loop.
  ASSERT_EQ(by_control.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    // Type, channel/note, action, and the Control column where list has it.
    const std::vector<std::string>& columns = lines[i];
    EXPECT_EQ(by_control[i][5], columns.size() > 2 ? columns[2] : "");
    if (columns.size() > 3) {
      EXPECT_EQ(by_control[i][3], columns[3]);
    }
    // List writes channel and note together, the sheet the channel alone: "0/41" is cut at the
    // slash to "0".
    EXPECT_EQ(by_control[i][4], columns[1].substr(0, columns[1].find('/')));
  }
  // Fixed rows, written out here, catch a mistake that list and sheet would share and the
  // comparison above could not see.
  EXPECT_EQ(by_control[4], (std::vector<std::string>{"By control", "", "", "Note 41", "0", "BUTTON_GO 3", ""}));
  EXPECT_EQ(by_control[8][6], "doubled");
  // Holds a comma and quotes, so it comes out whole only if the program quoted the field and
  // doubled the quotes in it.
  EXPECT_EQ(by_control[10][5], "A<b> & \"c\", d");

  // By playback: playback 3's fader, GO and FLASH, in the columns' order.
  std::vector<std::vector<std::string>> three;
  for (const auto& record : records) {
    if (record[0] == "By playback" && record[1] == "3") three.push_back({record[2], record[3]});
  }
  EXPECT_EQ(three, (std::vector<std::vector<std::string>>{{"Fader", "CC 7"}, {"GO", "Note 41"}, {"FLASH", "Note 42"}}));
}

TEST(Cli, SheetWritesTextByDefaultAndTheOtherFormsOnRequest) {
  const std::string file = FixturePath("sheet.vtmidi");
  const CliResult text = RunCli({"sheet", file});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out.rfind("sheet.vtmidi\n\nFile       sheet.vtmidi\n", 0), 0u) << text.out;
  // The options are tried before and after the file name, here and below; the place must make no
  // difference.
  EXPECT_EQ(RunCli({"sheet", "--text", file}).out, text.out);
  const CliResult html = RunCli({"sheet", "--html", file});
  EXPECT_EQ(html.out.rfind("<!DOCTYPE html>\n", 0), 0u);
  // The page has to stand on its own: no script, and nothing that would load or point to another
  // file.
  for (const char* banned : {"<script", "<link", "<img", "src=", "href=", "@import", "url("}) {
    EXPECT_EQ(html.out.find(banned), std::string::npos) << banned;
  }
  // The last form given counts; a file that does not load writes nothing.
  EXPECT_EQ(RunCli({"sheet", "--html", file, "--csv"}).out, RunCli({"sheet", file, "--csv"}).out);
  const CliResult missing = RunCli({"sheet", "/nonexistent/x.vtmidi"});
  // A file that cannot be loaded gives 1, while wrong arguments give 2.
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;
}

}  // namespace
