// Loading and saving a full (500-row) mapping file, each beside pugixml's
// bare load_file / save_file of the same file, so the figures read as the
// cost of what the editor adds on top of the XML library.
//
//   BM_Load       parse + read into the table + sort, as the editor loads
//   BM_BareLoad   pugixml load_file of the same file
//   BM_Save       build the text + crash-safe write (temporary file,
//                 fsync, rename, folder fsync), as the editor saves
//   BM_SaveUnsynced     the same steps without the two fsyncs: build the
//                 text, write it through CustomXmlWriter into a new file, rename
//   BM_BareSave   pugixml save_file of the same document (no fsync)
//   BM_BareSaveSynced   bare save_file followed by one fsync of the file:
//                 the cheapest save that is on the disk when it returns
//   BM_SaveBuiltDocument  the editor's crash-safe write of a file's text
//                 built beforehand: BM_Save less the building
//   BM_SaveFloor  bare save_file into a new file, one fsync of it and a
//                 rename over the target: the floor of a save that
//                 replaces the old file whole
//   BM_BuildText  building the file's text in memory, no file at all

#include "file/mapping_reader.h"
#include "file/mapping_writer.h"
#include "platform/safe_replace.h"
#include "model/mapping_table.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

namespace {

// A table of 500 rows of all three kinds, such as a large controller gives.
std::unique_ptr<MappingTable> FullTable() {
  auto table = std::make_unique<MappingTable>();
  for (int i = 0; i < MappingTable::kCapacity; ++i) {
    MappingSlot& s = (*table)[i];
    s.channel = i / 128;
    s.note = i % 128;
    switch (i % 4) {
      case 0:
      case 1:
        s.kind = ControlKind::Button;
        s.mode = i % 8 < 4 ? MessageMode::PressNote : MessageMode::ChangeNote;
        s.action = "BUTTON_GO " + std::to_string(i % 30 + 1);
        break;
      case 2:
        s.kind = ControlKind::Fader;
        s.mode = MessageMode::Fader;
        s.playback_number = i % 8;
        s.action = s.playback_number ? "FADER_PLAYBACK_" + std::to_string(s.playback_number)
                                     : std::string("FADER_MASTER");
        break;
      default:
        s.kind = ControlKind::Encoder;
        s.mode = MessageMode::Encoder;
        s.action = "BUTTON_PAGEUP";
        s.up_only = i % 8 == 3;
        break;
    }
    s.in_use = true;
  }
  table->SortTable();
  return table;
}

// A scratch folder holding the 500-row file, for the whole run.
class Files {
 public:
  Files() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/noteloom-bench-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) std::abort();
    folder_ = name.data();
    table_ = FullTable();
    if (!SaveMappingFile(*table_, Source()).ok) std::abort();
  }
  ~Files() {
    ::nftw(
        folder_.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); },
        8, FTW_DEPTH | FTW_PHYS);
  }
  std::string Source() const { return folder_ + "/full.vtmidi"; }
  std::string Target() const { return folder_ + "/saved.vtmidi"; }
  const MappingTable& table() const { return *table_; }

 private:
  std::string folder_;
  std::unique_ptr<MappingTable> table_;
};

Files& Shared() {
  static Files files;
  return files;
}

void BM_Load(benchmark::State& state) {
  const std::string path = Shared().Source();
  auto table = std::make_unique<MappingTable>();
  for (auto _ : state) {
    pugi::xml_document doc;
    const MappingParse parse = ParseMappingFile(path, doc);
    if (!parse.ok) state.SkipWithError("parse failed");
    table->Clear();
    const MappingReadStats stats = ReadMappingDocument(doc, *table);
    benchmark::DoNotOptimize(stats);
  }
}
BENCHMARK(BM_Load);

void BM_BareLoad(benchmark::State& state) {
  const std::string path = Shared().Source();
  for (auto _ : state) {
    pugi::xml_document doc;
    const pugi::xml_parse_result result =
        doc.load_file(path.c_str(), pugi::parse_default, pugi::encoding_auto);
    if (!result) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(doc);
  }
}
BENCHMARK(BM_BareLoad);

void BM_Save(benchmark::State& state) {
  const std::string path = Shared().Target();
  for (auto _ : state) {
    const MappingSave save = SaveMappingFile(Shared().table(), path);
    if (!save.ok) state.SkipWithError(save.error.c_str());
  }
}
BENCHMARK(BM_Save)->UseRealTime();

void BM_SaveUnsynced(benchmark::State& state) {
  const std::string temp = Shared().Target() + ".new";
  const std::string target = Shared().Target();
  for (auto _ : state) {
    const std::string text = MappingFileText(Shared().table());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    CustomXmlWriter writer(fd);
    writer.write(text.data(), text.size());
    if (!writer.Flush()) state.SkipWithError("write failed");
    ::close(fd);
    if (::rename(temp.c_str(), target.c_str()) != 0) state.SkipWithError("rename failed");
  }
}
BENCHMARK(BM_SaveUnsynced)->UseRealTime();

void BM_BareSave(benchmark::State& state) {
  pugi::xml_document doc;
  doc.load_file(Shared().Source().c_str());
  const std::string path = Shared().Target();
  for (auto _ : state) {
    if (!doc.save_file(path.c_str(), "\t", pugi::format_indent, pugi::encoding_utf8)) {
      state.SkipWithError("save_file failed");
    }
  }
}
BENCHMARK(BM_BareSave)->UseRealTime();

void BM_BareSaveSynced(benchmark::State& state) {
  pugi::xml_document doc;
  doc.load_file(Shared().Source().c_str());
  const std::string path = Shared().Target();
  for (auto _ : state) {
    if (!doc.save_file(path.c_str(), "\t", pugi::format_indent, pugi::encoding_utf8)) {
      state.SkipWithError("save_file failed");
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) state.SkipWithError("fsync failed");
    if (fd >= 0) ::close(fd);
  }
}
BENCHMARK(BM_BareSaveSynced)->UseRealTime();

void BM_SaveBuiltDocument(benchmark::State& state) {
  const std::string text = MappingFileText(Shared().table());
  const std::string target = Shared().Target();
  for (auto _ : state) {
    const SafeReplace replaced = ReplaceFileSafely(target, [&text](int fd) {
      CustomXmlWriter writer(fd);
      writer.write(text.data(), text.size());
      return writer.Flush() ? 0 : writer.error();
    });
    if (!replaced.ok) state.SkipWithError(replaced.error.c_str());
  }
}
BENCHMARK(BM_SaveBuiltDocument)->UseRealTime();

void BM_SaveFloor(benchmark::State& state) {
  pugi::xml_document doc;
  doc.load_file(Shared().Source().c_str());
  const std::string temp = Shared().Target() + ".new";
  const std::string target = Shared().Target();
  for (auto _ : state) {
    if (!doc.save_file(temp.c_str(), "\t", pugi::format_indent, pugi::encoding_utf8)) {
      state.SkipWithError("save_file failed");
    }
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) state.SkipWithError("fsync failed");
    if (fd >= 0) ::close(fd);
    if (::rename(temp.c_str(), target.c_str()) != 0) state.SkipWithError("rename failed");
  }
}
BENCHMARK(BM_SaveFloor)->UseRealTime();

void BM_BuildText(benchmark::State& state) {
  for (auto _ : state) {
    const std::string text = MappingFileText(Shared().table());
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_BuildText);

}  // namespace

BENCHMARK_MAIN();
