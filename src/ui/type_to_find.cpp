/*
 * Builds up typed search text that lapses after a pause, and finds the list entry that contains
 * it, ignoring case.
 */
#include "ui/type_to_find.h"

bool TypeToFind::IsSearchKey(int key) {
  // Not the C0 and C1 control characters, not DEL.
  return key >= 0x20 && key != 0x7F && !(key >= 0x80 && key < 0xA0);
}

const wxString& TypeToFind::AddKey(wxUniChar key, int64_t now_ms) {
  if (Expired(now_ms)) text.clear();
  text += key;
  last_key_ms = now_ms;
  return text;
}

const wxString& TypeToFind::RemoveLastKey(int64_t now_ms) {
  if (Expired(now_ms)) text.clear();
  if (!text.empty()) {
    text.RemoveLast();
    // Stamped only when a character was removed; Backspace on empty text leaves the time alone.
    last_key_ms = now_ms;
  }
  return text;
}

bool TypeToFind::Expired(int64_t now_ms) const {
  return !text.empty() && now_ms - last_key_ms >= kResetMs;
}

int FindEntryContaining(const wxArrayString& list, const wxString& text, int start) {
  const int count = static_cast<int>(list.size());
  if (text.empty() || count == 0) return -1;
  if (start < 0 || start >= count) start = 0;
  const wxString wanted = text.Lower();
  // Wraps past the end: 5 entries with start 3 are tried as 3, 4, 0, 1, 2.
  for (int step = 0; step < count; ++step) {
    const int i = (start + step) % count;
    if (list[i].Lower().Find(wanted) != wxNOT_FOUND) return i;
  }
  return -1;
}
