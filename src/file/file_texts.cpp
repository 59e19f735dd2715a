/*
 * Turns what reading a file reported into its total of rows and a sentence on its root.
 */
#include "file/file_texts.h"

int RowsInFile(const MappingReadStats& stats) {
  return stats.buttons + stats.faders + stats.encoders + stats.dropped;
}

std::string ForeignRootText(const MappingReadStats& stats) {
  if (stats.foreign_root.empty()) return std::string();
  return "The file's root element is " + stats.foreign_root + ", not MIDIMAP.";
}
