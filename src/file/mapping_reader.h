// Reading ".vtmidi" mapping files into the table. Used alike by the editor's
// main window and by noteloom-cli, so both read files the same way.
#pragma once

#include "model/mapping_table.h"

#include <pugixml.hpp>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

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

// The texts of the box shown when a file cannot be loaded.
inline constexpr const char* kLoadErrorCaption = "Error loading the file";
inline constexpr const char* kLoadErrorText =
    "The file is not a valid vtmidi file, or there are some problems accessing it.";
