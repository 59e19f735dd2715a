/*
 * Words the boxes, questions and log texts about loading, saving, learning and the MIDI ports.
 * Some functions set a file, port or count into a fixed sentence; others pass on the reason given
 * by the layer below. ControlRangeError also decides something: its null result is what lets a
 * control through to the table.
 */
#include "session/texts.h"

#include "file/utf8.h"
#include "session/utf8_text.h"

#include <cstdio>

#include "model/mapping_table.h"

#include <wx/filename.h>

wxString LoadErrorText(const wxString& path) { return wxString(kLoadErrorText) + "\n\n" + path; }

wxString SaveErrorText(const wxString& path) { return wxString(kSaveErrorText) + "\n\n" + path; }

wxString UnsavedText(const wxString& path) {
  if (path.empty()) return kUnsavedText;
  return wxFileName(path).GetFullName() + " has unsaved changes.\n\n" + kUnsavedText;
}

wxString RowsNotLoadedText(const MappingReadStats& stats) {
  return wxString::Format(
      "The file holds %d rows; the table keeps the first %d. Saving over this file would remove "
      "the other %d.",
      RowsInFile(stats), MappingTable::kCapacity, stats.dropped);
}

wxString FileLossText(const MappingReadStats& stats) {
  wxString text;
  if (stats.dropped > 0) text = RowsNotLoadedText(stats);
  const wxString root = Wx(ForeignRootText(stats));
  // The line break goes in only between two parts, so a foreign root alone starts without an empty
  // line.
  if (!root.empty()) text += (text.empty() ? "" : "\n") + root;
  return text;
}

wxString LoadFailureReason(const MappingParse& parse) {
  return wxString::FromUTF8(FaultAtByte(parse.fault));
}

wxString UnreadableNameReason(const std::string& name) {
  std::string shown;
  for (size_t i = 0; i < name.size();) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // Length 0 marks a byte that starts no valid sequence; an ASCII byte skips the call and counts
    // as 1.
    const size_t length = c >= 0x80 ? Utf8SequenceLength(reinterpret_cast<const unsigned char*>(name.c_str()) + i) : 1;
    // ASCII control characters and DEL fail this test too, though they are valid UTF-8: a newline
    // in the name shows as \x0A.
    if (c >= 0x20 && c != 0x7F && length > 0 && i + length <= name.size()) {
      shown.append(name, i, length);
      i += length;
      continue;
    }
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
    shown += escaped;
    // Moves on by one byte only, so that a good character right after a bad byte is still kept.
    ++i;
  }
  return "The file name is not valid UTF-8: \"" + wxString::FromUTF8(shown.data(), shown.size()) + "\".";
}

wxString SaveFailureReason(const MappingSave& save) {
  wxString reason = wxString::FromUTF8(save.error.c_str());
  if (!reason.empty()) reason = reason.Left(1).Upper() + reason.Mid(1);
  return reason + ".";
}

const char* ControlRangeError(int32_t channel, int32_t note, MessageMode mode) {
  // As unsigned, -1 turns into 4294967295, so one comparison covers both ends of the range.
  if (static_cast<uint32_t>(channel) > 15) return "Error midi channel must be between 0-15 ";
  if (static_cast<uint32_t>(note) > 127) return "Error midi note must be between 0-127 ";
  if (static_cast<uint32_t>(mode) > static_cast<uint32_t>(kLastMessageMode)) return "Error data error ";
  return nullptr;
}

wxString NotProcessableText(const MidiMessage& m) {
  return wxString::Format("NOT PROCESSABLE MIDI MESSAGE %d-%d-%d-%d", m.type, m.channel, m.note,
                          m.value);
}

wxString PortOpenErrorText(const wxString& port, const wxString& reason) {
  return wxString::Format("The midi port \"%s\" could not be opened: %s", port, reason);
}

wxString PortCloseErrorText(const wxString& port, const wxString& reason) {
  return wxString::Format("The midi port \"%s\" could not be closed: %s", port, reason);
}
