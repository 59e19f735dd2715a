// Rows on the clipboard: as text, the row lines of a ".vtmidi" file exactly
// as saving writes them, so a bank of rows goes from one file to another,
// and out to a text editor and back.
#pragma once

#include "file/read_fault.h"
#include "model/mapping_table.h"

#include <string>
#include <vector>

// The row lines of the rows at indices (used rows of table), as saving
// writes them: buttons, then faders, then encoders, each in table order,
// each line with its indentation and its LF.
std::string RowsToClipboardText(const MappingTable& table, const std::vector<int>& indices);

struct ClipboardRows {
  bool ok = false;
  // Why nothing can be pasted, when !ok: "the clipboard holds no row", or
  // what is wrong ("channel 16 is not 0 to 15") with the line at fault (3),
  // which FaultAtLine words as "line 3: channel 16 is not 0 to 15".
  ReadFault fault;
  std::vector<MappingSlot> rows;  // in the order the text holds them
};

// Reads clipboard text with the file's own reader and rules (references,
// UTF-8, the attributes a load takes). Row elements may stand alone or
// inside their sections or a whole file, nested at any depth. Refused as a
// whole: a text larger than kMaxInputBytes (unparsed), text that is
// not well-formed, that holds anything but rows, that holds no row, or a
// row whose channel is not 0 to 15 or whose note is not 0 to 127 (a load
// keeps such rows, but no row the editor makes holds one).
ClipboardRows ReadClipboardText(const std::string& text);
