/*
 * Plans which mapping rows an input profile would add, then adds them. Each profile control is
 * reduced to a channel, note and mode, checked against the table's rows and those already planned,
 * and either becomes one or two rows or is counted under the reason it was skipped. Planning
 * leaves the table alone; the planned rows later go through one shared path that yields both the
 * undo step and the new table. The remaining functions help choose a channel when a profile spans
 * several, read a typed channel and word the results.
 */
#include "file/profile_import.h"

#include "model/action_catalogue.h"
#include "model/control_rows.h"
#include "model/incoming_rows.h"
#include "model/whole_number.h"

#include <algorithm>
#include <bitset>
#include <memory>

namespace {

// Which row keys are there: one bit for each channel, note and mode a
// control can give.
class RowKeys {
 public:
  static constexpr int32_t kModes = static_cast<int32_t>(kLastMessageMode) + 1;
  // The range check has to come before Index: channel 0 with note 128 would otherwise share its
  // bit with channel 1, note 0.
  static bool Fits(int32_t channel, int32_t note, MessageMode mode) {
    const int32_t m = static_cast<int32_t>(mode);
    return channel >= 0 && channel <= 15 && note >= 0 && note <= 127 && m >= 0 && m < kModes;
  }
  void Set(int32_t channel, int32_t note, MessageMode mode) {
    if (Fits(channel, note, mode)) bits_.set(Index(channel, note, mode));
  }
  bool Has(int32_t channel, int32_t note, MessageMode mode) const {
    return Fits(channel, note, mode) && bits_.test(Index(channel, note, mode));
  }

 private:
  // Channel 1, note 13, mode 2 gives 141 * kModes + 2. The highest key, channel 15 with note 127
  // and the last mode, lands on the last bit of the set.
  static size_t Index(int32_t channel, int32_t note, MessageMode mode) {
    return (static_cast<size_t>(channel) * 128 + static_cast<size_t>(note)) * kModes + static_cast<size_t>(mode);
  }
  std::bitset<16 * 128 * kModes> bits_;
};

// Whether a control of this type is played as a button: pressed and
// released, whatever it sends.
bool IsButtonType(ProfileControlType type) {
  switch (type) {
    case ProfileControlType::Button:
    case ProfileControlType::NextPage:
    case ProfileControlType::PreviousPage:
    case ProfileControlType::PageSet:
      return true;
    default:
      return false;
  }
}

// Whether a control of this type sends a value that moves.
bool IsValueType(ProfileControlType type) {
  return type == ProfileControlType::Slider || type == ProfileControlType::Knob ||
         type == ProfileControlType::Encoder;
}

std::string Plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Gives the key a control would have as a row, or false for a type that is neither button nor
// value, or a number that is no note or control change. The three outputs are written only on
// success. A control change gives ChangeNote for a button, Encoder for an encoder and Fader for a
// slider or knob; otherwise a button gives PressNote and the rest ValueNote.
bool ProfileControlKey(const ProfileControl& control, bool has_channels, int32_t channel,
                       int32_t& row_channel, int32_t& note, MessageMode& mode) {
  const bool button = IsButtonType(control.type);
  if (!button && !IsValueType(control.type)) return false;
  const MidiControl midi = DecodeMidiNumber(control.number);
  if (midi.kind == MidiControl::Other) return false;
  row_channel = has_channels ? midi.channel : channel;
  note = midi.number;
  if (midi.kind == MidiControl::ControlChange) {
    mode = button ? MessageMode::ChangeNote
                  : control.type == ProfileControlType::Encoder ? MessageMode::Encoder : MessageMode::Fader;
  } else {
    mode = button ? MessageMode::PressNote : MessageMode::ValueNote;
  }
  return true;
}

// Works on the profile and table without changing either. A refusal or a missing channel returns
// early with no rows. Otherwise every control is counted once, under the first reason that
// applies: left out, other channel, already there, did not fit, or added. Only added counts rows,
// so an encoder raises it by two.
ProfileImport PlanProfileImport(const InputProfile& profile, int32_t channel,
                                const MappingTable& table, const NextSeriesAction& next_action,
                                int32_t only_channel) {
  ProfileImport plan;
  if (!profile.IsMidi()) {
    plan.refusal = NotMidiReason(profile);
    return plan;
  }
  const bool has_channels = profile.HasChannels();
  if (!has_channels && (channel < 0 || channel > 15)) {
    plan.needs_channel = true;
    return plan;
  }

  // The rows' keys as the rows come in, so that each control is looked at
  // beside the rows of the controls before it, as learning would. Rows of
  // a loaded file may hold any number; only keys a control can give count.
  RowKeys keys;
  const int used = table.UsedCount();
  for (int i = 0; i < used; ++i) keys.Set(table[i].channel, table[i].note, table[i].mode);
  // Holds keys by reference, so the rows planned earlier in the loop are seen as well.
  const RowLookup has_row = [&keys](int32_t c, int32_t n, MessageMode m) { return keys.Has(c, n, m); };
  int free = MappingTable::kCapacity - used;
  // Only a first estimate: encoders take two rows each, so the vector may still grow.
  plan.rows.reserve(std::min(static_cast<size_t>(free), profile.controls.size()));
  ImportCounts& counts = plan.counts;
  for (const ProfileControl& control : profile.controls) {
    int32_t row_channel = 0, note = 0;
    MessageMode mode = MessageMode::PressNote;
    if (!ProfileControlKey(control, has_channels, channel, row_channel, note, mode)) {
      ++counts.left_out;
      continue;
    }
    // A negative only_channel takes every channel, and a profile without channels of its own
    // ignores the filter.
    if (has_channels && only_channel >= 0 && row_channel != only_channel) {
      ++counts.other_channels;
      continue;
    }
    // What playing the control would give beside the rows there are.
    const bool control_change =
        mode == MessageMode::ChangeNote || mode == MessageMode::Fader || mode == MessageMode::Encoder;
    const MessageMode row_mode = RowModeOfControl(row_channel, note, mode, control_change, has_row);
    if (keys.Has(row_channel, note, row_mode)) {
      ++counts.already_there;
      continue;
    }
    if (mode == MessageMode::Encoder) {
      // Its two rows, or none.
      if (free < 2) {
        ++counts.did_not_fit;
        continue;
      }
      for (bool up : {true, false}) {
        ImportedRow& added = plan.rows.emplace_back();
        added.row = NewEncoderRow(row_channel, note, up);
        added.name = control.name;
      }
      // Both rows share one key, so it is set once, and a repeat of the same encoder is then
      // looked up against it.
      keys.Set(row_channel, note, mode);
      free -= 2;
      counts.added += 2;  // its two rows
      continue;
    }
    if (free == 0) {
      ++counts.did_not_fit;
      continue;
    }

    ImportedRow& added = plan.rows.emplace_back();
    MappingSlot& slot = added.row;
    slot = NewControlRow(row_channel, note, mode);
    // Asked only once the row is sure to go in, so skipped controls take no action from the
    // series; encoder rows never ask. An empty answer leaves the row with the action it was
    // created with.
    if (next_action) {
      const std::string action = next_action(slot.kind);
      if (!action.empty()) {
        SetRowAction(slot, action);
        added.from_series = true;
        slot.bound = true;
      }
    }
    added.name = control.name;
    keys.Set(row_channel, note, mode);
    --free;
    ++counts.added;
  }
  return plan;
}

// Lists the channels a profile uses and tells whether they are copies of each other, that is,
// whether at least two are used and all hold the same set of note and mode keys.
ProfileChannels ChannelsOfProfile(const InputProfile& profile) {
  ProfileChannels result;
  if (!profile.IsMidi() || !profile.HasChannels()) return result;
  // Each channel's controls, as (number, mode) keys.
  std::vector<std::vector<std::pair<int32_t, int>>> keys(16);
  for (const ProfileControl& control : profile.controls) {
    int32_t row_channel = 0, note = 0;
    MessageMode mode = MessageMode::PressNote;
    if (!ProfileControlKey(control, true, 0, row_channel, note, mode)) continue;
    // The channel indexes the sixteen lists below, so it must be in range.
    if (row_channel < 0 || row_channel > 15) continue;
    keys[row_channel].emplace_back(note, static_cast<int>(mode));
  }
  const std::vector<std::pair<int32_t, int>>* first = nullptr;
  result.templates = true;
  for (int32_t c = 0; c < 16; ++c) {
    if (keys[c].empty()) continue;
    // Counted before duplicates are removed: two controls with the same key count as two here but
    // as one in the comparison.
    result.channels.push_back(ProfileChannel{c, static_cast<int>(keys[c].size())});
    // Sorting lets unique find the repeats, which it does only between neighbours, and makes the
    // comparison independent of the profile's order.
    std::sort(keys[c].begin(), keys[c].end());
    keys[c].erase(std::unique(keys[c].begin(), keys[c].end()), keys[c].end());
    if (!first) {
      // The pointer stays good because the outer vector keeps its sixteen lists throughout.
      first = &keys[c];
    } else if (keys[c] != *first) {
      result.templates = false;
    }
  }
  if (result.channels.size() < 2) result.templates = false;
  return result;
}

// The choice is offered only when it can help: several channels are in use and the plan for all of
// them ran out of room.
bool AsksForChannel(const ProfileChannels& channels, const ProfileImport& all_channels) {
  return channels.channels.size() >= 2 && all_channels.counts.did_not_fit > 0;
}

// Returns an index into ChannelEntries, where "All channels" comes last. For copies on channels 2,
// 5 and 9, hearing 5 gives 1 and hearing 7 gives 0; channels that are not copies give 3, the entry
// for all.
int PreselectedChannelEntry(const ProfileChannels& channels, int32_t heard) {
  const int all = static_cast<int>(channels.channels.size());
  if (!channels.templates) return all;
  for (int i = 0; i < all; ++i) {
    if (channels.channels[i].channel == heard) return i;
  }
  return 0;
}

std::vector<std::string> ChannelEntries(const ProfileChannels& channels) {
  std::vector<std::string> entries;
  for (const ProfileChannel& c : channels.channels) {
    entries.push_back("Channel " + std::to_string(c.channel) + ": " + Plural(c.controls, "control", "controls"));
  }
  entries.push_back("All channels");
  return entries;
}

namespace {

// Both the undo step and the new table are made from this, so they describe the same rows. A row
// counts as bound only if its action came from the series, whatever the planned slot says.
IncomingRows Imported(const std::vector<ImportedRow>& rows, const MappingTable& table) {
  IncomingRows incoming(table, EditStep::Import);
  for (const ImportedRow& imported : rows) {
    MappingSlot row = imported.row;
    row.bound = imported.from_series;
    row.name = imported.name;
    incoming.Take(row, /*replace=*/false);
  }
  return incoming;
}

}  // namespace

EditStep ImportStep(const std::vector<ImportedRow>& rows, const MappingTable& table, const std::string& name) {
  IncomingRows incoming = Imported(rows, table);
  incoming.Step().name = name;
  return incoming.Step();
}

// Returns how many rows the step holds, which is taken from the step and not from the length of
// the list passed in.
int AddImportedRows(const std::vector<ImportedRow>& rows, MappingTable& table) {
  const IncomingRows incoming = Imported(rows, table);
  table = incoming.After();
  return static_cast<int>(incoming.Step().rows.size());
}

namespace {

// A channel typed: one or two digits, blanks around them allowed.
constexpr WholeNumberRules kManualChannel{1, 16, /*blanks_around=*/true, /*max_digits=*/2};
constexpr WholeNumberRules kGridChannel{0, 15, /*blanks_around=*/true, /*max_digits=*/2};

}  // namespace

// Manuals count channels from 1, the rows from 0: "10" gives 9 and "16" gives 15. Text outside the
// rules gives -1, which PlanProfileImport treats as no channel chosen.
int32_t ChannelFromManual(std::string_view text) {
  const std::optional<uint32_t> value = ReadWholeNumber(text, kManualChannel);
  return value ? static_cast<int32_t>(*value) - 1 : -1;
}

int32_t ChannelFromGrid(std::string_view text) {
  const std::optional<uint32_t> value = ReadWholeNumber(text, kGridChannel);
  return value ? static_cast<int32_t>(*value) : -1;
}

// The first figure counts rows and the others controls. Other channels are mentioned only when a
// filter passed some over.
std::string ImportCountsText(const ImportCounts& counts) {
  std::string text = Plural(counts.added, "row", "rows") + " added, " + std::to_string(counts.already_there) +
                     " already there, " + std::to_string(counts.left_out) +
                     " left out (not a note or control change), " + std::to_string(counts.did_not_fit) +
                     " did not fit";
  if (counts.other_channels > 0) text += ", " + std::to_string(counts.other_channels) + " on other channels";
  return text;
}

std::string ImportStepText(const InputProfile& profile) {
  return "Import " + profile.DisplayName();
}

std::string ProfileRefusalReason(const ProfileRead& read) {
  return FaultWithOffset(read.fault);
}

std::string NotMidiReason(const InputProfile& profile) {
  // An empty type needs its own sentence, as the one below would have nothing to name.
  if (profile.type.empty()) return "The profile names no type; only MIDI profiles are imported";
  return "The profile is for " + ShortenedText(profile.type, 40) + ", not for MIDI";
}
