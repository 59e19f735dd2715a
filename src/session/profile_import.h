// Importing a controller's profile: the rows that the controls of a QLC+
// input profile give. Each control becomes the row that playing it gives,
// where the profile says enough:
// - a Button on a control change: a "change note" button;
// - a Button on a note: a "press/release" button;
// - a Slider, Knob or Encoder on a note: a velocity pad, so a "note value"
//   button, as learning makes of a pad;
// - a Slider or Knob on a control change: a fader;
// - an Encoder on a control change: an encoder's two rows, up and down,
//   as learning makes them (one control, counted once);
// - the page types (Next Page, Previous Page, Page Set): buttons of their
//   message, as a Button;
// - anything else is left out and counted: polyphonic pressure, program
//   change, channel pressure, pitch bend (whose row depends on the values
//   played) and clock, and controls of a type the profile does not name
//   or names otherwise.
// A control whose row the table holds, or whose row learning would find
// in the table (one control, one row: OneRowPerControl), keeps that row and
// its action; so does a control that gives the row of a control before it.
// New rows get their kind's default action, or the series' next one; they
// are added in the profile's order until the table is full, and the rest
// are counted.
//
// Planning needs no display and changes nothing: the caller adds the rows.
#pragma once

#include "file/input_profile.h"
#include "model/mapping_table.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the window and noteloom-cli say.
inline constexpr const char* kImportErrorCaption = "Error importing the profile";
inline constexpr const char* kImportErrorText =
    "The file is not a QLC+ input profile for MIDI, or there are some problems accessing it.";
inline constexpr const char* kMidiChannelQuestion = "MIDI channel of the controller";
inline constexpr const char* kMidiChannelRangeText = "The MIDI channel is a number from 1 to 16.";
inline constexpr const char* kImportTitle = "Import Profile";

struct ImportedRow {
  MappingSlot row;  // in use: key, kind, action and playback number
  std::string name;  // the control's Name in the profile, UTF-8; may be empty
  // The action came from the series: the row counts as bound. Otherwise
  // it holds its kind's default action and is not bound yet.
  bool from_series = false;
};

// Each control of the profile counts once.
struct ImportCounts {
  int added = 0;          // gave a new row
  int already_there = 0;  // its row was in the table, or came from a control before it
  int left_out = 0;       // not a note or control change, or of no known type
  int did_not_fit = 0;    // a new row, but the table was full
};

struct ProfileImport {
  // Why nothing can be imported (a profile for other than MIDI); empty
  // otherwise.
  std::string refusal;
  // The profile names no channel and none was given: the caller asks for
  // it and plans again. Nothing else is filled in then.
  bool needs_channel = false;
  std::vector<ImportedRow> rows;  // the new rows, in the profile's order
  ImportCounts counts;
};

// The action for a new row of kind (ControlKind) when learning in series:
// the series' next one, which the call uses up; an empty text gives the
// kind's default action.
using NextSeriesAction = std::function<wxString(ControlKind kind)>;

// The row key a control gives: its channel (from the Number when the
// profile has channels, otherwise channel), note or controller number and
// mode. False for a control that is left out.
bool ProfileControlKey(const ProfileControl& control, bool has_channels, int32_t channel,
                       int32_t& row_channel, int32_t& note, MessageMode& mode);

// The rows that importing profile into table gives. channel (0 to 15, the
// grid's and the file's count: the controller's channel 1 is 0) is used
// only for a profile without channels; -1 when none was asked for yet.
ProfileImport PlanProfileImport(const InputProfile& profile, int32_t channel,
                                const MappingTable& table,
                                const NextSeriesAction& next_action = NextSeriesAction());

// Adds rows, planned for table, each where AddControl puts it, with its
// action. Returns how many went in: all of them, unless the table changed
// since the plan (a row whose key the table holds now is left out, and so
// is what does not fit).
int AddImportedRows(const std::vector<ImportedRow>& rows, MappingTable& table);

// The channel as the controller's manual counts it, "1" to "16" (blanks
// around it allowed), as the table counts it: 0 to 15; -1 for any other
// text.
int32_t ChannelFromManual(const wxString& text);

// "108 rows added, 0 already there, 0 left out (not a note or control
// change), 0 did not fit".
wxString ImportCountsText(const ImportCounts& counts);
// The name of the import as a step of the history: "Import Behringer
// BCR2000".
wxString ImportStepText(const InputProfile& profile);
// Why a profile was refused, with the byte where reading stopped when it
// stopped inside the file: "More than one root element, at offset 120".
wxString ProfileRefusalReason(const ProfileRead& read);
// The refusal of a profile that is not for MIDI: "The profile is for OSC,
// not for MIDI".
std::string NotMidiReason(const InputProfile& profile);
