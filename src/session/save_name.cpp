#include "session/save_name.h"

namespace {

wxString Trimmed(wxString text) {
  text.Trim(true).Trim(false);
  return text;
}

// The name as a file name: no path separators, nothing Windows refuses,
// no control characters; no dots or blanks at the ends.
wxString FileNameOf(const wxString& name) {
  wxString out;
  for (const wxUniChar c : name) {
    const bool refused = c < 0x20 || c == 0x7f || wxString("/\\:*?\"<>|").Find(c) != wxNOT_FOUND;
    out += refused ? wxUniChar(' ') : c;
  }
  out = Trimmed(out);
  while (!out.empty() && (out.Last() == '.' || out.Last() == ' ')) out.RemoveLast();
  while (!out.empty() && out[0] == '.') out.Remove(0, 1);
  return Trimmed(out);
}

}  // namespace

wxString ControllerOfPort(const wxString& port) {
  wxString client = Trimmed(port.BeforeFirst(':'));
  if (client == "a2j") {
    // "a2j:Launch Control [20] (capture): Launch Control MIDI 1"
    client = Trimmed(port.AfterFirst(':').BeforeFirst(':'));
    if (client.EndsWith("(capture)", &client)) client = Trimmed(client);
    if (client.EndsWith("]") && client.Find('[', true) != wxNOT_FOUND) {
      client = Trimmed(client.Left(static_cast<size_t>(client.Find('[', true))));
    }
  }
  return client;
}

wxString ProposedSaveName(const wxString& profile_name, const wxString& port) {
  for (const wxString& name : {profile_name, ControllerOfPort(port)}) {
    const wxString file = FileNameOf(name);
    if (!file.empty()) return file + ".vtmidi";
  }
  return kDefaultSaveName;
}
