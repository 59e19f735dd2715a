/*
 * Turns the mapping table into a sheet that can be printed, previewed or written as an HTML file.
 * Print, Preview and Export each build a fresh sheet from the session, so edits made since the
 * last call are included. Printing and previewing share one wxHtmlEasyPrinting object, which keeps
 * the page settings between calls, while Export needs none of the printing classes.
 */
#include "ui/sheet_printing.h"

#include "session/texts.h"
#include "ui/prompts.h"

#include <wx/datetime.h>
#include <wx/filename.h>

#if NOTELOOM_PRINTS
#include <wx/cmndata.h>
#include <wx/html/htmprint.h>
#endif

namespace {

constexpr const char* kUnsavedName = "Unsaved mapping";

// When the pages cannot be laid out: the toolkit lays them out for the
// system's printer, and on Windows a system with no printer has none to
// lay them out for.
constexpr const char* kNoPreviewCaption = "Print Preview";
constexpr const char* kNoPreviewText = "The pages cannot be shown: the system offers no printer.";
constexpr const char* kNoPreviewDetail =
    "Install a printer, or write the sheet with Export Sheet… and print it from a browser.";

// The printed pages' text size in points: the playbacks' nine columns fit
// a portrait page's width.
constexpr int kPrintFontSize = 9;

#if NOTELOOM_PRINTS
// Each page's footer: the file's name, "page n of m".
wxString Footer(const MappingSheet& sheet) {
  // The footer is HTML, so the name is escaped: an ampersand or "<" in it would otherwise be read
  // as markup. The toolkit fills in @PAGENUM@ and @PAGESCNT@ on each page.
  return wxString::FromUTF8("<p align=\"center\"><font size=\"2\">" + HtmlEscaped(sheet.file_name) +
                            ", page @PAGENUM@ of @PAGESCNT@</font></p>");
}

wxString PageHtml(const MappingSheet& sheet) {
  return wxString::FromUTF8(SheetHtml(sheet, SheetHtmlFor::Toolkit));
}
#endif

}  // namespace

SheetPrinting::SheetPrinting(wxWindow& parent, const EditorSession& session)
    : parent_(parent), session_(session) {
#if NOTELOOM_PRINTS
  printing_ = std::make_unique<wxHtmlEasyPrinting>("Noteloom", &parent);
  // The page setup holds print data of its own, so portrait is set in both.
  printing_->GetPrintData()->SetOrientation(wxPORTRAIT);
  printing_->GetPageSetupData()->GetPrintData().SetOrientation(wxPORTRAIT);
  printing_->SetStandardFonts(kPrintFontSize);
#endif
}

SheetPrinting::~SheetPrinting() = default;

MappingSheet SheetPrinting::Sheet() const {
  const wxString path = wxString::FromUTF8(session_.Document().Path());
  // The extension stays: "/shows/a.vtmidi" gives "a.vtmidi".
  const wxString name = path.empty() ? wxString(kUnsavedName) : wxFileName(path).GetFullName();
  return BuildMappingSheet(session_.Table(), name.utf8_string(),
                           wxDateTime::Today().FormatISODate().utf8_string());
}

#if NOTELOOM_PRINTS
// Built without going through printing_, so title, footer and font size are set again here and
// must match what Print and Preview use; only the margins are read from printing_.
std::unique_ptr<wxHtmlPrintout> SheetPrinting::Printout() const {
  const MappingSheet sheet = Sheet();
  auto printout = std::make_unique<wxHtmlPrintout>(wxString::FromUTF8(sheet.file_name));
  printout->SetHtmlText(PageHtml(sheet));
  printout->SetFooter(Footer(sheet));
  printout->SetStandardFonts(kPrintFontSize);
  printout->SetMargins(*printing_->GetPageSetupData());
  return printout;
}

void SheetPrinting::Print() {
  const MappingSheet sheet = Sheet();
  printing_->SetName(wxString::FromUTF8(sheet.file_name));
  printing_->SetFooter(Footer(sheet));
  printing_->PrintText(PageHtml(sheet));
}

void SheetPrinting::Preview() {
  const MappingSheet sheet = Sheet();
  // Name and footer stay in printing_ from the last call, so they are set anew before the pages
  // are laid out.
  printing_->SetName(wxString::FromUTF8(sheet.file_name));
  printing_->SetFooter(Footer(sheet));
  if (!printing_->PreviewText(PageHtml(sheet))) {
    ShowNoticeBox(&parent_, Notice{Notice::Warning, kNoPreviewCaption, kNoPreviewText,
                                   wxString::FromUTF8(kNoPreviewDetail)});
  }
}
#else
// Without NOTELOOM_PRINTS both do nothing.
void SheetPrinting::Print() {}
void SheetPrinting::Preview() {}
#endif

void SheetPrinting::Export() {
  const MappingSheet sheet = Sheet();
  const wxString current = wxString::FromUTF8(session_.Document().Path());
  // A document "a.vtmidi" suggests "a.html" in the session's prompt folder, an unsaved one
  // "sheet.html".
  wxString path = wxFileName(session_.PromptFolder(),
                             current.empty() ? wxString("sheet") : wxFileName(current).GetName(), "html")
                      .GetFullPath();
  // When the prompt is called off, nothing is written.
  if (!AskSheetFileDialog(&parent_, path)) return;
  const SafeReplace written = WriteSheetFile(path.utf8_string(), SheetHtml(sheet));
  if (!written.ok) {
    ShowNoticeBox(&parent_, Notice{Notice::Error, kSaveErrorCaption, kSaveErrorText,
                                   wxString::FromUTF8(written.error)});
  }
}
