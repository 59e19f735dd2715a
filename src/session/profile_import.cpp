/*
 * Turns the MIDI controls of an input profile into table rows in two stages. Planning works on a
 * private copy of the table, so the real one stays as it is while rows and counts are gathered;
 * AddImportedRows then writes the planned rows into the table it is given. The remaining functions
 * word the outcome: the counts, the step's name and the reasons for a refusal.
 */
#include "session/profile_import.h"

#include "midi/learner.h"
#include "midi/midi_message.h"
#include "model/action_catalogue.h"

#include <memory>

namespace {

constexpr int32_t kNoteOn = 9;
constexpr int32_t kControlChange = 11;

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

wxString Plural(int n, const char* one, const char* many) {
  return wxString::Format("%d %s", n, n == 1 ? one : many);
}

}  // namespace

bool ProfileControlKey(const ProfileControl& control, bool has_channels, int32_t channel,
                       int32_t& row_channel, int32_t& note, int32_t& mode) {
  // Both the type and the decoded number must qualify. The outputs are set only after these tests,
  // so on false they keep the caller's values.
  const bool button = IsButtonType(control.type);
  if (!button && !IsValueType(control.type)) return false;
  const MidiControl midi = DecodeMidiNumber(control.number);
  if (midi.kind == MidiControl::Other) return false;
  row_channel = has_channels ? midi.channel : channel;
  note = midi.number;
  if (midi.kind == MidiControl::ControlChange) {
    // A slider sending a control change gets Fader, and a button sending one gets ChangeNote. With
    // notes the same two get ValueNote and PressNote.
    mode = button ? MessageMode::ChangeNote : MessageMode::Fader;
  } else {
    mode = button ? MessageMode::PressNote : MessageMode::ValueNote;
  }
  return true;
}

ProfileImport PlanProfileImport(const InputProfile& profile, int32_t channel,
                                const MappingTable& table, const NextSeriesAction& next_action) {
  ProfileImport plan;
  if (!profile.IsMidi()) {
    plan.refusal = NotMidiReason(profile);
    return plan;
  }
  const bool has_channels = profile.HasChannels();
  // The channel argument matters only when the profile carries none of its own. It counts from 0,
  // so 16 is already out of range and the plan comes back without rows, asking for a channel.
  if (!has_channels && (channel < 0 || channel > 15)) {
    plan.needs_channel = true;
    return plan;
  }

  // The table as the rows come in, so that each control is looked at
  // beside the rows of the controls before it, as learning would.
  auto grown = std::make_unique<MappingTable>(table);
  // Counted once and lowered with each planned row, so it stays in step with the copy.
  int free = MappingTable::kCapacity - grown->UsedCount();
  ImportCounts& counts = plan.counts;
  // Each control ends in exactly one of the four counts. With one free slot and three new
  // controls, one is added and two did not fit.
  for (const ProfileControl& control : profile.controls) {
    int32_t row_channel = 0, note = 0, mode = 0;
    if (!ProfileControlKey(control, has_channels, channel, row_channel, note, mode)) {
      ++counts.left_out;
      continue;
    }
    // What playing the control would give beside the rows there are.
    LearnOutcome pair;
    pair.kind = LearnOutcome::Apply;
    pair.channel = row_channel;
    pair.note = note;
    pair.mode = mode;
    MidiMessage message;
    // The message type is worked back from the mode: ChangeNote and Fader come from a control
    // change, the two note modes from a note on.
    message.type = mode == MessageMode::ChangeNote || mode == MessageMode::Fader ? kControlChange
                                                                                  : kNoteOn;
    message.channel = row_channel;
    message.note = note;
    const LearnOutcome row = OneRowPerControl(pair, message, *grown);
    // The lookup uses the key OneRowPerControl returned, not the profile's own. It comes before
    // the test for room, so on a full table a control that has its row still counts as already
    // there.
    if (grown->FindSlot(row.channel, row.note, row.mode) >= 0) {
      ++counts.already_there;
      continue;
    }
    if (free == 0) {
      ++counts.did_not_fit;
      continue;
    }

    ImportedRow added;
    MappingSlot& slot = added.row;
    slot.channel = row_channel;
    slot.note = note;
    slot.mode = mode;
    slot.in_use = true;
    // Only the Fader mode makes a fader row. A slider that sends notes has mode ValueNote and so
    // becomes a button row with the default button action.
    if (mode == MessageMode::Fader) {
      slot.kind = ControlKind::Fader;
      slot.action = kDefaultFaderAction;
    } else {
      slot.kind = ControlKind::Button;
      slot.action = kDefaultButtonAction;
    }
    if (next_action) {
      // Asked only once the row is certain to go in, so a skipped control uses up no action of the
      // series. An empty answer keeps the default.
      const wxString action = next_action(slot.kind);
      if (!action.empty()) {
        slot.action = action;
        added.from_series = true;
      }
    }
    // Must follow the choice of action, because the number is derived from the final one.
    if (slot.kind == ControlKind::Fader) slot.playback_number = FaderPlaybackNumber(slot.action);
    added.name = control.name;
    // The copy gets the key alone, which is what the lookup needs: a later control with the same
    // key then finds this row instead of being planned twice.
    grown->AddControl(row_channel, note, mode);
    --free;
    ++counts.added;
    plan.rows.push_back(std::move(added));
  }
  return plan;
}

int AddImportedRows(const std::vector<ImportedRow>& rows, MappingTable& table) {
  int added = 0;
  for (const ImportedRow& imported : rows) {
    const MappingSlot& row = imported.row;
    const int index = table.AddControl(row.channel, row.note, row.mode);
    // Stops at the first row the table refuses. Rows added before it stay, so a result below
    // rows.size() means the import is partial.
    if (index < 0) break;
    table[index].action = row.action;
    table[index].playback_number = row.playback_number;
    ++added;
  }
  return added;
}

wxString ImportCountsText(const ImportCounts& counts) {
  // One added, two present and three without room read "1 row added, 2 already there, 0 left out
  // (not a note or control change), 3 did not fit".
  return Plural(counts.added, "row", "rows") + " added, " +
         wxString::Format("%d already there, %d left out (not a note or control change), %d did "
                          "not fit",
                          counts.already_there, counts.left_out, counts.did_not_fit);
}

wxString ImportStepText(const InputProfile& profile) {
  return "Import " + profile.DisplayName();
}

wxString ProfileRefusalReason(const ProfileRead& read) {
  wxString reason = wxString::FromUTF8(read.reason);
  // Offset 0 is a real position and is told; only a negative one means there is none.
  if (read.offset >= 0) reason += wxString::Format(", at offset %lld", static_cast<long long>(read.offset));
  return reason;
}

std::string NotMidiReason(const InputProfile& profile) {
  // An empty type gets its own sentence, as the other would have nothing to name.
  if (profile.type.empty()) return "The profile names no type; only MIDI profiles are imported";
  return "The profile is for " + ShortenedText(profile.type, 40) + ", not for MIDI";
}
