#include "file/mapping_writer.h"

#include "file/utf8.h"
#include "platform/safe_replace.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

// The first text of the table that cannot be written, if any.
struct TextFailure {
  std::string* reason = nullptr;  // where to say it; nullptr: nobody asks
  bool failed = false;
};

// The first code point of text that a file may not hold (ForbiddenInXml:
// U+0000, which would end the value, another control but tab, line feed
// and carriage return, a surrogate, U+FFFE, U+FFFF, a value past U+10FFFF)
// in bad, or bytes that are not UTF-8 at all (malformed, true). Surrogates
// and values past U+10FFFF are read in UTF-8's own shape, so that the
// reason can name them.
bool Writable(const std::string& text, uint32_t& bad, bool& malformed) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
  const size_t size = text.size();
  for (size_t i = 0; i < size;) {
    const unsigned char c = bytes[i];
    if (c < 0x80) {
      if (ForbiddenInXml(c)) {
        bad = c;
        return false;
      }
      ++i;
      continue;
    }
    size_t length = c >= 0xF0 && c <= 0xF7 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (c > 0xF7) length = 0;
    for (size_t k = 1; k < length; ++k) {
      if (i + k >= size || bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) length = 0;
    }
    if (length == 0) {
      malformed = true;
      return false;
    }
    const uint32_t code = DecodeUtf8(bytes + i, length);
    if (ForbiddenInXml(code)) {
      bad = code;
      return false;
    }
    if (Utf8SequenceLength(bytes + i) != length) {  // an overlong form
      malformed = true;
      return false;
    }
    i += length;
  }
  return true;
}

// A row's text as the file's UTF-8 bytes. A text that a file may not hold
// is never written as it is: the value is left empty and the failure kept,
// which fails the save.
void SetTextAttribute(pugi::xml_node& element, const char* name, const MappingSlot& slot,
                      const std::string& text, TextFailure& failure) {
  uint32_t bad = 0;
  bool malformed = false;
  if (Writable(text, bad, malformed)) {
    element.append_attribute(name).set_value(text.c_str());
    return;
  }
  element.append_attribute(name).set_value("");
  if (!failure.failed && failure.reason) {
    const std::string what = malformed ? std::string("bytes that are not UTF-8")
                                       : CodePointText(bad) + ", which is not a character a file can hold";
    *failure.reason = std::string("cannot write the ") + name + " of row " +
                      FormatChannelNote(slot.channel, slot.note) + ": it holds " + what;
  }
  failure.failed = true;
}

// Case-sensitive prefix and equality tests.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool Equals(const std::string& text, const char* other) { return text == other; }

void SetIntAttribute(pugi::xml_node& element, const char* name, int32_t value) {
  element.append_attribute(name).set_value(static_cast<int>(value));
}

void SetBoolAttribute(pugi::xml_node& element, const char* name, bool value) {
  element.append_attribute(name).set_value(value ? "True" : "False");
}

template <typename AppendElement>
void AppendRowSection(pugi::xml_node& root, const char* section_name, ControlKind kind,
                      const MappingTable& table, TextFailure& failure,
                      AppendElement append_element) {
  pugi::xml_node section = root.append_child(section_name);
  // Used slots come first: the walk ends at the first free one.
  for (int i = 0; i < MappingTable::kCapacity && table[i].in_use; ++i) {
    if (table[i].kind == kind) append_element(section, table, i, failure);
  }
}

// Section builders append one child of the root; the three row sections
// hold one element per row of their kind, built by the element builders.

void AppendInfoSection(pugi::xml_node& root) {
  pugi::xml_node info = root.append_child("INFO");
  info.append_attribute("filename").set_value("");
  info.append_attribute("filedata").set_value("");
}

void AppendHardwareSection(pugi::xml_node& root) {
  pugi::xml_node hardware = root.append_child("HARDWARE");
  hardware.append_attribute("device_id").set_value("");
  hardware.append_attribute("manufacturer").set_value("");
  hardware.append_attribute("product").set_value("");
}

void AppendButtonElement(pugi::xml_node& section, const MappingTable& table, int index,
                         TextFailure& failure) {
  const MappingSlot& slot = table[index];
  if (!slot.in_use || slot.kind != ControlKind::Button) return;
  pugi::xml_node button = section.append_child("BUTTON");
  SetTextAttribute(button, "action", slot, slot.action, failure);
  SetIntAttribute(button, "note", slot.note);
  // "octave" holds the MIDI channel, in every kind of element.
  SetIntAttribute(button, "octave", slot.channel);
  // on_release and on_press are for the console and are never read back:
  // no row holds them. on_release is always "True"; on_press follows from
  // the action alone, "True" exactly when it begins (case-sensitive) with
  // BUTTON_EXECUTOR, BUTTON_FLASH or BUTTON_DBO, so every executor and
  // flash button and a button never bound. Setting another action changes
  // it.
  SetBoolAttribute(button, "on_release", true);
  SetBoolAttribute(button, "on_press", StartsWith(slot.action, "BUTTON_EXECUTOR") ||
                                           StartsWith(slot.action, "BUTTON_FLASH") ||
                                           StartsWith(slot.action, "BUTTON_DBO"));
  switch (slot.mode) {
    case MessageMode::ChangeNote:
      SetBoolAttribute(button, "change_note", true);
      break;
    case MessageMode::ChangeMode:
      SetBoolAttribute(button, "change_mode", true);
      break;
    case MessageMode::ValueNote:
      SetBoolAttribute(button, "mode_value", true);
      break;
    default:
      break;
  }
}

void AppendFaderElement(pugi::xml_node& section, const MappingTable& table, int index,
                        TextFailure&) {
  const MappingSlot& slot = table[index];
  if (!slot.in_use || slot.kind != ControlKind::Fader) return;
  pugi::xml_node fader = section.append_child("FADER");
  SetIntAttribute(fader, "note", slot.note);
  SetIntAttribute(fader, "octave", slot.channel);
  // The master is a flag; any other fader is its playback's number.
  if (Equals(slot.action, kDefaultFaderAction)) {
    SetBoolAttribute(fader, "master", true);
    SetIntAttribute(fader, "playback_number", 0);
  } else {
    SetIntAttribute(fader, "playback_number", slot.playback_number);
  }
}

void AppendEncoderElement(pugi::xml_node& section, const MappingTable& table, int index,
                          TextFailure& failure) {
  const MappingSlot& slot = table[index];
  if (!slot.in_use || slot.kind != ControlKind::Encoder) return;
  pugi::xml_node encoder = section.append_child("ENCODER");
  SetTextAttribute(encoder, "action", slot, slot.action, failure);
  SetIntAttribute(encoder, "note", slot.note);
  SetIntAttribute(encoder, "octave", slot.channel);
  SetBoolAttribute(encoder, "up_only", slot.up_only);
  SetBoolAttribute(encoder, "down_only", !slot.up_only);
}

void AppendButtonsSection(pugi::xml_node& root, const MappingTable& table, TextFailure& failure) {
  AppendRowSection(root, "BUTTONS", ControlKind::Button, table, failure, AppendButtonElement);
}

void AppendFadersSection(pugi::xml_node& root, const MappingTable& table, TextFailure& failure) {
  AppendRowSection(root, "FADERS", ControlKind::Fader, table, failure, AppendFaderElement);
}

void AppendEncodersSection(pugi::xml_node& root, const MappingTable& table, TextFailure& failure) {
  AppendRowSection(root, "ENCODERS", ControlKind::Encoder, table, failure, AppendEncoderElement);
}

}  // namespace

pugi::xml_document BuildMappingDocument(const MappingTable& table, std::string* failure) {
  TextFailure text_failure;
  text_failure.reason = failure;
  if (failure) failure->clear();
  pugi::xml_document doc;
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  declaration.append_attribute("encoding").set_value("UTF-8");
  declaration.append_attribute("standalone").set_value("yes");

  pugi::xml_node root = doc.append_child("MIDIMAP");
  AppendInfoSection(root);
  AppendHardwareSection(root);
  AppendButtonsSection(root, table, text_failure);
  AppendFadersSection(root, table, text_failure);
  AppendEncodersSection(root, table, text_failure);
  return doc;
}

void PrintMappingDocument(const pugi::xml_document& doc, pugi::xml_writer& writer) {
  doc.print(writer, "\t", pugi::format_indent, pugi::encoding_utf8, 0);
}

std::string CompleteExtension(const std::string& path) {
  constexpr std::string_view kExtension = ".vtmidi";
  const bool has = path.size() >= kExtension.size() &&
                   path.compare(path.size() - kExtension.size(), kExtension.size(), kExtension) == 0;
  return has ? path : path + ".vtmidi";
}

void CustomXmlWriter::write(const void* data, size_t size) {
  if (error_ != 0) return;  // the save has failed already
  if (pending_.capacity() < kChunk) pending_.reserve(kChunk);
  pending_.append(static_cast<const char*>(data), size);
  if (pending_.size() >= kChunk) Flush();
}

bool CustomXmlWriter::Flush() {
  const char* bytes = pending_.data();
  size_t size = pending_.size();
  while (error_ == 0 && size > 0) {
    const ssize_t n = ::write(fd_, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
    } else if (n == 0) {  // no progress and no reason given: treat as a full disk
      error_ = ENOSPC;
    } else {
      bytes += n;
      size -= static_cast<size_t>(n);
      written_ += static_cast<uint64_t>(n);
    }
  }
  pending_.clear();
  return error_ == 0;
}

MappingSave SaveMappingFile(const MappingTable& table, const std::string& path,
                            const ReplaceOptions& options) {
  MappingSave save;
  std::string unwritable;
  const pugi::xml_document doc = BuildMappingDocument(table, &unwritable);
  if (!unwritable.empty()) {
    // Nothing is written: the old file stays as it was.
    save.error = unwritable;
    return save;
  }
  const SafeReplace replaced = ReplaceFileSafely(
      path,
      [&doc](int fd) {
        CustomXmlWriter writer(fd);
        PrintMappingDocument(doc, writer);
        return writer.Flush() ? 0 : writer.error();
      },
      options);
  save.ok = replaced.ok;
  save.error = replaced.error;
  return save;
}
