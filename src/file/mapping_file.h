// Reading and writing ".vtmidi" mapping files. Used alike by the editor's
// main window and by noteloom-cli, so both read and write the same bytes.
#pragma once

#include "model/mapping_table.h"

#include <pugixml.hpp>
#include <wx/string.h>

#include <cstddef>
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
// does not fit; then sorts the table once. The caller clears the table first.
MappingReadStats ReadMappingDocument(const pugi::xml_document& doc, MappingTable& table);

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

// The name "Save" writes to: path with ".vtmidi" appended unless it already
// ends so (case-sensitive).
wxString CompleteExtension(const wxString& path);

struct MappingSave {
  bool ok = false;
  std::string error;  // what failed, in the system's words, when !ok
};

// Writes the table to path, crash-safe: a temporary file beside the target,
// synced and renamed over it only when complete. On failure the old file is
// untouched and no temporary file is left. A link is written through.
MappingSave SaveMappingFile(const MappingTable& table, const wxString& path);

// The texts of the two error boxes.
inline constexpr const char* kLoadErrorCaption = "Error loading the file";
inline constexpr const char* kLoadErrorText =
    "The file is not a valid vtmidi file, or there are some problems accessing it.";
inline constexpr const char* kSaveErrorCaption = "Error writing the file";
inline constexpr const char* kSaveErrorText =
    "The filename is not a valid one, or there are some problems accessing the hard disk.";
