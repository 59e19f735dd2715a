// The main window's grid over the mapping table: grid row i shows slot i,
// with the kind's text, background and text colour. The grid reads the
// table itself, through MappingGridTable; nothing copies cells into it.
#pragma once

#include "model/doubles.h"
#include "model/mapping_table.h"
#include "session/slot_view.h"

#include <wx/grid.h>

#include <array>
#include <vector>

// The grid's view of the table: one grid row per used slot, four columns,
// and the row colours through a cell-attribute provider that hands out one
// shared attribute per kind of row (and per kind for the action of a row
// never bound, in font's italic, and for a doubled row, DoubledKindStyle).
//
// The grid keeps its own count of rows and learns of a change only from a
// table message (the functions below send them). Until then a row may be
// asked for that the table no longer holds: it reads as empty.
class MappingGridTable : public wxGridTableBase {
 public:
  MappingGridTable(const MappingTable& table, const wxFont& font);

  int GetNumberRows() override;
  int GetNumberCols() override;
  bool IsEmptyCell(int row, int col) override;
  wxString GetValue(int row, int col) override;
  void SetValue(int row, int col, const wxString& value) override;  // cells are not edited
  wxString GetColLabelValue(int col) override;

  // The width of each column's contents, as SizeToContents measured them
  // last (0 before then).
  int ContentWidth(int col) const;
  void SetContentWidth(int col, int width);

  const MappingTable& Table() const { return table_; }
  // The table's doubled actions and controls, as the rows are marked; found
  // again whenever the grid is told of a change (the functions below).
  const Doubles& Doubled() const { return doubles_; }
  void RecountDoubles();

 private:
  const MappingTable& table_;
  Doubles doubles_;
  std::array<int, kGridColumns> content_widths_{};
};

// Puts a MappingGridTable over table into grid, which selects whole rows.
// The grid's column widths, label sizes and alignments, which replacing its
// table resets, stay as they were.
void ShowMappingTable(wxGrid& grid, const MappingTable& table);

// Tell the grid that the table changed. Only these change its rows: a grid
// over a table of its own asserts on InsertRows, DeleteRows and AppendRows.
// They do not move the grid's cursor (but the first row inserted into an
// empty grid gets it, and the grid reports that as a cell selection).
void NotifyRowsInserted(wxGrid& grid, int pos, int count);
void NotifyRowsDeleted(wxGrid& grid, int pos, int count);
// Every row may have changed: the old rows go, the table's rows come.
void NotifyRowsReplaced(wxGrid& grid);
// The grid shows rows (ascending) selected, and no other.
void ShowSelectedRows(wxGrid& grid, const std::vector<int>& rows);
// The row changed in place: its cells and colours are drawn again.
void RefreshGridRow(wxGrid& grid, int row);

// The column that takes whatever width the grid has beyond the others.
inline constexpr int kActionColumn = 2;

// Sizes columns and rows to their contents, as wxGrid::AutoSize does for a
// grid of text cells with zero margins, in a fraction of its time for many
// rows: each distinct text is measured once. Unlike AutoSize it leaves the
// grid's own size and scroll position alone, so the rows in view stay.
void SizeToContents(wxGrid& grid);

// The action column as wide as the grid's width leaves it beside the other
// columns, and never narrower than its contents as SizeToContents measured
// them: room is kept for the vertical scroll bar, which
// comes and goes with the rows.
void FitActionColumn(wxGrid& grid);

// The width of a column's contents, as SizeToContents measured them last;
// for a grid over no mapping table, the column's width.
int ContentWidth(wxGrid& grid, int col);

// The width SizeToContents gives a column whose widest text is text_width
// pixels wide.
int ColumnWidthForText(int text_width);

// The height of a row of one line of text, as SizeToContents sizes it.
int OneLineRowHeight(wxGrid& grid);

// The smallest size of the grid that shows every column whole at its
// contents' width, the column labels and rows rows of one line, with room
// for the vertical scroll bar.
wxSize GridMinimumSize(wxGrid& grid, int rows);
