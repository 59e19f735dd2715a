// Helpers of the profile tests: the profiles that QLC+'s package ships, a
// reading of a profile that is the test's own (plain pugixml, none of the
// program's reader), and the rows the import's rules give, worked out
// apart from the program's code.
#pragma once

#include "file_test_support.h"
#include "model/mapping_table.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// Where Debian's qlcplus-data puts QLC+'s profiles (scripts/setup.sh
// installs it).
inline const std::string kShippedProfiles = "/usr/share/qlcplus/inputprofiles";

inline std::string ProfileFixture(const std::string& name) {
  return FixturePath("profiles/" + name);
}

// The ".qxi" files of a folder, with their paths, sorted.
inline std::vector<std::string> QxiFiles(const std::string& folder) {
  std::vector<std::string> files;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".qxi") == 0) {
        files.push_back(folder + "/" + name);
      }
    }
    ::closedir(dir);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A profile as the test reads it: pugixml's own parse, names without
// namespaces.
struct PlainControl {
  unsigned number;
  std::string name;
  std::string type;
};
struct PlainProfile {
  bool ok = false;
  std::string manufacturer, model, type;
  std::vector<PlainControl> controls;
};

inline PlainProfile ReadPlainProfile(const std::string& path) {
  PlainProfile profile;
  pugi::xml_document doc;
  if (!doc.load_file(path.c_str())) return profile;
  const pugi::xml_node root = doc.child("InputProfile");
  if (!root) return profile;
  profile.ok = true;
  profile.manufacturer = root.child_value("Manufacturer");
  profile.model = root.child_value("Model");
  profile.type = root.child_value("Type");
  for (const pugi::xml_node channel : root.children("Channel")) {
    profile.controls.push_back(PlainControl{channel.attribute("Number").as_uint(),
                                            channel.child_value("Name"), channel.child_value("Type")});
  }
  return profile;
}

// A row's key and where it came from.
struct ExpectedRow {
  int32_t channel, note;
  MessageMode mode;
  std::string name;
  bool operator==(const ExpectedRow& o) const {
    return std::tie(channel, note, mode, name) == std::tie(o.channel, o.note, o.mode, o.name);
  }
};
inline std::ostream& operator<<(std::ostream& out, const ExpectedRow& r) {
  return out << r.channel << "/" << r.note << " " << DetectionModeName(r.mode) << " \"" << r.name << "\"";
}

struct ExpectedImport {
  std::vector<ExpectedRow> rows;
  int added = 0, already_there = 0, left_out = 0, did_not_fit = 0;
};

// The import's rules, worked out by the test: a button type makes a button
// of its message (change note on a control change, press/release on a
// note), a moving type a fader on a control change and a note-value button
// on a note; everything past note 127 and every other type is left out.
// One control keeps one row: a note with a button row, or a control change
// button with a fader row, is that row. free: the rows the table has room
// for. rows_there: keys already in the table.
inline ExpectedImport ExpectImport(const PlainProfile& profile, int32_t channel, int free,
                                   std::set<std::tuple<int32_t, int32_t, MessageMode>> rows_there = {}) {
  ExpectedImport expected;
  bool has_channels = false;
  for (const PlainControl& c : profile.controls) has_channels = has_channels || c.number >= 4096;
  for (const PlainControl& c : profile.controls) {
    const bool button = c.type == "Button" || c.type == "Next Page" || c.type == "Previous Page" ||
                        c.type == "Page Set";
    const bool moving = c.type == "Slider" || c.type == "Knob" || c.type == "Encoder";
    const unsigned message = c.number % 4096;
    if ((!button && !moving) || message >= 256) {
      ++expected.left_out;
      continue;
    }
    const int32_t ch = has_channels ? static_cast<int32_t>(c.number / 4096) : channel;
    const bool note = message >= 128;
    const int32_t number = static_cast<int32_t>(note ? message - 128 : message);
    // An encoder on a control change is an encoder's two rows.
    const bool encoder = !note && c.type == "Encoder";
    MessageMode mode = note ? (button ? MessageMode::PressNote : MessageMode::ValueNote)
                        : (button ? MessageMode::ChangeNote : encoder ? MessageMode::Encoder : MessageMode::Fader);
    if (!rows_there.count({ch, number, mode})) {
      if (note && rows_there.count({ch, number, MessageMode::PressNote})) {
        mode = MessageMode::PressNote;
      } else if (note && rows_there.count({ch, number, MessageMode::ValueNote})) {
        mode = MessageMode::ValueNote;
      } else if (mode == MessageMode::ChangeNote && rows_there.count({ch, number, MessageMode::Fader})) {
        mode = MessageMode::Fader;
      } else if (!note && rows_there.count({ch, number, MessageMode::Encoder})) {
        mode = MessageMode::Encoder;
      }
    }
    const int needed = mode == MessageMode::Encoder ? 2 : 1;
    if (rows_there.count({ch, number, mode})) {
      ++expected.already_there;
    } else if (free < needed) {
      ++expected.did_not_fit;
    } else {
      free -= needed;
      expected.added += needed;  // rows: an encoder gives two
      rows_there.insert({ch, number, mode});
      for (int row = 0; row < needed; ++row) expected.rows.push_back(ExpectedRow{ch, number, mode, c.name});
    }
  }
  return expected;
}
