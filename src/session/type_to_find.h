// Type-to-find in a list: keys typed less than a second apart build a
// search text; the entry found is the first one that holds the text as a
// whole (followed by the name's end, a space or an underscore), else the
// first one that contains it, ignoring letter case and taking a space and
// an underscore for each other, each looking from the current entry on and
// wrapping around to the start. A text that finds nothing stays until it is
// mended. Needs no display: the caller passes the time of each key.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>

class TypeToFind {
 public:
  // A pause this long without a key ends the search text: the next key
  // starts a new one.
  static constexpr int64_t kResetMs = 1000;

  // Whether key is one that adds to the search text: a printable character
  // (the space among them), no control character.
  static bool IsSearchKey(int key);

  // Adds key, typed at now_ms (any steady clock in milliseconds). A text
  // left from keys more than kResetMs ago is dropped first. Returns the
  // search text now.
  const wxString& AddKey(wxUniChar key, int64_t now_ms);
  // Takes back the last key of the search text, which keeps the search
  // going for another kResetMs. A text that has run out at now_ms is
  // dropped instead, unless it found nothing: that one is mended key by key
  // however long the user took to see it. Returns the search text now:
  // empty when none was in use or its only key was taken back.
  const wxString& RemoveLastKey(int64_t now_ms);
  // Looks the search text up in list from entry current on
  // (FindEntryContaining) and remembers whether it found anything. Returns
  // the entry found; -1 when there is none, or no text.
  int Find(const wxArrayString& list, int current);
  // The search text; empty when none is in use.
  const wxString& Text() const { return text; }
  // Whether the search text found nothing at the last Find.
  bool Missed() const { return missed; }
  // Whether the text has run out at now_ms (kResetMs after the last key).
  bool Expired(int64_t now_ms) const;
  void Reset();

 private:
  wxString text;
  int64_t last_key_ms = 0;
  bool missed = false;
};

// Index of the first entry of list, from start on and wrapping around, that
// holds text followed by its end, a space or an underscore; failing that,
// of the first one that contains text at all; -1 when none does or text is
// empty. Letter case does not count, and a space and an underscore match
// each other ("playback 3" is held whole by FADER_PLAYBACK_3). A start
// outside the list starts at entry 0.
int FindEntryContaining(const wxArrayString& list, const wxString& text, int start);
