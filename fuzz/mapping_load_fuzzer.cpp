// libFuzzer target for the mapping file loader: any bytes as a file, parsed
// and read into a table as the editor does. Besides crashes and memory
// errors it checks what reading promises: at most 500 rows, counted per
// kind, in table order; that every text read can be written, as XML 1.0
// that other readers take; and that writing the table and reading the text
// back gives the same rows. The same bytes go to the clipboard's reader
// too, which must read them at any depth without recursion, or say why not.

#include "file/mapping_reader.h"
#include "file/mapping_writer.h"
#include "file/row_clipboard.h"
#include "file/utf8.h"
#include "model/mapping_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using RowFields = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, std::string, bool>;

std::vector<RowFields> Rows(const MappingTable& table) {
  std::vector<RowFields> rows;
  for (int i = 0; i < MappingTable::kCapacity && table[i].in_use; ++i) {
    const MappingSlot& s = table[i];
    rows.emplace_back(s.channel, s.note, static_cast<int32_t>(s.mode), static_cast<int32_t>(s.kind),
                      s.playback_number, s.action, s.up_only);
  }
  return rows;
}

// Rows with equal keys may come back from a file in another order (the
// table's sort is not stable), so a round trip compares them sorted.
std::vector<RowFields> SortedRows(const MappingTable& table) {
  std::vector<RowFields> rows = Rows(table);
  std::sort(rows.begin(), rows.end());
  return rows;
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
};

// Whether text, as the writer wrote it, holds a character XML 1.0 forbids,
// written out or as a character reference: libxml2 refuses such a file.
bool HoldsForbidden(const std::string& text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8SequenceLength(bytes + i);
    if (length == 0 || ForbiddenInXml(DecodeUtf8(bytes + i, length))) return true;
    if (bytes[i] == '&' && bytes[i + 1] == '#') {
      const bool hex = bytes[i + 2] == 'x';
      const unsigned long code = std::strtoul(text.c_str() + i + (hex ? 3 : 2), nullptr, hex ? 16 : 10);
      if (code > 0x10FFFF || ForbiddenInXml(static_cast<uint32_t>(code))) return true;
    }
    i += length;
  }
  return false;
}

// The bytes as clipboard text: rows whole or a reason, nothing else.
void CheckClipboard(const uint8_t* data, size_t size) {
  const ClipboardRows read = ReadClipboardText(std::string(reinterpret_cast<const char*>(data), size));
  if (!read.ok) {
    Check(!read.fault.reason.empty() && read.rows.empty(), "a refused paste without its reason, or with rows");
    return;
  }
  Check(!read.rows.empty(), "a paste of no row");
  auto table = std::make_unique<MappingTable>();
  std::vector<int> all;
  for (size_t i = 0; i < read.rows.size() && i < MappingTable::kCapacity; ++i) {
    const MappingSlot& row = read.rows[i];
    Check(row.channel >= 0 && row.channel <= 15 && row.note >= 0 && row.note <= 127, "a pasted row out of range");
    (*table)[static_cast<int>(i)] = row;
    all.push_back(static_cast<int>(i));
  }
  const std::string copied = RowsToClipboardText(*table, all);
  Check(!HoldsForbidden(copied), "copied rows that other readers refuse");
  const ClipboardRows again = ReadClipboardText(copied);
  Check(again.ok && again.rows.size() == all.size(), "copied rows that do not paste back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The loader takes a file name: hand it an anonymous in-memory file.
  static const int fd = ::memfd_create("vtmidi", 0);
  if (fd < 0) return 0;
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);

  CheckClipboard(data, size);

  pugi::xml_document doc;
  const MappingParse parse = ParseMappingFile(path, doc);
  if (!parse.ok) {
    Check(!parse.fault.reason.empty(), "a failure without a description");
    return 0;
  }

  auto table = std::make_unique<MappingTable>();
  const MappingReadStats stats = ReadMappingDocument(doc, *table);
  const int used = table->UsedCount();
  Check(used == stats.buttons + stats.faders + stats.encoders, "row counts");
  Check(used <= MappingTable::kCapacity, "capacity");
  for (int i = used; i < MappingTable::kCapacity; ++i) Check(!(*table)[i].in_use, "free tail");
  for (int i = 1; i < used; ++i) {
    const MappingSlot& a = (*table)[i - 1];
    const MappingSlot& b = (*table)[i];
    Check(!KeyLess(b, a), "order");
  }

  // The same rows read section by section and put in order by the table's
  // own sort: reading a document must give exactly this table.
  auto plain = std::make_unique<MappingTable>();
  MappingReadStats plain_stats;
  for (pugi::xml_node child : doc.document_element().children()) {
    if (child.type() != pugi::node_element) continue;
    const std::string name = child.name();
    if (name == "BUTTONS") ReadButtonsSection(child, *plain, plain_stats);
    if (name == "FADERS") ReadFadersSection(child, *plain, plain_stats);
    if (name == "ENCODERS") ReadEncodersSection(child, *plain, plain_stats);
  }
  plain->SortTable();
  Check(Rows(*plain) == Rows(*table), "same table as the table's own sort gives");
  Check(plain_stats.dropped == stats.dropped, "same rows dropped");

  // Written and read again, the table keeps its rows. Every text read is
  // valid Unicode, so every text can be written.
  std::string unwritable;
  const std::string written = MappingFileText(*table, &unwritable);
  Check(unwritable.empty(), "a text read that cannot be written");
  Check(!HoldsForbidden(written), "a file written that other readers refuse");
  pugi::xml_document again;
  Check(static_cast<bool>(again.load_buffer(written.data(), written.size(),
                                            pugi::parse_default, pugi::encoding_auto)),
        "written text parses");
  // The text is laid out and escaped exactly as pugixml prints it.
  pugi::xml_document as_read;
  as_read.load_buffer(written.data(), written.size(), pugi::parse_default | pugi::parse_declaration,
                      pugi::encoding_auto);
  StringWriter printed;
  as_read.print(printed, "\t", pugi::format_indent, pugi::encoding_utf8);
  Check(printed.text == written, "written text is as pugixml prints it");
  auto back = std::make_unique<MappingTable>();
  const MappingReadStats back_stats = ReadMappingDocument(again, *back);
  Check(back_stats.dropped == 0, "nothing dropped on the way back");
  Check(SortedRows(*back) == SortedRows(*table), "round trip keeps the rows");
  return 0;
}
