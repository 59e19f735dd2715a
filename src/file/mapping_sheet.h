// The mapping on paper: what each control does, row by row, and the
// playbacks at a glance, as a programmer would draw them by hand. Made from
// the table alone, once, and then written out as an HTML page (for a
// browser, or for the toolkit's printing), as CSV or as plain text: every
// form holds the same content in the same order. Texts are UTF-8.
#pragma once

#include "model/mapping_table.h"
#include "platform/safe_replace.h"

#include <array>
#include <string>
#include <vector>

// One row of the table.
struct SheetRow {
  std::string control;  // as the grid's Control column shows it: "Knob A1 · CC 13"
  int channel = 0;
  std::string action;
  std::string remark;  // "not bound", "doubled" or empty
};

// The playback button kinds in the order of the columns, as the headings
// name them, and the actions' names without their number.
inline constexpr int kSheetButtonKinds = 7;
extern const std::array<const char*, kSheetButtonKinds> kSheetButtonHeadings;  // "SELECT" ...
extern const std::array<const char*, kSheetButtonKinds> kSheetButtonActions;   // "BUTTON_SELECT" ...

// One playback that something drives. Each cell lists the rows (indices
// into MappingSheet::rows, ascending) bound to it; an empty cell is none.
struct SheetPlayback {
  int number = 0;  // 1 to 30
  std::vector<int> fader;
  std::array<std::vector<int>, kSheetButtonKinds> buttons;
};

// An action of no playback's, and the rows bound to it.
struct SheetGlobal {
  std::string action;
  std::vector<int> rows;
};

struct SheetHeaderLine {
  std::string label;  // "File", "Date", "Rows", "Not bound", "Doubled"
  std::string text;
};

struct MappingSheet {
  std::string file_name;
  std::vector<SheetHeaderLine> header;
  // By control: every used row, in table order.
  std::vector<SheetRow> rows;
  // By playback, ascending by number; rows never bound drive nothing.
  std::vector<SheetPlayback> playbacks;
  // Then the other actions: the master fader, the global buttons, the
  // pages and the executors in the order the action chooser offers them,
  // then any action the chooser does not offer, in the order of its first
  // row.
  std::vector<SheetGlobal> globals;
  // Whether the rows use more than one channel: a control named elsewhere
  // than in its row then says its channel ("Note 41 (ch 2)").
  bool channels_differ = false;

  // How a cell of By playback or of the global actions names a row.
  std::string RowReference(int row) const;
  // The cell of rows: their references, joined by ", ".
  std::string CellText(const std::vector<int>& rows) const;
};

// file_name: what the header calls the file (the name without its folder),
// date: the day it is made, as the header shows it ("2027-01-03").
MappingSheet BuildMappingSheet(const MappingTable& table, const std::string& file_name,
                               const std::string& date);

// The three forms.
enum class SheetHtmlFor {
  Browser,  // one valid HTML5 page with its style sheet, for screen and print
  Toolkit,  // the same content as the toolkit's HTML printing understands it
};
std::string SheetHtml(const MappingSheet& sheet, SheetHtmlFor target = SheetHtmlFor::Browser);
// Records of seven fields, CRLF after each, a field quoted where it holds
// a comma, a quote, CR or LF: Section, Playback, Button, Control, Channel,
// Action, Remark. "By control" records carry a row's Control, Channel,
// Action and Remark; "By playback" ones a playback's number, the column's
// heading ("Fader", "GO", ...) and the Control and Channel of one row bound
// to it; "Global" ones the Action, Control and Channel of one row bound to
// it.
std::string SheetCsv(const MappingSheet& sheet);
std::string SheetText(const MappingSheet& sheet);

// text with &, <, >, " and ' written as references.
std::string HtmlEscaped(const std::string& text);

// Writes content to path (UTF-8) as a save writes a mapping file: whole or
// not at all.
SafeReplace WriteSheetFile(const std::string& path, const std::string& content);
