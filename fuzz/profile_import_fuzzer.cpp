// libFuzzer target for the profile import: any bytes as a QLC+ input
// profile, read as the editor reads it, and the rows it gives planned and
// added into an empty table and a table that already holds rows. Besides
// crashes and memory errors it checks what the reader and the rules
// promise: a refusal says why and gives nothing; reading a file and reading
// its bytes agree; every control is counted once; the new rows are new,
// once each, in range, of their mode's kind with its default action, and
// fit the table; and importing the same profile again adds nothing.

#include "file/input_profile.h"
#include "file/profile_import.h"
#include "model/mapping_table.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include <sys/mman.h>
#include <unistd.h>

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

void CheckPlan(const InputProfile& profile, int32_t channel, MappingTable& table) {
  const int used = table.UsedCount();
  const ProfileImport plan = PlanProfileImport(profile, channel, table);
  if (!profile.IsMidi()) {
    Check(!plan.refusal.empty(), "a profile for other than MIDI refused");
    Check(plan.rows.empty(), "a refusal gives no rows");
    return;
  }
  Check(plan.refusal.empty(), "a MIDI profile is not refused");
  if (plan.needs_channel) {
    Check(!profile.HasChannels() && (channel < 0 || channel > 15), "a channel asked for only when needed");
    Check(plan.rows.empty(), "no rows without a channel");
    return;
  }
  const ImportCounts& c = plan.counts;
  // An encoder is one control and two rows, its up row first.
  int pairs = 0;
  for (const ImportedRow& r : plan.rows) pairs += r.row.mode == MessageMode::Encoder && r.row.up_only;
  Check(c.added - pairs + c.already_there + c.left_out + c.did_not_fit ==
            static_cast<int>(profile.controls.size()),
        "every control counted once");
  Check(c.added == static_cast<int>(plan.rows.size()), "the rows are those added");
  Check(used + c.added <= MappingTable::kCapacity, "the rows fit the table");
  // An encoder's two rows do not fit in the last free row.
  Check(c.did_not_fit == 0 || used + c.added >= MappingTable::kCapacity - 1, "nothing left out of room");
  std::set<std::tuple<int32_t, int32_t, MessageMode, bool>> keys;
  for (const ImportedRow& r : plan.rows) {
    const MappingSlot& s = r.row;
    Check(s.in_use, "a row in use");
    Check(s.channel >= 0 && s.channel <= 15 && s.note >= 0 && s.note <= 127, "a row in range");
    Check(s.mode == MessageMode::PressNote || s.mode == MessageMode::ValueNote ||
              s.mode == MessageMode::ChangeNote || s.mode == MessageMode::Fader || s.mode == MessageMode::Encoder,
          "a mode that playing gives");
    const bool fader = s.mode == MessageMode::Fader;
    const bool encoder = s.mode == MessageMode::Encoder;
    Check(s.kind == (fader ? ControlKind::Fader : encoder ? ControlKind::Encoder : ControlKind::Button),
          "the mode's kind");
    const std::string default_action = fader   ? kDefaultFaderAction
                                    : encoder ? (s.up_only ? kDefaultEncoderUpAction : kDefaultEncoderDownAction)
                                              : kDefaultButtonAction;
    Check(s.action == default_action, "the kind's default action");
    Check(!r.from_series, "no series given");
    Check(table.FindSlot(s.channel, s.note, s.mode) < 0, "a new row is new");
    Check(keys.insert({s.channel, s.note, s.mode, encoder && s.up_only}).second, "a row once");
  }
  Check(AddImportedRows(plan.rows, table) == c.added, "every planned row goes in");
  Check(table.UsedCount() == used + c.added, "the table grew by the rows");
  for (int i = 1; i < table.UsedCount(); ++i) Check(!KeyLess(table[i], table[i - 1]), "the table in order");

  const ProfileImport again = PlanProfileImport(profile, channel, table);
  Check(again.counts.added == 0, "importing again adds nothing");
  Check(again.counts.already_there == c.added - pairs + c.already_there, "importing again finds the rows");
  Check(again.counts.left_out == c.left_out, "the same left out");
  Check(again.counts.did_not_fit == c.did_not_fit, "the same did not fit");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The reader takes a file name: hand it an anonymous in-memory file.
  static const int fd = ::memfd_create("qxi", 0);
  if (fd < 0) return 0;
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);

  const ProfileRead read = ReadInputProfile(path);
  const ProfileRead bytes = ParseInputProfile(reinterpret_cast<const char*>(data), size);
  Check(read.ok == bytes.ok, "file and bytes read alike");
  if (!read.ok) {
    Check(!read.fault.reason.empty(), "a refusal says why");
    Check(read.fault.reason == bytes.fault.reason || size > kMaxProfileBytes, "the same reason");
    Check(read.profile.controls.empty(), "a refusal gives nothing");
    return 0;
  }
  Check(bytes.profile.controls.size() == read.profile.controls.size(), "the same controls");
  for (const ProfileControl& control : read.profile.controls) {
    Check(control.number <= 0xFFFF, "a Number in range");
  }

  auto table = std::make_unique<MappingTable>();
  CheckPlan(read.profile, 3, *table);
  // A table holding rows of its own: every other control of the profile
  // already there, under the other mode of its message.
  table->Clear();
  for (size_t i = 0; i < read.profile.controls.size() && i < 600; i += 2) {
    const MidiControl m = DecodeMidiNumber(read.profile.controls[i].number);
    const MessageMode mode = m.kind == MidiControl::Note
                             ? (i % 4 == 0 ? MessageMode::PressNote : MessageMode::ValueNote)
                             : (i % 4 == 0 ? MessageMode::Fader : MessageMode::ChangeNote);
    if (table->FindSlot(m.channel, m.number, mode) < 0) table->AddControl(m.channel, m.number, mode);
  }
  CheckPlan(read.profile, 3, *table);
  table->Clear();
  CheckPlan(read.profile, -1, *table);
  return 0;
}
