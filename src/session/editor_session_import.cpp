// The editing session's import of a controller profile, as one step.
#include "session/editor_session.h"

#include "file/row_clipboard.h"
#include "platform/event_log.h"
#include "session/action_choice.h"
#include "session/bank.h"
#include "session/encoder_edit.h"
#include "session/flag_guard.h"
#include "file/profile_import.h"
#include "session/save_name.h"
#include "session/settings.h"
#include "session/slot_view.h"
#include "session/step_lines.h"
#include "session/texts.h"

#include <wx/filename.h>

#include <algorithm>

// ---- Controller profiles ------------------------------------------------------------

void EditorSession::ImportProfile() {
  wxString path;
  if (view_.AskProfile(path)) ImportProfileFile(path);
}

bool EditorSession::ImportProfileFile(const wxString& path) {
  const ProfileRead read = ReadInputProfile(Utf8(path));
  wxString refusal;
  if (!read.ok) {
    refusal = Wx(ProfileRefusalReason(read));
  } else if (!read.profile.IsMidi()) {
    refusal = wxString::FromUTF8(NotMidiReason(read.profile).c_str());
  }
  if (!refusal.empty()) {
    view_.ShowNotice(Notice{Notice::Error, kImportErrorCaption, kImportErrorText, refusal});
    return false;
  }
  // The series moves on with each row that takes an action from it.
  std::string last[2] = {last_bound_[0], last_bound_[1]};
  const auto next_action = [&](ControlKind kind) -> std::string {
    if (!learn_in_series_ || (kind != ControlKind::Button && kind != ControlKind::Fader)) return {};
    std::string& of_kind = last[kind == ControlKind::Fader ? 1 : 0];
    if (of_kind.empty()) return {};
    const std::string next = NextInSeries(of_kind);
    if (!next.empty()) of_kind = next;
    return next;
  };
  ProfileImport plan = PlanProfileImport(read.profile, -1, Table(), next_action);
  if (plan.needs_channel) {
    int32_t channel = 0;
    if (!view_.AskMidiChannel(channel)) return false;
    // Learning may have added rows while the question was open.
    last[0] = last_bound_[0];
    last[1] = last_bound_[1];
    plan = PlanProfileImport(read.profile, channel, Table(), next_action);
  }
  if (!plan.refusal.empty()) {
    view_.ShowNotice(
        Notice{Notice::Error, kImportErrorCaption, kImportErrorText, wxString::FromUTF8(plan.refusal.c_str())});
    return false;
  }
  // Too big for the table, over several channels: which one to take.
  const ProfileChannels channels = ChannelsOfProfile(read.profile);
  if (AsksForChannel(channels, plan)) {
    int chosen = PreselectedChannelEntry(channels, midi_->IsOpen() ? last_heard_channel_ : -1);
    std::vector<wxString> entries;
    for (const std::string& entry : ChannelEntries(channels)) entries.push_back(Wx(entry));
    if (!view_.AskProfileChannel(entries, chosen)) return false;
    if (chosen < 0 || chosen > static_cast<int>(channels.channels.size())) return false;
    if (chosen < static_cast<int>(channels.channels.size())) {
      last[0] = last_bound_[0];
      last[1] = last_bound_[1];
      plan = PlanProfileImport(read.profile, -1, Table(), next_action, channels.channels[chosen].channel);
    } else {
      // "All channels": what fits, planned again beside what learning may
      // have added meanwhile.
      last[0] = last_bound_[0];
      last[1] = last_bound_[1];
      plan = PlanProfileImport(read.profile, -1, Table(), next_action);
    }
  }
  // Worked out on a copy: each change's index is the row's place at the
  // moment it is applied.
  MappingTable after = Table();
  EditStep step;
  step.kind = EditStep::Import;
  step.name = read.profile.DisplayName();
  for (const ImportedRow& imported : plan.rows) {
    MappingSlot row = imported.row;
    row.in_use = true;
    row.bound = imported.from_series;
    row.name = imported.name;
    const int index = after.PlaceOf(row);
    if (index < 0 || !after.InsertSlot(index, row)) continue;
    step.rows.push_back(RowChange{index, MappingSlot{}, row});
  }
  if (learn_in_series_) {
    for (ControlKind kind : {ControlKind::Button, ControlKind::Fader}) {
      const std::string& now = last[kind == ControlKind::Fader ? 1 : 0];
      if (now != LastBound(kind)) step.series = {true, kind, LastBound(kind), now};
    }
  }
  if (!step.rows.empty()) {
    step.selected_before = selection_.Cursor();
    if (!CommitShown(step)) return false;
    imported_profile_ = Wx(read.profile.DisplayName());
    std::vector<int> rows;
    for (const RowChange& change : step.rows) {
      const int index = Table().FindRow(change.after);
      if (index >= 0) rows.push_back(index);
    }
    SelectRows(rows);
  }
  view_.LearnLineChanged(ImportLine(plan.counts));
  return !step.rows.empty();
}
