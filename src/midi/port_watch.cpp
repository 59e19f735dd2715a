/*
 * Decides by port name alone what a changed port list means for the port choice and the open port.
 * Lists are read up to the first entry with a negative number, so used entries must come first.
 * The planner changes nothing itself.
 */
#include "midi/port_watch.h"

namespace {

int32_t IndexOfName(const PortList& ports, const std::string& name) {
  for (int32_t i = 0; i < kPortListSize && ports[i].number >= 0; ++i) {
    if (ports[i].name == name) return i;
  }
  return -1;
}

}  // namespace

bool IsPassThroughPort(std::string_view name) {
  // Letter case aside (ASCII's: the words are ASCII).
  constexpr std::string_view kWords = "midi through";
  // The sum keeps a name shorter than the words from wrapping the unsigned bound.
  for (size_t at = 0; at + kWords.size() <= name.size(); ++at) {
    size_t i = 0;
    while (i < kWords.size()) {
      char c = name[at + i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != kWords[i]) break;
      ++i;
    }
    if (i == kWords.size()) return true;
  }
  return false;
}

int32_t PreselectPort(const PortList& ports) {
  if (ports[0].number < 0) return -1;
  for (int32_t i = 0; i < kPortListSize && ports[i].number >= 0; ++i) {
    if (!IsPassThroughPort(ports[i].name)) return i;
  }
  // With pass-through ports alone, the first is still chosen.
  return 0;
}

bool SamePortNames(const PortList& a, const PortList& b) {
  for (int32_t i = 0; i < kPortListSize; ++i) {
    const bool used_a = a[i].number >= 0;
    const bool used_b = b[i].number >= 0;
    if (used_a != used_b) return false;
    if (!used_a) return true;
    if (a[i].name != b[i].name) return false;
  }
  return true;
}

PortListUpdate PlanPortListUpdate(const PortList& shown, const PortList& present,
                                  const std::string& open_name) {
  PortListUpdate update;
  if (SamePortNames(shown, present)) return update;
  update.rebuild = true;

  if (!open_name.empty()) {
    const int32_t still_there = IndexOfName(present, open_name);
    if (still_there >= 0) {
      update.selection = still_there;
      return update;
    }
    // Holds only if nothing new appeared; OpenPreselected below replaces it, and MidiInput::Open()
    // closes the old port itself.
    update.port = PortListUpdate::Close;
  }

  bool appeared = false;
  for (int32_t i = 0; i < kPortListSize && present[i].number >= 0; ++i) {
    // A second port under a name already shown does not count as new.
    if (IndexOfName(shown, present[i].name) < 0) appeared = true;
  }
  if (appeared) {
    update.port = PortListUpdate::OpenPreselected;
    update.selection = PreselectPort(present);
  }
  return update;
}
