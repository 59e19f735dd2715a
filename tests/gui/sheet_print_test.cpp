// The sheet from the editor: "Print Preview" shows its pages, the pages
// fit A4 and Letter portrait and print dark on white whatever the desktop
// theme (this suite runs under a dark theme too), and "Export Sheet…"
// writes the page through the file dialog.
#include "gui_test_support.h"

#include <wx/dcmemory.h>
#include <wx/html/htmprint.h>
#include <wx/print.h>

namespace {

class SheetPrintTest : public FrameTest {
 protected:
  void FillPlaybackThree() {
    Fill({Fader(0, 7, "FADER_PLAYBACK_3", 3), Button(0, 41, MessageMode::PressNote, "BUTTON_GO 3"),
          Button(0, 42, MessageMode::PressNote, "BUTTON_FLASH 3"),
          Button(0, 43, MessageMode::PressNote, "BUTTON_GOMASTER")});
  }
  // "Export Sheet…", found by its label as the user reads it.
  void ExportSheet() {
    const int id = A::Menu(*frame)->FindItem(wxString::FromUTF8("Export Sheet…"));
    ASSERT_EQ(id, MainFrame::kMenuExportSheet);
    frame->ProcessCommand(id);
  }
};

#if NOTELOOM_PRINTS
wxPreviewFrame* OpenPreview() {
  for (wxWindow* window : wxTopLevelWindows) {
    if (auto* preview = dynamic_cast<wxPreviewFrame*>(window); preview && preview->IsShown()) return preview;
  }
  return nullptr;
}

TEST_F(SheetPrintTest, PrintPreviewShowsTheSheetsPagesAndCloses) {
  FillPlaybackThree();
  Menu("Print Preview");
  wxPreviewFrame* preview = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (preview = OpenPreview()) != nullptr; }));
  // The pages, as the preview's own bar of buttons holds them.
  wxPrintPreviewBase* pages = nullptr;
  for (wxWindow* child : preview->GetChildren()) {
    if (auto* bar = dynamic_cast<wxPreviewControlBar*>(child)) pages = bar->GetPrintPreview();
  }
  ASSERT_NE(pages, nullptr);
  EXPECT_TRUE(pages->IsOk());
  EXPECT_GE(pages->GetMaxPage(), 1);
  EXPECT_EQ(pages->GetCurrentPage(), 1);
  EXPECT_TRUE(preview->GetTitle().StartsWith("Unsaved mapping")) << preview->GetTitle();
  // The preview holds the program's other windows while it is open;
  // closing it leaves no window behind and gives the main window back.
  EXPECT_FALSE(frame->IsEnabled());
  preview->Close();
  EXPECT_TRUE(PumpUntil([] { return OpenPreview() == nullptr; }));
  EXPECT_TRUE(frame->IsShown());
  EXPECT_TRUE(frame->IsEnabled());
}

TEST_F(SheetPrintTest, PrintIsCtrlPAndEachItemOfTheSheetHasItsAccessKey) {
  const std::pair<int, const char*> items[] = {{MainFrame::kMenuPrint, "&Print\u2026"},
                                               {MainFrame::kMenuPrintPreview, "Print Pre&view"},
                                               {MainFrame::kMenuExportSheet, "&Export Sheet\u2026"}};
  for (const auto& [id, label] : items) {
    wxMenuItem* item = A::Menu(*frame)->FindItem(id);
    ASSERT_NE(item, nullptr) << id;
    EXPECT_EQ(item->GetItemLabel().BeforeFirst('\t'), wxString::FromUTF8(label));
    std::unique_ptr<wxAcceleratorEntry> keys(item->GetAccel());
    if (id != MainFrame::kMenuPrint) {
      EXPECT_EQ(keys, nullptr) << item->GetItemLabel();
      continue;
    }
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->GetFlags(), wxACCEL_CTRL);
    EXPECT_EQ(keys->GetKeyCode(), 'P');
  }
}

// The first page of the printout on a page of width x height points,
// drawn on white paper.
struct PrintedPage {
  int pages = 0;
  wxImage image;
};

PrintedPage PrintFirstPage(wxHtmlPrintout& printout, int width, int height, int width_mm, int height_mm) {
  wxBitmap paper(width, height, 24);
  wxMemoryDC dc(paper);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  printout.SetDC(&dc);
  printout.SetPPIScreen(72, 72);
  printout.SetPPIPrinter(72, 72);
  printout.SetPageSizePixels(width, height);
  printout.SetPageSizeMM(width_mm, height_mm);
  printout.SetPaperRectPixels(wxRect(0, 0, width, height));
  printout.OnPreparePrinting();
  int min = 0, max = 0, from = 0, to = 0;
  printout.GetPageInfo(&min, &max, &from, &to);
  PrintedPage page;
  page.pages = max;
  printout.OnBeginDocument(1, max);
  printout.OnPrintPage(1);
  printout.OnEndDocument();
  dc.SelectObject(wxNullBitmap);
  page.image = paper.ConvertToImage();
  return page;
}

TEST_F(SheetPrintTest, PagesFitA4AndLetterPortraitDarkOnWhite) {
  FillPlaybackThree();
  struct Paper {
    const char* name;
    int width, height, width_mm, height_mm;
  };
  for (const Paper& paper : {Paper{"A4", 595, 842, 210, 297}, Paper{"Letter", 612, 792, 216, 279}}) {
    SCOPED_TRACE(paper.name);
    std::unique_ptr<wxHtmlPrintout> printout = A::Sheet(*frame).Printout();
    const PrintedPage page = PrintFirstPage(*printout, paper.width, paper.height, paper.width_mm, paper.height_mm);
    EXPECT_EQ(page.pages, 1);
    const wxImage& image = page.image;
    long light = 0, dark = 0, footer = 0;
    int rightmost_ink = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
      for (int x = 0; x < image.GetWidth(); ++x) {
        const int grey = (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y)) / 3;
        if (grey >= 224) ++light;
        if (grey < 96) {
          ++dark;
          rightmost_ink = std::max(rightmost_ink, x);
          // Four rows fill the top of the page: what stands in its last
          // tenth is the footer.
          if (y > image.GetHeight() * 9 / 10) ++footer;
        }
      }
    }
    EXPECT_GT(footer, 20);
    const long all = static_cast<long>(image.GetWidth()) * image.GetHeight();
    // Black text on white: the page is white but for its text and lines.
    EXPECT_GT(light, all * 9 / 10);
    EXPECT_GT(dark, 500);
    // Nothing is cut at the right edge: the ink stops before the margin.
    EXPECT_LT(rightmost_ink, paper.width - 36);
  }

  // A long table goes on over pages of the same width.
  MappingTable many;
  for (int note = 0; note < 120; ++note) {
    AddRow(many, 0, note, MessageMode::PressNote, ControlKind::Button,
           "BUTTON_GO " + std::to_string(note % 30 + 1), 0);
  }
  A::TakeRows(*frame, many);
  for (const Paper& paper : {Paper{"A4", 595, 842, 210, 297}, Paper{"Letter", 612, 792, 216, 279}}) {
    SCOPED_TRACE(paper.name);
    std::unique_ptr<wxHtmlPrintout> printout = A::Sheet(*frame).Printout();
    EXPECT_GE(PrintFirstPage(*printout, paper.width, paper.height, paper.width_mm, paper.height_mm).pages, 3);
  }
}
#endif

TEST_F(SheetPrintTest, ExportSheetWritesTheHtmlPageThroughTheFileDialog) {
  FillPlaybackThree();
  const wxString path = dir.File("show.html");
  {
    ExpectFile answer(path, wxID_OK, [](wxFileDialog* dialog) {
      EXPECT_EQ(dialog->GetMessage(), "Export Sheet");
      EXPECT_EQ(dialog->GetFilename(), "sheet.html");
    });
    wxTEST_DIALOG(ExportSheet(), answer);
  }
  const std::string page = ReadAll(path);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  for (const char* text : {"<td>CC 7</td><td>0</td><td>FADER_PLAYBACK_3</td>", "<td>BUTTON_GOMASTER</td><td>Note 43</td>",
                           "<tr><td>3</td><td>CC 7</td><td></td><td>Note 41</td><td>Note 42</td>"}) {
    EXPECT_NE(page.find(text), std::string::npos) << text;
  }
  // A folder that is not there: the save's error box, and no file.
  const wxString missing = dir.File("gone/show.html");
  {
    ExpectFile answer(missing);
    ExpectMessage error("Error writing the file",
                        "The filename is not a valid one, or there are some problems accessing the hard disk.");
    wxTEST_DIALOG(ExportSheet(), answer, error);
  }
  EXPECT_FALSE(wxFileName::Exists(missing));
}

}  // namespace
