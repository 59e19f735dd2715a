#include "file/mapping_writer.h"

#include "file/utf8.h"
#include "platform/safe_replace.h"

#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <string>

#include <unistd.h>

namespace {

// The first text of the table that cannot be written, if any.
struct TextFailure {
  std::string* reason = nullptr;  // where to say it; nullptr: nobody asks
  bool failed = false;
};

// The wide text as UTF-8 in out, or false with the first code point that
// is not a character a file may hold (ForbiddenInXml: U+0000, which would
// end the value, another control but tab, line feed and carriage return, a
// surrogate, U+FFFE, U+FFFF, a value past U+10FFFF) in bad. UTF-16 surrogate pairs,
// where wchar_t is 16 bits wide, are joined.
bool ToUtf8(const wxString& text, std::string& out, uint32_t& bad) {
  out.clear();
  const wchar_t* wide = text.wc_str();
  const size_t length = text.length();
  for (size_t i = 0; i < length; ++i) {
    uint32_t code = static_cast<uint32_t>(wide[i]);
    if (sizeof(wchar_t) == 2) code &= 0xFFFF;
    if (sizeof(wchar_t) == 2 && code >= 0xD800 && code <= 0xDBFF && i + 1 < length) {
      const uint32_t low = static_cast<uint32_t>(wide[i + 1]) & 0xFFFF;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (ForbiddenInXml(code)) {
      bad = code;
      return false;
    }
    AppendUtf8(out, code);
  }
  return true;
}

// A row's text as the file's UTF-8 bytes. Plain ASCII, which every
// catalogue action is, is narrowed directly. A text that is not valid
// Unicode is never written as bytes that are not UTF-8: the value is left
// empty and the failure kept, which fails the save.
void SetTextAttribute(pugi::xml_node& element, const char* name, const MappingSlot& slot,
                      const wxString& text, TextFailure& failure) {
  char narrow[64];
  const wchar_t* wide = text.wc_str();
  const size_t length = text.length();
  bool ascii = length < sizeof narrow;
  for (size_t i = 0; ascii && i < length; ++i) {
    if (static_cast<unsigned long>(wide[i]) >= 0x80 || ForbiddenInXml(static_cast<uint32_t>(wide[i]))) {
      ascii = false;
    } else {
      narrow[i] = static_cast<char>(wide[i]);
    }
  }
  if (ascii) {
    narrow[length] = '\0';
    element.append_attribute(name).set_value(narrow);
    return;
  }
  std::string bytes;
  uint32_t bad = 0;
  if (ToUtf8(text, bytes, bad)) {
    element.append_attribute(name).set_value(bytes.c_str());
    return;
  }
  element.append_attribute(name).set_value("");
  if (!failure.failed && failure.reason) {
    const std::string code = CodePointText(bad);
    const wxString row = FormatChannelNote(slot.channel, slot.note);
    const wxScopedCharBuffer key = row.utf8_str();
    *failure.reason = std::string("cannot write the ") + name + " of row " +
                      (key.data() ? key.data() : "") + ": it holds " + code +
                      ", which is not a character a file can hold";
  }
  failure.failed = true;
}

// Case-sensitive prefix and equality tests on the wide text itself, with
// no conversion of the literal.
bool StartsWith(const wxString& text, const wchar_t* prefix) {
  return std::wcsncmp(text.wc_str(), prefix, std::wcslen(prefix)) == 0;
}

bool Equals(const wxString& text, const wchar_t* other) {
  return text.length() == std::wcslen(other) && std::wcscmp(text.wc_str(), other) == 0;
}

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
  SetBoolAttribute(button, "on_press", StartsWith(slot.action, L"BUTTON_EXECUTOR") ||
                                           StartsWith(slot.action, L"BUTTON_FLASH") ||
                                           StartsWith(slot.action, L"BUTTON_DBO"));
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

wxString CompleteExtension(const wxString& path) {
  return path.EndsWith(".vtmidi") ? path : path + ".vtmidi";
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

MappingSave SaveMappingFile(const MappingTable& table, const wxString& path,
                            const ReplaceOptions& options) {
  MappingSave save;
  std::string unwritable;
  const pugi::xml_document doc = BuildMappingDocument(table, &unwritable);
  if (!unwritable.empty()) {
    // Nothing is written: the old file stays as it was.
    save.error = unwritable;
    return save;
  }
  const wxScopedCharBuffer name = path.utf8_str();
  const std::string target = name.data() ? std::string(name.data(), name.length()) : "";
  const SafeReplace replaced = ReplaceFileSafely(
      target,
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
