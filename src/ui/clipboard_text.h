// The system clipboard as text: what Copy and Cut put there and what Paste
// reads. Rows go there as the lines of a .vtmidi file.
#pragma once

#include <wx/string.h>

// Puts text on the clipboard in place of what it held; nothing for an
// empty text. False when the clipboard could not be opened.
bool PutTextOnClipboard(const wxString& text);
// The clipboard's text; empty when it holds none or cannot be opened.
wxString TextOnClipboard();
// What this program put on the clipboard stays there after it ends, where
// the system keeps clipboards (a clipboard manager on Linux).
void KeepClipboardAfterExit();
