// The MIDI input object against a real JACK server that this test program
// starts for itself, with controllers made as virtual JACK ports.
#include "jack_environment.h"
#include "jack_server.h"
#include "midi/midi_input.h"
#include "midi/midi_fifo.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace {

bool HasAlsaSequencer() { return ::access("/dev/snd/seq", F_OK) == 0; }

// The back ends a test starts. Without an ALSA sequencer (as on the build
// machine) this is the program's own fallback over every compiled back end,
// which must land on JACK; with one, JACK is asked for directly.
bool StartJackBackEnd(MidiInput& input) {
  if (HasAlsaSequencer()) return input.CreateBackEnd({RtMidi::UNIX_JACK});
  return input.CreateBackEnd();
}

int32_t FindPort(const PortList& ports, const std::string& name) {
  for (int32_t i = 0; i < kPortListSize; ++i) {
    if (ports[i].number >= 0 && ports[i].name == name) return i;
  }
  return -1;
}

JackEnvironment* environment = nullptr;

// A controller on the shared server and a MIDI input object that has
// started its back end.
class ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(environment->server.Running()) << "no JACK server";
    controller = std::make_unique<VirtualController>("Test Controller", "controller");
    input = std::make_unique<MidiInput>(fifo);
    ASSERT_TRUE(StartJackBackEnd(*input)) << input->ErrorText();
    ASSERT_EQ(input->CurrentApi(), RtMidi::UNIX_JACK);
  }

  // Lists the ports and opens the controller's.
  void OpenController() {
    input->ReadPorts(ports);
    const int32_t entry = FindPort(ports, controller->PortName());
    ASSERT_GE(entry, 0) << "controller not listed";
    ASSERT_TRUE(input->Open(ports[entry].number)) << input->ErrorText();
    ASSERT_TRUE(input->IsOpen());
  }

  void ConnectObserver() {
    observer = std::make_unique<Observer>(controller->PortName());
    ASSERT_TRUE(observer->Connected());
  }

  // Sends one message and waits until the queue holds it.
  void ExpectDelivered(std::initializer_list<unsigned char> bytes, const MidiMessage& expected) {
    ASSERT_TRUE(controller->Send(bytes));
    ASSERT_TRUE(WaitFor([&] { return fifo.HasMessage(); })) << "message did not arrive";
    MidiMessage got;
    ASSERT_TRUE(fifo.Pop(got));
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(fifo.HasMessage());
  }

  // Declared so that the input object goes first and the queue last.
  MidiFifo fifo;
  PortList ports;  // the ports the input listed last
  std::unique_ptr<VirtualController> controller;
  std::unique_ptr<Observer> observer;
  std::unique_ptr<MidiInput> input;
};

TEST_F(ControllerTest, ControllerIsListedAndPreselectedPastAPassThroughPort) {
  // A pass-through port that registers before the controller comes first
  // in the library's order.
  controller.reset();
  VirtualController through("Midi Through", "Midi Through Port-0");
  controller = std::make_unique<VirtualController>("Test Controller", "controller");

  ASSERT_EQ(input->ReadPorts(ports), 2);
  EXPECT_EQ(ports[0].name, "Midi Through:Midi Through Port-0");
  EXPECT_EQ(ports[0].number, 0);
  EXPECT_EQ(ports[1].name, "Test Controller:controller");
  EXPECT_EQ(ports[1].number, 1);
  for (int32_t i = 2; i < kPortListSize; ++i) {
    EXPECT_EQ(ports[i].number, -1);
    EXPECT_TRUE(ports[i].name.empty());
  }
  EXPECT_EQ(PreselectPort(ports), 1);

  // With the controller gone, the pass-through port is all there is.
  controller.reset();
  ASSERT_EQ(input->ReadPorts(ports), 1);
  EXPECT_EQ(PreselectPort(ports), 0);
}

TEST_F(ControllerTest, FallbackLandsOnJackWithoutAnAlsaSequencer) {
  if (HasAlsaSequencer()) GTEST_SKIP() << "this machine has an ALSA sequencer";
  MidiInput fresh(fifo);
  ASSERT_TRUE(fresh.CreateBackEnd()) << fresh.ErrorText();
  EXPECT_EQ(fresh.BackEndName(), "jack");
  EXPECT_GE(fresh.ReadPorts(ports), 1);
}

TEST_F(ControllerTest, OpenPortDeliversEveryMessageClassDecoded) {
  OpenController();
  ExpectDelivered({0x90, 36, 127}, MidiMessage{9, 0, 36, 127});
  ExpectDelivered({0x80, 36, 0}, MidiMessage{8, 0, 36, 0});
  ExpectDelivered({0xB2, 7, 10}, MidiMessage{11, 2, 7, 10});
  ExpectDelivered({0xE3, 0, 20}, MidiMessage{14, 3, 0, 20});
  // System exclusive is not filtered out; its first three bytes count.
  ExpectDelivered({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, MidiMessage{15, 0, 0x7E, 0x7F});
  // Short messages reach the callback and are dropped there: the next
  // message is the one that arrives.
  ASSERT_TRUE(controller->Send({0xF8}));
  ASSERT_TRUE(controller->Send({0xC0, 5}));
  ExpectDelivered({0x9F, 127, 0}, MidiMessage{9, 15, 127, 0});
}

// A press, its release and a fader move in one burst, as fast as the
// controller sends them: all three arrive, in order.
TEST_F(ControllerTest, MessagesOfABurstAllArriveInOrder) {
  ConnectObserver();
  OpenController();
  ASSERT_TRUE(controller->Send({0x90, 36, 127}));
  ASSERT_TRUE(controller->Send({0x80, 36, 0}));
  ASSERT_TRUE(controller->Send({0xB0, 7, 64}));
  ASSERT_TRUE(observer->Flush(*controller));

  MidiMessage got;
  for (const MidiMessage& expected :
       {MidiMessage{9, 0, 36, 127}, MidiMessage{8, 0, 36, 0}, MidiMessage{11, 0, 7, 64}}) {
    ASSERT_TRUE(fifo.Pop(got));
    EXPECT_EQ(got, expected);
  }
  EXPECT_FALSE(fifo.HasMessage());
  EXPECT_EQ(fifo.TakeDropped(), 0u);
}

// Closing or opening a port starts a new generation: what the old port sent
// and nobody took is gone, and the new port's messages come alone.
TEST_F(ControllerTest, MessagesOfAPortThatClosedAreGone) {
  ConnectObserver();
  auto other = std::make_unique<VirtualController>("Pad B", "out");
  OpenController();
  ASSERT_TRUE(controller->Send({0x90, 36, 127}));
  ASSERT_TRUE(observer->Flush(*controller));
  ASSERT_TRUE(fifo.HasMessage());

  input->ReadPorts(ports);
  const int32_t entry = FindPort(ports, other->PortName());
  ASSERT_GE(entry, 0);
  ASSERT_TRUE(input->Open(ports[entry])) << input->ErrorText();
  EXPECT_FALSE(fifo.HasMessage()) << "the old port's press is still queued";
  ASSERT_TRUE(other->Send({0x80, 36, 0}));
  ASSERT_TRUE(WaitFor([&] { return fifo.HasMessage(); }));
  MidiMessage got;
  ASSERT_TRUE(fifo.Pop(got));
  EXPECT_EQ(got, (MidiMessage{8, 0, 36, 0}));

  ASSERT_TRUE(other->Send({0x90, 37, 127}));
  ASSERT_TRUE(WaitFor([&] { return fifo.HasMessage(); }));
  EXPECT_TRUE(input->Close());
  EXPECT_FALSE(fifo.HasMessage());
  input.reset();
  other.reset();
}

TEST_F(ControllerTest, FloodOfMessagesNeitherGrowsMemoryNorStopsTheQueue) {
  ConnectObserver();
  OpenController();

  auto send_fader_sweep = [&](long count) {
    const long sent = observer->SendPaced(*controller, count, [](long i) {
      return std::array<unsigned char, 3>{0xB0, 7, static_cast<unsigned char>(i % 128)};
    });
    return sent == count;
  };

  std::atomic<bool> sending{true};
  std::atomic<long> taken{0};
  std::atomic<long> foreign{0};
  // The timer's side: takes messages out as they come.
  std::thread timer([&] {
    MidiMessage got;
    while (sending.load()) {
      for (uint32_t n = fifo.Count(); n > 0 && fifo.Pop(got); --n) {
        if (got.type != 11 || got.channel != 0 || got.note != 7) foreign.fetch_add(1);
        taken.fetch_add(1);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });

  ASSERT_TRUE(send_fader_sweep(2000));  // warm-up: buffers and threads in place
  ASSERT_TRUE(observer->Flush(*controller));
  const long received_before = observer->Received();
  const long resident_before = ResidentKiB();

  constexpr int kFlood = 50000;
  const bool sent = send_fader_sweep(kFlood);
  const bool flushed = observer->Flush(*controller);
  const long resident_after = ResidentKiB();
  sending.store(false);
  timer.join();

  ASSERT_TRUE(sent) << "the server stopped taking messages";
  ASSERT_TRUE(flushed);
  // The flood really went through the server.
  EXPECT_GE(observer->Received() - received_before, kFlood * 95 / 100);
  EXPECT_GT(taken.load(), 0);
  EXPECT_EQ(foreign.load(), 0);
  // Nothing is queued per message: a few hundred KiB of slack for the
  // allocator and the threads, far below what 50,000 kept messages need.
  // (ThreadSanitizer's shadow memory is resident too: no bound there.)
  if (!kUnderThreadSanitizer) {
    EXPECT_LT(resident_after - resident_before, 512) << "KiB before " << resident_before
                                                     << ", after " << resident_after;
  }

  // The hand-over still works afterwards.
  fifo.Clear();
  ExpectDelivered({0x90, 60, 127}, MidiMessage{9, 0, 60, 127});
}

TEST_F(ControllerTest, VanishedControllerIsGoneAfterARefresh) {
  OpenController();
  ExpectDelivered({0x90, 36, 127}, MidiMessage{9, 0, 36, 127});

  controller.reset();  // unplugged
  EXPECT_EQ(input->ReadPorts(ports), 0);
  EXPECT_EQ(PreselectPort(ports), -1);

  // "Refresh Midi": the back end lists nothing, so it starts afresh.
  EXPECT_TRUE(input->RetryBackEnds()) << input->ErrorText();
  EXPECT_EQ(input->CurrentApi(), RtMidi::UNIX_JACK);
  EXPECT_EQ(input->ReadPorts(ports), 0);
  EXPECT_FALSE(input->IsOpen());

  // Plugged in again: listed, opened, delivering.
  controller = std::make_unique<VirtualController>("Test Controller", "controller");
  EXPECT_TRUE(input->RetryBackEnds());
  OpenController();
  ExpectDelivered({0x80, 36, 0}, MidiMessage{8, 0, 36, 0});
}

TEST_F(ControllerTest, OpeningAPortNumberThatNoLongerExistsFailsAndLeavesThePortClosed) {
  ConnectObserver();
  OpenController();
  const int32_t good = input->OpenNumber();

  EXPECT_FALSE(input->Open(good + 5));
  EXPECT_NE(input->ErrorText().find("invalid"), std::string::npos)
      << "the library's words, got: " << input->ErrorText();
  EXPECT_FALSE(input->IsOpen());
  EXPECT_EQ(input->OpenNumber(), -1);

  // Closed means closed: nothing arrives.
  ASSERT_TRUE(controller->Send({0x90, 36, 127}));
  ASSERT_TRUE(observer->Flush(*controller));
  EXPECT_FALSE(fifo.HasMessage());

  // The same object opens a good port again.
  ASSERT_TRUE(input->Open(good)) << input->ErrorText();
  EXPECT_TRUE(input->ErrorText().empty());
  ExpectDelivered({0x90, 37, 127}, MidiMessage{9, 0, 37, 127});
}

TEST_F(ControllerTest, OpeningAListedPortThatHasVanishedFails) {
  observer.reset();
  input->ReadPorts(ports);
  const int32_t entry = FindPort(ports, controller->PortName());
  ASSERT_GE(entry, 0);
  controller.reset();
  EXPECT_FALSE(input->Open(ports[entry].number));
  EXPECT_FALSE(input->ErrorText().empty());
  EXPECT_FALSE(input->IsOpen());
}

// The list was read with two ports; the first has gone since. Opening the
// second entry opens that port under its new number, not whatever port now
// has the old one; opening the first entry fails and leaves nothing open.
TEST_F(ControllerTest, ListedEntryOpensThatPortAfterAnEarlierOneVanished) {
  controller.reset();
  auto first = std::make_unique<VirtualController>("Pad A", "out");
  controller = std::make_unique<VirtualController>("Test Controller", "controller");
  ASSERT_EQ(input->ReadPorts(ports), 2);
  const PortEntry gone = ports[0];
  const PortEntry second = ports[1];
  ASSERT_EQ(second.name, "Test Controller:controller");
  ASSERT_EQ(second.number, 1);

  first.reset();
  ASSERT_TRUE(input->Open(second)) << input->ErrorText();
  EXPECT_EQ(input->OpenNumber(), 0);
  EXPECT_EQ(input->OpenName(), "Test Controller:controller");
  ExpectDelivered({0x90, 36, 127}, MidiMessage{9, 0, 36, 127});

  EXPECT_FALSE(input->Open(gone));
  EXPECT_FALSE(input->ErrorText().empty());
  EXPECT_FALSE(input->IsOpen());
  EXPECT_EQ(input->OpenNumber(), -1);
  EXPECT_TRUE(input->OpenName().empty());

  // An empty entry only closes.
  ASSERT_TRUE(input->Open(second));
  EXPECT_FALSE(input->Open(PortEntry{}));
  EXPECT_TRUE(input->ErrorText().empty());
  EXPECT_FALSE(input->IsOpen());
}

TEST_F(ControllerTest, ReopeningTheSamePortKeepsDelivering) {
  OpenController();
  const int32_t number = input->OpenNumber();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(input->Open(number)) << input->ErrorText();
    ExpectDelivered({0x90, static_cast<unsigned char>(40 + i), 127},
                    MidiMessage{9, 0, 40 + i, 127});
  }
}

TEST_F(ControllerTest, ClosedPortDeliversNothing) {
  ConnectObserver();
  OpenController();
  EXPECT_TRUE(input->Close());
  EXPECT_FALSE(input->IsOpen());
  EXPECT_EQ(input->OpenNumber(), -1);
  ASSERT_TRUE(controller->Send({0x90, 36, 127}));
  ASSERT_TRUE(observer->Flush(*controller));
  EXPECT_FALSE(fifo.HasMessage());
}

// Other clients connect and go while the port is opened and closed in a
// loop, with the controller streaming: every connection sends each JACK
// client of the process a latency notification, which the client's own
// thread handles while this thread unregisters the port. The port comes and
// goes each time, and messages keep coming after the last open.
TEST_F(ControllerTest, OpeningAndClosingWhileOtherClientsConnectNeverCrashes) {
  ConnectObserver();
  std::atomic<bool> running{true};
  std::thread stream([&] {
    unsigned char value = 0;
    while (running.load()) {
      controller->Send({0xB0, 7, value});
      value = static_cast<unsigned char>((value + 1) % 128);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  std::thread listeners([&] {
    while (running.load()) {
      Observer listener(controller->PortName());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  input->ReadPorts(ports);
  const int32_t entry = FindPort(ports, controller->PortName());
  bool all_opened = entry >= 0;
  for (int i = 0; all_opened && i < 40; ++i) {
    all_opened = input->Open(ports[entry]);
    if (all_opened) input->Close();
  }
  if (all_opened) all_opened = input->Open(ports[entry]);
  const bool delivered = all_opened && WaitFor([&] { return fifo.HasMessage(); });
  running.store(false);
  stream.join();
  listeners.join();
  ASSERT_GE(entry, 0) << "controller not listed";
  ASSERT_TRUE(all_opened) << input->ErrorText();
  EXPECT_TRUE(delivered) << "the stream did not reach the last open port";
}

TEST_F(ControllerTest, TwelvePortsListTen) {
  std::vector<std::unique_ptr<VirtualController>> more;
  for (int i = 0; i < 11; ++i) {
    more.push_back(std::make_unique<VirtualController>("Pad " + std::to_string(i), "out"));
  }
  ASSERT_EQ(input->ReadPorts(ports), kPortListSize);
  std::set<std::string> names;
  for (int32_t i = 0; i < kPortListSize; ++i) {
    EXPECT_EQ(ports[i].number, i);
    names.insert(ports[i].name);
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kPortListSize));
  EXPECT_EQ(ports[0].name, "Test Controller:controller");
}

// Ports registering and vanishing while the list is read: the list may be
// shorter or longer, but never holds a hole or an unnamed entry.
TEST_F(ControllerTest, PortsComingAndGoingDuringListingNeverLeaveAHole) {
  std::atomic<bool> done{false};
  std::thread plugger([&] {
    for (int i = 0; i < 40; ++i) {
      VirtualController pad("Pad " + std::to_string(i % 3), "out");
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    done.store(true);
  });
  int listings = 0;
  while (!done.load()) {
    const int32_t used = input->ReadPorts(ports);
    ++listings;
    for (int32_t i = 0; i < kPortListSize; ++i) {
      if (i < used) {
        ASSERT_EQ(ports[i].number, i);
        ASSERT_FALSE(ports[i].name.empty());
      } else {
        ASSERT_EQ(ports[i].number, -1);
        ASSERT_TRUE(ports[i].name.empty());
      }
    }
  }
  plugger.join();
  EXPECT_GT(listings, 0);
}

TEST_F(ControllerTest, DestroyingTheInputWhileMessagesStreamStopsTheCallback) {
  ConnectObserver();
  OpenController();
  std::atomic<bool> streaming{true};
  std::thread stream([&] {
    unsigned char value = 0;
    while (streaming.load()) {
      controller->Send({0xB0, 7, value});
      value = static_cast<unsigned char>((value + 1) % 128);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  });
  ASSERT_TRUE(WaitFor([&] { return fifo.Count() >= 2; }));

  input.reset();  // the window closes
  fifo.Clear();
  const long before = observer->Received();
  const bool streamed_on = WaitFor([&] { return observer->Received() > before + 100; });
  streaming.store(false);
  stream.join();
  ASSERT_TRUE(streamed_on) << "the stream stopped";
  EXPECT_FALSE(fifo.HasMessage()) << "a callback ran after the input object was gone";
}

// The server goes away while a port is open, then comes back.
TEST(JackServerLossTest, ServerStoppingWhileAPortIsOpen) {
  JackServer server(environment->ServerName("-lost"));
  ASSERT_TRUE(server.Start()) << server.Log();
  ScopedEnv use_it("JACK_DEFAULT_SERVER", server.Name());

  MidiFifo fifo;
  auto controller = std::make_unique<VirtualController>("Test Controller", "controller");
  auto input = std::make_unique<MidiInput>(fifo);
  PortList ports;
  ASSERT_TRUE(StartJackBackEnd(*input)) << input->ErrorText();
  ASSERT_EQ(input->ReadPorts(ports), 1);
  ASSERT_TRUE(input->Open(0)) << input->ErrorText();
  ASSERT_TRUE(controller->Send({0x90, 36, 127}));
  ASSERT_TRUE(WaitFor([&] { return fifo.HasMessage(); }));
  fifo.Clear();

  server.Stop();
  // Before any new client of this process (see jack_server.h): closing the
  // open port makes the input's client anew.
  controller.reset();

  // The dead client still lists the old ports, but opening fails.
  EXPECT_EQ(input->ReadPorts(ports), 1);
  EXPECT_FALSE(input->Open(0));
  EXPECT_FALSE(input->ErrorText().empty());
  EXPECT_FALSE(input->IsOpen());
  EXPECT_TRUE(input->Close());
  EXPECT_FALSE(fifo.HasMessage());
  EXPECT_FALSE(input->RetryBackEnds()) << "no server, no ALSA: no back end";
  EXPECT_FALSE(input->HasBackEnd());
  EXPECT_NE(input->ErrorText().find("JACK server not running"), std::string::npos) << input->ErrorText();
  EXPECT_EQ(input->ReadPorts(ports), 0);
  EXPECT_FALSE(input->Open(0));

  // The server is back: "Refresh Midi" finds it.
  ASSERT_TRUE(server.Start()) << server.Log();
  controller = std::make_unique<VirtualController>("Test Controller", "controller");
  ASSERT_TRUE(input->RetryBackEnds()) << input->ErrorText();
  ASSERT_EQ(input->ReadPorts(ports), 1);
  ASSERT_TRUE(input->Open(0)) << input->ErrorText();
  ASSERT_TRUE(controller->Send({0x80, 36, 0}));
  ASSERT_TRUE(WaitFor([&] { return fifo.HasMessage(); }));
  MidiMessage got;
  ASSERT_TRUE(fifo.Pop(got));
  EXPECT_EQ(got, (MidiMessage{8, 0, 36, 0}));

  input.reset();
  controller.reset();
  server.Stop();
}

TEST(NoBackEndTest, NothingStartsAndNothingFails) {
  if (HasAlsaSequencer()) GTEST_SKIP() << "this machine has an ALSA sequencer";
  ScopedEnv no_server("JACK_DEFAULT_SERVER", environment->ServerName("-absent"));

  MidiFifo fifo;
  MidiInput input(fifo);
  PortList ports;
  EXPECT_FALSE(input.CreateBackEnd());
  EXPECT_FALSE(input.HasBackEnd());
  EXPECT_EQ(input.CurrentApi(), RtMidi::UNSPECIFIED);
  EXPECT_TRUE(input.BackEndName().empty());
  EXPECT_NE(input.ErrorText().find("JACK server not running"), std::string::npos) << input.ErrorText();

  EXPECT_EQ(input.ReadPorts(ports), 0);
  for (const PortEntry& entry : ports) EXPECT_EQ(entry.number, -1);
  EXPECT_EQ(PreselectPort(ports), -1);
  EXPECT_FALSE(input.Open(0));
  EXPECT_FALSE(input.ErrorText().empty());
  EXPECT_FALSE(input.IsOpen());
  EXPECT_TRUE(input.Close());
  EXPECT_FALSE(input.RetryBackEnds());
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  environment = new JackEnvironment("noteloom-test-");
  ::testing::AddGlobalTestEnvironment(environment);  // gtest owns it
  return RUN_ALL_TESTS();
}
