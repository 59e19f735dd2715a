// Every text the editor shows the user in a message box or a question, and
// the log text of learning, in one place: what loading, saving, learning and
// the MIDI ports say, and the questions asked. noteloom-cli prints the same
// words. Needs no display.
#pragma once

#include "file/file_texts.h"
#include "file/mapping_reader.h"
#include "file/mapping_writer.h"
#include "midi/midi_message.h"
#include "model/mapping_table.h"

#include <wx/string.h>

#include <cstdint>

// Loading.
inline constexpr const char* kLoadErrorCaption = "Error loading the file";
inline constexpr const char* kRowsNotLoadedCaption = "Rows not loaded";

// Saving.
inline constexpr const char* kSaveErrorCaption = "Error writing the file";
inline constexpr const char* kOverwriteCaption = "File already exists";
inline constexpr const char* kOverwriteText = "File exists over write?";

// Setting the document aside with changes.
inline constexpr const char* kUnsavedCaption = "Unsaved changes";
inline constexpr const char* kUnsavedText =
    "The mapping table has changes that are not saved. Save them first?";

// Learning and entering controls.
inline constexpr const char* kRangeErrorCaption = "ERROR";

// The MIDI ports.
inline constexpr const char* kNoMidiText = "No midi";
inline constexpr const char* kPortOpenErrorCaption = "Error opening the midi port";
inline constexpr const char* kPortCloseErrorCaption = "Error closing the midi port";

// The texts of these boxes, naming their file. The load and save errors:
// the sentence above, then the file's full name (the reason goes below).
// The unsaved changes: "show.vtmidi has unsaved changes." above the
// question; the question alone for a table that has no file yet.
wxString LoadErrorText(const wxString& path);
wxString SaveErrorText(const wxString& path);
wxString UnsavedText(const wxString& path);

// "The file holds N rows; the table keeps the first 500. Saving over this
// file would remove the other M."
wxString RowsNotLoadedText(const MappingReadStats& stats);

// What saving over a loaded file would lose, below the overwrite question:
// the rows past the table and a foreign root, one per line.
wxString FileLossText(const MappingReadStats& stats);

// Why a file did not load, for the error box: the system's, the parser's
// or the reader's words, with the byte where reading stopped when it
// stopped inside the file.
wxString LoadFailureReason(const MappingParse& parse);
// The reason a file name given as bytes that are not UTF-8 is not loaded,
// the name shown with its other bytes as \xNN: "The file name is not valid
// UTF-8: "bad\xFF\xFE.vtmidi"."
wxString UnreadableNameReason(const std::string& name);

// Why a save failed, in the system's words.
wxString SaveFailureReason(const MappingSave& save);

// The range check of a control about to enter the table: nullptr when
// channel, note and mode are in range, otherwise the error text to show
// (the first failing check; values compare as unsigned, so negatives fail).
const char* ControlRangeError(int32_t channel, int32_t note, MessageMode mode);

// The log text of a pair that cannot be interpreted.
wxString NotProcessableText(const MidiMessage& message);

// The boxes of a port that could not be opened or closed, with the
// library's words.
wxString PortOpenErrorText(const wxString& port, const wxString& reason);
wxString PortCloseErrorText(const wxString& port, const wxString& reason);
