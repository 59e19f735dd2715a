// Everything the editor writes is XML 1.0 that other readers take: the
// files saved from every fixture, their rows on the clipboard, and the
// tables imported from every profile fixture, each checked by libxml2's
// xmllint. A file the editor read but another reader refuses is a file
// the console's own tools may refuse.
#include "file/row_clipboard.h"

#include "file_test_support.h"

#include <sys/wait.h>

namespace {

// Every regular file under folder whose name ends with extension.
std::vector<std::string> FilesUnder(const std::string& folder, const std::string& extension) {
  std::vector<std::string> files;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return files;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      const std::vector<std::string> inner = FilesUnder(path, extension);
      files.insert(files.end(), inner.begin(), inner.end());
    } else if (name.size() > extension.size() &&
               name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
      files.push_back(path);
    }
  }
  ::closedir(dir);
  std::sort(files.begin(), files.end());
  return files;
}

// xmllint's exit status and words for the file at path.
std::pair<int, std::string> Xmllint(const std::string& path) {
  const std::string command = "xmllint --noout '" + path + "' 2>&1";
  std::string words;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {-1, "popen failed"};
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) words += buffer;
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, words};
}

void ExpectXmllintTakes(const std::string& path) {
  const auto [status, words] = Xmllint(path);
  EXPECT_EQ(status, 0) << path << ":\n" << words;
}

TEST(XmlCheck, XmllintIsThere) {
  // Without it the checks below prove nothing (scripts/setup.sh installs
  // libxml2-utils).
  EXPECT_EQ(std::system("xmllint --version >/dev/null 2>&1"), 0);
}

TEST(XmlCheck, WhatIsSavedFromEveryFixtureAndItsClipboardTextIsXml) {
  ScratchFolder folder;
  std::vector<std::string> inputs = FilesUnder(NOTELOOM_FILE_FIXTURES, ".vtmidi");
  const std::vector<std::string> corpus = FilesUnder(FixturePath("../../../fuzz/corpus"), ".vtmidi");
  inputs.insert(inputs.end(), corpus.begin(), corpus.end());
  ASSERT_GE(inputs.size(), 20u);
  int saved = 0;
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    auto table = std::make_unique<MappingTable>();
    if (!LoadInto(input, *table).ok) continue;  // refused: nothing is written from it
    const std::string out = folder / ("saved-" + std::to_string(saved++) + ".vtmidi");
    const MappingSave save = SaveMappingFile(*table, out);
    ASSERT_TRUE(save.ok) << save.error;
    ExpectXmllintTakes(out);

    std::vector<int> all;
    for (int i = 0; i < table->UsedCount(); ++i) all.push_back(i);
    const std::string clip = folder / "clipboard.xml";
    WriteBytes(clip, "<CLIPBOARD>\n" + RowsToClipboardText(*table, all) + "</CLIPBOARD>\n");
    ExpectXmllintTakes(clip);
  }
  EXPECT_GE(saved, 3);
}

TEST(XmlCheck, WhatIsImportedFromEveryProfileFixtureIsXml) {
  ScratchFolder folder;
  int imported = 0;
  for (const std::string& profile : FilesUnder(FixturePath("profiles"), ".qxi")) {
    SCOPED_TRACE(profile);
    const std::string out = folder / ("imported-" + std::to_string(imported));
    const std::string command = std::string("'") + NOTELOOM_CLI + "' import --channel 1 '" + profile +
                                "' '" + out + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) continue;  // refused: nothing written
    ++imported;
    ExpectXmllintTakes(out + ".vtmidi");
  }
  EXPECT_GE(imported, 3);
}

// Every character XML allows, around each edge of what it forbids, goes
// out as a file xmllint takes, and reads back the same.
TEST(XmlCheck, TextsAtTheEdgesOfWhatXmlAllowsAreWrittenSo) {
  ScratchFolder folder;
  const std::vector<wxUint32> codes = {0x09, 0x0A, 0x0D, 0x20, 0x7F, 0x80, 0x9F, 0xD7FF,
                                       0xE000, 0xFDD0, 0xFFFD, 0x10000, 0x10FFFF};
  auto table = std::make_unique<MappingTable>();
  AddRows(*table, {Button(0, 1, MessageMode::PressNote, "")});
  for (const wxUint32 code : codes) (*table)[0].action.append(1, wxUniChar(code));
  const std::string out = folder / "edges.vtmidi";
  const MappingSave save = SaveMappingFile(*table, out);
  ASSERT_TRUE(save.ok) << save.error;
  ExpectXmllintTakes(out);
  auto back = std::make_unique<MappingTable>();
  ASSERT_TRUE(LoadInto(out, *back).ok);
  EXPECT_EQ(RowsOf(*back), RowsOf(*table));
}

}  // namespace
