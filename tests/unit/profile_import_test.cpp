// The import's rules: the rows that a profile's controls give beside the
// table there is, and what is counted.
#include "file/input_profile.h"
#include "file/profile_import.h"

#include "../case_name.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// One Channel element of a profile. The number encodes the message: 0 to 127 is a control change,
// 128 to 255 is a note (number minus 128), and each further 4096 moves one channel up, so 2 * 4096
// + 144 is note 16 on channel 2, counted from zero.
struct Control {
  unsigned number;
  const char* type;
  const char* name;
};

// A profile of these controls, read by the program's reader.
InputProfile Profile(const std::vector<Control>& controls, const char* type = "MIDI") {
  // The strings go into the XML unescaped, so names and types used in the tests must not contain
  // characters such as & or <.
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE InputProfile>\n"
      "<InputProfile xmlns=\"http://www.qlcplus.org/InputProfile\">\n"
      " <Manufacturer>Noteloom</Manufacturer>\n <Model>Test</Model>\n <Type>";
  text += type;
  text += "</Type>\n";
  for (const Control& c : controls) {
    text += " <Channel Number=\"" + std::to_string(c.number) + "\"><Name>" + c.name +
            "</Name><Type>" + c.type + "</Type></Channel>\n";
  }
  text += "</InputProfile>\n";
  const ProfileRead read = ParseInputProfile(text.data(), text.size());
  // A fatal ASSERT needs a function returning void, so a parse failure is only recorded here and
  // the test goes on with whatever profile came back.
  EXPECT_TRUE(read.ok) << read.fault.reason;
  return read.profile;
}

// What identifies a row when tests compare tables and plans. Kind, action and playback number are
// not part of it and have to be checked separately.
struct Key {
  int32_t channel, note;
  MessageMode mode;
  bool operator==(const Key& o) const {
    return std::tie(channel, note, mode) == std::tie(o.channel, o.note, o.mode);
  }
};
// GoogleTest finds this by argument lookup and prints a failing key as "0/7 fader" rather than as
// raw bytes.
void PrintTo(const Key& k, std::ostream* os) { *os << k.channel << "/" << k.note << " " << DetectionModeName(k.mode); }

// Keeps the order of the plan, which is the profile's order and not the sorted order of the table.
std::vector<Key> Keys(const std::vector<ImportedRow>& rows) {
  std::vector<Key> keys;
  for (const ImportedRow& r : rows) keys.push_back({r.row.channel, r.row.note, r.row.mode});
  return keys;
}

// Reading the first UsedCount() slots is enough because used rows stand together at the front of
// the table.
std::vector<Key> Keys(const MappingTable& table) {
  std::vector<Key> keys;
  for (int i = 0; i < table.UsedCount(); ++i) keys.push_back({table[i].channel, table[i].note, table[i].mode});
  return keys;
}

// Builds a table with AddControl, so the rows end up in key order whatever order the keys are
// given in. Fader rows get FADER_PLAYBACK_2 and playback number 2 instead of the given action,
// which lets tests recognise a row that was there before the import.
std::unique_ptr<MappingTable> TableOf(const std::vector<Key>& keys, const std::string& action = "BUTTON_GO 1") {
  auto table = std::make_unique<MappingTable>();
  for (const Key& k : keys) {
    const int i = table->AddControl(k.channel, k.note, k.mode);
    // The index is used at once, since a later AddControl may shift the rows. It is negative when
    // the control could not be added.
    if (i >= 0) (*table)[i].action = k.mode == MessageMode::Fader ? std::string("FADER_PLAYBACK_2") : action;
    if (i >= 0 && k.mode == MessageMode::Fader) (*table)[i].playback_number = 2;
  }
  return table;
}

// Puts the four counts in the order added, already there, left out, did not fit, so that one
// expectation checks them all.
std::tuple<int, int, int, int> Counts(const ProfileImport& plan) {
  return {plan.counts.added, plan.counts.already_there, plan.counts.left_out, plan.counts.did_not_fit};
}

constexpr MessageMode kPress = MessageMode::PressNote;
constexpr MessageMode kValue = MessageMode::ValueNote;
constexpr MessageMode kChange = MessageMode::ChangeNote;
constexpr MessageMode kFader = MessageMode::Fader;

// ---- One control, one row ----------------------------------------------------------------

struct TypeCase {
  // The note is compared only when a mode is given; for a control that is left out it is a filler.
  const char* what;
  unsigned number;
  const char* type;
  int32_t note;
  std::optional<MessageMode> mode;  // none: left out
};

class ControlTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ControlTypeTest, GivesTheRowPlayingItGives) {
  const TypeCase& c = GetParam();
  auto table = std::make_unique<MappingTable>();
  const ProfileImport plan = PlanProfileImport(Profile({{c.number, c.type, "It"}}), 6, *table);
  EXPECT_EQ(plan.refusal, "");
  if (!c.mode) {
    // A control that gives no row is still counted, once, as left out.
    EXPECT_EQ(Counts(plan), std::make_tuple(0, 0, 1, 0));
    EXPECT_TRUE(plan.rows.empty());
    return;
  }
  EXPECT_EQ(Counts(plan), std::make_tuple(1, 0, 0, 0));
  ASSERT_EQ(plan.rows.size(), 1u);
  const MappingSlot& row = plan.rows[0].row;
  EXPECT_EQ(Key({row.channel, row.note, row.mode}), Key({6, c.note, *c.mode}));
  EXPECT_TRUE(row.in_use);
  // Comparing the optional with a mode compares the value it holds; it cannot be empty here
  // because of the return above.
  EXPECT_EQ(row.kind, c.mode == kFader ? ControlKind::Fader : ControlKind::Button);
  EXPECT_EQ(row.action, c.mode == kFader ? "FADER_MASTER" : "BUTTON_DBO");
  EXPECT_EQ(row.playback_number, 0);
  EXPECT_EQ(plan.rows[0].name, "It");
  EXPECT_FALSE(plan.rows[0].from_series);
}

// The message and the type together choose the mode. On a control change, sliders and knobs become
// faders while buttons and the page types become change notes; on a note, sliders, knobs and
// encoders become note values and the rest press/release. Number 255 is note 255 - 128 = 127. The
// encoder on a control change has its own test because it gives two rows.
INSTANTIATE_TEST_SUITE_P(
    Types, ControlTypeTest,
    ::testing::Values(TypeCase{"button on a control change", 20, "Button", 20, kChange},
                      TypeCase{"button on a note", 164, "Button", 36, kPress},
                      TypeCase{"slider on a note is a pad", 176, "Slider", 48, kValue},
                      TypeCase{"knob on a note is a pad", 177, "Knob", 49, kValue},
                      TypeCase{"encoder on a note", 178, "Encoder", 50, kValue},
                      TypeCase{"slider on a control change", 7, "Slider", 7, kFader},
                      TypeCase{"knob on a control change", 0, "Knob", 0, kFader},
                      TypeCase{"next page on a control change", 104, "Next Page", 104, kChange},
                      TypeCase{"previous page on a note", 255, "Previous Page", 127, kPress},
                      TypeCase{"page set on a control change", 1, "Page Set", 1, kChange},
                      TypeCase{"polyphonic pressure", 300, "Slider", 0, std::nullopt},
                      TypeCase{"program change", 384, "Button", 0, std::nullopt},
                      TypeCase{"channel pressure", 512, "Slider", 0, std::nullopt},
                      TypeCase{"pitch bend", 513, "Slider", 0, std::nullopt},
                      TypeCase{"clock", 531, "Button", 0, std::nullopt},
                      TypeCase{"a type of no known name", 7, "Fader", 0, std::nullopt},
                      TypeCase{"no type", 7, "", 0, std::nullopt}),
    CaseName<TypeCase>);

// An encoder on a control change gives its two rows, up then down, as
// learning makes them, counted as one control; once they are there, the
// encoder and any knob on its number find them.
TEST(ProfileImportEncoder, AnEncoderIsItsTwoRowsCountedAsTwo) {
  auto table = std::make_unique<MappingTable>();
  const InputProfile profile = Profile({{127, "Encoder", "Jog"}, {127, "Encoder", "Jog again"}, {127, "Knob", "K"}});
  ProfileImport plan = PlanProfileImport(profile, 6, *table);
  // Added counts rows, so the first encoder contributes 2. The second encoder and the knob find
  // those planned rows and contribute one each to already there.
  EXPECT_EQ(Counts(plan), std::make_tuple(2, 2, 0, 0));
  ASSERT_EQ(plan.rows.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const MappingSlot& row = plan.rows[i].row;
    EXPECT_EQ(Key({row.channel, row.note, row.mode}), Key({6, 127, MessageMode::Encoder}));
    EXPECT_EQ(row.kind, ControlKind::Encoder);
    EXPECT_EQ(row.up_only, i == 0);
    EXPECT_EQ(row.action, i == 0 ? "BUTTON_PAGEUP" : "BUTTON_PAGEDOWN");
    EXPECT_FALSE(row.bound);
    EXPECT_EQ(plan.rows[i].name, "Jog");
  }
  EXPECT_EQ(AddImportedRows(plan.rows, *table), 2);
  ASSERT_EQ(table->UsedCount(), 2);
  // Both rows have the same key, so only the order of insertion tells them apart: up has to stay
  // before down.
  EXPECT_TRUE((*table)[0].up_only);
  EXPECT_FALSE((*table)[1].up_only);
  plan = PlanProfileImport(profile, 6, *table);
  // Now that the table holds the pair, each of the three controls counts once as already there.
  EXPECT_EQ(Counts(plan), std::make_tuple(0, 3, 0, 0));
  // With one free slot, the pair does not fit.
  auto full = std::make_unique<MappingTable>();
  // Fills 499 slots on channels 0 to 3. None of them is on channel 6, so only the lack of room can
  // keep the encoder out; it is not split, and the pair counts once as not fitting.
  for (int i = 0; i < MappingTable::kCapacity - 1; ++i) full->AddControl(i / 128, i % 128, MessageMode::PressNote);
  plan = PlanProfileImport(Profile({{127, "Encoder", "Jog"}}), 6, *full);
  EXPECT_EQ(Counts(plan), std::make_tuple(0, 0, 0, 1));
}

// ---- The channel --------------------------------------------------------------------------

TEST(ProfileImportChannel, OmniNumbersGiveTheirChannelsWhateverChannelIsGiven) {
  // One number of 4096 or more makes the whole profile carry channels. Number 7 therefore means
  // channel 0 here and does not take the channel passed in, which is why even -1 is accepted
  // below.
  const InputProfile profile = Profile({{7, "Slider", "A"},
                                        {4096 + 7, "Slider", "B"},
                                        {2 * 4096 + 144, "Button", "C"},
                                        {15 * 4096 + 255, "Knob", "D"}});
  ASSERT_TRUE(profile.HasChannels());
  for (int32_t channel : {-1, 0, 9}) {
    auto table = std::make_unique<MappingTable>();
    const ProfileImport plan = PlanProfileImport(profile, channel, *table);
    EXPECT_FALSE(plan.needs_channel);
    EXPECT_EQ(Keys(plan.rows),
              (std::vector<Key>{{0, 7, kFader}, {1, 7, kFader}, {2, 16, kPress}, {15, 127, kValue}}));
  }
}

TEST(ProfileImportChannel, AProfileWithoutChannelsTakesTheOneGivenAndNeedsOne) {
  const InputProfile profile = Profile({{7, "Slider", "A"}, {164, "Button", "B"}});
  ASSERT_FALSE(profile.HasChannels());
  auto table = std::make_unique<MappingTable>();
  // Channels run from 0 to 15, so 16 is the first one too high. Without a usable channel the plan
  // stops before looking at the controls, and even the counts stay zero.
  for (int32_t channel : {-1, 16, -5}) {
    const ProfileImport plan = PlanProfileImport(profile, channel, *table);
    EXPECT_TRUE(plan.needs_channel) << channel;
    EXPECT_TRUE(plan.rows.empty());
    EXPECT_EQ(Counts(plan), std::make_tuple(0, 0, 0, 0));
  }
  // 15 is the highest channel accepted. Both controls take it, and number 164 becomes note 164 -
  // 128 = 36.
  const ProfileImport plan = PlanProfileImport(profile, 15, *table);
  EXPECT_FALSE(plan.needs_channel);
  EXPECT_EQ(Keys(plan.rows), (std::vector<Key>{{15, 7, kFader}, {15, 36, kPress}}));
}

TEST(ProfileImportChannel, OtherThanMidiIsRefused) {
  auto table = std::make_unique<MappingTable>();
  ProfileImport plan = PlanProfileImport(Profile({{7, "Slider", "A"}}, "OSC"), 0, *table);
  EXPECT_EQ(plan.refusal, "The profile is for OSC, not for MIDI");
  EXPECT_TRUE(plan.rows.empty());
  // An empty type gets a sentence of its own, since the usual one would have no name to put in.
  plan = PlanProfileImport(Profile({{7, "Slider", "A"}}, ""), 0, *table);
  EXPECT_EQ(plan.refusal, "The profile names no type; only MIDI profiles are imported");
  // The type's letter case counts, as in QLC+.
  plan = PlanProfileImport(Profile({{7, "Slider", "A"}}, "midi"), 0, *table);
  EXPECT_EQ(plan.refusal, "The profile is for midi, not for MIDI");
}

// ---- Beside the table ------------------------------------------------------------------------

struct BesideCase {
  const char* what;
  std::vector<Key> table;
  std::vector<Control> controls;
  std::vector<Key> added;
  std::tuple<int, int, int, int> counts;  // added, already there, left out, did not fit
};

// Without this GoogleTest would dump the bytes of the structure as the parameter's description.
void PrintTo(const BesideCase& c, std::ostream* os) { *os << c.what; }

class BesideTheTableTest : public ::testing::TestWithParam<BesideCase> {};

TEST_P(BesideTheTableTest, RowsAndCounts) {
  const BesideCase& c = GetParam();
  auto table = TableOf(c.table);
  // Taken before planning, to prove afterwards that PlanProfileImport only reads the table.
  const std::vector<Key> before = Keys(*table);
  const ProfileImport plan = PlanProfileImport(Profile(c.controls), 0, *table);
  EXPECT_EQ(Keys(plan.rows), c.added);
  EXPECT_EQ(Counts(plan), c.counts);
  // Planning changes nothing.
  EXPECT_EQ(Keys(*table), before);
  // Every control is counted once.
  const auto [added, there, left_out, did_not_fit] = c.counts;
  // This sum holds because no case here has an encoder on a control change; that one control would
  // add 2 to the first count.
  EXPECT_EQ(added + there + left_out + did_not_fit, static_cast<int>(c.controls.size()));
}

// A control counts as already there when a matching row is in the table or was planned earlier in
// the same import. The match is wider than the key: on a note, press/release and note-value rows
// stand for each other, and a button on a control change accepts a fader row. The reverse does not
// hold, so a slider beside a change-note row gets a row of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, BesideTheTableTest,
    ::testing::Values(
        BesideCase{"two controls of one row give one row",
                   {},
                   {{36, "Knob", "A"}, {36, "Slider", "A again"}, {20, "Button", "B"},
                    {20, "Next Page", "B again"}},
                   {{0, 36, kFader}, {0, 20, kChange}},
                   {2, 2, 0, 0}},
        BesideCase{"a pad and a button on one note are one row, the first",
                   {},
                   {{164, "Slider", "Pad"}, {164, "Button", "Pad as button"}},
                   {{0, 36, kValue}},
                   {1, 1, 0, 0}},
        BesideCase{"a control in the table keeps its row",
                   {{0, 7, kFader}, {0, 36, kPress}},
                   {{7, "Slider", "A"}, {164, "Button", "B"}, {8, "Slider", "C"}},
                   {{0, 8, kFader}},
                   {1, 2, 0, 0}},
        BesideCase{"a button on a control change with a fader row is the fader",
                   {{0, 7, kFader}},
                   {{7, "Button", "A"}},
                   {},
                   {0, 1, 0, 0}},
        BesideCase{"a fader on a control change with a button row is a row of its own",
                   {{0, 7, kChange}},
                   {{7, "Slider", "A"}},
                   {{0, 7, kFader}},
                   {1, 0, 0, 0}},
        BesideCase{"a pad on a note with a press/release row is that row",
                   {{0, 36, kPress}},
                   {{164, "Slider", "Pad"}},
                   {},
                   {0, 1, 0, 0}},
        BesideCase{"a button on a note with a note-value row is that row",
                   {{0, 36, kValue}},
                   {{164, "Button", "B"}},
                   {},
                   {0, 1, 0, 0}},
        BesideCase{"another channel is another control",
                   {{1, 7, kFader}},
                   {{7, "Slider", "A"}},
                   {{0, 7, kFader}},
                   {1, 0, 0, 0}}),
    CaseName<BesideCase>);

// 497 rows in use: three new rows fit, in the profile's order; a control
// already there is counted so after the table is full too.
TEST(ProfileImportFull, RowsInTheProfilesOrderUntilTheTableIsFull) {
  std::vector<Key> keys;
  // The rows take channels 4 to 7, which keeps channel 0 free for the new controls. Channel 4,
  // note 0 is among them and is the row that the control named "there" finds.
  for (int i = 0; i < 497; ++i) keys.push_back({i / 128 + 4, i % 128, kPress});
  auto table = TableOf(keys);
  ASSERT_EQ(table->UsedCount(), 497);
  // Numbers 9, 3 and 8 take the last three slots. 513 is left out as a pitch bend, 7, 6 and the
  // knob on channel 4 find no room, and "there" is recognised although the table is full by then:
  // 3 + 1 + 1 + 3 makes the eight controls.
  const ProfileImport plan = PlanProfileImport(
      Profile({{9, "Slider", "1"},
               {3, "Slider", "2"},
               {513, "Slider", "bend"},
               {8, "Button", "3"},
               {7, "Slider", "4"},
               {6, "Slider", "5"},
               {4 * 4096 + 128, "Button", "there"},
               {4 * 4096 + 5, "Knob", "6"}}),
      0, *table);
  EXPECT_EQ(Keys(plan.rows), (std::vector<Key>{{0, 9, kFader}, {0, 3, kFader}, {0, 8, kChange}}));
  EXPECT_EQ(Counts(plan), std::make_tuple(3, 1, 1, 3));
  AddImportedRows(plan.rows, *table);
  EXPECT_EQ(table->UsedCount(), 500);
}

TEST(ProfileImportFull, AFullTableTakesNothing) {
  std::vector<Key> keys;
  // Change-note rows on channels 0 to 3 fill all 500 slots. Button 0 finds its row, but slider 0
  // does not accept a change-note row and number 200, which is note 72, has none, so two do not
  // fit.
  for (int i = 0; i < 500; ++i) keys.push_back({i / 128, i % 128, kChange});
  auto table = TableOf(keys);
  const ProfileImport plan = PlanProfileImport(
      Profile({{200, "Button", "new"}, {0, "Button", "there"}, {0, "Slider", "new fader"}}), 0, *table);
  EXPECT_TRUE(plan.rows.empty());
  EXPECT_EQ(Counts(plan), std::make_tuple(0, 1, 0, 2));
}

// ---- The actions -------------------------------------------------------------------------

TEST(ProfileImportActions, TheSeriesGivesNewRowsTheirActionsInTheProfilesOrder) {
  auto table = TableOf({{0, 8, kFader}});
  std::vector<ControlKind> asked;
  int buttons = 0, faders = 0;
  // Records the kind asked for on each call, so the test can check both how often the series is
  // consulted and in what order.
  const NextSeriesAction next = [&](ControlKind kind) -> std::string {
    asked.push_back(kind);
    if (kind == ControlKind::Fader) {
      // The series ends after two faders: the kind's default.
      return ++faders <= 2 ? "FADER_PLAYBACK_" + std::to_string(faders + 4) : std::string();
    }
    return "BUTTON_GO " + std::to_string(++buttons);
  };
  const ProfileImport plan = PlanProfileImport(Profile({{7, "Slider", "F1"},
                                                        {8, "Slider", "F2, in the table"},
                                                        {164, "Button", "B1"},
                                                        {9, "Slider", "F3"},
                                                        {165, "Button", "B2"},
                                                        {10, "Knob", "F4"}}),
                                               0, *table, next);
  // Six controls lead to five calls: number 8 already has a row, so it must not use up a step of
  // the series.
  EXPECT_EQ(asked, (std::vector<ControlKind>{ControlKind::Fader, ControlKind::Button, ControlKind::Fader,
                                         ControlKind::Button, ControlKind::Fader}));
  ASSERT_EQ(plan.rows.size(), 5u);
  struct Expected {
    const char* action;
    int32_t playback;
    bool from_series;
  };
  const Expected expected[] = {{"FADER_PLAYBACK_5", 5, true},
                               {"BUTTON_GO 1", 0, true},
                               {"FADER_PLAYBACK_6", 6, true},
                               {"BUTTON_GO 2", 0, true},
                               {"FADER_MASTER", 0, false}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(plan.rows[i].row.action, expected[i].action) << i;
    // The callback returns only text, so the playback number has to come from the action's name:
    // FADER_PLAYBACK_5 gives 5, while BUTTON_GO 1 gives 0 although it ends in a number.
    EXPECT_EQ(plan.rows[i].row.playback_number, expected[i].playback) << i;
    EXPECT_EQ(plan.rows[i].from_series, expected[i].from_series) << i;
  }
  // The row in the table kept its action.
  EXPECT_EQ((*table)[table->FindSlot(0, 8, kFader)].action, "FADER_PLAYBACK_2");
}

TEST(ProfileImportActions, AddedRowsTakeTheirPlacesWithTheirActions) {
  auto table = TableOf({{0, 8, kFader}, {2, 1, kPress}}, "BUTTON_GO 9");
  int n = 0;
  // The first control carries channel 2 in its number. The other two are below 4096 and so belong
  // to channel 0, where number 8 already has its row.
  const ProfileImport plan = PlanProfileImport(
      Profile({{2 * 4096 + 7, "Slider", "A"}, {164, "Button", "B"}, {8, "Slider", "there"}}), 0,
      *table, [&](ControlKind kind) {
        return kind == ControlKind::Fader ? std::string("FADER_PLAYBACK_3") : "BUTTON_FLASH " + std::to_string(++n);
      });
  ASSERT_EQ(AddImportedRows(plan.rows, *table), 2);
  // The rows were planned with channel 2 first but are inserted by key. The old row 2/1 moves from
  // index 1 to 2, and the checks below show that its action moved with it.
  EXPECT_EQ(Keys(*table), (std::vector<Key>{{0, 8, kFader}, {0, 36, kPress}, {2, 1, kPress}, {2, 7, kFader}}));
  EXPECT_EQ((*table)[0].action, "FADER_PLAYBACK_2");
  EXPECT_EQ((*table)[1].action, "BUTTON_FLASH 1");
  EXPECT_EQ((*table)[2].action, "BUTTON_GO 9");
  EXPECT_EQ((*table)[3].action, "FADER_PLAYBACK_3");
  EXPECT_EQ((*table)[3].playback_number, 3);
  EXPECT_EQ((*table)[3].kind, ControlKind::Fader);
}

// Adding the rows at once leaves the table as adding each with AddControl
// in turn does, also beside rows of equal keys (a loaded file may hold
// them); a row whose key the table holds by now, and what does not fit,
// stay out.
TEST(ProfileImportActions, AddingAtOnceIsAddingOneByOne) {
  // A fixed seed makes every run use the same tables, so a failing round can be repeated. The
  // unsigned arithmetic wraps by definition, and the shift drops the low bits, which repeat
  // quickly in such a generator.
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int32_t>((seed >> 8) % n);
  };
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    MappingTable table;
    // About half the rounds start with 480 to 499 rows, so that up to 39 new ones can overflow the
    // table; the others start with at most 59 and have room for all.
    const int rows_there = next(2) == 0 ? 480 + next(20) : next(60);
    for (int i = 0; i < rows_there; ++i) {
      MappingSlot slot;
      // Three channels, ten notes and six modes make only 180 keys, so a table of 480 rows or more
      // is certain to hold duplicates.
      slot.channel = next(3);
      slot.note = next(10);
      slot.mode = static_cast<MessageMode>(next(6));
      slot.action = "OLD " + std::to_string(i);
      // After the rows of equal keys, as a loaded file's duplicates stand.
      int index = 0;
      while (index < table.UsedCount() && !KeyLess(slot, table[index])) ++index;
      table.InsertSlot(index, slot);
    }
    std::vector<ImportedRow> rows;
    const int count = next(40);
    for (int i = 0; i < count; ++i) {
      ImportedRow row;
      row.row.channel = next(3);
      row.row.note = next(10);
      row.row.mode = next(2) == 0 ? kFader : kPress;
      row.row.kind = row.row.mode == kFader ? ControlKind::Fader : ControlKind::Button;
      row.row.action = "NEW " + std::to_string(i);
      row.row.in_use = true;
      bool again = false;
      // Incoming keys are kept unique because AddImportedRows takes both rows of an encoder pair
      // despite their equal keys, whereas the reference loop below would skip the second row of a
      // key.
      for (const ImportedRow& r : rows) again = again || Key{r.row.channel, r.row.note, r.row.mode} == Key{row.row.channel, row.row.note, row.row.mode};
      if (!again) rows.push_back(row);
    }
    // The copy is taken before the import and serves as the reference: it gets the same rows one
    // at a time.
    MappingTable one_by_one = table;
    int added = 0;
    for (const ImportedRow& r : rows) {
      if (one_by_one.FindSlot(r.row.channel, r.row.note, r.row.mode) >= 0) continue;
      const int index = one_by_one.AddControl(r.row.channel, r.row.note, r.row.mode);
      // Nothing leaves the table during the loop, so once it is full no later row can fit either.
      if (index < 0) break;
      one_by_one[index].action = r.row.action;
      ++added;
    }
    EXPECT_EQ(AddImportedRows(rows, table), added);
    ASSERT_EQ(table.UsedCount(), one_by_one.UsedCount());
    // Runs over the whole capacity, so the free slots behind the rows have to agree as well.
    for (int i = 0; i < MappingTable::kCapacity; ++i) {
      EXPECT_EQ(Key({table[i].channel, table[i].note, table[i].mode}),
                Key({one_by_one[i].channel, one_by_one[i].note, one_by_one[i].mode}))
          << i;
      EXPECT_EQ(table[i].action, one_by_one[i].action) << i;
      EXPECT_EQ(table[i].kind, one_by_one[i].kind) << i;
      EXPECT_EQ(table[i].in_use, one_by_one[i].in_use) << i;
    }
  }
}

// ---- What is said -----------------------------------------------------------------------

TEST(ProfileImportTexts, ChannelAsTheManualCountsIt) {
  // The manual counts channels from 1 to 16 and the program from 0 to 15, with -1 for text that is
  // not a channel. Surrounding spaces and a leading zero are accepted; signs, inner spaces and
  // trailing letters are not. The last case is a digit three outside ASCII, which must not be read
  // as one.
  const std::pair<const char*, int32_t> cases[] = {
      {"1", 0},   {"16", 15}, {"03", 2},  {" 7 ", 6}, {"0", -1},   {"17", -1}, {"", -1},
      {" ", -1},  {"-1", -1}, {"+2", -1}, {"2a", -1}, {"1 6", -1}, {"100", -1}, {"\u0663", -1}};
  for (const auto& [text, channel] : cases) EXPECT_EQ(ChannelFromManual(text), channel) << text;
}

TEST(ProfileImportTexts, Counts) {
  EXPECT_EQ(ImportCountsText(ImportCounts{108, 0, 0, 0}),
            "108 rows added, 0 already there, 0 left out (not a note or control change), 0 did not fit");
  // Only a count of exactly one takes the singular "row"; zero takes the plural, as the next case
  // shows.
  EXPECT_EQ(ImportCountsText(ImportCounts{1, 2, 3, 4}),
            "1 row added, 2 already there, 3 left out (not a note or control change), 4 did not fit");
  EXPECT_EQ(ImportCountsText(ImportCounts{0, 0, 0, 0}),
            "0 rows added, 0 already there, 0 left out (not a note or control change), 0 did not fit");
  // The text joins the manufacturer and the model that Profile() writes; a profile without any
  // controls is enough for it.
  EXPECT_EQ(ImportStepText(Profile({})), "Import Noteloom Test");
  ProfileRead read;
  read.fault.reason = "Text outside the root element";
  read.fault.offset = 296;
  EXPECT_EQ(ProfileRefusalReason(read), "Text outside the root element, at offset 296");
  // A negative offset means that there is no position to report, so the reason stands alone.
  read.fault.offset = -1;
  EXPECT_EQ(ProfileRefusalReason(read), "Text outside the root element");
}

}  // namespace
