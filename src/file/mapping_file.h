// Reading and writing ".vtmidi" mapping files. Used alike by the editor's
// main window and by noteloom-cli, so both read and write the same bytes.
#pragma once

#include "model/mapping_table.h"

#include <pugixml.hpp>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

// ---- Reading ---------------------------------------------------------------

// Outcome of parsing a file.
struct MappingParse {
  bool ok = false;
  std::string description;    // the parser's own words when !ok
  std::ptrdiff_t offset = 0;  // byte offset of the fault when !ok
};

// Parses path (UTF-8 file name) into doc with the default options and
// automatic encoding detection. A file that cannot be read, is not
// well-formed, or holds no element fails.
MappingParse ParseMappingFile(const wxString& path, pugi::xml_document& doc);

struct MappingReadStats {
  int buttons = 0;   // rows read per section kind
  int faders = 0;
  int encoders = 0;
  int dropped = 0;   // elements past the table's capacity
};

// Turns the BUTTONS, FADERS and ENCODERS sections of a parsed document into
// rows, filling the table's free slots in document order and dropping what
// does not fit; then puts the table in order, exactly as one SortTable
// would. The caller clears the table first.
MappingReadStats ReadMappingDocument(const pugi::xml_document& doc, MappingTable& table);

// Section readers: each reads the section's children of its element name
// (BUTTON, FADER, ENCODER) in document order and skips all others.
void ReadButtonsSection(const pugi::xml_node& section, MappingTable& table,
                        MappingReadStats& stats);
void ReadFadersSection(const pugi::xml_node& section, MappingTable& table,
                       MappingReadStats& stats);
void ReadEncodersSection(const pugi::xml_node& section, MappingTable& table,
                         MappingReadStats& stats);

// Element readers: each puts one element into the first free slot and
// returns true, or returns false (and changes nothing) when the table is
// full. The table is not sorted here.
bool ReadButtonElement(const pugi::xml_node& element, MappingTable& table);
bool ReadFaderElement(const pugi::xml_node& element, MappingTable& table);
bool ReadEncoderElement(const pugi::xml_node& element, MappingTable& table);

// Attribute helpers: exact, case-sensitive names; the first of duplicate
// attributes counts.
bool HasAttribute(const pugi::xml_node& element, const char* name);
pugi::xml_attribute FindAttribute(const pugi::xml_node& element, const char* name);
int32_t GetIntAttribute(const pugi::xml_node& element, const char* name, int32_t fallback);
bool GetBoolAttribute(const pugi::xml_node& element, const char* name, bool fallback);
wxString GetStringAttribute(const pugi::xml_node& element, const char* name);

// ---- Writing ---------------------------------------------------------------

// The whole file as a document: declaration, MIDIMAP, INFO, HARDWARE and the
// three sections with one element per row of their kind.
pugi::xml_document BuildMappingDocument(const MappingTable& table);

// Section builders: each appends one child to the root. The three row
// sections walk the table from slot 0 up to the first free slot and append
// an element for every row of their kind (an empty section still appears).
void AppendInfoSection(pugi::xml_node& root);
void AppendHardwareSection(pugi::xml_node& root);
void AppendButtonsSection(pugi::xml_node& root, const MappingTable& table);
void AppendFadersSection(pugi::xml_node& root, const MappingTable& table);
void AppendEncodersSection(pugi::xml_node& root, const MappingTable& table);

// Element builders: each appends the element of slot index to the section,
// or nothing when that slot is free or of another kind.
void AppendButtonElement(pugi::xml_node& section, const MappingTable& table, int index);
void AppendFaderElement(pugi::xml_node& section, const MappingTable& table, int index);
void AppendEncoderElement(pugi::xml_node& section, const MappingTable& table, int index);

// Prints a document as a mapping file is laid out: tab indentation, one
// element per line, LF line ends, UTF-8. The serialiser hands the text to
// the writer in pieces.
void PrintMappingDocument(const pugi::xml_document& doc, pugi::xml_writer& writer);

// The serialiser's sink for a save: gathers the pieces the serialiser hands
// it and writes them, in order and in full, to an open file descriptor
// (which it does not own) whenever 64 KiB have gathered and at Flush. A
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
wxString CompleteExtension(const wxString& path);

struct MappingSave {
  bool ok = false;
  std::string error;  // what failed, in the system's words, when !ok
};

// Writes the table to path, crash-safe: a temporary file beside the target,
// synced, given the old file's mode (and owner where allowed), and renamed
// over it only when complete; then the folder is synced. A new file gets
// 0666 less the umask. A link is written through to the file it names.
// Refused: a target that is not a regular file, and an existing file the
// user may not write. On failure the old file is untouched and no
// temporary file is left; the one failure is reported once.
MappingSave SaveMappingFile(const MappingTable& table, const wxString& path);

// The texts of the two error boxes.
inline constexpr const char* kLoadErrorCaption = "Error loading the file";
inline constexpr const char* kLoadErrorText =
    "The file is not a valid vtmidi file, or there are some problems accessing it.";
inline constexpr const char* kSaveErrorCaption = "Error writing the file";
inline constexpr const char* kSaveErrorText =
    "The filename is not a valid one, or there are some problems accessing the hard disk.";
