#include "ui/mapping_grid.h"

#include "session/slot_view.h"

#include <wx/dcclient.h>
#include <wx/generic/gridctrl.h>
#include <wx/settings.h>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace {

// Space the grid leaves around a cell's text when it sizes a column or a row
// to its contents.
constexpr int kColumnPadding = 10;
constexpr int kRowPadding = 6;

bool IsRow(const MappingTable& table, int row) {
  return table.IsRow(row);
}

// The row colours: one attribute per kind of row (button, fader, encoder,
// any other kind), shared by all cells of that kind. Its background and a
// text colour that reads on it whatever the desktop theme's own text
// colour is. The action of a row never bound has an attribute of its own
// per kind: italic, in a muted colour that still reads on the row.
class KindColours : public wxGridCellAttrProvider {
 public:
  KindColours(const MappingTable& table, const Doubles& doubles, const wxFont& font)
      : table_(table), doubles_(doubles) {
    const ControlKind kinds[kKinds] = {ControlKind::Button, ControlKind::Fader, ControlKind::Encoder,
                                       static_cast<ControlKind>(-1)};
    const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    const wxFont italic = font.IsOk() ? font.Italic() : wxNullFont;
    for (int i = 0; i < kKinds; ++i) {
      const KindStyle style = SlotKindStyle(kinds[i]);
      const wxColour background(style.red, style.green, style.blue);
      attrs_[i] = new wxGridCellAttr(wxColour(style.text_red, style.text_green, style.text_blue),
                                     background, wxNullFont, wxALIGN_INVALID, wxALIGN_INVALID);
      const TextColour muted = ReadableMutedText({grey.Red(), grey.Green(), grey.Blue()},
                                                 {style.red, style.green, style.blue});
      unbound_attrs_[i] = new wxGridCellAttr(wxColour(muted.red, muted.green, muted.blue),
                                             background, italic, wxALIGN_INVALID, wxALIGN_INVALID);
      const KindStyle doubled = DoubledKindStyle(kinds[i]);
      doubled_attrs_[i] = new wxGridCellAttr(wxColour(doubled.text_red, doubled.text_green, doubled.text_blue),
                                             wxColour(doubled.red, doubled.green, doubled.blue), wxNullFont,
                                             wxALIGN_INVALID, wxALIGN_INVALID);
    }
  }
  ~KindColours() override {
    for (auto* attrs : {&attrs_, &unbound_attrs_, &doubled_attrs_}) {
      for (wxGridCellAttr* attr : *attrs) attr->DecRef();
    }
  }

  wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) const override {
    // Only whole-cell lookups: a cell attribute asked for in order to
    // change it must not be the shared one.
    if (kind != wxGridCellAttr::Any || !IsRow(table_, row) || col < 0 || col >= kGridColumns) {
      return nullptr;
    }
    const MappingSlot& slot = table_[row];
    const auto k = static_cast<int32_t>(slot.kind);
    const int index = k >= 0 && k < kKinds - 1 ? k : kKinds - 1;
    wxGridCellAttr* attr = doubles_.IsDoubled(row)                   ? doubled_attrs_[index]
                           : !slot.bound && col == kActionColumn ? unbound_attrs_[index]
                                                                 : attrs_[index];
    attr->IncRef();
    return attr;
  }

 private:
  static constexpr int kKinds = 4;
  static constexpr int kActionColumn = 2;
  const MappingTable& table_;
  const Doubles& doubles_;
  std::array<wxGridCellAttr*, kKinds> attrs_{};
  std::array<wxGridCellAttr*, kKinds> unbound_attrs_{};
  std::array<wxGridCellAttr*, kKinds> doubled_attrs_{};
};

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

  // The selected row in colours of its own: the toolkit paints it in the
  // theme's button-shadow grey with white text whenever the grid lacks the
  // keyboard (about 1.7:1), and in a blue that white reads on at only 3.8:1
  // under the default theme when it has it.
  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
            bool selected) override {
    if (!selected) {
      wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, false);
      return;
    }
    const wxWindow* focus = wxWindow::FindFocus();
    const bool focused = focus && (focus == &grid || focus->GetParent() == &grid);
    const wxColour theme = focused ? grid.GetSelectionBackground()
                                   : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const SelectionColours colours = ReadableSelection(theme.Red(), theme.Green(), theme.Blue());
    const wxGridCellAttrPtr own(attr.Clone());
    own->SetBackgroundColour(wxColour(colours.red, colours.green, colours.blue));
    own->SetTextColour(wxColour(colours.text_red, colours.text_green, colours.text_blue));
    wxGridCellStringRenderer::Draw(grid, *own, dc, rect, row, col, false);
  }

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
    // Only the font counts, and every cell has the grid's.
    const wxGridCellAttrPtr attr(new wxGridCellAttr);
    attr->SetFont(font_);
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
// sizing does (wxGrid::AutoSize with sizes kept as minimums). col_extent
// and row_extent are the widest and tallest cell text of each column and
// row. The grid keeps its own size and scroll position: the window lays it
// out, and the rows in view stay in view.
void ApplySizes(wxGrid& grid, wxDC& dc, const std::vector<int>& col_extent,
                const std::vector<int>& row_extent) {
  dc.SetFont(grid.GetLabelFont());
  for (int col = 0; col < grid.GetNumberCols(); ++col) {
    wxCoord label_width = 0;
    wxCoord label_height = 0;
    dc.GetMultiLineTextExtent(grid.GetColLabelValue(col), &label_width, &label_height);
    int width = std::max<int>(col_extent[col], label_width);
    width = width > 0 ? width + kColumnPadding : grid.GetDefaultColSize();
    grid.SetColSize(col, width);
    grid.SetColMinimalWidth(col, width);
    if (auto* table = dynamic_cast<MappingGridTable*>(grid.GetTable())) {
      table->SetContentWidth(col, width);
    }
  }

  // Row labels are single-line numbers of one font: one measurement serves
  // all rows (the toolkit would measure each row's label again).
  if (grid.GetNumberRows() > 0) {
    wxCoord label_width = 0;
    wxCoord label_height = 0;
    dc.GetMultiLineTextExtent(grid.GetRowLabelValue(0), &label_width, &label_height);
    std::vector<int> heights(row_extent.size());
    for (size_t row = 0; row < heights.size(); ++row) {
      const int height = std::max<int>(row_extent[row], label_height);
      heights[row] = height > 0 ? height + kRowPadding : grid.GetDefaultRowSize();
    }
    if (std::all_of(heights.begin(), heights.end(), [&](int h) { return h == heights[0]; })) {
      // All rows alike (one line of text each, as nearly always): one
      // height for all, and for rows to come, instead of one per row.
      grid.SetDefaultRowSize(heights[0], true);
      grid.SetRowMinimalAcceptableHeight(heights[0]);
      // The grid scrolls by whole rows: the first row in view is never cut.
      grid.SetScrollLineY(heights[0]);
    } else {
      for (int row = 0; row < grid.GetNumberRows(); ++row) {
        grid.SetRowSize(row, heights[row]);
        grid.SetRowMinimalHeight(row, heights[row]);
      }
    }
  }
}

// The doubles found again after the table changed; the rows whose mark
// changed are drawn again (the grid remembers their last attribute).
void RecountDoubles(wxGrid& grid) {
  auto* table = dynamic_cast<MappingGridTable*>(grid.GetTable());
  if (!table) return;
  const Doubles before = table->Doubled();
  table->RecountDoubles();
  for (int row = 0; row < grid.GetNumberRows(); ++row) {
    if (before.IsDoubled(row) == table->Doubled().IsDoubled(row)) continue;
    for (int col = 0; col < kGridColumns; ++col) grid.RefreshAttr(row, col);
    grid.RefreshBlock(row, 0, row, kGridColumns - 1);
  }
}

void Notify(wxGrid& grid, int id, int pos, int count) {
  if (count <= 0) return;
  wxGridTableMessage message(grid.GetTable(), id, pos, count);
  grid.ProcessTableMessage(message);
  RecountDoubles(grid);
}

}  // namespace

MappingGridTable::MappingGridTable(const MappingTable& table, const wxFont& font)
    : table_(table), doubles_(Doubles::Find(table)) {
  SetAttrProvider(new KindColours(table, doubles_, font));
}

void MappingGridTable::RecountDoubles() { doubles_ = Doubles::Find(table_); }

int MappingGridTable::GetNumberRows() { return table_.UsedCount(); }

int MappingGridTable::GetNumberCols() { return kGridColumns; }

bool MappingGridTable::IsEmptyCell(int row, int col) { return GetValue(row, col).empty(); }

wxString MappingGridTable::GetValue(int row, int col) {
  if (!IsRow(table_, row)) return wxString();
  return SlotCellText(table_[row], col);
}

void MappingGridTable::SetValue(int, int, const wxString&) {}

int MappingGridTable::ContentWidth(int col) const {
  return col >= 0 && col < kGridColumns ? content_widths_[col] : 0;
}

void MappingGridTable::SetContentWidth(int col, int width) {
  if (col >= 0 && col < kGridColumns) content_widths_[col] = width;
}

wxString MappingGridTable::GetColLabelValue(int col) {
  return GridColumnLabel(col);
}

void ShowMappingTable(wxGrid& grid, const MappingTable& table) {
  // A new table resets the sizes and alignments the grid was set up with.
  std::array<int, kGridColumns> widths{};
  for (int col = 0; col < kGridColumns && col < grid.GetNumberCols(); ++col) {
    widths[col] = grid.GetColSize(col);
  }
  const int col_label_size = grid.GetColLabelSize();
  const int row_label_size = grid.GetRowLabelSize();
  int col_label_h = 0, col_label_v = 0, row_label_h = 0, row_label_v = 0;
  grid.GetColLabelAlignment(&col_label_h, &col_label_v);
  grid.GetRowLabelAlignment(&row_label_h, &row_label_v);

  grid.SetTable(new MappingGridTable(table, grid.GetDefaultCellFont()), true, wxGrid::wxGridSelectRows);

  for (int col = 0; col < kGridColumns; ++col) {
    if (widths[col] > 0) grid.SetColSize(col, widths[col]);
  }
  grid.SetColLabelSize(col_label_size);
  grid.SetRowLabelSize(row_label_size);
  grid.SetColLabelAlignment(col_label_h, col_label_v);
  grid.SetRowLabelAlignment(row_label_h, row_label_v);
  grid.SetDefaultRenderer(new MeasuringRenderer);
}

void NotifyRowsInserted(wxGrid& grid, int pos, int count) {
  Notify(grid, wxGRIDTABLE_NOTIFY_ROWS_INSERTED, pos, count);
}

void NotifyRowsDeleted(wxGrid& grid, int pos, int count) {
  Notify(grid, wxGRIDTABLE_NOTIFY_ROWS_DELETED, pos, count);
}

void NotifyRowsReplaced(wxGrid& grid) {
  wxGridUpdateLocker batch(&grid);
  NotifyRowsDeleted(grid, 0, grid.GetNumberRows());
  NotifyRowsInserted(grid, 0, grid.GetTable()->GetNumberRows());
}

void ShowSelectedRows(wxGrid& grid, const std::vector<int>& rows) {
  // Shown already: nothing to draw again (a bank bound stays selected).
  const wxArrayInt shown = grid.GetSelectedRows();
  if (shown.size() == rows.size()) {
    std::vector<int> sorted(shown.begin(), shown.end());
    std::sort(sorted.begin(), sorted.end());
    if (sorted == rows) return;
  }
  wxGridUpdateLocker batch(&grid);
  grid.ClearSelection();
  const int last_col = grid.GetNumberCols() - 1;
  // One block for each run of rows that follow one another.
  for (size_t first = 0; first < rows.size();) {
    size_t last = first;
    while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1) ++last;
    if (rows[first] >= 0 && rows[last] < grid.GetNumberRows()) {
      grid.SelectBlock(rows[first], 0, rows[last], last_col, true);
    }
    first = last + 1;
  }
}

void RefreshGridRow(wxGrid& grid, int row) {
  // The grid remembers the last attribute it looked up; only table messages
  // clear that memory.
  for (int col = 0; col < kGridColumns; ++col) grid.RefreshAttr(row, col);
  grid.RefreshBlock(row, 0, row, kGridColumns - 1);
  RecountDoubles(grid);
}

void SizeToContents(wxGrid& grid) {
  wxGridUpdateLocker batch(&grid);
  wxGridCellRendererPtr keep;
  MeasuringRenderer* measurer = nullptr;
  if (grid.GetNumberRows() > 0) {
    // The renderer the cells use, when it is the remembering one.
    keep = wxGridCellRendererPtr(grid.GetCellRenderer(0, 0));
    measurer = dynamic_cast<MeasuringRenderer*>(keep.get());
    if (!measurer) {
      grid.AutoSize();
      return;
    }
    measurer->UseFont(grid.GetDefaultCellFont());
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

namespace {

// Width of the vertical scroll bar.
int ScrollBarWidth(wxGrid& grid) { return wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, &grid); }

// The width of every column but the action column, and the row labels.
int WidthBesideActions(wxGrid& grid) {
  int width = grid.GetRowLabelSize();
  for (int col = 0; col < grid.GetNumberCols(); ++col) {
    if (col != kActionColumn) width += grid.GetColSize(col);
  }
  return width;
}

}  // namespace

int ContentWidth(wxGrid& grid, int col) {
  const auto* table = dynamic_cast<const MappingGridTable*>(grid.GetTable());
  return table ? table->ContentWidth(col) : grid.GetColSize(col);
}

int ColumnWidthForText(int text_width) { return text_width + kColumnPadding; }

void FitActionColumn(wxGrid& grid) {
  if (grid.GetNumberCols() <= kActionColumn) return;
  const int contents = ContentWidth(grid, kActionColumn);
  const int room = grid.GetSize().x - grid.GetWindowBorderSize().x - ScrollBarWidth(grid) -
                   WidthBesideActions(grid);
  const int width = std::max(contents, room);
  if (width != grid.GetColSize(kActionColumn)) grid.SetColSize(kActionColumn, width);
}

int OneLineRowHeight(wxGrid& grid) {
  wxClientDC dc(grid.GetGridWindow());
  dc.SetFont(grid.GetDefaultCellFont());
  wxCoord width = 0;
  wxCoord height = 0;
  dc.GetMultiLineTextExtent("Xg", &width, &height);
  return height + kRowPadding;
}

wxSize GridMinimumSize(wxGrid& grid, int rows) {
  int columns = grid.GetRowLabelSize();
  for (int col = 0; col < grid.GetNumberCols(); ++col) {
    columns += std::max(ContentWidth(grid, col), col == kActionColumn ? 0 : grid.GetColSize(col));
  }
  const wxSize border = grid.GetWindowBorderSize();
  return wxSize(columns + ScrollBarWidth(grid) + border.x,
                grid.GetColLabelSize() + rows * OneLineRowHeight(grid) + border.y);
}
