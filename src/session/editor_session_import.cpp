// The editing session's import of a controller profile, as one step.
#include "session/editor_session.h"

#include "file/profile_import.h"
#include "file/row_clipboard.h"
#include "platform/event_log.h"
#include "session/action_choice.h"
#include "session/bank.h"
#include "session/encoder_edit.h"
#include "session/save_name.h"
#include "session/settings.h"
#include "session/slot_view.h"
#include "session/step_lines.h"
#include "session/texts.h"

#include <wx/filename.h>

#include <algorithm>

// ---- Controller profiles ------------------------------------------------------------

namespace {

// The profile at path, or why it is refused (empty when it is not).
wxString ReadProfile(const wxString& path, ProfileRead& read) {
  read = ReadInputProfile(Utf8(path));
  if (!read.ok) return ProfileRefusalReason(read);
  if (!read.profile.IsMidi()) return wxString::FromUTF8(NotMidiReason(read.profile).c_str());
  return wxString();
}

}  // namespace

ImportOffer EditorSession::OfferImport(const wxString& path, int32_t channel) {
  ImportOffer offer;
  ProfileRead read;
  const wxString refusal = ReadProfile(path, read);
  if (!refusal.empty()) {
    view_.ShowNotice(Notice{Notice::Error, kImportErrorCaption, kImportErrorText, refusal});
    return offer;
  }
  const ProfileImport plan = PlanProfileImport(read.profile, channel, Table());
  if (plan.needs_channel) {
    offer.needs_channel = true;
    return offer;
  }
  if (!plan.refusal.empty()) {
    view_.ShowNotice(
        Notice{Notice::Error, kImportErrorCaption, kImportErrorText, wxString::FromUTF8(plan.refusal.c_str())});
    return offer;
  }
  offer.ok = true;
  // Too big for the table, over several channels: which one to take.
  const ProfileChannels channels = ChannelsOfProfile(read.profile);
  if (AsksForChannel(channels, plan)) {
    offer.channel_entries = ChannelEntries(channels);
    offer.preselected = PreselectedChannelEntry(channels, midi_.LastHeardChannel());
  }
  return offer;
}

bool EditorSession::ImportProfileFile(const wxString& path, int32_t channel, int entry) {
  // Read and planned again beside what learning may have added while the
  // questions were open.
  ProfileRead read;
  const wxString refusal = ReadProfile(path, read);
  if (!refusal.empty()) {
    view_.ShowNotice(Notice{Notice::Error, kImportErrorCaption, kImportErrorText, refusal});
    return false;
  }
  // The series moves on with each row that takes an action from it.
  Series planned = series_;
  const auto next_action = [&](ControlKind kind) -> std::string {
    return learn_in_series_ ? planned.Take(kind) : std::string();
  };
  const ProfileChannels channels = ChannelsOfProfile(read.profile);
  if (entry > static_cast<int>(channels.channels.size())) return false;
  // An entry of one channel takes that one; "All channels" or no question,
  // what fits.
  const ProfileImport plan =
      entry >= 0 && entry < static_cast<int>(channels.channels.size())
          ? PlanProfileImport(read.profile, -1, Table(), next_action, channels.channels[entry].channel)
          : PlanProfileImport(read.profile, channel, Table(), next_action);
  if (plan.needs_channel) return false;
  if (!plan.refusal.empty()) {
    view_.ShowNotice(
        Notice{Notice::Error, kImportErrorCaption, kImportErrorText, wxString::FromUTF8(plan.refusal.c_str())});
    return false;
  }
  EditStep step = ImportStep(plan.rows, Table(), read.profile.DisplayName());
  if (learn_in_series_) {
    for (ControlKind kind : {ControlKind::Button, ControlKind::Fader}) {
      const std::string& now = planned.Last(kind);
      if (now != series_.Last(kind)) step.series.push_back(series_.StepTo(kind, now));
    }
  }
  if (!step.rows.empty()) {
    step.selected_before = selection_.Cursor();
    if (!Submit(step)) return false;
    imported_profile_ = read.profile.DisplayName();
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
