#include "ui/mapping_grid.h"

#include "ui/slot_view.h"

#include <wx/dcclient.h>
#include <wx/generic/gridctrl.h>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace {

// Space the grid leaves around a cell's text when it sizes a column or a row
// to its contents.
constexpr int kColumnPadding = 10;
constexpr int kRowPadding = 6;

// The grid's string renderer with a memory of best sizes by text and font.
// Sizing 500 rows asks for the best size of 2000 cells twice (once per
// column, once per row), and most texts repeat; measuring a text is the
// costly part.
class MeasuringRenderer : public wxGridCellStringRenderer {
 public:
  wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override {
    UseFont(attr.GetFont());
    return TextSize(grid, dc, row, col, grid.GetCellValue(row, col));
  }

  wxGridCellRenderer* Clone() const override { return new MeasuringRenderer; }

  // The remembered sizes hold for this font.
  void UseFont(const wxFont& font) {
    if (!font.IsSameAs(font_)) {
      sizes_.clear();
      font_ = font;
    }
  }

  // Best size of text, which cell (row, col) shows.
  wxSize TextSize(wxGrid& grid, wxDC& dc, int row, int col, const wxString& text) {
    const auto known = sizes_.find(text);
    if (known != sizes_.end()) return known->second;
    const wxGridCellAttrPtr attr = grid.GetOrCreateCellAttrPtr(row, col);
    const wxSize size = wxGridCellStringRenderer::GetBestSize(grid, *attr, dc, row, col);
    if (sizes_.size() >= kMaxTexts) sizes_.clear();
    sizes_.emplace(text, size);
    return size;
  }

 private:
  static constexpr size_t kMaxTexts = 4096;
  std::unordered_map<wxString, wxSize> sizes_;
  wxFont font_;
};

// Sets the sizes worked out from the contents the way the grid's own
// sizing does (wxGrid::AutoSize with sizes kept as minimums), and sizes the
// grid to the whole of them. col_extent and row_extent are the widest and
// tallest cell text of each column and row.
void ApplySizes(wxGrid& grid, wxDC& dc, const std::vector<int>& col_extent,
                const std::vector<int>& row_extent) {
  dc.SetFont(grid.GetLabelFont());
  int total_width = grid.GetRowLabelSize();
  for (int col = 0; col < grid.GetNumberCols(); ++col) {
    wxCoord label_width = 0;
    wxCoord label_height = 0;
    dc.GetMultiLineTextExtent(grid.GetColLabelValue(col), &label_width, &label_height);
    int width = std::max<int>(col_extent[col], label_width);
    width = width > 0 ? width + kColumnPadding : grid.GetDefaultColSize();
    grid.SetColSize(col, width);
    grid.SetColMinimalWidth(col, width);
    total_width += grid.GetColSize(col);
  }

  // Row labels are single-line numbers of one font: one measurement serves
  // all rows (the toolkit would measure each row's label again).
  int total_height = grid.GetColLabelSize();
  if (grid.GetNumberRows() > 0) {
    wxCoord label_width = 0;
    wxCoord label_height = 0;
    dc.GetMultiLineTextExtent(grid.GetRowLabelValue(0), &label_width, &label_height);
    for (int row = 0; row < grid.GetNumberRows(); ++row) {
      int height = std::max<int>(row_extent[row], label_height);
      height = height > 0 ? height + kRowPadding : grid.GetDefaultRowSize();
      grid.SetRowSize(row, height);
      grid.SetRowMinimalHeight(row, height);
      total_height += grid.GetRowSize(row);
    }
  }

  // Without scroll bars, the size of all rows and columns (the grid's
  // margins are zero).
  int unit_x = 0;
  int unit_y = 0;
  grid.GetScrollPixelsPerUnit(&unit_x, &unit_y);
  grid.SetScrollbars(unit_x, unit_y, 0, 0, 0, 0, true);
  grid.SetClientSize(total_width, total_height);
}

// The remembering renderer that the grid's cells use, when they do (asked
// of the first cell: the grid has at least one row).
MeasuringRenderer* Measurer(wxGrid& grid, wxGridCellRendererPtr& keep) {
  keep = wxGridCellRendererPtr(grid.GetCellRenderer(0, 0));
  auto* measurer = dynamic_cast<MeasuringRenderer*>(keep.get());
  if (measurer) measurer->UseFont(grid.GetDefaultCellFont());
  return measurer;
}

// The colours of a row of one kind: its background, and a text colour that
// reads on it whatever the desktop theme's own text colour is.
struct RowColours {
  explicit RowColours(int32_t kind) {
    const KindStyle style = SlotKindStyle(kind);
    background.Set(style.red, style.green, style.blue);
    text.Set(style.text_red, style.text_green, style.text_blue);
  }
  // Gives cell (row, col) both colours.
  void Paint(wxGrid& grid, int row, int col) const {
    grid.SetCellBackgroundColour(row, col, background);
    grid.SetCellTextColour(row, col, text);
  }

  wxColour background;
  wxColour text;
};

}  // namespace

void RememberTextSizes(wxGrid& grid) { grid.SetDefaultRenderer(new MeasuringRenderer); }

void FillGridRow(wxGrid& grid, int row, const MappingSlot& slot) {
  const RowColours colours(slot.kind);
  const auto texts = SlotRowTexts(slot);
  for (int col = 0; col < kGridColumns; ++col) {
    grid.SetCellValue(row, col, texts[col]);
    colours.Paint(grid, row, col);
  }
}

void SizeToContents(wxGrid& grid) {
  wxGridUpdateLocker batch(&grid);
  wxGridCellRendererPtr keep;
  MeasuringRenderer* measurer = grid.GetNumberRows() > 0 ? Measurer(grid, keep) : nullptr;
  if (!measurer && grid.GetNumberRows() > 0) {
    grid.AutoSize();
    return;
  }
  wxClientDC dc(grid.GetGridWindow());
  std::vector<int> col_extent(grid.GetNumberCols(), 0);
  std::vector<int> row_extent(grid.GetNumberRows(), 0);
  for (int row = 0; row < grid.GetNumberRows(); ++row) {
    for (int col = 0; col < grid.GetNumberCols(); ++col) {
      const wxSize size = measurer->TextSize(grid, dc, row, col, grid.GetCellValue(row, col));
      col_extent[col] = std::max(col_extent[col], size.x);
      row_extent[row] = std::max(row_extent[row], size.y);
    }
  }
  ApplySizes(grid, dc, col_extent, row_extent);
}

void FillGrid(wxGrid& grid, const MappingTable& table) {
  // One batch: the grid neither redraws nor recomputes its scroll area for
  // each cell, only once when the batch ends.
  wxGridUpdateLocker batch(&grid);
  if (grid.GetNumberRows() > 0) grid.DeleteRows(0, grid.GetNumberRows());
  const int used = table.UsedCount();
  if (used > 0) grid.AppendRows(used);

  wxGridCellRendererPtr keep;
  MeasuringRenderer* measurer = used > 0 ? Measurer(grid, keep) : nullptr;
  if (!measurer || grid.GetNumberCols() != kGridColumns) {
    for (int i = 0; i < used; ++i) FillGridRow(grid, i, table[i]);
    SizeToContents(grid);
    return;
  }
  // Each text is sized as it goes into its cell.
  wxClientDC dc(grid.GetGridWindow());
  std::vector<int> col_extent(kGridColumns, 0);
  std::vector<int> row_extent(used, 0);
  for (int row = 0; row < used; ++row) {
    const RowColours colours(table[row].kind);
    const auto texts = SlotRowTexts(table[row]);
    for (int col = 0; col < kGridColumns; ++col) {
      grid.SetCellValue(row, col, texts[col]);
      colours.Paint(grid, row, col);
      const wxSize size = measurer->TextSize(grid, dc, row, col, texts[col]);
      col_extent[col] = std::max(col_extent[col], size.x);
      row_extent[row] = std::max(row_extent[row], size.y);
    }
  }
  ApplySizes(grid, dc, col_extent, row_extent);
}
