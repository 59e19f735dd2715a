// Reading ".vtmidi" mapping files into the table. Used alike by the editor's
// main window and by noteloom-cli, so both read files the same way.
#pragma once

#include "file/read_fault.h"
#include "model/mapping_table.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Outcome of parsing a file.
struct MappingParse {
  bool ok = false;
  // Why it failed, when !ok: the system's words for a file that could not
  // be read, the program's own for a folder or another kind of file, the
  // parser's for text that is not well-formed, and the reader's for text
  // that is not valid Unicode; with the byte of the fault in the text, but
  // for one at the text's first byte, which is shown without it.
  ReadFault fault;
};

// Parses path (UTF-8 file name) into doc with automatic encoding detection,
// ready for ReadMappingDocument. Only a regular file is read: it is opened
// first and looked at through the open file, so a folder, a FIFO or a
// device is refused and never read, and so is a file larger than
// kMaxInputBytes. A file that cannot be read, is not well-formed, or holds
// no element fails. So does a file whose rows carry, in an attribute the
// element readers take, a character XML 1.0 forbids (ForbiddenInXml), as a
// reference (&#0;, &#1;, &#xD800;, &#xFFFE;, &#x11FFFF;) or written out (a
// control byte, U+FFFF in UTF-8), or bytes that are not UTF-8 (in a file
// read as UTF-8): such text cannot be shown, or written back into a file
// that other readers take. References are decoded in the attributes the
// element readers take and left as written everywhere else.
MappingParse ParseMappingFile(const std::string& path, pugi::xml_document& doc);
// The same for text in memory, read as UTF-8 (its caller holds it to the
// size limit). With rows_anywhere (the
// clipboard's rows), rows that stand directly under the root element, and
// the sections of a MIDIMAP under it, count as read too.
MappingParse ParseMappingText(const std::string& text, pugi::xml_document& doc, bool rows_anywhere = false);

// Calls visit with every node of the clipboard's text (parsed with
// rows_anywhere) that stands in a row container, in document order: the
// row containers (MIDIMAP, BUTTONS, FADERS, ENCODERS) are walked into, at
// any depth, and not visited themselves. Walks without recursion, so a text
// nested as deep as it is long costs no stack. Stops, returning false, at
// the first visit that returns false.
bool ForEachClipboardNode(const pugi::xml_node& root,
                          const std::function<bool(const pugi::xml_node&)>& visit);

struct MappingReadStats {
  int buttons = 0;   // rows read per section kind
  int faders = 0;
  int encoders = 0;
  int dropped = 0;   // elements past the table's capacity
  // The root element's name when it is not MIDIMAP (the rows are read all
  // the same); empty for MIDIMAP.
  std::string foreign_root;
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
std::string GetStringAttribute(const pugi::xml_node& element, const char* name);
