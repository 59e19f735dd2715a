// The real main window, under a virtual X server, learning from controllers
// on a JACK server that this test program starts for itself: the port list
// at the first activation, each kind of control played at a person's pace,
// the log entry of a pair that cannot be interpreted, what teaches nothing,
// a flood, ports that vanish, change or cannot be opened, and closing the
// window while messages stream.
//
// The controllers play as hands and devices do: each message goes out at
// its moment, on a thread of its own, whatever the window is doing. Only
// when a gesture is over does a test wait for the window to have learned
// from everything it was sent, as a user looks at the screen after playing.
// The server runs with a short period (128 frames at 48 kHz, 2.7 ms), so
// that gaps of a few milliseconds between messages are real (but under
// ThreadSanitizer, see below).
#include "gui_test_support.h"
#include "jack_environment.h"
#include "jack_server.h"
#include "midi_test_access.h"

#include <jack/jack.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/uiaction.h>

#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

void PrintTo(const MidiMessage& m, std::ostream* os) {
  *os << "{" << m.type << ", " << m.channel << ", " << m.note << ", " << m.value << "}";
}

namespace {

using M = MidiTestAccess;
using Bytes = std::array<unsigned char, 3>;

// Bound of every wait on the window or the server; never a measurement.
constexpr int kWaitMs = 10000;

// The server's period: 128 frames at 48 kHz (2.7 ms), so that gaps of a few
// milliseconds are real. Under ThreadSanitizer the clients cannot keep up
// with so short a period during a flood, and JACK then drops them while
// their process threads still read its buffers: there the default period.
// (There, too, a flood is still played through, but its bounds on memory
// and on what gets through mean nothing.)
JackEnvironment* const environment =
    static_cast<JackEnvironment*>(::testing::AddGlobalTestEnvironment(
        new JackEnvironment("noteloom-e2e-", kUnderThreadSanitizer ? 0 : 128)));

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// One message of a gesture and the pause after it, in milliseconds.
struct Step {
  Bytes bytes;
  int pause_ms = 0;
};
using Script = std::vector<Step>;

// A tap of a note: pressed, held for held_ms, released by a note-off.
Script Tap(unsigned char channel, unsigned char note, int held_ms, int after_ms = 0) {
  return {{{static_cast<unsigned char>(0x90 | channel), note, 100}, held_ms},
          {{static_cast<unsigned char>(0x80 | channel), note, 0}, after_ms}};
}

Script Join(std::initializer_list<Script> parts) {
  Script all;
  for (const Script& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

MidiMessage Decode(const Bytes& b) {
  MidiMessage m;
  m.type = b[0] >> 4;
  m.channel = b[0] & 0x0F;
  m.note = b[1];
  m.value = b[2];
  return m;
}

// Whether the server has an input port of a client whose name starts with
// client: the window's own port while it is open.
bool HasInputPortOf(const std::string& client) {
  jack_client_t* lister = jack_client_open("noteloom-e2e-lister", JackNoStartServer, nullptr);
  if (lister == nullptr) return false;
  const char** ports =
      jack_get_ports(lister, ("^" + client).c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
  const bool found = ports != nullptr && ports[0] != nullptr;
  if (ports != nullptr) jack_free(ports);
  jack_client_close(lister);
  return found;
}

constexpr const char* kWindowClient = "RtMidi Input Client";

// Counts how often the window's input port is registered and unregistered
// on the server: a port that is closed and opened again shows as one more
// of each.
class WindowPortWatcher {
 public:
  WindowPortWatcher() {
    client_ = jack_client_open("noteloom-e2e-watcher", JackNoStartServer, nullptr);
    if (client_ == nullptr) return;
    jack_set_port_registration_callback(client_, &WindowPortWatcher::OnRegistration, this);
    if (jack_activate(client_) != 0) {
      jack_client_close(client_);
      client_ = nullptr;
    }
  }
  ~WindowPortWatcher() {
    if (client_ != nullptr) jack_client_close(client_);
  }
  WindowPortWatcher(const WindowPortWatcher&) = delete;
  WindowPortWatcher& operator=(const WindowPortWatcher&) = delete;

  bool Watching() const { return client_ != nullptr; }
  int Changes() const { return changes_.load(); }

 private:
  static void OnRegistration(jack_port_id_t id, int /*registered*/, void* arg) {
    auto* self = static_cast<WindowPortWatcher*>(arg);
    jack_port_t* port = jack_port_by_id(self->client_, id);
    const char* name = port != nullptr ? jack_port_name(port) : nullptr;
    if (name != nullptr && std::string(name).rfind(std::string(kWindowClient) + ":", 0) == 0) {
      ++self->changes_;
    }
  }

  jack_client_t* client_ = nullptr;
  std::atomic<int> changes_{0};
};

// The box that reports a port the library could not open: its caption, the
// port's name and a reason after it.
class ExpectPortError : public wxExpectModalBase<wxMessageDialog, ExpectPortError> {
 public:
  explicit ExpectPortError(wxString port) : port_(std::move(port)) {}

 protected:
  int OnInvoked(wxMessageDialog* dialog) const override {
    const wxString start = "The midi port \"" + port_ + "\" could not be opened: ";
    const wxString text = dialog->GetMessage();
    EXPECT_EQ(dialog->GetCaption(), "Error opening the midi port");
    EXPECT_TRUE(text.StartsWith(start)) << text;
    EXPECT_GT(text.length(), start.length()) << "no reason given";
    EXPECT_TRUE(dialog->GetMessageDialogStyle() & wxOK);
    // Something failed: the error icon.
    EXPECT_TRUE(dialog->GetMessageDialogStyle() & wxICON_ERROR);
    return wxID_OK;
  }
  wxString GetDefaultDescription() const override { return "port error box for " + port_; }

 private:
  wxString port_;
};

// "Rows not bound" before saving rows learned and never bound, answered
// "Save anyway": it names faders on FADER_MASTER, then buttons on
// BUTTON_DBO.
ExpectUnbound SaveAnyway(std::size_t faders, std::size_t buttons) {
  const auto count = [](std::size_t n, const char* one, const char* action) {
    return wxString::Format("%zu %s%s on %s", n, one, n == 1 ? "" : "s", action);
  };
  wxString counts;
  if (faders > 0) counts = count(faders, "fader", "FADER_MASTER");
  if (buttons > 0) counts += (counts.empty() ? "" : ", ") + count(buttons, "button", "BUTTON_DBO");
  return ExpectUnbound(counts, UnboundRowsDialog::kSaveAnyway);
}

// The real window with the controllers that PlugControllers() made before
// it opened; set up once the window's first activation has filled the port
// choice.
class MidiFrameTest : public FrameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(environment->server.Running()) << "no JACK server";
    PlugControllers();
    FrameTest::SetUp();
    ASSERT_TRUE(PumpUntil([&] { return !A::PortListPending(*frame); }, kWaitMs))
        << "the window was never activated";
    frame->Bind(wxEVT_TIMER, [this](wxTimerEvent& event) {
      ++ticks;
      event.Skip();
    });
  }

  // Runs the window until its timer has ticked n more times.
  bool WaitTicks(int n) {
    const int target = ticks + n;
    return PumpUntil([&] { return ticks >= target; }, kWaitMs);
  }

  void TearDown() override {
    FrameTest::TearDown();
    observer.reset();
    controller.reset();
    others.clear();
  }

  virtual void PlugControllers() {
    controller = std::make_unique<VirtualController>("Test Controller", "controller");
  }

  void ConnectObserver(VirtualController& to) {
    observer = std::make_unique<Observer>(to.PortName());
    ASSERT_TRUE(observer->Connected());
  }

  // Plays a script on the controller from a thread of its own, each
  // message at its moment, while this thread runs the window; then runs the
  // window until it has learned from the last message and nothing waits.
  ::testing::AssertionResult Perform(VirtualController& from, const Script& script) {
    std::atomic<bool> done{false};
    std::atomic<bool> sent_all{true};
    std::thread hand([&] {
      for (const Step& step : script) {
        if (!from.Send(step.bytes.data(), step.bytes.size())) sent_all.store(false);
        if (step.pause_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(step.pause_ms));
      }
      done.store(true);
    });
    PumpUntil([&] { return done.load(); }, 60000);
    hand.join();
    if (!sent_all.load()) return ::testing::AssertionFailure() << "the controller's buffer stayed full";
    if (script.empty()) return ::testing::AssertionSuccess();
    const MidiMessage last = Decode(script.back().bytes);
    if (!PumpUntil([&] { return A::LastMessage(*frame) == last && !A::Mailbox(*frame).HasMessage(); },
                   kWaitMs)) {
      return ::testing::AssertionFailure()
             << "the window never learned from " << ::testing::PrintToString(last) << "; it last learned from "
             << ::testing::PrintToString(A::LastMessage(*frame)) << ", " << A::Mailbox(*frame).Count()
             << " waiting";
    }
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult Perform(const Script& script) { return Perform(*controller, script); }

  // One message on its own.
  ::testing::AssertionResult Play(VirtualController& from, const Bytes& bytes) {
    if (A::LastMessage(*frame) == Decode(bytes)) {
      return ::testing::AssertionFailure() << "the same message twice cannot be told apart";
    }
    return Perform(from, {{bytes, 0}});
  }
  ::testing::AssertionResult Play(const Bytes& bytes) { return Play(*controller, bytes); }

  // Picks an item of the port choice, as the user does, whose hand then
  // goes from the mouse to the controller: two ticks of the window. The
  // server joins a port just connected into its cycle a period or two
  // later, and a loaded machine (a sanitizer's build beside others) makes
  // those periods long; no hand is that quick.
  void Choose(int item) {
    wxChoice* choice = A::PortChoice(*frame);
    choice->SetSelection(item);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(item);
    choice->GetEventHandler()->ProcessEvent(event);
    WaitTicks(2);
  }

  std::vector<wxString> ChoiceItems() {
    std::vector<wxString> items;
    wxChoice* choice = A::PortChoice(*frame);
    for (unsigned int i = 0; i < choice->GetCount(); ++i) items.push_back(choice->GetString(i));
    return items;
  }

  void ExpectNoMidi() {
    wxChoice* choice = A::PortChoice(*frame);
    EXPECT_EQ(ChoiceItems(), std::vector<wxString>{"No midi"});
    EXPECT_FALSE(choice->IsEnabled());
    EXPECT_EQ(choice->GetSelection(), 0);
    EXPECT_FALSE(M::Midi(*frame).IsOpen());
  }

  // The window shows port_name chosen, enabled, and has that port open.
  void ExpectOpen(const wxString& port_name) {
    wxChoice* choice = A::PortChoice(*frame);
    EXPECT_TRUE(choice->IsEnabled());
    ASSERT_NE(choice->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(choice->GetStringSelection(), port_name);
    EXPECT_TRUE(M::Midi(*frame).IsOpen());
    EXPECT_EQ(M::Midi(*frame).OpenName(), port_name);
  }

  // A tap of a button on channel 0 that the table does not hold yet: one
  // more row.
  void ExpectLearnsAButton(VirtualController& from, unsigned char note) {
    const int before = A::Table(*frame).UsedCount();
    ASSERT_TRUE(Perform(from, Tap(0, note, 30)));
    EXPECT_EQ(A::Table(*frame).UsedCount(), before + 1);
    const int row = A::Table(*frame).FindSlot(0, note, MessageMode::PressNote);
    ASSERT_GE(row, 0);
    EXPECT_EQ(A::SelectedRow(*frame), row);
  }

  std::unique_ptr<VirtualController> controller;
  std::vector<std::unique_ptr<VirtualController>> others;
  std::unique_ptr<Observer> observer;
  int ticks = 0;
};

// ---- The port list at the first activation --------------------------------------

class PassThroughFirstTest : public MidiFrameTest {
 protected:
  void PlugControllers() override {
    // Registers first, so the library lists it first.
    others.push_back(std::make_unique<VirtualController>("Midi Through", "Midi Through Port-0"));
    MidiFrameTest::PlugControllers();
  }
};

TEST_F(PassThroughFirstTest, ControllerIsListedPreselectedAndOpenedAtFirstActivation) {
  EXPECT_EQ(ChoiceItems(), (std::vector<wxString>{"Midi Through:Midi Through Port-0",
                                                   "Test Controller:controller"}));
  EXPECT_EQ(A::PortChoice(*frame)->GetSelection(), 1);
  ExpectOpen("Test Controller:controller");
  EXPECT_TRUE(HasInputPortOf(kWindowClient));
  ExpectLearnsAButton(*controller, 36);

  // The pass-through port is not listened to.
  VirtualController& through = *others.front();
  ConnectObserver(through);
  ASSERT_TRUE(through.Send({0x99, 10, 127}));
  ASSERT_TRUE(observer->Flush(through));
  ASSERT_TRUE(WaitTicks(2));
  EXPECT_FALSE(A::Mailbox(*frame).HasMessage());
  EXPECT_EQ(A::LastMessage(*frame), (MidiMessage{8, 0, 36, 0}));

  // Later activations list nothing anew.
  others.push_back(std::make_unique<VirtualController>("Late Pad", "out"));
  for (bool active : {false, true}) {
    wxActivateEvent event(wxEVT_ACTIVATE, active, frame->GetId());
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
  }
  EXPECT_EQ(ChoiceItems().size(), 2u);
  ExpectOpen("Test Controller:controller");

  // Choosing the open port again closes and reopens it.
  Choose(1);
  ExpectOpen("Test Controller:controller");
  ExpectLearnsAButton(*controller, 37);
}

class NoPortTest : public MidiFrameTest {
 protected:
  void PlugControllers() override {}
};

TEST_F(NoPortTest, NoMidiUntilAControllerIsPluggedInAndRefreshed) {
  ExpectNoMidi();
  controller = std::make_unique<VirtualController>("Test Controller", "controller");
  Menu("Refresh Midi");
  EXPECT_EQ(ChoiceItems(), std::vector<wxString>{"Test Controller:controller"});
  ExpectOpen("Test Controller:controller");
  ExpectLearnsAButton(*controller, 36);
}

// No MIDI back end starts at all: no ALSA sequencer on this machine, and no
// JACK server under the name the window asks for.
class NoBackEndTest : public MidiFrameTest {
 protected:
  void PlugControllers() override {
    if (::access("/dev/snd/seq", F_OK) == 0) GTEST_SKIP() << "this machine has an ALSA sequencer";
    absent.emplace("JACK_DEFAULT_SERVER", environment->ServerName("-absent"));
  }
  std::optional<ScopedEnv> absent;
};

TEST_F(NoBackEndTest, WindowOpensAndSaysNoMidi) {
  EXPECT_TRUE(frame->IsShown());
  EXPECT_FALSE(M::Midi(*frame).HasBackEnd());
  ExpectNoMidi();
  Menu("Refresh Midi");
  ExpectNoMidi();
  // The rest of the window works: a control typed in through the apply step.
  A::ApplyControl(*frame, 0, 36, MessageMode::PressNote);
  EXPECT_EQ(A::Table(*frame).UsedCount(), 1);
}

// ---- Learning -------------------------------------------------------------------

struct LearnCase {
  const char* name;
  Script script;  // played after a pause once its first message is learned
  int32_t channel;
  int32_t note;
  MessageMode mode;
  ControlKind kind;
  const char* kind_text;
  const char* action;
};

void PrintTo(const LearnCase& c, std::ostream* os) { *os << c.name; }

class LearnTest : public MidiFrameTest, public ::testing::WithParamInterface<LearnCase> {};

TEST_P(LearnTest, MakesTheRowWithItsDefaultActionAndSelectsIt) {
  const LearnCase& c = GetParam();
  // The new row sorts between these two.
  Fill({Button(0, 1), Button(15, 127)});
  ASSERT_TRUE(Play(c.script[0].bytes));
  EXPECT_EQ(A::Table(*frame).UsedCount(), 2) << "the first message after start taught something";
  ASSERT_TRUE(Perform(Script(c.script.begin() + 1, c.script.end())));

  ASSERT_EQ(A::Table(*frame).UsedCount(), 3);
  ASSERT_EQ(Rows(), 3);
  const MappingSlot& slot = A::Table(*frame)[1];
  EXPECT_EQ(slot.channel, c.channel);
  EXPECT_EQ(slot.note, c.note);
  EXPECT_EQ(slot.mode, c.mode);
  EXPECT_EQ(slot.kind, c.kind);
  EXPECT_EQ(slot.action, c.action);
  EXPECT_EQ(slot.playback_number, 0);
  EXPECT_FALSE(slot.up_only);
  EXPECT_EQ(Cell(1, 0), c.kind_text);
  EXPECT_EQ(Cell(1, 1), FormatChannelNote(c.channel, c.note));
  EXPECT_EQ(Cell(1, 2), c.action);
  EXPECT_EQ(A::SelectedRow(*frame), 1);
  EXPECT_TRUE(A::Grid(*frame)->IsInSelection(1, 0));
  EXPECT_EQ(A::ChannelValue(*frame)->GetLabel(), wxString::Format("%d", c.channel));
  EXPECT_EQ(A::NoteValue(*frame)->GetLabel(), wxString::Format("%d", c.note));
  EXPECT_EQ(A::ActionValue(*frame)->GetLabel(), c.action);
}

// A fader moved from one value to another, a message every pause_ms.
Script Sweep(unsigned char status, unsigned char number, int from, int to, int step,
             int pause_ms = 5) {
  Script script;
  for (int v = from; v <= to; v += step) {
    script.push_back({{status, number, static_cast<unsigned char>(v)}, pause_ms});
  }
  if (script.back().bytes[2] != to) {
    script.push_back({{status, number, static_cast<unsigned char>(to)}, pause_ms});
  }
  return script;
}

constexpr ControlKind kButton = ControlKind::Button;
constexpr ControlKind kFader = ControlKind::Fader;

INSTANTIATE_TEST_SUITE_P(
    Controls, LearnTest,
    ::testing::Values(
        LearnCase{"NoteOnThenNoteOff", {{{0x90, 36, 127}, 20}, {{0x80, 36, 0}}}, 0, 36,
                  MessageMode::PressNote, kButton, "BUTTON", "BUTTON_DBO"},
        LearnCase{"NoteOffThenNoteOn", {{{0x85, 60, 0}, 20}, {{0x95, 60, 90}}}, 5, 60,
                  MessageMode::PressNote, kButton, "BUTTON", "BUTTON_DBO"},
        LearnCase{"NoteValue127Then0", {{{0x91, 48, 127}, 25}, {{0x91, 48, 0}}}, 1, 48,
                  MessageMode::ValueNote, kButton, "BUTTON", "BUTTON_DBO"},
        LearnCase{"NoteValue0Then127", {{{0x91, 49, 0}, 25}, {{0x91, 49, 127}}}, 1, 49,
                  MessageMode::ValueNote, kButton, "BUTTON", "BUTTON_DBO"},
        // A velocity pad: struck at 87, released by a note-on of velocity 0.
        LearnCase{"VelocityPad", {{{0x92, 71, 87}, 40}, {{0x92, 71, 0}}}, 2, 71,
                  MessageMode::ValueNote, kButton, "BUTTON", "BUTTON_DBO"},
        LearnCase{"ControlChange0Then127", {{{0xB3, 20, 0}, 30}, {{0xB3, 20, 127}}}, 3, 20,
                  MessageMode::ChangeNote, kButton, "BUTTON", "BUTTON_DBO"},
        LearnCase{"ControlChangeTap", {{{0xB3, 21, 127}, 30}, {{0xB3, 21, 0}}}, 3, 21,
                  MessageMode::ChangeNote, kButton, "BUTTON", "BUTTON_DBO"},
        // 100 ms from bottom to top.
        LearnCase{"FaderSweep", Sweep(0xB2, 7, 0, 127, 8, 6), 2, 7, MessageMode::Fader, kFader,
                  "FADER", "FADER_MASTER"},
        LearnCase{"PitchBendSweep", Sweep(0xE4, 0, 10, 100, 10), 4, 0, MessageMode::Fader,
                  kFader, "FADER", "FADER_MASTER"}),
    [](const ::testing::TestParamInfo<LearnCase>& info) { return std::string(info.param.name); });

// A whole session at a person's pace, never waiting for the window: a
// 25 ms tap, three buttons one after another with 30 ms between them, a
// velocity pad, a control-change button tapped in 30 ms and a fader swept
// in 100 ms make exactly seven rows, and "Save as" writes them.
TEST_F(MidiFrameTest, EveryControlPlayedAtAPersonsPaceBecomesARowAndIsSaved) {
  const Script session = Join({
      Tap(0, 36, 25, 150),
      Tap(0, 40, 150, 30), Tap(0, 41, 170, 30), Tap(0, 42, 160, 200),
      {{{0x90, 44, 87}, 60}, {{0x90, 44, 0}, 180}},   // velocity pad
      {{{0xB0, 20, 127}, 30}, {{0xB0, 20, 0}, 250}},  // control-change button
      Sweep(0xB0, 7, 0, 127, 7, 5),                   // fader, 100 ms
  });
  ASSERT_TRUE(Perform(session));

  const MappingTable& table = A::Table(*frame);
  ASSERT_EQ(table.UsedCount(), 7);
  for (int32_t note : {36, 40, 41, 42}) {
    EXPECT_GE(table.FindSlot(0, note, MessageMode::PressNote), 0) << "button " << note;
  }
  const int pad = table.FindSlot(0, 44, MessageMode::ValueNote);
  ASSERT_GE(pad, 0) << "the pad is no button";
  EXPECT_EQ(table[pad].kind, ControlKind::Button);
  EXPECT_GE(table.FindSlot(0, 20, MessageMode::ChangeNote), 0);
  const int fader = table.FindSlot(0, 7, MessageMode::Fader);
  ASSERT_GE(fader, 0);
  EXPECT_EQ(A::SelectedRow(*frame), fader) << "the last control played is selected";
  EXPECT_EQ(M::DroppedMessages(*frame), 0u);

  const wxString path = dir.File("session.vtmidi");
  // Learned and never bound: asked about first.
  wxTEST_DIALOG(Menu("Save as"), SaveAnyway(1, 6), ExpectFile(path));
  const std::string saved = ReadAll(path);
  EXPECT_EQ(Count(saved, "<BUTTON "), 6u) << saved;
  EXPECT_EQ(Count(saved, "<FADER "), 1u) << saved;
  EXPECT_NE(saved.find("note=\"44\" octave=\"0\" on_release=\"True\" on_press=\"True\" "
                       "mode_value=\"True\""),
            std::string::npos)
      << saved;
}

// Learning in series at a person's pace: the first button bound by hand to
// BUTTON_FLASH 1, "Learn in Series" on, then seven more buttons tapped one
// after another, with the first one tapped again and a fader moved in
// between. The seven take BUTTON_FLASH 2 to 8; the known button moves the
// series on by nothing; the fader, of a kind with nothing bound yet, keeps
// FADER_MASTER and is asked about before the save.
TEST_F(MidiFrameTest, LearningInSeriesBindsButtonsPlayedOneAfterAnother) {
  ASSERT_TRUE(Perform(Tap(0, 36, 60)));
  ASSERT_EQ(A::SelectedRow(*frame), 0);
  wxTEST_DIALOG(Click(A::SetActionButton(*frame)), ExpectDialog<DialogActions>([](DialogActions* d) {
                  d->InitDialog();
                  EXPECT_TRUE(ChooseEntry(*A::ActionList(*d), "BUTTON_FLASH 1"));
                  return wxID_OK;
                }));
  ASSERT_EQ(A::Table(*frame)[0].action, "BUTTON_FLASH 1");
  frame->ProcessCommand(A::ControllerMenu(*frame)->FindItem("Learn in Series"));
  ASSERT_TRUE(A::Session(*frame).LearnInSeries());

  ASSERT_TRUE(Perform(Join({
      Tap(0, 37, 80, 250), Tap(0, 38, 70, 300), Tap(0, 39, 90, 200),
      Tap(0, 36, 60, 350),                          // the first button again
      Tap(0, 40, 80, 250),
      Sweep(0xB1, 7, 20, 90, 8, 6),                 // a fader, 60 ms
      Tap(0, 41, 100, 150), Tap(0, 42, 60, 280), Tap(0, 43, 75),
  })));
  const MappingTable& table = A::Table(*frame);
  ASSERT_EQ(table.UsedCount(), 9);
  for (int32_t note = 36; note <= 43; ++note) {
    const int row = table.FindSlot(0, note, MessageMode::PressNote);
    ASSERT_GE(row, 0) << note;
    EXPECT_EQ(table[row].action, wxString::Format("BUTTON_FLASH %d", note - 35)) << note;
    EXPECT_TRUE(table[row].bound) << note;
    EXPECT_EQ(Cell(row, 2), table[row].action) << note;
  }
  const int fader = table.FindSlot(1, 7, MessageMode::Fader);
  ASSERT_GE(fader, 0);
  EXPECT_EQ(table[fader].action, "FADER_MASTER");
  EXPECT_FALSE(table[fader].bound);
  EXPECT_EQ(A::StatusBar(*frame)->GetStatusText(2), "Series: BUTTON_FLASH 9 next");
  EXPECT_EQ(M::DroppedMessages(*frame), 0u);

  const wxString path = dir.File("series.vtmidi");
  wxTEST_DIALOG(Menu("Save as"), SaveAnyway(1, 0), ExpectFile(path));
  const std::string saved = ReadAll(path);
  for (int n = 1; n <= 8; ++n) {
    EXPECT_EQ(Count(saved, "action=\"BUTTON_FLASH " + std::to_string(n) + "\""), 1u) << n << saved;
  }
}

TEST_F(MidiFrameTest, MovingTheFaderAgainSelectsItsRowAndAddsNothing) {
  ASSERT_TRUE(Perform(Sweep(0xB2, 7, 10, 40, 10)));
  ASSERT_EQ(A::Table(*frame).UsedCount(), 1);
  ExpectLearnsAButton(*controller, 60);  // the selection moves away
  ASSERT_EQ(A::Table(*frame).UsedCount(), 2);
  const int fader = A::Table(*frame).FindSlot(2, 7, MessageMode::Fader);
  ASSERT_GE(fader, 0);
  ASSERT_NE(A::SelectedRow(*frame), fader);

  ASSERT_TRUE(Perform(Sweep(0xB2, 7, 50, 90, 10)));
  EXPECT_EQ(A::Table(*frame).UsedCount(), 2);
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(A::SelectedRow(*frame), fader);
  EXPECT_EQ(A::Table(*frame)[fader].action, "FADER_MASTER");
}

TEST_F(MidiFrameTest, SwitchingPairsOfOtherTypesAreLoggedNotLearned) {
  ASSERT_TRUE(Perform({{{0xE3, 5, 0}, 30}, {{0xE3, 5, 127}, 100},  // pitch bend
                       {{0xA1, 9, 127}, 30}, {{0xA1, 9, 0}}}));    // polyphonic pressure
  EXPECT_EQ(A::Table(*frame).UsedCount(), 0);
  EXPECT_EQ(Rows(), 0);
  const std::string log = ReadAll(dir.File("events.log"));
  EXPECT_NE(log.find(" ERROR NOT PROCESSABLE MIDI MESSAGE 14-3-5-127\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" ERROR NOT PROCESSABLE MIDI MESSAGE 10-1-9-0\n"), std::string::npos) << log;
}

// ---- Hands: controls played together, one row per control ----------------------

// Two gestures of two hands at once: their messages alternate, pause_ms
// apart.
Script Interleave(const Script& a, const Script& b, int pause_ms) {
  Script all;
  for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
    if (i < a.size()) all.push_back({a[i].bytes, pause_ms});
    if (i < b.size()) all.push_back({b[i].bytes, pause_ms});
  }
  return all;
}

// "Learn New Controls" off, a programmer checks the mapping at the desk:
// the known fader ridden while a new pad is tapped finds the fader's row
// and adds nothing, and the status bar names the pad; a new knob alone is
// named as a control change. Back on, the pad is learned. "Save as" would
// offer the controller's name.
TEST_F(MidiFrameTest, WithLearningOffAKnownControlSelectsItsRowAndANewOneAddsNothing) {
  ASSERT_TRUE(Perform(Join({Tap(0, 36, 60, 200), Sweep(0xB1, 7, 20, 90, 8, 6)})));
  const MappingTable& table = A::Table(*frame);
  ASSERT_EQ(table.UsedCount(), 2);
  const int fader = table.FindSlot(1, 7, MessageMode::Fader);
  const int button = table.FindSlot(0, 36, MessageMode::PressNote);
  ASSERT_GE(fader, 0);
  ASSERT_GE(button, 0);
  A::SelectSlot(*frame, button);
  const int steps = A::Session(*frame).History().Size();
  wxMenuItem* item = A::ControllerMenu(*frame)->FindItem(A::ControllerMenu(*frame)->FindItem("Learn New Controls"));
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->IsChecked());
  frame->ProcessCommand(item->GetId());  // off
  EXPECT_FALSE(item->IsChecked());
  ASSERT_FALSE(A::Session(*frame).LearnNewControls());

  ASSERT_TRUE(Perform(Join({Interleave(Sweep(0xB1, 7, 30, 90, 6, 4), Tap(0, 40, 40), 3), Tap(0, 40, 50)})));
  EXPECT_EQ(table.UsedCount(), 2);
  EXPECT_EQ(table.FindSlot(0, 40, MessageMode::PressNote), -1);
  EXPECT_EQ(A::SelectedRow(*frame), fader);
  EXPECT_EQ(A::StatusBar(*frame)->GetStatusText(1), "Note 0/40: not in the table; learning is off");
  EXPECT_EQ(A::Session(*frame).History().Size(), steps) << "nothing was added";
  ASSERT_TRUE(Perform(Sweep(0xB2, 10, 30, 60, 3, 5)));
  EXPECT_EQ(A::StatusBar(*frame)->GetStatusText(1), "CC 2/10: not in the table; learning is off");
  EXPECT_EQ(table.UsedCount(), 2);
  ASSERT_TRUE(Perform(Tap(0, 36, 50)));
  EXPECT_EQ(A::SelectedRow(*frame), button);

  frame->ProcessCommand(item->GetId());  // on again
  ASSERT_TRUE(A::Session(*frame).LearnNewControls());
  EXPECT_TRUE(item->IsChecked());
  ExpectLearnsAButton(*controller, 40);
  EXPECT_EQ(A::Session(*frame).ProposedFileName(), "Test Controller.vtmidi");
  EXPECT_EQ(M::DroppedMessages(*frame), 0u);
}

Script Reversed(Script script) {
  Script reversed(script.rbegin(), script.rend());
  return reversed;
}

// A 14-bit fader on channel 2, control 5: each move sends the coarse value
// and at once the fine one on control 37, and now and then the fine value
// alone.
Script FourteenBitFader() {
  Script script;
  for (int k = 0; k < 8; ++k) {
    script.push_back({{0xB2, 5, static_cast<unsigned char>(40 + k)}, 0});
    script.push_back({{0xB2, 37, static_cast<unsigned char>((k * 37) % 128)}, 8});
    if (k % 3 == 1) script.push_back({{0xB2, 37, static_cast<unsigned char>(k * 9)}, 8});
  }
  return script;
}

// One hand rides fader n on channel 3 up and down, a message every 1 or
// 2 ms, while the other taps the solo button on n + 32 now and then: some
// taps land straight behind a fader message, in the same JACK period.
Script RideFaderAndTapButton(unsigned char n) {
  Script ride;
  for (int pass = 0; pass < 3; ++pass) {
    for (int v = 10; v <= 110; ++v) {
      const int value = pass % 2 == 0 ? v : 120 - v;
      ride.push_back({{0xB3, n, static_cast<unsigned char>(value)}, 1 + v % 2});
    }
  }
  Script script;
  bool held = false;
  for (std::size_t i = 0; i < ride.size(); ++i) {
    script.push_back(ride[i]);
    if (i % 37 == 20) {
      script.back().pause_ms = 0;
      script.push_back({{0xB3, static_cast<unsigned char>(n + 32), static_cast<unsigned char>(held ? 0 : 127)},
                        1});
      held = !held;
    }
  }
  if (held) script.push_back({{0xB3, static_cast<unsigned char>(n + 32), 0}, 150});
  script.back().pause_ms = 150;
  // And alone, once the fader rests.
  script.push_back({{0xB3, static_cast<unsigned char>(n + 32), 127}, 120});
  script.push_back({{0xB3, static_cast<unsigned char>(n + 32), 0}});
  return script;
}

struct HandsCase {
  const char* name;
  Script script;
  std::vector<RowKey> rows;  // exactly these, in the table's order
  const char* line;  // what the status bar's second field then starts with
};

void PrintTo(const HandsCase& c, std::ostream* os) { *os << c.name; }

class HandsTest : public MidiFrameTest, public ::testing::WithParamInterface<HandsCase> {};

// Played at a person's pace on a real port, then saved through the menu.
TEST_P(HandsTest, OneRowPerControlSavedThroughTheMenu) {
  const HandsCase& c = GetParam();
  ASSERT_TRUE(Perform(c.script));
  const MappingTable& table = A::Table(*frame);
  EXPECT_EQ(Keys(table), c.rows);
  EXPECT_EQ(Rows(), table.UsedCount());
  const wxString line = A::StatusBar(*frame)->GetStatusText(1);
  EXPECT_TRUE(line.StartsWith(c.line)) << line;
  EXPECT_EQ(M::DroppedMessages(*frame), 0u);

  const wxString path = dir.File("hands.vtmidi");
  std::size_t faders = 0;
  for (const RowKey& row : c.rows) faders += row.mode == MessageMode::Fader ? 1 : 0;
  // Learned and never bound: asked about first.
  wxTEST_DIALOG(Menu("Save as"), SaveAnyway(faders, c.rows.size() - faders), ExpectFile(path));
  const std::string saved = ReadAll(path);
  EXPECT_EQ(Count(saved, "<FADER "), faders) << saved;
  EXPECT_EQ(Count(saved, "<BUTTON "), c.rows.size() - faders) << saved;
}

constexpr MessageMode kPressMode = MessageMode::PressNote;
constexpr MessageMode kChangeMode = MessageMode::ChangeNote;
constexpr MessageMode kFaderMode = MessageMode::Fader;

INSTANTIATE_TEST_SUITE_P(
    Controls, HandsTest,
    ::testing::Values(
        // Two faders pushed together: 120 messages in about 240 ms.
        HandsCase{"TwoFadersMovedTogether",
                  Interleave(Sweep(0xB0, 8, 0, 118, 2), Reversed(Sweep(0xB0, 9, 9, 127, 2)), 2),
                  {{0, 8, kFaderMode}, {0, 9, kFaderMode}},
                  "Control change 0/09 = 9: fader 0/09"},
        HandsCase{"ThreePadChord",
                  {{{0x99, 36, 90}, 1},
                   {{0x99, 40, 80}, 1},
                   {{0x99, 43, 100}, 250},
                   {{0x89, 40, 0}, 1},
                   {{0x89, 36, 0}, 2},
                   {{0x89, 43, 0}}},
                  {{9, 36, kPressMode}, {9, 40, kPressMode}, {9, 43, kPressMode}},
                  "Note off 9/43, velocity 0: button 9/43 added"},
        // Each pad pressed before the one before is released.
        HandsCase{"LegatoRunOfThreePads",
                  {{{0x90, 48, 100}, 120},
                   {{0x90, 50, 90}, 30},
                   {{0x80, 48, 0}, 110},
                   {{0x90, 52, 95}, 30},
                   {{0x80, 50, 0}, 130},
                   {{0x80, 52, 0}}},
                  {{0, 48, kPressMode}, {0, 50, kPressMode}, {0, 52, kPressMode}},
                  "Note off 0/52, velocity 0: button 0/52 added"},
        // Swept, so known, then slammed end to end as a crossfader cut.
        HandsCase{"KnownFaderSlammedEndToEnd",
                  Join({Sweep(0xB1, 7, 0, 127, 9, 8),
                        {{{0xB1, 7, 0}, 15}, {{0xB1, 7, 127}, 15}, {{0xB1, 7, 0}}}}),
                  {{1, 7, kFaderMode}},
                  "Control change 1/07 = 0: fader 1/07"},
        HandsCase{"FourteenBitFader", FourteenBitFader(), {{2, 5, kFaderMode}}, "Control change 2/37 = "},
        // A fader on control 1 and, 150 ms after it moved, the solo button
        // beside it on control 33.
        HandsCase{"SoloButtonOnNPlus32PressedJustAfterFaderN",
                  Join({Sweep(0xB3, 1, 20, 60, 5, 8), {{{0xB3, 1, 61}, 150}, {{0xB3, 33, 127}, 120}, {{0xB3, 33, 0}}}}),
                  {{3, 1, kFaderMode}, {3, 33, kChangeMode}},
                  "Control change 3/33 = 0: button 3/33 added"},
        HandsCase{"SoloButtonOnNPlus32TappedWhileRidingFaderN", RideFaderAndTapButton(2),
                  {{3, 2, kFaderMode}, {3, 34, kChangeMode}},
                  "Control change 3/34 = 0: button 3/34"}),
    [](const ::testing::TestParamInfo<HandsCase>& info) { return std::string(info.param.name); });

// A program change cannot be mapped, and the window says so; the clock and
// active sensing that follow it do not hide it.
TEST_F(MidiFrameTest, AProgramChangeIsShownInTheStatusBar) {
  ASSERT_TRUE(controller->Send({0xC0, 5}));
  for (int i = 0; i < 24; ++i) {
    ASSERT_TRUE(controller->Send({0xF8}));
    if (i % 8 == 0) {
      ASSERT_TRUE(controller->Send({0xFE}));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  auto line = [&] { return A::StatusBar(*frame)->GetStatusText(1); };
  ASSERT_TRUE(PumpUntil([&] { return line() == "Program change 5, channel 0: cannot be mapped"; }, kWaitMs))
      << line();
  ASSERT_TRUE(WaitTicks(3));
  EXPECT_EQ(line(), "Program change 5, channel 0: cannot be mapped");
  EXPECT_EQ(A::Table(*frame).UsedCount(), 0);
  EXPECT_EQ(A::StatusBar(*frame)->GetStatusText(0), "") << "the first field keeps the document's file";
}

TEST_F(MidiFrameTest, AFullTableIsShownInTheStatusBar) {
  MappingTable full;
  for (int i = 0; i < MappingTable::kCapacity; ++i) {
    AddRow(full, i / 128 + 4, i % 128, MessageMode::PressNote, ControlKind::Button, "BUTTON_DBO");
  }
  A::TakeRows(*frame, full);
  ASSERT_TRUE(Perform(Sweep(0xB1, 7, 10, 14, 1, 10)));
  EXPECT_EQ(A::StatusBar(*frame)->GetStatusText(1), "Table full (500 rows): 1/07 not added");
  EXPECT_EQ(A::Table(*frame).UsedCount(), MappingTable::kCapacity);
}

TEST_F(MidiFrameTest, FirstMessageAfterStartNewAndLoadTeachesNothing) {
  // Start: the press is only remembered; the release then pairs with it.
  ASSERT_TRUE(Play({0x90, 36, 127}));
  EXPECT_EQ(A::Table(*frame).UsedCount(), 0);
  ASSERT_TRUE(Play({0x80, 36, 0}));
  EXPECT_EQ(A::Table(*frame).UsedCount(), 1);

  // "New", the learned row set aside: the press would pair with the release
  // before it.
  wxTEST_DIALOG(Menu("New"), ExpectMessage("Unsaved changes",
                                           "The mapping table has changes that are not saved. "
                                           "Save them first?",
                                           wxID_NO));
  ASSERT_TRUE(Play({0x90, 36, 127}));
  EXPECT_EQ(A::Table(*frame).UsedCount(), 0);

  // A load: the release would pair with the press before it.
  const wxString path = dir.File("one.vtmidi");
  WriteAll(path,
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MIDIMAP><BUTTONS>"
           "<BUTTON action=\"BUTTON_GO 3\" note=\"10\" octave=\"4\" on_release=\"False\" "
           "on_press=\"True\" /></BUTTONS><FADERS /><ENCODERS /></MIDIMAP>\n");
  wxTEST_DIALOG(Menu("Load"), ExpectFile(path));
  ASSERT_EQ(A::CurrentFile(*frame), path);
  ASSERT_EQ(A::Table(*frame).UsedCount(), 1);
  ASSERT_TRUE(Play({0x80, 36, 0}));
  EXPECT_EQ(A::Table(*frame).UsedCount(), 1);
  EXPECT_EQ(A::Table(*frame).FindSlot(0, 36, MessageMode::PressNote), -1);

  // Learning goes on from there.
  ASSERT_TRUE(Play({0x90, 36, 127}));
  EXPECT_EQ(A::Table(*frame).UsedCount(), 2);
  EXPECT_GE(A::Table(*frame).FindSlot(0, 36, MessageMode::PressNote), 0);
}

// A message whose data byte is 0x80 or more (90 C8 40) comes from a fault
// on the wire, not from a hand: it never opens a box (each box closed let
// the next such message raise another) and is counted in the status bar.
// All through a stream of them the window answers a key at once: Down in
// the grid moves the selection within half a second, every time.
TEST_F(MidiFrameTest, MalformedBytesOpenNoBoxAndTheWindowAnswersKeysAllThrough) {
  ConnectObserver(*controller);
  MappingTable rows;
  for (int i = 0; i < 12; ++i) AddRow(rows, 5, 60 + i, MessageMode::PressNote, ControlKind::Button, "BUTTON_DBO");
  A::TakeRows(*frame, rows);
  frame->Raise();
  Pump(50);
  GuiTestAccess::SelectSlot(*frame, 0);
  GuiTestAccess::Grid(*frame)->SetFocus();
  Pump(50);
  ASSERT_EQ(A::SelectedRow(*frame), 0);
  // Note on, note off, control change and pressure, each with a data byte
  // past 127 in turn; now and then a pitch bend with one.
  auto malformed = [](long i) {
    const unsigned char status = static_cast<unsigned char>(0x80 + 0x10 * (i % 4) + i % 16);
    const unsigned char high = static_cast<unsigned char>(0x80 + i % 128);
    if (i % 7 == 6) return Bytes{0xE3, 0x10, high};
    return i % 2 ? Bytes{status, high, 64} : Bytes{status, 36, high};
  };
  std::atomic<bool> stop{false};
  long sent = 0;
  std::thread wire([&] { sent = observer->SendPaced(*controller, 1000000, malformed, [&] { return stop.load(); }); });
  wxUIActionSimulator keys;
  int answered = 0;
  for (int row = 1; row < 12; ++row) {
    keys.Char(WXK_DOWN);
    if (PumpUntil([&] { return A::SelectedRow(*frame) == row; }, 500)) ++answered;
  }
  stop.store(true);
  wire.join();
  ASSERT_TRUE(observer->Flush(*controller));
  ASSERT_TRUE(WaitTicks(2));
  EXPECT_EQ(answered, 11) << "keys not answered within 0.5 s while " << sent << " messages came";
  EXPECT_GT(sent, 100);
  EXPECT_EQ(A::Table(*frame).UsedCount(), 12);
  // (The observer's flush marks the stream's end with a program change.)
  const auto line = [&] { return A::StatusBar(*frame)->GetStatusText(1); };
  EXPECT_TRUE(line().EndsWith(" malformed messages ignored)") || line().EndsWith(" malformed messages ignored"))
      << line();

  // One alone: counted as one, and learning goes on.
  ASSERT_TRUE(controller->Send({0x90, 0xC8, 0x40}));
  ASSERT_TRUE(observer->Flush(*controller));
  ASSERT_TRUE(PumpUntil([&] { return line() == "1 malformed message ignored" ||
                                     line().EndsWith(" (1 malformed message ignored)"); },
                        kWaitMs))
      << line();
  ExpectLearnsAButton(*controller, 37);
}

// ---- A flood --------------------------------------------------------------------

// 50,000 messages and more: noise that teaches nothing, a fader sweep in the
// middle that must still be learned, and noise again. Memory must not grow
// with them (nothing is queued), and the window keeps learning.
TEST_F(MidiFrameTest, FloodNeitherStallsTheWindowNorGrowsMemoryAndASweepWithinIsLearned) {
  ConnectObserver(*controller);
  // Every noise message names its own control with the same type and
  // value, so two processed noise messages are either from different
  // controls or equal: nothing to learn. Notes 20..119, never the fader's.
  auto noise = [](long i) {
    return Bytes{static_cast<unsigned char>(0x90 | (i % 16)),
                 static_cast<unsigned char>(20 + (i / 16) % 100), 64};
  };
  // Values 1..126: any two different ones make a fader.
  auto sweep = [](long i) { return Bytes{0xB2, 7, static_cast<unsigned char>(1 + i % 126)}; };

  // Sends on a thread of its own while this one runs the window.
  long processed = 0;
  MidiMessage seen = A::LastMessage(*frame);
  auto run_window_while = [&](const std::function<long()>& send) {
    std::atomic<bool> done{false};
    long sent = 0;
    std::thread sender([&] {
      sent = send();
      done.store(true);
    });
    PumpUntil(
        [&] {
          if (!(A::LastMessage(*frame) == seen)) {
            seen = A::LastMessage(*frame);
            ++processed;
          }
          return done.load();
        },
        120000);
    sender.join();
    return sent;
  };

  // Warm-up: buffers, threads and the grid's first row in place.
  ASSERT_EQ(run_window_while([&] { return observer->SendPaced(*controller, 2000, noise); }), 2000);
  ASSERT_TRUE(observer->Flush(*controller));
  ASSERT_EQ(A::Table(*frame).UsedCount(), 0);
  const long received_before = observer->Received();
  const long resident_before = ResidentKiB();
  processed = 0;

  constexpr long kNoise = 25000;
  ASSERT_EQ(run_window_while([&] { return observer->SendPaced(*controller, kNoise, noise); }),
            kNoise);
  EXPECT_EQ(A::Table(*frame).UsedCount(), 0) << "noise taught something";

  // The sweep goes on until the window has learned it (or the bound ends).
  std::atomic<bool> learned{false};
  std::atomic<bool> sweeping{true};
  long swept = 0;
  std::thread sweeper([&] {
    swept = observer->SendPaced(*controller, 1000000, sweep, [&] { return learned.load(); });
    sweeping.store(false);
  });
  PumpUntil([&] { return A::Table(*frame).UsedCount() > 0 || !sweeping.load(); }, 60000);
  learned.store(true);
  sweeper.join();
  ASSERT_EQ(A::Table(*frame).UsedCount(), 1) << "the sweep was not learned within the flood";

  ASSERT_EQ(run_window_while([&] { return observer->SendPaced(*controller, kNoise, noise); }),
            kNoise);
  ASSERT_TRUE(observer->Flush(*controller));
  const long resident_after = ResidentKiB();
  const long received = observer->Received() - received_before;

  // The flood really went through the server.
  if (!kUnderThreadSanitizer) {
    EXPECT_GE(received, (2 * kNoise + swept) * 95 / 100);
  }
  EXPECT_GE(2 * kNoise + swept, 50000);
  // One row: the fader, selected; the noise around it taught nothing.
  EXPECT_EQ(A::Table(*frame).UsedCount(), 1);
  const int fader = A::Table(*frame).FindSlot(2, 7, MessageMode::Fader);
  EXPECT_EQ(fader, 0);
  EXPECT_EQ(A::SelectedRow(*frame), fader);
  // Nothing is kept per message: a little slack for the allocator and the
  // toolkit, far below what tens of thousands of kept messages need.
  if (!kUnderThreadSanitizer) {
    EXPECT_LT(resident_after - resident_before, 512)
        << "KiB before " << resident_before << ", after " << resident_after;
  }
  RecordProperty("messages_dropped", std::to_string(M::DroppedMessages(*frame)));
  RecordProperty("messages_sent", std::to_string(2 * kNoise + swept));
  RecordProperty("messages_learned_from", std::to_string(processed));
  RecordProperty("resident_growth_kib", std::to_string(resident_after - resident_before));

  // The window is not stalled: a moment after the flood (the queue may
  // still be full of it when the last message arrives), the next press and
  // release are learned.
  PumpUntil([] { return false; }, 300);
  ExpectLearnsAButton(*controller, 8);
}

// ---- Ports that vanish or cannot be opened ------------------------------------------

TEST_F(MidiFrameTest, ControllerVanishingMidRunThenRefreshMidi) {
  ExpectLearnsAButton(*controller, 36);
  ASSERT_TRUE(Play({0x90, 40, 127}));  // a press whose release never comes

  controller.reset();  // unplugged, with the port open
  ASSERT_TRUE(WaitTicks(2));
  EXPECT_EQ(A::Table(*frame).UsedCount(), 1);

  Menu("Refresh Midi");
  ExpectNoMidi();
  EXPECT_FALSE(HasInputPortOf(kWindowClient)) << "the old port stayed open";
  EXPECT_EQ(A::Table(*frame).UsedCount(), 1);  // the document stays

  // Plugged in again.
  controller = std::make_unique<VirtualController>("Test Controller", "controller");
  Menu("Refresh Midi");
  ExpectOpen("Test Controller:controller");
  ExpectLearnsAButton(*controller, 37);
}

// Controllers plugged in and out while the window runs, with no menu
// command: the window looks at the ports about once a second.
class HotPlugTest : public MidiFrameTest {
 protected:
  void PlugControllers() override {}
  bool WaitUntilOpen(bool open) {
    return PumpUntil([&] { return M::Midi(*frame).IsOpen() == open; }, kWaitMs);
  }
};

TEST_F(HotPlugTest, ControllerThatComesGoesAndComesBackIsFollowed) {
  ExpectNoMidi();

  // Plugged in after start: listed, opened and learned from.
  controller = std::make_unique<VirtualController>("Test Controller", "controller");
  ASSERT_TRUE(WaitUntilOpen(true)) << "the new controller was not opened";
  EXPECT_EQ(ChoiceItems(), std::vector<wxString>{"Test Controller:controller"});
  ExpectOpen("Test Controller:controller");
  EXPECT_TRUE(HasInputPortOf(kWindowClient));
  ExpectLearnsAButton(*controller, 36);

  // Unplugged: closed, "No midi", and the window runs on.
  controller.reset();
  ASSERT_TRUE(WaitUntilOpen(false)) << "the vanished port stayed open";
  ExpectNoMidi();
  EXPECT_FALSE(HasInputPortOf(kWindowClient));
  ASSERT_TRUE(WaitTicks(3));
  EXPECT_TRUE(frame->IsShown());
  EXPECT_EQ(A::Table(*frame).UsedCount(), 1);

  // Plugged in again: opened again.
  controller = std::make_unique<VirtualController>("Test Controller", "controller");
  ASSERT_TRUE(WaitUntilOpen(true)) << "the returning controller was not opened";
  ExpectOpen("Test Controller:controller");
  ExpectLearnsAButton(*controller, 37);
}

TEST_F(HotPlugTest, SecondControllerChangesNothingOfTheOpenPort) {
  controller = std::make_unique<VirtualController>("Test Controller", "controller");
  ASSERT_TRUE(WaitUntilOpen(true));
  ExpectOpen("Test Controller:controller");
  WindowPortWatcher watcher;
  ASSERT_TRUE(watcher.Watching());

  // A press before the second controller comes, its release after: the
  // port was listening all along.
  ASSERT_TRUE(Play({0x90, 38, 127}));
  others.push_back(std::make_unique<VirtualController>("Second Pad", "out"));
  ASSERT_TRUE(PumpUntil([&] { return ChoiceItems().size() == 2; }, kWaitMs))
      << "the second controller was not listed";
  EXPECT_EQ(ChoiceItems(), (std::vector<wxString>{"Test Controller:controller", "Second Pad:out"}));
  ExpectOpen("Test Controller:controller");
  ASSERT_TRUE(Play({0x80, 38, 0}));
  EXPECT_GE(A::Table(*frame).FindSlot(0, 38, MessageMode::PressNote), 0);
  ASSERT_TRUE(WaitTicks(12));  // another look at the ports: still nothing to do
  EXPECT_EQ(watcher.Changes(), 0) << "the open port was closed or opened again";
  ExpectOpen("Test Controller:controller");

  // The second one goes again: the open port stays.
  others.clear();
  ASSERT_TRUE(PumpUntil([&] { return ChoiceItems().size() == 1; }, kWaitMs));
  ExpectOpen("Test Controller:controller");
  EXPECT_EQ(watcher.Changes(), 0);
  ExpectLearnsAButton(*controller, 39);
}

class TwoPadsTest : public MidiFrameTest {
 protected:
  void PlugControllers() override {
    pad_a = std::make_unique<VirtualController>("Pad A", "out");
    pad_b = std::make_unique<VirtualController>("Pad B", "out");
  }
  void TearDown() override {
    MidiFrameTest::TearDown();
    pad_a.reset();
    pad_b.reset();
  }
  std::unique_ptr<VirtualController> pad_a;
  std::unique_ptr<VirtualController> pad_b;
};

TEST_F(TwoPadsTest, PortThatCannotBeOpenedIsReportedAndLeftClosed) {
  ExpectOpen("Pad A:out");
  ConnectObserver(*pad_a);
  pad_b.reset();  // gone since the list was made

  wxTEST_DIALOG(Choose(1), ExpectPortError("Pad B:out"));
  EXPECT_EQ(A::PortChoice(*frame)->GetSelection(), wxNOT_FOUND);
  EXPECT_FALSE(M::Midi(*frame).IsOpen());
  EXPECT_FALSE(HasInputPortOf(kWindowClient));

  // Closed means closed: pad A, open before, delivers nothing now.
  ASSERT_TRUE(pad_a->Send({0x90, 36, 127}));
  ASSERT_TRUE(observer->Flush(*pad_a));
  ASSERT_TRUE(WaitTicks(2));
  EXPECT_FALSE(A::Mailbox(*frame).HasMessage());
  EXPECT_EQ(A::LastMessage(*frame).type, 0);

  // The program goes on: another port can be chosen.
  Choose(0);
  ExpectOpen("Pad A:out");
  ExpectLearnsAButton(*pad_a, 36);
}

// A press on one pad, and the user picks the other pad at that very moment,
// on which a release of the same note follows: the two never pair, however
// the press and the change of port fall against the window's timer.
TEST_F(TwoPadsTest, MessagesInFlightWhenThePortChangesNeverPairWithTheNewPorts) {
  ExpectOpen("Pad A:out");
  VirtualController* pads[] = {pad_a.get(), pad_b.get()};
  for (int round = 0; round < 12; ++round) {
    VirtualController& from = *pads[round % 2];
    VirtualController& to = *pads[(round + 1) % 2];
    const unsigned char note = static_cast<unsigned char>(50 + round);
    std::thread hand([&] { from.Send({0x90, note, 127}); });
    std::this_thread::sleep_for(std::chrono::microseconds(700 * round));
    Choose((round + 1) % 2);
    hand.join();
    ASSERT_TRUE(to.Send({0x80, note, 0}));
    ASSERT_TRUE(WaitTicks(2));
    ASSERT_EQ(A::Table(*frame).FindSlot(0, note, MessageMode::PressNote), -1)
        << "round " << round << ": a press of the old port paired with a release of the new";
  }
  EXPECT_EQ(A::Table(*frame).UsedCount(), 0);
  ExpectOpen("Pad A:out");
  ExpectLearnsAButton(*pad_a, 36);
}

TEST_F(TwoPadsTest, ChosenPortOpensAfterAnEarlierOneVanished) {
  ExpectOpen("Pad A:out");
  pad_a.reset();  // pad B moves up in the library's count
  Choose(1);
  ExpectOpen("Pad B:out");
  ExpectLearnsAButton(*pad_b, 36);
}

// The server stops while the window has a port open, and comes back.
class ServerLossTest : public MidiFrameTest {
 protected:
  void PlugControllers() override {
    ASSERT_TRUE(server.Start()) << server.Log();
    use_it.emplace("JACK_DEFAULT_SERVER", server.Name());
    MidiFrameTest::PlugControllers();
  }
  void TearDown() override {
    MidiFrameTest::TearDown();
    server.Stop();
  }
  JackServer server{environment->ServerName("-lost")};
  std::optional<ScopedEnv> use_it;
};

TEST_F(ServerLossTest, ChoosingAPortOfAStoppedServerIsReportedThenRefreshFindsItAgain) {
  ExpectOpen("Test Controller:controller");
  ExpectLearnsAButton(*controller, 36);

  server.Stop();
  // No client of this process may open before those of the stopped server
  // are gone (jack_server.h), and closing the open port makes the window's
  // client anew: the controller goes first.
  controller.reset();
  // The window's client still lists the old port; opening it fails.
  wxTEST_DIALOG(Choose(0), ExpectPortError("Test Controller:controller"));
  EXPECT_EQ(A::PortChoice(*frame)->GetSelection(), wxNOT_FOUND);
  EXPECT_FALSE(M::Midi(*frame).IsOpen());

  Menu("Refresh Midi");
  ExpectNoMidi();

  ASSERT_TRUE(server.Start()) << server.Log();
  controller = std::make_unique<VirtualController>("Test Controller", "controller");
  Menu("Refresh Midi");
  ExpectOpen("Test Controller:controller");
  ExpectLearnsAButton(*controller, 37);
}

// ---- Closing --------------------------------------------------------------------

TEST_F(MidiFrameTest, ClosingTheWindowWhileMessagesStream) {
  ConnectObserver(*controller);
  std::atomic<bool> streaming{true};
  std::thread stream([&] {
    long i = 0;
    while (streaming.load()) {
      controller->Send({0xB0, 7, static_cast<unsigned char>(1 + i++ % 126)});
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  // Learning runs on the stream.
  const bool learned = PumpUntil([&] { return A::Table(*frame).UsedCount() == 1; }, kWaitMs);
  const bool listening = HasInputPortOf(kWindowClient);

  // The learned row is given up.
  wxTEST_DIALOG(Menu("Exit"), ExpectMessage("Unsaved changes",
                                            "The mapping table has changes that are not saved. "
                                            "Save them first?",
                                            wxID_NO));
  const bool gone = PumpUntil([&] { return !HasInputPortOf(kWindowClient); }, kWaitMs);
  const bool closed = wxTopLevelWindows.Find(frame) == nullptr;
  // The stream goes on without the window.
  const long before = observer->Received();
  const bool streamed_on = WaitFor([&] { return observer->Received() > before + 100; });
  streaming.store(false);
  stream.join();

  EXPECT_TRUE(learned);
  EXPECT_TRUE(listening);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(gone) << "the window's port outlived it";
  EXPECT_TRUE(streamed_on);
  frame = nullptr;
}

// A flood as dense as the server passes it on, and the window closed in
// the middle of it: the session shuts the MIDI input down before the queue
// its thread writes into goes, and nothing of the window is touched by the
// input thread afterwards (ThreadSanitizer runs this test too).
TEST_F(MidiFrameTest, ClosingTheWindowDuringAFlood) {
  ConnectObserver(*controller);
  // Each message a control of its own, with one value: a flood that
  // teaches nothing, so closing asks nothing.
  auto noise = [](long i) {
    return Bytes{static_cast<unsigned char>(0x90 | (i % 16)),
                 static_cast<unsigned char>(20 + (i / 16) % 100), 64};
  };
  std::atomic<bool> stop{false};
  long sent = 0;
  std::thread flood([&] {
    sent = observer->SendPaced(*controller, 1000000, noise, [&] { return stop.load(); });
  });
  // The window is learning from the flood.
  const MidiMessage start = A::LastMessage(*frame);
  const bool flooding = PumpUntil([&] { return !(A::LastMessage(*frame) == start); }, kWaitMs);
  const bool listening = HasInputPortOf(kWindowClient);

  Menu("Exit");
  const bool closed = wxTopLevelWindows.Find(frame) == nullptr || PumpUntil([&] {
    return wxTopLevelWindows.Find(frame) == nullptr;
  });
  const bool gone = PumpUntil([&] { return !HasInputPortOf(kWindowClient); }, kWaitMs);
  // The flood goes on without the window.
  const long before = observer->Received();
  const bool flowed_on = WaitFor([&] { return observer->Received() > before + 1000; });
  stop.store(true);
  flood.join();

  EXPECT_TRUE(flooding) << "the window never saw the flood";
  EXPECT_TRUE(listening);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(gone) << "the window's port outlived it";
  EXPECT_TRUE(flowed_on);
  EXPECT_GT(sent, 1000);
  frame = nullptr;
}



// ---- An encoder beside a fader ---------------------------------------------------

// Messages at their moments (ms from the start) as a script of pauses.
Script AtTimes(std::vector<std::pair<int, Bytes>> timeline) {
  std::stable_sort(timeline.begin(), timeline.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  Script script;
  for (std::size_t i = 0; i < timeline.size(); ++i) {
    const int next = i + 1 < timeline.size() ? timeline[i + 1].first : timeline[i].first;
    script.push_back({timeline[i].second, next - timeline[i].first});
  }
  return script;
}

// One hand turns the encoder on control 10 fast up (the controller speeds
// its steps up), then a few detents slowly up, slowly down and fast down;
// the other rides the fader on control 7 up and down all the while.
TEST_F(MidiFrameTest, AnEncoderTurnedBesideARiddenFaderIsOnePairAndTheFadersRow) {
  std::vector<std::pair<int, Bytes>> timeline;
  int t = 0;
  const auto knob = [&](int after_ms, unsigned char value) {
    t += after_ms;
    timeline.push_back({t, Bytes{0xB0, 10, value}});
  };
  for (unsigned char v : {1, 2, 3, 3, 2, 1}) knob(15, v);
  for (int i = 0; i < 4; ++i) knob(150, 1);
  t += 300;
  for (int i = 0; i < 4; ++i) knob(150, 127);
  for (unsigned char v : {126, 125, 125, 126, 127}) knob(15, v);
  const int end = t + 100;
  for (int ms = 7, v = 30, step = 1; ms < end; ms += 20) {
    timeline.push_back({ms, Bytes{0xB0, 7, static_cast<unsigned char>(v)}});
    if (v + step > 90 || v + step < 30) step = -step;
    v += step;
  }
  ASSERT_TRUE(Perform(AtTimes(timeline)));
  const MappingTable& table = A::Table(*frame);
  EXPECT_EQ(Keys(table), (std::vector<RowKey>{{0, 7, kFaderMode}, {0, 10, MessageMode::Encoder},
                                              {0, 10, MessageMode::Encoder}}));
  ASSERT_EQ(table.UsedCount(), 3);
  EXPECT_EQ(table[0].kind, ControlKind::Fader);
  EXPECT_TRUE(table[1].up_only);
  EXPECT_EQ(table[1].action, "BUTTON_PAGEUP");
  EXPECT_FALSE(table[2].up_only);
  EXPECT_EQ(table[2].action, "BUTTON_PAGEDOWN");
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(M::DroppedMessages(*frame), 0u);
}

}  // namespace
