// Helpers shared by the tests of every folder: whole files read, rows made,
// and the keys of a table in order.
#pragma once

#include "model/mapping_table.h"

#include <wx/string.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// A file's bytes; empty when it cannot be read.
inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
inline std::string ReadAll(const char* path) { return ReadAll(std::string(path)); }
inline std::string ReadAll(const wxString& path) { return ReadAll(path.utf8_string()); }

// Where a list holds text: its index, or -1.
inline int IndexOf(const std::vector<std::string>& list, const std::string& text) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == text) return static_cast<int>(i);
  }
  return -1;
}

// A used row: a fader for mode Fader, else a button.
inline MappingSlot Row(int32_t channel, int32_t note, MessageMode mode = MessageMode::PressNote,
                       const std::string& action = kDefaultButtonAction) {
  MappingSlot slot;
  slot.channel = channel;
  slot.note = note;
  slot.mode = mode;
  slot.kind = mode == MessageMode::Fader ? ControlKind::Fader : ControlKind::Button;
  slot.action = action;
  slot.in_use = true;
  return slot;
}

// The keys of the used rows, in table order.
inline std::vector<RowKey> Keys(const MappingTable& table) {
  std::vector<RowKey> keys;
  for (int i = 0; i < table.UsedCount(); ++i) keys.push_back(KeyOf(table[i]));
  return keys;
}

inline bool operator==(const RowKey& a, const RowKey& b) { return !KeyLess(a, b) && !KeyLess(b, a); }
inline bool operator<(const RowKey& a, const RowKey& b) { return KeyLess(a, b); }
inline void PrintTo(const RowKey& key, std::ostream* out) {
  *out << key.channel << "/" << key.note << " mode " << static_cast<int32_t>(key.mode);
}
