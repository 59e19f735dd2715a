// The words of loading and saving that the editor's boxes and noteloom-cli
// share.
#pragma once

#include "file/mapping_reader.h"

#include <string>

inline constexpr const char* kLoadErrorText =
    "The file is not a valid vtmidi file, or there are some problems accessing it.";
inline constexpr const char* kSaveErrorText =
    "The filename is not a valid one, or there are some problems accessing the hard disk.";

// The rows the file holds in all, read or dropped.
int RowsInFile(const MappingReadStats& stats);

// "The file's root element is FOO, not MIDIMAP." for a file whose root is
// not MIDIMAP; empty for one whose root is.
std::string ForeignRootText(const MappingReadStats& stats);
