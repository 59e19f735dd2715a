#include "midi/midi_input.h"


#include <utility>

// The JACK port guard, linked into every program with a MIDI input.
#include "midi/jack_port_list.h"

void MidiReceiveCallback(double time_stamp, std::vector<unsigned char>* message,
                         void* user_data) noexcept {
  if (user_data == nullptr) return;
  auto* fifo = static_cast<MidiFifo*>(user_data);
  if (message == nullptr) {
    fifo->ReceiveMidiMessage(nullptr, 0, time_stamp);
    return;
  }
  fifo->ReceiveMidiMessage(message->data(), message->size(), time_stamp);
}

namespace {

// Whether text is well-formed UTF-8: no stray or missing continuation byte,
// no overlong form, no surrogate, nothing past U+10FFFF.
bool IsUtf8(const std::string& text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  for (size_t i = 0; i < size;) {
    const unsigned char c = bytes[i];
    size_t length = 1;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (i + length > size || bytes[i + 1] < low || bytes[i + 1] > high) return false;
    for (size_t k = 2; k < length; ++k) {
      if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

std::string LibraryText(const std::string& text) {
  if (IsUtf8(text)) return text;
  std::string latin1;
  for (const unsigned char c : text) {
    if (c < 0x80) {
      latin1 += static_cast<char>(c);
    } else {
      latin1 += static_cast<char>(0xC0 | (c >> 6));
      latin1 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return latin1;
}

MidiInput::MidiInput(MidiFifo& fifo_)
    : fifo(fifo_), owner_thread(std::this_thread::get_id()) {
  // Links the JACK port guard into every program with a MIDI input.
  static_cast<void>(JackPortListGuarded());
}

MidiInput::~MidiInput() { ShutDown(); }

void MidiInput::OnLibraryError(RtMidiError::Type type, const std::string& text, void* user_data) {
  auto* self = static_cast<MidiInput*>(user_data);
  // Only reports about a call this object is making count; the library's own
  // threads never touch this object's state.
  if (self == nullptr || std::this_thread::get_id() != self->owner_thread || !self->in_call) return;
  if (type == RtMidiError::DEBUG_WARNING) return;
  if (!self->call_failed) {
    self->call_failed = true;
    self->last_report = LibraryText(text);
  }
}

template <typename Call>
bool MidiInput::Guarded(Call&& call) {
  in_call = true;
  call_failed = false;
  last_report.clear();
  try {
    call();
  } catch (const RtMidiError& e) {
    if (!call_failed) {
      call_failed = true;
      last_report = LibraryText(e.getMessage());
    }
  }
  in_call = false;
  return !call_failed;
}

bool MidiInput::CreateBackEnd() {
  std::vector<RtMidi::Api> apis;
  RtMidi::getCompiledApi(apis);
  return CreateBackEnd(apis);
}

bool MidiInput::CreateBackEnd(const std::vector<RtMidi::Api>& apis) {
  // The old client goes first: with JACK, opening a client while another
  // one of this process still hangs on a stopped server makes the JACK
  // library free that other client behind its owner's back.
  ShutDown();
  error_text.clear();
  back_ends = apis;

  std::unique_ptr<RtMidiIn> first_started;
  std::string failures;
  for (RtMidi::Api api : back_ends) {
    // The dummy back end starts but never delivers anything.
    if (api == RtMidi::RTMIDI_DUMMY) continue;
    std::unique_ptr<RtMidiIn> candidate;
    bool started = Guarded([&] {
      candidate = std::make_unique<RtMidiIn>(api, kClientName, kQueueSizeLimit);
    });
    unsigned int count = 0;
    if (started) {
      candidate->setErrorCallback(&MidiInput::OnLibraryError, this);
      // A back end whose server is not running reports it here (JACK only
      // warns when its client cannot be opened).
      started = Guarded([&] { count = candidate->getPortCount(); });
    }
    if (!started) {
      if (!failures.empty()) failures += "\n";
      failures += RtMidi::getApiDisplayName(api) + ": " + last_report;
      continue;
    }
    if (count > 0) {
      midi_in = std::move(candidate);
      return true;
    }
    if (!first_started) first_started = std::move(candidate);
  }
  midi_in = std::move(first_started);
  if (midi_in) return true;
  error_text = failures.empty() ? std::string("No MIDI back end is available") : failures;
  return false;
}

bool MidiInput::RetryBackEnds() {
  // Always from scratch: the list of a back end cannot tell whether it still
  // works (a JACK client whose server has stopped goes on listing the old
  // ports), and a fresh start is cheap.
  if (back_ends.empty()) return CreateBackEnd();
  const std::vector<RtMidi::Api> apis = back_ends;
  return CreateBackEnd(apis);
}

RtMidi::Api MidiInput::CurrentApi() const {
  return midi_in ? midi_in->getCurrentApi() : RtMidi::UNSPECIFIED;
}

std::string MidiInput::BackEndName() const {
  return midi_in ? RtMidi::getApiName(midi_in->getCurrentApi()) : std::string();
}

int32_t MidiInput::ReadPorts(PortList& list) {
  list = PortList{};
  if (!midi_in) return 0;
  unsigned int count = 0;
  if (!Guarded([&] { count = midi_in->getPortCount(); })) return 0;
  int32_t used = 0;
  for (unsigned int i = 0; i < count && used < kPortListSize; ++i) {
    std::string name;
    // A port that went away after it was counted makes the library warn and
    // answer an empty name: the list ends there.
    if (!Guarded([&] { name = midi_in->getPortName(i); }) || name.empty()) break;
    list[used].name = LibraryText(name);
    list[used].number = static_cast<int32_t>(i);
    ++used;
  }
  return used;
}

bool MidiInput::Open(int32_t number) {
  const bool closed = Close();
  const std::string close_report = error_text;
  error_text.clear();
  if (number < 0) {
    error_text = closed ? std::string() : close_report;
    return false;
  }
  if (!midi_in) {
    error_text = "No MIDI back end is available";
    return false;
  }
  // The callback goes in before the port exists, so that the input thread
  // never sees it change and no message lands in the library's queue.
  if (!callback_installed) {
    if (!Guarded([&] { midi_in->setCallback(&MidiReceiveCallback, &fifo); })) {
      error_text = last_report;
      return false;
    }
    callback_installed = true;
  }
  Guarded([&] { midi_in->ignoreTypes(false, false, false); });
  // Messages the old port's input thread delivered since the close belong
  // to the generation between the two ports, and are passed over.
  fifo.StartGeneration();
  const bool opened =
      Guarded([&] { midi_in->openPort(static_cast<unsigned int>(number), kInputPortName); });
  if (opened && midi_in->isPortOpen()) {
    open_number = number;
    std::string name;
    if (Guarded([&] { name = midi_in->getPortName(static_cast<unsigned int>(number)); })) {
      open_name = LibraryText(name);
    }
    return true;
  }
  error_text = last_report.empty() ? std::string("The port did not open") : last_report;
  // JACK counts a port as open even when the source it should connect to is
  // gone: leave nothing half open.
  if (midi_in->isPortOpen()) Guarded([&] { midi_in->closePort(); });
  open_number = -1;
  open_name.clear();
  return false;
}

int32_t MidiInput::FindPort(const std::string& name, int32_t hint) {
  if (!midi_in || name.empty()) return -1;
  // The first report of the library while looking, kept for the caller.
  std::string report;
  auto keep_report = [&](bool ok) {
    if (!ok && report.empty()) report = last_report;
    return ok;
  };
  unsigned int count = 0;
  int32_t found = -1;
  if (keep_report(Guarded([&] { count = midi_in->getPortCount(); }))) {
    auto is_called_name = [&](unsigned int i) {
      std::string port_name;
      return keep_report(Guarded([&] { port_name = midi_in->getPortName(i); })) &&
             !port_name.empty() && LibraryText(port_name) == name;
    };
    if (hint >= 0 && static_cast<unsigned int>(hint) < count &&
        is_called_name(static_cast<unsigned int>(hint))) {
      found = hint;
    }
    for (unsigned int i = 0; found < 0 && i < count; ++i) {
      if (static_cast<int32_t>(i) != hint && is_called_name(i)) found = static_cast<int32_t>(i);
    }
  }
  last_report = report;
  return found;
}

bool MidiInput::Open(const PortEntry& entry) {
  if (entry.number < 0) return Open(-1);
  const int32_t number = FindPort(entry.name, entry.number);
  if (number >= 0) return Open(number);
  // Gone: what was open closes all the same, as with any other choice.
  const std::string report = last_report;
  Close();
  if (!midi_in) {
    error_text = "No MIDI back end is available";
  } else if (!report.empty()) {
    error_text = report;
  } else {
    error_text = "no port of this name is there any more";
  }
  return false;
}

bool MidiInput::Close() {
  error_text.clear();
  open_number = -1;
  open_name.clear();
  if (!midi_in || !midi_in->isPortOpen()) return true;
  const bool closed = Guarded([&] { midi_in->closePort(); });
  // RtMidi's JACK back end does not wait for its process thread when a port
  // closes: a cycle under way could still hand over a message of this port
  // after the next one has opened, and stamped with the next port's
  // generation it would meet that port's messages (a press here, a release
  // there, one row). Only closing the client waits for that thread, so the
  // JACK client is made anew.
  if (midi_in->getCurrentApi() == RtMidi::UNIX_JACK) RenewClient();
  fifo.StartGeneration();
  if (closed) return true;
  error_text = last_report;
  return false;
}

void MidiInput::RenewClient() {
  const RtMidi::Api api = midi_in->getCurrentApi();
  midi_in.reset();  // waits for the client's thread
  callback_installed = false;
  std::unique_ptr<RtMidiIn> fresh;
  if (!Guarded([&] { fresh = std::make_unique<RtMidiIn>(api, kClientName, kQueueSizeLimit); })) {
    return;
  }
  fresh->setErrorCallback(&MidiInput::OnLibraryError, this);
  // A client whose server is not running says so only here, as at the
  // start. Then there is no back end until the next RetryBackEnds().
  if (Guarded([&] { fresh->getPortCount(); })) midi_in = std::move(fresh);
}

bool MidiInput::IsOpen() const { return midi_in && midi_in->isPortOpen(); }

void MidiInput::ShutDown() {
  if (midi_in) {
    if (midi_in->isPortOpen()) Guarded([&] { midi_in->closePort(); });
    // Destroying the RtMidiIn waits for the library's input thread.
    midi_in.reset();
    fifo.StartGeneration();
  }
  callback_installed = false;
  open_number = -1;
  open_name.clear();
}
