// The session's flows around binding and importing: Enter on the untouched
// chooser, the name "Save as" offers, and the import's channel question of
// a profile too big for the table, over the profiles Debian ships.
#include "file/input_profile.h"
#include "file/profile_import.h"
#include "session/editor_session.h"
#include "session/save_name.h"
#include "session_fakes.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace session_fakes;

constexpr const char* kShippedProfiles = "/usr/share/qlcplus/inputprofiles";

class FlowsTest : public SessionFixture {
 protected:
  // A control as learning gives it: a new row, never bound.
  void Learned(int32_t channel, int32_t note, MessageMode mode) {
    session.ApplyControl(channel, note, mode);
    view.Take();
  }
  void Untouched(ControlKind kind, int index = 0) { view.choices.push_back(ActionChoice{kind, index, true}); }
  int Steps() const { return session.History().Size(); }
};

// ---- Enter on the untouched chooser --------------------------------------------

// A fader never bound takes what the untouched chooser shows, FADER_MASTER,
// as one step that leaves the series where it was; bound rows, buttons
// and banks keep the rule that the untouched chooser changes nothing.
TEST_F(FlowsTest, UntouchedChooserBindsOnlyAFaderNeverBound) {
  Learned(8, 13, MessageMode::Fader);
  Learned(8, 12, MessageMode::Fader);
  session.SetLearnInSeries(true);
  view.choices.push_back(ActionChoice{ControlKind::Fader, 2});  // FADER_PLAYBACK_2
  SetAction(session, view);
  const wxString series_before = session.SelectionStatus();
  ASSERT_EQ(series_before, "Series: FADER_PLAYBACK_3 next");

  session.SelectSlot(session.Table().FindSlot(8, 13, MessageMode::Fader));
  const int steps = Steps();
  Untouched(ControlKind::Fader);
  SetAction(session, view);
  const MappingSlot& fader = session.Table()[session.SelectedRow()];
  EXPECT_EQ(fader.note, 13);
  EXPECT_EQ(fader.action, "FADER_MASTER");
  EXPECT_TRUE(fader.bound);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(session.SelectionStatus(), series_before) << "the series did not move";
  // The step is the user's: Undo takes it back to a row never bound.
  session.Undo();
  EXPECT_FALSE(session.Table()[1].bound);
  session.Redo();
  EXPECT_TRUE(session.Table()[1].bound);

  // Enter twice: the second untouched chooser meets a bound row.
  Untouched(ControlKind::Fader);
  SetAction(session, view);
  EXPECT_EQ(Steps(), steps + 1);

  // A button never bound: a stray Enter binds no live BUTTON_DBO.
  session.SetLearnInSeries(false);
  Learned(8, 41, MessageMode::PressNote);
  int now = Steps();
  Untouched(ControlKind::Button);
  SetAction(session, view);
  EXPECT_FALSE(session.Table()[session.SelectedRow()].bound);
  EXPECT_EQ(Steps(), now);

  // A bank of faders never bound: nothing either.
  Learned(8, 14, MessageMode::Fader);
  Learned(8, 15, MessageMode::Fader);
  now = Steps();
  session.SelectSlot(session.Table().FindSlot(8, 14, MessageMode::Fader));
  session.ExtendSelection(session.Table().FindSlot(8, 15, MessageMode::Fader));
  Untouched(ControlKind::Fader);
  SetAction(session, view);
  EXPECT_FALSE(session.Table()[session.Table().FindSlot(8, 14, MessageMode::Fader)].bound);
  EXPECT_FALSE(session.Table()[session.Table().FindSlot(8, 15, MessageMode::Fader)].bound);
  EXPECT_EQ(Steps(), now);
}

// ---- The name "Save as" offers ---------------------------------------------------

TEST(SaveName, ProfileThenControllerThenMapping) {
  struct Case {
    const char* profile;
    const char* port;
    const char* name;
  };
  for (const Case& c : {
           Case{"Novation Launch Control XL", "Launch Control XL:Launch Control XL MIDI 1 20:0",
                "Novation Launch Control XL.vtmidi"},
           Case{"", "Launch Control:Launch Control MIDI 1 20:0", "Launch Control.vtmidi"},
           Case{"", "a2j:Launch Control [20] (capture): Launch Control MIDI 1", "Launch Control.vtmidi"},
           Case{"", "nanoKONTROL2", "nanoKONTROL2.vtmidi"},
           Case{"", "", "mapping.vtmidi"},
           // What a file name cannot hold becomes a blank; nothing usable
           // left goes on to the next.
           Case{"AC/DC Pads: v2", "", "AC DC Pads  v2.vtmidi"},
           Case{"..", ":", "mapping.vtmidi"},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProposedSaveName(wxString::FromUTF8(c.profile), wxString::FromUTF8(c.port)),
              wxString::FromUTF8(c.name));
  }
}

// Through the session: the open port's controller, then the profile
// imported last, forgotten when the document is set aside.
TEST_F(FlowsTest, SaveAsOffersTheProfileImportedLastElseTheController) {
  session.SaveFileAs();
  midi->present = {"Launch Control:Launch Control MIDI 1 20:0"};
  session.Activate();
  session.SaveFileAs();
  const wxString profile = wxString(kShippedProfiles) + "/Novation-LaunchControl.qxi";
  if (wxFileName::FileExists(profile)) {
    ASSERT_TRUE(ImportProfileFile(session, view, profile));
    view.save_unbound.push_back(true);  // "Save anyway"
    session.SaveFileAs();
  }
  session.ResetTable();
  session.SaveFileAs();
  std::vector<wxString> expected = {"mapping.vtmidi", "Launch Control.vtmidi"};
  if (wxFileName::FileExists(profile)) expected.push_back("Novation Launch Control.vtmidi");
  expected.push_back("Launch Control.vtmidi");
  EXPECT_EQ(view.proposed_names, expected);
}

// ---- The import's channel question ----------------------------------------------

TEST(ProfileChannelTexts, EntriesAndPreselection) {
  ProfileChannels templates{{{0, 56}, {8, 56}, {15, 56}}, true};
  EXPECT_EQ(ChannelEntries(templates),
            (std::vector<std::string>{"Channel 0: 56 controls", "Channel 8: 56 controls", "Channel 15: 56 controls",
                                   "All channels"}));
  EXPECT_EQ(PreselectedChannelEntry(templates, 8), 1) << "the channel the controller last sent on";
  EXPECT_EQ(PreselectedChannelEntry(templates, 3), 0) << "one the profile lacks: the lowest";
  EXPECT_EQ(PreselectedChannelEntry(templates, -1), 0);
  ProfileChannels tracks{{{0, 1}, {1, 12}}, false};
  EXPECT_EQ(PreselectedChannelEntry(tracks, 1), 2) << "not templates: All channels";
  EXPECT_EQ(ChannelFromGrid("0"), 0);
  EXPECT_EQ(ChannelFromGrid(" 15 "), 15);
  EXPECT_EQ(ChannelFromGrid("16"), -1);
  EXPECT_EQ(ChannelFromGrid("-1"), -1);
  EXPECT_EQ(ChannelFromManual("16"), 15);
}

// Two shipped surfaces told apart: the Launch Control XL's channels are
// sixteen templates of the same controls; the APC40's hold a track each,
// its master and scene controls on one channel of their own.
TEST(ProfileChannelTexts, TemplatesAreChannelsOfTheSameControls) {
  const wxString xl = wxString(kShippedProfiles) + "/Novation-LaunchControlXL.qxi";
  const wxString apc = wxString(kShippedProfiles) + "/Akai-APC40.qxi";
  if (!wxFileName::FileExists(xl) || !wxFileName::FileExists(apc)) GTEST_SKIP();
  const ProfileChannels templates = ChannelsOfProfile(ReadInputProfile(xl.utf8_string()).profile);
  EXPECT_TRUE(templates.templates);
  ASSERT_EQ(templates.channels.size(), 16u);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(templates.channels[c].channel, c);
  const ProfileChannels tracks = ChannelsOfProfile(ReadInputProfile(apc.utf8_string()).profile);
  EXPECT_GE(tracks.channels.size(), 2u);
  EXPECT_FALSE(tracks.templates);
}

// Rows the table holds already, on no key a control gives (encoders of
// channel 15), so that only free_rows rows are left.
MappingTable Filled(int free_rows) {
  MappingTable rows;
  const int used = MappingTable::kCapacity - free_rows;
  for (int i = 0; i < used; ++i) {
    MappingSlot& slot = rows[i];
    slot.channel = 15;
    slot.note = i % 128;
    slot.mode = MessageMode::Encoder;
    slot.kind = ControlKind::Encoder;
    slot.up_only = i >= 128;
    slot.action = "BUTTON_PAGEUP";
    slot.in_use = true;
  }
  rows.SortTable();
  return rows;
}

std::vector<wxString> ShippedProfiles() {
  std::vector<wxString> paths;
  wxArrayString found;
  if (wxDirExists(kShippedProfiles)) wxDir::GetAllFiles(kShippedProfiles, &found, "*.qxi", wxDIR_FILES);
  found.Sort();
  for (const wxString& path : found) paths.push_back(path);
  return paths;
}

// Every shipped profile whose controls lie on several channels, into an
// empty table and into one with 40 free rows: it asks exactly when its
// rows do not all fit; templates start on the lowest channel, or the one
// the controller last sent on, others on "All channels"; a channel chosen
// brings that channel's rows alone, and "All channels" what fits.
TEST_F(FlowsTest, ShippedProfilesWithSeveralChannelsAskOnlyWhenTheyDoNotFit) {
  const std::vector<wxString> profiles = ShippedProfiles();
  if (profiles.empty()) GTEST_SKIP() << "no profiles in " << kShippedProfiles;
  midi->present = {"Controller"};
  session.Activate();
  int several = 0, asked = 0, templates_asked = 0;
  for (const wxString& path : profiles) {
    const ProfileRead read = ReadInputProfile(path.utf8_string());
    if (!read.ok || !read.profile.IsMidi()) continue;
    const ProfileChannels channels = ChannelsOfProfile(read.profile);
    if (channels.channels.size() < 2) continue;
    ++several;
    const int count = static_cast<int>(channels.channels.size());
    for (int free_rows : {MappingTable::kCapacity, 40}) {
      SCOPED_TRACE(wxFileName(path).GetFullName().ToStdString() + ", " + std::to_string(free_rows) + " free");
      const MappingTable before = Filled(free_rows);
      const ProfileImport all = PlanProfileImport(read.profile, -1, before);
      const bool fits = all.counts.did_not_fit == 0;
      // The controller last sent on the profile's second channel.
      const int32_t heard = channels.channels[1].channel;
      for (int answer : {0, count}) {
        session.TakeRows(before);
        const unsigned char on[] = {static_cast<unsigned char>(0x90 | heard), 1, 100};
        session.Fifo().ReceiveMidiMessage(on, 3);
        session.Tick();
        view.Take();
        view.channel_preselected = -2;
        view.profile_channels.push_back(answer);
        ImportProfileFile(session, view, path);
        const std::vector<std::string> calls = view.Take();
        const bool was_asked = std::find(calls.begin(), calls.end(), "ask profile channel") != calls.end();
        EXPECT_EQ(was_asked, !fits);
        if (!was_asked) {
          view.profile_channels.clear();
          EXPECT_EQ(session.Table().UsedCount(), before.UsedCount() + all.counts.added);
          break;
        }
        ++asked;
        ASSERT_EQ(static_cast<int>(view.channel_entries.size()), count + 1);
        EXPECT_EQ(view.channel_entries.back(), "All channels");
        EXPECT_EQ(view.channel_preselected, channels.templates ? 1 : count);
        if (channels.templates && answer == 0) ++templates_asked;
        std::set<int32_t> new_channels;
        for (int i = 0; i < session.Table().UsedCount(); ++i) {
          const MappingSlot& row = session.Table()[i];
          if (row.mode != MessageMode::Encoder) new_channels.insert(row.channel);
        }
        if (answer == 0) {
          EXPECT_EQ(new_channels, (std::set<int32_t>{channels.channels[0].channel}));
        } else {
          EXPECT_EQ(session.Table().UsedCount(), MappingTable::kCapacity) << "All channels: what fits";
        }
      }
    }
  }
  EXPECT_GT(several, 0);
  EXPECT_GT(asked, 0);
  // The Launch Control XL's sixteen templates do not fit an empty table.
  if (wxFileName::FileExists(wxString(kShippedProfiles) + "/Novation-LaunchControlXL.qxi")) {
    EXPECT_GT(templates_asked, 0);
  }
}

}  // namespace
