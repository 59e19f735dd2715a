// Helpers shared by the mapping file tests: a scratch folder per test, whole
// file writes, files' texts made from their rows, and a compact description
// of a table row.
#pragma once

#include "file/mapping_reader.h"
#include "file/mapping_writer.h"
#include "model/mapping_table.h"

#include "../test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <algorithm>

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef NOTELOOM_FILE_FIXTURES
#error "NOTELOOM_FILE_FIXTURES must name the fixture folder"
#endif

inline std::string FixturePath(const std::string& name) {
  return std::string(NOTELOOM_FILE_FIXTURES) + "/" + name;
}


inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

inline bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// A fresh folder for one test, removed with everything in it afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/noteloom-file-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data())) path_ = name.data();
  }
  ~ScratchFolder() {
    if (path_.empty()) return;
    // Folders made read-only by a test must become writable again first.
    ::nftw(
        path_.c_str(),
        [](const char* p, const struct stat* st, int type, struct FTW*) {
          if (type == FTW_D) ::chmod(p, st->st_mode | S_IRWXU);
          return 0;
        },
        16, FTW_PHYS);
    ::nftw(
        path_.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); },
        16, FTW_DEPTH | FTW_PHYS);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Names in the folder, sorted, without "." and "..".
  std::vector<std::string> Entries() const;

 private:
  std::string path_;
};

inline std::vector<std::string> ScratchFolder::Entries() const {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(path_.c_str())) {
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A file's text around the given body: the root, and one section.
inline std::string InMap(const std::string& body) { return "<MIDIMAP>" + body + "</MIDIMAP>"; }
inline std::string InButtons(const std::string& body) { return InMap("<BUTTONS>" + body + "</BUTTONS>"); }
inline std::string InFaders(const std::string& body) { return InMap("<FADERS>" + body + "</FADERS>"); }
inline std::string InEncoders(const std::string& body) {
  return InMap("<ENCODERS>" + body + "</ENCODERS>");
}

// One row as the tests state it.
struct RowFields {
  int32_t channel;
  int32_t note;
  MessageMode mode;
  ControlKind kind;
  int32_t playback_number;
  std::string action;  // UTF-8
  bool up_only;

  bool operator==(const RowFields& o) const {
    return channel == o.channel && note == o.note && mode == o.mode && kind == o.kind &&
           playback_number == o.playback_number && action == o.action && up_only == o.up_only;
  }
};

inline std::ostream& operator<<(std::ostream& out, const RowFields& r) {
  return out << "{ch " << r.channel << ", note " << r.note << ", mode "
             << static_cast<int32_t>(r.mode) << ", kind " << static_cast<int32_t>(r.kind) << ", pb " << r.playback_number << ", \"" << r.action << "\", up "
             << r.up_only << "}";
}

inline RowFields Button(int32_t channel, int32_t note, MessageMode mode, const std::string& action) {
  return {channel, note, mode, ControlKind::Button, 0, action, false};
}
inline RowFields Fader(int32_t channel, int32_t note, int32_t playback, const std::string& action) {
  return {channel, note, MessageMode::Fader, ControlKind::Fader, playback, action, false};
}
inline RowFields Encoder(int32_t channel, int32_t note, const std::string& action, bool up) {
  return {channel, note, MessageMode::Encoder, ControlKind::Encoder, 0, action, up};
}

// The used rows of a table, in table order.
inline std::vector<RowFields> RowsOf(const MappingTable& table) {
  std::vector<RowFields> rows;
  for (int i = 0; i < MappingTable::kCapacity && table[i].in_use; ++i) {
    const MappingSlot& s = table[i];
    rows.push_back({s.channel, s.note, s.mode, s.kind, s.playback_number, s.action, s.up_only});
  }
  return rows;
}

// Puts the rows into the table's free slots in the order given, then sorts.
inline void AddRows(MappingTable& table, const std::vector<RowFields>& rows) {
  for (const RowFields& r : rows) {
    const int i = table.FirstFreeSlot();
    ASSERT_GE(i, 0);
    MappingSlot& s = table[i];
    s.channel = r.channel;
    s.note = r.note;
    s.mode = r.mode;
    s.kind = r.kind;
    s.playback_number = r.playback_number;
    s.action = r.action;
    s.up_only = r.up_only;
    s.in_use = true;
  }
  table.SortTable();
}

// Loads a file as the editor does: parse, and only on success clear the
// table and read the rows into it.
inline MappingParse LoadInto(const std::string& path, MappingTable& table,
                             MappingReadStats* stats = nullptr) {
  pugi::xml_document doc;
  const MappingParse parse = ParseMappingFile(path, doc);
  if (parse.ok) {
    table.Clear();
    const MappingReadStats read = ReadMappingDocument(doc, table);
    if (stats) *stats = read;
  }
  return parse;
}

inline std::string TextOf(const MappingTable& table) { return MappingFileText(table); }
