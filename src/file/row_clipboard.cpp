#include "file/row_clipboard.h"

#include "file/input_limit.h"
#include "file/mapping_reader.h"
#include "file/mapping_writer.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

bool Named(const pugi::xml_node& node, const char* name) { return std::strcmp(node.name(), name) == 0; }

// The 1-based line of the user's text at offset of the wrapped text.
int LineAt(const std::string& wrapped, std::ptrdiff_t offset, size_t prefix) {
  const auto end = wrapped.begin() + std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(wrapped.size()));
  const auto start = wrapped.begin() + static_cast<std::ptrdiff_t>(std::min(prefix, wrapped.size()));
  return 1 + static_cast<int>(std::count(start, std::max(start, end), '\n'));
}

ReadFault AtLine(int line, std::string what) {
  ReadFault fault;
  fault.reason = std::move(what);
  fault.line = line;
  return fault;
}

}  // namespace

std::string RowsToClipboardText(const MappingTable& table, const std::vector<int>& indices) {
  MappingTable rows;
  int used = 0;
  for (int index : indices) {
    if (!table.IsRow(index)) continue;
    rows[used++] = table[index];
  }
  const std::string whole = MappingFileText(rows);
  // Only the row elements' lines: those inside a section.
  std::string text;
  size_t at = 0;
  while (at < whole.size()) {
    size_t end = whole.find('\n', at);
    end = end == std::string::npos ? whole.size() : end + 1;
    const std::string line = whole.substr(at, end - at);
    if (line.rfind("\t\t<", 0) == 0) text += line;
    at = end;
  }
  return text;
}

ClipboardRows ReadClipboardText(const std::string& text) {
  ClipboardRows out;
  // Refused before it is parsed, or even copied.
  if (text.size() > kMaxInputBytes) {
    out.fault.reason = "the clipboard's text is " + LargerThanLimitText(text.size());
    return out;
  }
  static const char kOpen[] = "<CLIPBOARD>";
  const std::string wrapped = kOpen + text + "</CLIPBOARD>";
  const size_t prefix = sizeof kOpen - 1;
  pugi::xml_document doc;
  const MappingParse parse = ParseMappingText(wrapped, doc, /*rows_anywhere=*/true);
  if (!parse.ok) {
    out.fault = AtLine(LineAt(wrapped, parse.fault.offset, prefix), parse.fault.reason);
    return out;
  }
  MappingTable one;
  const auto line_of = [&](const pugi::xml_node& node) { return LineAt(wrapped, node.offset_debug(), prefix); };
  // The row elements, alone, in their sections or in a whole file; false
  // at the first thing that is none of these.
  const auto take = [&](const pugi::xml_node& node) -> bool {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
      const std::string value = node.value();
      const size_t words = value.find_first_not_of(" \t\r\n");
      if (words != std::string::npos) {
        const auto blank_lines = std::count(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(words), '\n');
        out.fault = AtLine(line_of(node) + static_cast<int>(blank_lines), "text that is not a row");
        return false;
      }
      return true;
    }
    if (node.type() != pugi::node_element) return true;  // comments, declarations
    if (Named(node, "INFO") || Named(node, "HARDWARE")) return true;
    const bool button = Named(node, "BUTTON");
    const bool fader = Named(node, "FADER");
    if (!button && !fader && !Named(node, "ENCODER")) {
      out.fault = AtLine(line_of(node), std::string("<") + node.name() + "> is not a row");
      return false;
    }
    // Each row is read into the first slot, which alone is emptied for
    // it: emptying all 500 for each row cost more than the rest of a
    // paste of 500 rows.
    ResetSlot(one[0]);
    if (button) {
      ReadButtonElement(node, one);
    } else if (fader) {
      ReadFaderElement(node, one);
    } else {
      ReadEncoderElement(node, one);
    }
    const MappingSlot& row = one[0];
    if (row.channel < 0 || row.channel > 15) {
      out.fault = AtLine(line_of(node), "channel " + std::to_string(row.channel) + " is not 0 to 15");
      return false;
    }
    if (row.note < 0 || row.note > 127) {
      out.fault = AtLine(line_of(node), "note " + std::to_string(row.note) + " is not 0 to 127");
      return false;
    }
    out.rows.push_back(row);
    return true;
  };
  if (!ForEachClipboardNode(doc.document_element(), take)) {
    out.rows.clear();
    return out;
  }
  if (out.rows.empty()) {
    out.fault.reason = "the clipboard holds no row";
    return out;
  }
  out.ok = true;
  return out;
}
