#include "session/type_to_find.h"

bool TypeToFind::IsSearchKey(int key) {
  // Not the C0 and C1 control characters, not DEL.
  return key >= 0x20 && key != 0x7F && !(key >= 0x80 && key < 0xA0);
}

const wxString& TypeToFind::AddKey(wxUniChar key, int64_t now_ms) {
  if (Expired(now_ms)) Reset();
  text += key;
  last_key_ms = now_ms;
  return text;
}

const wxString& TypeToFind::RemoveLastKey(int64_t now_ms) {
  if (Expired(now_ms) && !missed) Reset();
  if (!text.empty()) {
    text.RemoveLast();
    last_key_ms = now_ms;
  }
  if (text.empty()) missed = false;
  return text;
}

int TypeToFind::Find(const wxArrayString& list, int current) {
  const int found = FindEntryContaining(list, text, current);
  missed = !text.empty() && found < 0;
  return found;
}

bool TypeToFind::Expired(int64_t now_ms) const {
  return !text.empty() && now_ms - last_key_ms >= kResetMs;
}

void TypeToFind::Reset() {
  text.clear();
  missed = false;
}

namespace {

// The form in which names and texts are compared: lower case, an
// underscore read as a space. Action names join their words with either
// ("FADER_PLAYBACK_3", "BUTTON_GO 3"); the user types whichever comes to
// mind.
wxString Comparable(const wxString& s) {
  wxString out = s.Lower();
  out.Replace("_", " ");
  return out;
}

// Whether name holds wanted (both comparable) followed by the end of the
// name or a space.
bool HoldsAsWhole(const wxString& name, const wxString& wanted) {
  for (size_t at = name.find(wanted); at != wxString::npos; at = name.find(wanted, at + 1)) {
    const size_t end = at + wanted.length();
    if (end == name.length() || name[end] == ' ') return true;
  }
  return false;
}

}  // namespace

int FindEntryContaining(const wxArrayString& list, const wxString& text, int start) {
  const int count = static_cast<int>(list.size());
  if (text.empty() || count == 0) return -1;
  if (start < 0 || start >= count) start = 0;
  const wxString wanted = Comparable(text);
  // First a whole match ("go 1" in "BUTTON_GO 1"), then any entry that
  // holds the text ("BUTTON_GO 15"); each from start on, wrapping around.
  int containing = -1;
  for (int step = 0; step < count; ++step) {
    const int i = (start + step) % count;
    const wxString name = Comparable(list[i]);
    if (name.find(wanted) == wxString::npos) continue;
    if (HoldsAsWhole(name, wanted)) return i;
    if (containing < 0) containing = i;
  }
  return containing;
}
