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
// in the table (one control, one row: RowModeOfControl), keeps that row and
// its action; so does a control that gives the row of a control before it.
// New rows get their kind's default action, or the series' next one; they
// are added in the profile's order until the table is full, and the rest
// are counted.
//
// Planning needs no display and changes nothing: the caller adds the rows.
#pragma once

#include "file/input_profile.h"
#include "model/edit_history.h"
#include "model/mapping_table.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What the window and noteloom-cli say.
inline constexpr const char* kImportErrorCaption = "Error importing the profile";
inline constexpr const char* kImportErrorText =
    "The file is not a QLC+ input profile for MIDI, or there are some problems accessing it.";
// The window's question counts channels as the grid shows them, 0 to 15;
// noteloom-cli's --channel as the controller's manual, 1 to 16.
inline constexpr const char* kMidiChannelQuestion =
    "MIDI channel (0\u201315, as the grid shows it; the controller's manual counts 1\u201316)";
inline constexpr const char* kMidiChannelRangeText = "The MIDI channel is a number from 0 to 15.";
inline constexpr const char* kImportTitle = "Import Profile";
inline constexpr const char* kImportChannelQuestion =
    "The profile's controls do not all fit in the table. Which channel do you import?";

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
  int other_channels = 0;  // on a channel other than the one chosen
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
using NextSeriesAction = std::function<std::string(ControlKind kind)>;

// The row key a control gives: its channel (from the Number when the
// profile has channels, otherwise channel), note or controller number and
// mode. False for a control that is left out.
bool ProfileControlKey(const ProfileControl& control, bool has_channels, int32_t channel,
                       int32_t& row_channel, int32_t& note, MessageMode& mode);

// The rows that importing profile into table gives. channel (0 to 15, the
// grid's and the file's count: the controller's channel 1 is 0) is used
// only for a profile without channels; -1 when none was asked for yet.
// only_channel (0 to 15) takes the controls of that channel alone, of a
// profile with channels; -1 takes every channel.
ProfileImport PlanProfileImport(const InputProfile& profile, int32_t channel,
                                const MappingTable& table,
                                const NextSeriesAction& next_action = NextSeriesAction(),
                                int32_t only_channel = -1);

// The channels of a profile whose controls name theirs, for the question
// asked when they do not all fit in the table's free rows: which channel
// to take.
struct ProfileChannel {
  int32_t channel = 0;  // 0 to 15, as the grid counts
  int controls = 0;     // the controls on it that give a row
};
struct ProfileChannels {
  std::vector<ProfileChannel> channels;  // ascending; empty for a profile without channels
  // Every channel holds the same control numbers and kinds: templates of
  // one surface, of which the controller plays one at a time.
  bool templates = false;
};
ProfileChannels ChannelsOfProfile(const InputProfile& profile);
// Whether importing profile into table asks which channel: its controls
// lie on several channels and their new rows would not all fit.
bool AsksForChannel(const ProfileChannels& channels, const ProfileImport& all_channels);
// The entry the question starts on: for templates, the channel the
// controller last sent on (heard, -1 for none) when the profile has it,
// else the lowest; otherwise "All channels", the entry after the
// channels'.
int PreselectedChannelEntry(const ProfileChannels& channels, int32_t heard);
// The question's entries: "Channel 8: 56 controls" (channels counted as
// the grid counts them), then "All channels", which takes what fits.
std::vector<std::string> ChannelEntries(const ProfileChannels& channels);

// The import of rows planned for table as one step, named after what was
// imported, built by the builder a paste uses (IncomingRows): each row
// goes where AddControl puts it, with its action and name, bound when its
// action came from the series. Every planned row is in it, unless the
// table changed since the plan (a row whose control the table holds now is
// left out, and so is what does not fit).
EditStep ImportStep(const std::vector<ImportedRow>& rows, const MappingTable& table, const std::string& name);
// The same step applied to table. Returns how many rows went in.
int AddImportedRows(const std::vector<ImportedRow>& rows, MappingTable& table);

// The channel as the controller's manual counts it, "1" to "16" (blanks
// around it allowed), as the table counts it: 0 to 15; -1 for any other
// text.
int32_t ChannelFromManual(std::string_view text);
// The channel as the grid counts it, "0" to "15" (blanks around it
// allowed); -1 for any other text.
int32_t ChannelFromGrid(std::string_view text);

// "108 rows added, 0 already there, 0 left out (not a note or control
// change), 0 did not fit".
std::string ImportCountsText(const ImportCounts& counts);
// The name of the import as a step of the history: "Import Behringer
// BCR2000".
std::string ImportStepText(const InputProfile& profile);
// Why a profile was refused, with the byte where reading stopped when it
// stopped inside the file: "More than one root element, at offset 120".
std::string ProfileRefusalReason(const ProfileRead& read);
// The refusal of a profile that is not for MIDI: "The profile is for OSC,
// not for MIDI".
std::string NotMidiReason(const InputProfile& profile);
