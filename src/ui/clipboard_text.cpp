/*
 * Moves plain text to and from the system clipboard, each transfer holding it open through a
 * scoped locker that closes it on return.
 */
#include "ui/clipboard_text.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

bool PutTextOnClipboard(const wxString& text) {
  if (text.empty()) return true;
  wxClipboardLocker open;
  if (!open) return false;
  // The clipboard of Ctrl+C and Ctrl+V, not X's selection of the mouse.
  wxTheClipboard->UsePrimarySelection(false);
  // The clipboard takes ownership of the data object, so it is not deleted here.
  return wxTheClipboard->SetData(new wxTextDataObject(text));
}

wxString TextOnClipboard() {
  wxClipboardLocker open;
  if (!open) return wxString();
  wxTheClipboard->UsePrimarySelection(false);
  wxTextDataObject data;
  return wxTheClipboard->GetData(data) ? data.GetText() : wxString();
}

void KeepClipboardAfterExit() { wxTheClipboard->Flush(); }
