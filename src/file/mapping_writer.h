// Building ".vtmidi" mapping files from the table and saving them. Used
// alike by the editor's main window and by noteloom-cli, so both write the
// same bytes.
#pragma once

#include "model/mapping_table.h"
#include "platform/safe_replace.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

// The whole file's text: declaration, MIDIMAP, INFO, HARDWARE and the
// three sections with one element per row of their kind, in table order,
// laid out as a mapping file is: tab indentation, one element per line, LF
// line ends. Texts are written as UTF-8. A text that holds a character XML
// 1.0 forbids (a lone surrogate, a value past U+10FFFF, an embedded U+0000
// or another control but tab, line feed and carriage return, U+FFFE,
// U+FFFF) is never written, neither as other bytes nor as a reference that
// other readers refuse: its value is left empty, and failure (when given)
// says which row's text it was; it is empty when every text could be
// written.
std::string MappingFileText(const MappingTable& table, std::string* failure = nullptr);

// The sink for a save: gathers the pieces it is handed and writes them, in
// order and in full, to an open file descriptor (which it does not own)
// whenever 64 KiB have gathered and at Flush. A
// mapping file is smaller than that, so a save costs one write call. The
// first failure is kept and every later piece is ignored, so one save
// reports at most one failure.
class CustomXmlWriter : public pugi::xml_writer {
 public:
  static constexpr size_t kChunk = 64 * 1024;

  explicit CustomXmlWriter(int fd) : fd_(fd) {}
  ~CustomXmlWriter() override = default;  // does not flush: call Flush

  void write(const void* data, size_t size) override;
  // Writes what has gathered; false when this or an earlier write failed.
  bool Flush();

  bool failed() const { return error_ != 0; }
  int error() const { return error_; }          // errno of the first failure
  uint64_t written() const { return written_; }  // bytes written to the file

 private:
  int fd_;
  int error_ = 0;
  uint64_t written_ = 0;
  std::string pending_;
};

// The name "Save" writes to: path with ".vtmidi" appended unless it already
// ends so (case-sensitive).
std::string CompleteExtension(const std::string& path);

struct MappingSave {
  bool ok = false;
  std::string error;  // what failed, in the system's words, when !ok
};

// Writes the table to path, crash-safe (see ReplaceFileSafely): the old
// file stays untouched until the new one is complete, and a failure leaves
// no temporary file behind and is reported once. A table holding a text
// that cannot be written as UTF-8 is not saved at all; the failure names
// the row.
MappingSave SaveMappingFile(const MappingTable& table, const std::string& path,
                            const ReplaceOptions& options = ReplaceOptions());
