#include "ui/mapping_grid.h"

#include "ui/slot_view.h"

#include <wx/dcclient.h>
#include <wx/generic/gridctrl.h>

#include <algorithm>

#include <unordered_map>

namespace {

// The grid's string renderer with a memory of best sizes by text and font.
// Sizing 500 rows asks for the best size of 2000 cells twice (once per
// column, once per row), and most texts repeat; measuring a text is the
// costly part.
class MeasuringRenderer : public wxGridCellStringRenderer {
 public:
  wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override {
    const wxFont font = attr.GetFont();
    if (!font.IsSameAs(font_)) {
      sizes_.clear();
      font_ = font;
    }
    const wxString text = grid.GetCellValue(row, col);
    const auto known = sizes_.find(text);
    if (known != sizes_.end()) return known->second;
    const wxSize size = wxGridCellStringRenderer::GetBestSize(grid, attr, dc, row, col);
    if (sizes_.size() >= kMaxTexts) sizes_.clear();
    sizes_.emplace(text, size);
    return size;
  }

  wxGridCellRenderer* Clone() const override { return new MeasuringRenderer; }

 private:
  static constexpr size_t kMaxTexts = 4096;
  std::unordered_map<wxString, wxSize> sizes_;
  wxFont font_;
};

}  // namespace

void RememberTextSizes(wxGrid& grid) { grid.SetDefaultRenderer(new MeasuringRenderer); }

void FillGridRow(wxGrid& grid, int row, const MappingSlot& slot) {
  const KindStyle style = SlotKindStyle(slot.kind);
  const wxColour background(style.red, style.green, style.blue);
  const auto texts = SlotRowTexts(slot);
  for (int col = 0; col < kGridColumns; ++col) {
    grid.SetCellValue(row, col, texts[col]);
    grid.SetCellBackgroundColour(row, col, background);
  }
}

void SizeToContents(wxGrid& grid) {
  wxGridUpdateLocker batch(&grid);
  grid.AutoSizeColumns(/*setAsMin=*/true);

  // Rows: the tallest of the row's cell texts and its label, plus the
  // grid's margin of 6 pixels; that height also becomes the row's minimum.
  // The toolkit would measure the label again for every row; row labels are
  // single-line numbers of one font, so one measurement serves all rows.
  const int rows = grid.GetNumberRows();
  const int cols = grid.GetNumberCols();
  int total_height = grid.GetColLabelSize();
  if (rows > 0) {
    wxClientDC dc(grid.GetGridWindow());
    dc.SetFont(grid.GetLabelFont());
    wxCoord label_width = 0;
    wxCoord label_height = 0;
    dc.GetMultiLineTextExtent(grid.GetRowLabelValue(0), &label_width, &label_height);
    for (int row = 0; row < rows; ++row) {
      int height = label_height;
      for (int col = 0; col < cols; ++col) {
        const wxGridCellAttrPtr attr = grid.GetOrCreateCellAttrPtr(row, col);
        const wxGridCellRendererPtr renderer = attr->GetRendererPtr(&grid, row, col);
        height = std::max(height, renderer->GetBestHeight(grid, *attr, dc, row, col,
                                                           grid.GetColSize(col)));
      }
      height = height > 0 ? height + 6 : grid.GetDefaultRowSize();
      grid.SetRowSize(row, height);
      grid.SetRowMinimalHeight(row, height);
      total_height += grid.GetRowSize(row);
    }
  }

  // The grid then takes the size of its whole contents, without scroll
  // bars (its margins are zero).
  int total_width = grid.GetRowLabelSize();
  for (int col = 0; col < cols; ++col) total_width += grid.GetColSize(col);
  int unit_x = 0;
  int unit_y = 0;
  grid.GetScrollPixelsPerUnit(&unit_x, &unit_y);
  grid.SetScrollbars(unit_x, unit_y, 0, 0, 0, 0, true);
  grid.SetClientSize(total_width, total_height);
}

void FillGrid(wxGrid& grid, const MappingTable& table) {
  // One batch: the grid neither redraws nor recomputes its scroll area for
  // each cell, only once when the batch ends.
  wxGridUpdateLocker batch(&grid);
  if (grid.GetNumberRows() > 0) grid.DeleteRows(0, grid.GetNumberRows());
  const int used = table.UsedCount();
  if (used > 0) grid.AppendRows(used);
  for (int i = 0; i < used; ++i) FillGridRow(grid, i, table[i]);
  SizeToContents(grid);
}
