/*
 * Words what the user reads about a mapping file from the results of reading or saving it; nothing
 * is kept between calls.
 */
#include "ui/document_messages.h"

int RowsInFile(const MappingReadStats& stats) {
  // 300 buttons, 150 faders, 50 encoders and 20 dropped make 520.
  return stats.buttons + stats.faders + stats.encoders + stats.dropped;
}

wxString RowsNotLoadedText(const MappingReadStats& stats) {
  return wxString::Format(
      "The file holds %d rows; the table keeps the first %d. Saving over this file would remove "
      "the other %d.",
      RowsInFile(stats), MappingTable::kCapacity, stats.dropped);
}

wxString ForeignRootText(const MappingReadStats& stats) {
  if (stats.foreign_root.empty()) return wxString();
  return wxString::Format("The file's root element is %s, not MIDIMAP.",
                          wxString::FromUTF8(stats.foreign_root.c_str()));
}

wxString LoadFailureReason(const MappingParse& parse) {
  const wxString words = wxString::FromUTF8(parse.description.c_str());
  // An offset of 0 or less names no byte, so the words stand alone.
  if (parse.offset <= 0) return words + ".";
  return wxString::Format("%s at byte %lld.", words, static_cast<long long>(parse.offset));
}

wxString SaveFailureReason(const MappingSave& save) {
  wxString reason = wxString::FromUTF8(save.error.c_str());
  // Raises the first letter only: "disk full" becomes "Disk full.".
  if (!reason.empty()) reason = reason.Left(1).Upper() + reason.Mid(1);
  return reason + ".";
}
