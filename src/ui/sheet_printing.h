// The sheet on paper and in a file: "Print…", "Print Preview" and "Export
// Sheet…" of the main window. The sheet is made afresh from the session's
// document each time, as it stands; printing and its preview go through
// the toolkit's HTML printing (the system's print dialog, which also prints
// to a PDF file), the export writes the HTML page.
#pragma once

#include "file/mapping_sheet.h"
#include "session/editor_session.h"

#include <wx/defs.h>
#include <wx/string.h>
#include <wx/window.h>

#include <memory>

// Whether this build of the toolkit prints: one built without its printing
// or its HTML has the export only.
#if wxUSE_PRINTING_ARCHITECTURE && wxUSE_HTML
#define NOTELOOM_PRINTS 1
#else
#define NOTELOOM_PRINTS 0
#endif

class wxHtmlEasyPrinting;
class wxHtmlPrintout;

class SheetPrinting {
 public:
  // parent and session outlive this.
  SheetPrinting(wxWindow& parent, const EditorSession& session);
  ~SheetPrinting();

  // The document's sheet: its file's name (or "Unsaved mapping") and today.
  MappingSheet Sheet() const;
  // The system's print dialog, then the pages; portrait, the file's name
  // and "page n of m" in each page's footer.
  void Print();
  // The pages in the toolkit's preview window, which can print them too;
  // when it cannot lay them out (no printer), a notice says so.
  void Preview();
  // The file dialog, then the HTML page written as a save writes a file;
  // a failure is shown with the system's words.
  void Export();

#if NOTELOOM_PRINTS
  // The pages as Print and Preview lay them out.
  std::unique_ptr<wxHtmlPrintout> Printout() const;
#endif

 private:
  wxWindow& parent_;
  const EditorSession& session_;
#if NOTELOOM_PRINTS
  // Keeps the printer and page settings from one print to the next.
  std::unique_ptr<wxHtmlEasyPrinting> printing_;
#endif
};
