// What the main window tells the user about the document: the question
// before unsaved rows would go, the rows a file held beyond the table, a
// root element other than MIDIMAP, and the reason behind a failed load or
// save.
#pragma once

#include "file/mapping_reader.h"
#include "file/mapping_writer.h"

#include <wx/string.h>

#include <string>

inline constexpr const char* kUnsavedCaption = "Unsaved changes";
inline constexpr const char* kUnsavedText =
    "The mapping table has changes that are not saved. Save them first?";

inline constexpr const char* kRowsNotLoadedCaption = "Rows not loaded";

// The rows the file holds in all, read or dropped.
int RowsInFile(const MappingReadStats& stats);

// "The file holds N rows; the table keeps the first 500. Saving over this
// file would remove the other M."
wxString RowsNotLoadedText(const MappingReadStats& stats);

// "The file's root element is FOO, not MIDIMAP." for a file whose root is
// not MIDIMAP; empty for one whose root is.
wxString ForeignRootText(const MappingReadStats& stats);

// Why a file did not load, for the error box: the system's, the parser's
// or the reader's words, with the byte where reading stopped when it
// stopped inside the file.
wxString LoadFailureReason(const MappingParse& parse);

// Why a save failed, in the system's words.
wxString SaveFailureReason(const MappingSave& save);
