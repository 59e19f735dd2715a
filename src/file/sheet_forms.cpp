// The sheet written out: HTML, CSV and plain text, each walking the same
// sections in the same order: the header, By control, By playback, the
// global actions.
#include "file/mapping_sheet.h"

#include <algorithm>
#include <cstdint>

namespace {

// A cell: one text, or the references of several rows, which the page
// puts one to a line and the text joins by ", ".
using Cell = std::vector<std::string>;

// Gives one part per entry of rows, in that order, so the page and the text can join the parts
// differently. An empty list gives a cell without parts, which Joined turns into empty text; its
// column still stands.
Cell References(const MappingSheet& sheet, const std::vector<int>& rows) {
  Cell cell;
  for (int row : rows) cell.push_back(sheet.RowReference(row));
  return cell;
}

// The separator goes in only once out holds something: "A1" and "B2" with ", " give "A1, B2", and
// a single part comes back as it is. Separators are added unescaped, so the page can pass a tag.
std::string Joined(const Cell& cell, const std::string& separator) {
  std::string out;
  for (const std::string& part : cell) out += (out.empty() ? "" : separator) + part;
  return out;
}

// A section's table: headings, then rows of cells.
struct Table {
  // Also the first line of the text form, so headings count towards the column widths.
  std::vector<std::string> headings;
  // One entry per line of the table, its cells in the order of headings. No entries at all is what
  // makes the page and the text print the section's empty sentence.
  std::vector<std::vector<Cell>> cells;
};

Table ByControl(const MappingSheet& sheet) {
  Table table{{"Control", "Channel", "Action", "Remark"}, {}};
  for (const SheetRow& row : sheet.rows) {
    // Each inner brace pair makes a Cell of one part; the four follow the headings' order.
    table.cells.push_back({{row.control}, {std::to_string(row.channel)}, {row.action}, {row.remark}});
  }
  return table;
}

// The first two columns are fixed and the button columns come from kSheetButtonHeadings, so
// playback.buttons has to keep that array's order for references to stand under the right heading.
Table ByPlayback(const MappingSheet& sheet) {
  Table table{{"Playback", "Fader"}, {}};
  for (const char* heading : kSheetButtonHeadings) table.headings.push_back(heading);
  for (const SheetPlayback& playback : sheet.playbacks) {
    std::vector<Cell> line{{std::to_string(playback.number)}, References(sheet, playback.fader)};
    for (const std::vector<int>& rows : playback.buttons) line.push_back(References(sheet, rows));
    table.cells.push_back(std::move(line));
  }
  return table;
}

Table Globals(const MappingSheet& sheet) {
  Table table{{"Action", "Controls"}, {}};
  for (const SheetGlobal& global : sheet.globals) {
    // One line per action, with the references of its rows gathered in a single cell.
    table.cells.push_back({{global.action}, References(sheet, global.rows)});
  }
  return table;
}

// The sections after the header, in order, with what stands where one is
// empty.
struct Section {
  // SheetHtml picks the playbacks' layout by comparing this title, so a changed wording has to be
  // changed there too.
  const char* title;
  Table table;
  const char* empty;
};

// Shared by SheetHtml and SheetText, so a section added here appears in both; SheetCsv builds its
// records from the sheet itself and needs its own change.
std::vector<Section> Sections(const MappingSheet& sheet) {
  return {
      {"By control", ByControl(sheet), "The table holds no row."},
      {"By playback", ByPlayback(sheet), "No row drives a playback."},
      {"Global actions", Globals(sheet), "No row drives a global action."},
  };
}

// ---- HTML ---------------------------------------------------------------------

const char kStyle[] =
    "@page { size: portrait; margin: 14mm 12mm 16mm; }\n"
    ":root { color-scheme: light; }\n"
    "html, body { background: #fff; color: #000; }\n"
    "body { font: 9.5pt/1.35 \"DejaVu Sans\", \"Liberation Sans\", Arial, sans-serif; margin: 0; }\n"
    "h1 { font-size: 15pt; margin: 0 0 6pt; }\n"
    "h2 { font-size: 12pt; margin: 14pt 0 4pt; break-after: avoid; }\n"
    "table { border-collapse: collapse; width: 100%; }\n"
    "th, td { border: 0.6pt solid #777; padding: 2pt 4pt; text-align: left; vertical-align: top; }\n"
    "td { overflow-wrap: break-word; }\n"
    "th { background: #e8e8e8; }\n"
    "thead { display: table-header-group; }\n"
    "tr { break-inside: avoid; }\n"
    "table.header th { width: 18%; }\n"
    "table.playbacks { table-layout: fixed; }\n"
    "table.playbacks th:first-child { width: 11%; }\n"
    "@media screen { body { max-width: 186mm; margin: 12pt auto; padding: 0 8pt; } }\n";

// The browser's table leaves its looks to kStyle through css_class (null for no class). The other
// target's page carries no style sheet, so borders, colours and widths are written as attributes
// on its tags.
void AppendTable(std::string& out, const Table& table, const char* css_class, SheetHtmlFor target) {
  const bool browser = target == SheetHtmlFor::Browser;
  out += browser ? std::string("<table") + (css_class ? std::string(" class=\"") + css_class + "\"" : "") + ">\n"
                 : "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">\n";
  // A separate head lets the style's table-header-group repeat the headings on each printed page.
  out += browser ? "<thead><tr>" : "<tr>";
  // The null test has to come first: a std::string can't be made from a null pointer.
  const bool playbacks = css_class && std::string(css_class) == "playbacks";
  // The toolkit shares a table's width by the headings' own: the playbacks'
  // nine columns alike.
  const char* toolkit_heading = playbacks ? "<th bgcolor=\"#E8E8E8\" align=\"left\" width=\"11%\">"
                                          : "<th bgcolor=\"#E8E8E8\" align=\"left\">";
  for (const std::string& heading : table.headings) {
    out += browser ? "<th>" : toolkit_heading;
    out += HtmlEscaped(heading) + "</th>";
  }
  out += browser ? "</tr></thead>\n<tbody>\n" : "</tr>\n";
  for (const std::vector<Cell>& line : table.cells) {
    out += "<tr>";
    for (const Cell& cell : line) {
      out += browser ? "<td>" : "<td valign=\"top\">";
      // Parts are escaped before they are joined; escaping the joined text would turn the line
      // break tags into visible words.
      Cell escaped;
      for (const std::string& part : cell) escaped.push_back(HtmlEscaped(part));
      out += Joined(escaped, "<br>") + "</td>";
    }
    out += "</tr>\n";
  }
  out += browser ? "</tbody>\n</table>\n" : "</table>\n";
}

// ---- Text ---------------------------------------------------------------------

// The width of text as a terminal shows it: one column per character.
size_t Columns(const std::string& text) {
  size_t columns = 0;
  // UTF-8 continuation bytes have the top bits 10 and are skipped, so an en dash (E2 80 93) adds
  // one column, not three.
  for (unsigned char c : text) columns += (c & 0xC0) != 0x80;
  return columns;
}

// Two passes: the first finds each column's widest cell, the second pads to it. The widths hold
// for one call only, so each table is aligned by itself.
void AppendAligned(std::string& out, const std::vector<std::vector<std::string>>& lines) {
  std::vector<size_t> widths;
  for (const auto& line : lines) {
    // Lines may differ in length; a longer one adds columns that start at width 0.
    if (widths.size() < line.size()) widths.resize(line.size(), 0);
    for (size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], Columns(line[i]));
  }
  for (const auto& line : lines) {
    std::string text;
    for (size_t i = 0; i < line.size(); ++i) {
      text += line[i];
      // Two blanks part the widest cell from the next column: at width 7, a cell of 5 gets 4. The
      // subtraction can't go below zero, as the width is the maximum over these same cells. The
      // last cell gets no padding.
      if (i + 1 < line.size()) text += std::string(widths[i] - Columns(line[i]) + 2, ' ');
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out += text + "\n";
  }
}

// ---- CSV ----------------------------------------------------------------------

std::string CsvField(const std::string& text) {
  // Only a comma, a quote or a line end forces quoting; blanks and other characters go out bare.
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    // A quote inside a quoted field is doubled: say "hi" becomes "say ""hi""".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// Empty fields still get their comma, so records of seven fields keep their columns aligned.
void AppendRecord(std::string& out, const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    out += CsvField(fields[i]);
  }
  out += "\r\n";
}

}  // namespace

// Both quote characters are replaced too, so the result also fits inside an attribute value. Apply
// it once per text: a second pass would turn the ampersand of each entity into another entity.
// Bytes of UTF-8 sequences pass unchanged.
std::string HtmlEscaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c; break;
    }
  }
  return out;
}

std::string SheetHtml(const MappingSheet& sheet, SheetHtmlFor target) {
  const bool browser = target == SheetHtmlFor::Browser;
  const std::string name = HtmlEscaped(sheet.file_name);
  std::string out;
  if (browser) {
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"color-scheme\" content=\"light\">\n"
           "<meta name=\"generator\" content=\"Noteloom\">\n";
    // The three escaped bytes are an em dash in UTF-8. A hex escape takes in all hex digits that
    // follow, so the blank after it also ends it.
    out += "<title>" + name + " \xE2\x80\x94 Noteloom sheet</title>\n";
    out += std::string("<style>\n") + kStyle + "</style>\n</head>\n<body>\n";
  } else {
    out += "<html><head><title>" + name + "</title></head>\n"
           "<body bgcolor=\"#FFFFFF\" text=\"#000000\" link=\"#000000\">\n";
  }
  out += "<h1>" + name + "</h1>\n";
  // The header's labels stand in its first column, as headings of rows.
  out += browser ? "<table class=\"header\">\n<tbody>\n"
                 : "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">\n";
  for (const SheetHeaderLine& line : sheet.header) {
    out += browser ? "<tr><th scope=\"row\">" : "<tr><th bgcolor=\"#E8E8E8\" align=\"left\" width=\"18%\">";
    out += HtmlEscaped(line.label) + "</th><td>" + HtmlEscaped(line.text) + "</td></tr>\n";
  }
  out += browser ? "</tbody>\n</table>\n" : "</table>\n";

  for (const Section& section : Sections(sheet)) {
    out += std::string("<h2>") + section.title + "</h2>\n";
    if (section.table.cells.empty()) {
      out += std::string("<p>") + section.empty + "</p>\n";
      continue;
    }
    // Made a std::string so that the comparison below is by content, not by pointer.
    const std::string title = section.title;
    AppendTable(out, section.table, title == "By playback" ? "playbacks" : nullptr, target);
  }
  out += "</body>\n</html>\n";
  return out;
}

std::string SheetText(const MappingSheet& sheet) {
  std::string out = sheet.file_name + "\n\n";
  std::vector<std::vector<std::string>> header;
  for (const SheetHeaderLine& line : sheet.header) header.push_back({line.label, line.text});
  AppendAligned(out, header);
  for (const Section& section : Sections(sheet)) {
    out += std::string("\n") + section.title + "\n";
    if (section.table.cells.empty()) {
      out += std::string(section.empty) + "\n";
      continue;
    }
    // The braces make the headings the first line, to be measured and padded with the rest.
    std::vector<std::vector<std::string>> lines{section.table.headings};
    for (const std::vector<Cell>& cells : section.table.cells) {
      std::vector<std::string> line;
      // Joined before measuring, so the width covers all the references in the cell.
      for (const Cell& cell : cells) line.push_back(Joined(cell, ", "));
      lines.push_back(std::move(line));
    }
    AppendAligned(out, lines);
  }
  return out;
}

// One flat table with the same seven columns throughout. A row has its record under "By control"
// and a further one for each playback or global list that names it, so counting records doesn't
// count rows. The file name, the header lines and the sentences for empty sections are not written
// here.
std::string SheetCsv(const MappingSheet& sheet) {
  std::string out;
  AppendRecord(out, {"Section", "Playback", "Button", "Control", "Channel", "Action", "Remark"});
  for (const SheetRow& row : sheet.rows) {
    AppendRecord(out, {"By control", "", "", row.control, std::to_string(row.channel), row.action,
                       row.remark});
  }
  // index is a position in sheet.rows, as held by the playbacks' and globals' lists. The remark
  // stays blank because the row's "By control" record carries it.
  const auto row_record = [&](const std::string& section, const std::string& playback,
                              const std::string& button, int index, const std::string& action) {
    const SheetRow& row = sheet.rows[index];
    AppendRecord(out, {section, playback, button, row.control, std::to_string(row.channel), action, ""});
  };
  for (const SheetPlayback& playback : sheet.playbacks) {
    const std::string number = std::to_string(playback.number);
    for (int index : playback.fader) row_record("By playback", number, "Fader", index, "");
    // k picks both the list and its heading, so the two have to run in the same order.
    for (int k = 0; k < kSheetButtonKinds; ++k) {
      for (int index : playback.buttons[k]) row_record("By playback", number, kSheetButtonHeadings[k], index, "");
    }
  }
  for (const SheetGlobal& global : sheet.globals) {
    // The action comes from the group, while Playback and Button stay blank.
    for (int index : global.rows) row_record("Global", "", "", index, global.action);
  }
  return out;
}
