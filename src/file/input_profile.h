// Reading QLC+ input profiles (".qxi"): the description of a controller
// that the free lighting desk QLC+ ships and its users make, one Channel
// element per control with its Number, Name and Type. Noteloom only reads
// them. A profile is read whole or refused with its reason, so that a
// broken, foreign or hostile file changes nothing.
//
// The format, as far as the import needs it:
//   <?xml version="1.0" encoding="UTF-8"?>
//   <!DOCTYPE InputProfile>
//   <InputProfile xmlns="http://www.qlcplus.org/InputProfile">
//    <Manufacturer>Behringer</Manufacturer>
//    <Model>BCR2000</Model>
//    <Type>MIDI</Type>
//    <Channel Number="1">
//     <Name>Top Group 1 - Knob 1</Name>
//     <Type>Knob</Type>
//    </Channel>
//    ...
//   </InputProfile>
// Elements the import does not need (Creator, MIDISendNoteOff, Feedbacks,
// Movement, ...) and elements of other namespaces are passed over.
#pragma once

#include "file/input_limit.h"
#include "file/read_fault.h"


#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a control is on the controller, as the Channel's Type names it.
enum class ProfileControlType {
  Button,
  Slider,
  Knob,
  Encoder,
  NextPage,      // "Next Page"
  PreviousPage,  // "Previous Page"
  PageSet,       // "Page Set"
  Unknown,       // any other Type, or none
};

struct ProfileControl {
  uint32_t number = 0;  // the Number: 0 to 65535
  ProfileControlType type = ProfileControlType::Unknown;
  std::string name;  // the Name, UTF-8; empty when the profile gives none
};

struct InputProfile {
  std::string manufacturer;  // UTF-8, as every text of the profile
  std::string model;
  std::string type;  // "MIDI", "OSC", "HID", "Enttec", ... as written
  std::vector<ProfileControl> controls;  // in the profile's order

  bool IsMidi() const { return type == "MIDI"; }
  // Whether the Numbers carry the MIDI channel. QLC+ listening to every
  // channel ("OMNI") adds channel << 12 to the Number, so a profile with
  // any Number of 4096 or more names the channel of each control (channel
  // 0 adding nothing). A profile with none names no channel.
  bool HasChannels() const;
  // "Manufacturer Model", either left out when empty.
  std::string DisplayName() const;
};

// The largest profile read: the limit of all the editor reads as a
// mapping. The largest profile that QLC+ ships holds 896 controls in
// 90 KiB.
inline constexpr size_t kMaxProfileBytes = kMaxInputBytes;
inline constexpr const char* kInputProfileNamespace = "http://www.qlcplus.org/InputProfile";

struct ProfileRead {
  bool ok = false;
  // Why the file was refused, when !ok: the system's words for a file that
  // could not be read, the parser's for text that is not well-formed, and
  // the reader's own for everything else; with the byte of the fault in the
  // file where there is one.
  ReadFault fault;
  InputProfile profile;        // when ok
};

// Reads the profile at path (a regular file only: a folder, a FIFO or a
// device is refused unread). Refused, with the reason, is a file that:
// - is larger than kMaxProfileBytes (refused before it is read);
// - holds bytes that are not UTF-8, a NUL byte, another character XML 1.0
//   forbids (a control but tab, line feed and carriage return, U+FFFE,
//   U+FFFF), or declares another encoding;
// - is not well-formed XML: besides the parser's own findings, no element
//   or more than one at the top, text outside the root element, a
//   declaration that does not come first, a document type after the root;
// - has a document type with an internal subset (<!DOCTYPE x [ ... ]>),
//   the way entities of one's own are made; the bare <!DOCTYPE
//   InputProfile> of QLC+'s files is read;
// - uses an entity other than &lt; &gt; &amp; &apos; &quot;, an & that
//   starts no reference, or a character reference to a character XML 1.0
//   forbids (U+0000 and the other controls but tab, line feed and carriage
//   return, a surrogate, U+FFFE, U+FFFF, past U+10FFFF);
// - is not an input profile: a root other than InputProfile in the
//   namespace http://www.qlcplus.org/InputProfile;
// - has a Channel without a Number, or whose Number is not a decimal
//   number from 0 to 65535.
// Of several Manufacturer, Model, Type, Name elements, or Number
// attributes, the first counts.
ProfileRead ReadInputProfile(const std::string& path);
// The same for a profile's bytes in memory.
ProfileRead ParseInputProfile(const char* data, size_t size);

// UTF-8 text as a reason shows it: at most max_bytes of it, cut between
// two characters, with "..." after it when it was cut.
std::string ShortenedText(std::string_view utf8, size_t max_bytes);

// What the Number of a MIDI profile's control stands for.
struct MidiControl {
  enum Kind {
    ControlChange,  // Number & 0xFFF from 0 to 127: control change n
    Note,           // 128 to 255: note n - 128
    Other,          // 256 and above: polyphonic pressure, program change,
                    // channel pressure, pitch bend, clock
  };
  Kind kind = Other;
  int32_t channel = 0;  // Number >> 12: 0 to 15
  int32_t number = 0;   // the controller or note number, 0 to 127
};
MidiControl DecodeMidiNumber(uint32_t number);
