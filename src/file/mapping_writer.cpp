#include "file/mapping_writer.h"

#include "file/utf8.h"
#include "platform/safe_replace.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>

#include <unistd.h>

namespace {

// The file is built as text, straight into one buffer, laid out and
// escaped as pugixml prints a document with tab indentation: one element
// per line, " />" closing an element without children, an empty section as
// one such element, LF line ends. In an attribute's value "&", "<" and the
// quotation mark become "&amp;", "&lt;" and "&quot;", tab, line feed and
// carriage return "&#09;", "&#10;" and "&#13;"; every other character is
// written as its UTF-8 bytes.
class FileText {
 public:
  explicit FileText(std::string* reason) : reason_(reason) {
    text_.resize(64 * 1024);
    at_ = &text_[0];
  }

  // The text written, whole.
  std::string Take() {
    text_.resize(Used());
    return std::move(text_);
  }

  size_t Used() const { return static_cast<size_t>(at_ - text_.data()); }
  void Rewind(size_t used) { at_ = &text_[0] + used; }

  // Room for size more bytes: what is written up to the next call fits.
  void Room(size_t size) {
    const size_t used = Used();
    if (text_.size() - used >= size) return;
    text_.resize(std::max(2 * text_.size(), used + size));
    at_ = &text_[0] + used;
  }

  void Put(const char* bytes) { Put(bytes, std::strlen(bytes)); }
  void Put(const char* bytes, size_t size) {
    std::memcpy(at_, bytes, size);
    at_ += size;
  }

  // Opens a row element on its own line: two tabs and "<name", with room
  // for the whole element when its text is text_length wide characters.
  void OpenRow(const char* name, size_t text_length) {
    // Each character takes at most 6 bytes ("&quot;"); the rest of an
    // element fewer than 256.
    Room(256 + 6 * text_length);
    Put("\t\t<");
    Put(name);
  }
  void CloseRow() { Put(" />\n"); }

  void Int(const char* name, int32_t value) {
    Name(name);
    at_ = std::to_chars(at_, at_ + 11, value).ptr;
    *at_++ = '"';
  }

  void Bool(const char* name, bool value) {
    Name(name);
    value ? Put("True\"", 5) : Put("False\"", 6);
  }

  // A row's text as the file's UTF-8 bytes. A text that is not valid
  // Unicode is never written as bytes that are not UTF-8: the value is left
  // empty and the failure kept, which fails the save.
  void Text(const char* name, const MappingSlot& slot, const wxString& text) {
    Name(name);
    char* const start = at_;
    uint32_t bad = 0;
    if (!PutEscaped(text, bad)) {
      at_ = start;
      Fail(name, slot, bad);
    }
    *at_++ = '"';
  }

 private:
  void Name(const char* name) {
    *at_++ = ' ';
    Put(name);
    Put("=\"", 2);
  }

  // The wide text as escaped UTF-8, or false with the first code point that
  // is not a character a file may hold (ForbiddenInXml: U+0000, which would
  // end the value, another control but tab, line feed and carriage return,
  // a surrogate, U+FFFE, U+FFFF, a value past U+10FFFF) in bad. UTF-16
  // surrogate pairs, where wchar_t is 16 bits wide, are joined.
  bool PutEscaped(const wxString& text, uint32_t& bad) {
    const wchar_t* wide = text.wc_str();
    const size_t length = text.length();
    for (size_t i = 0; i < length; ++i) {
      uint32_t code = static_cast<uint32_t>(wide[i]);
      if (sizeof(wchar_t) == 2) code &= 0xFFFF;
      if (code >= 0x80) {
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
        PutUtf8(code);
        continue;
      }
      switch (code) {
        case '&': Put("&amp;", 5); break;
        case '<': Put("&lt;", 4); break;
        case '"': Put("&quot;", 6); break;
        case '\t': Put("&#09;", 5); break;
        case '\n': Put("&#10;", 5); break;
        case '\r': Put("&#13;", 5); break;
        default:
          if (ForbiddenInXml(code)) {
            bad = code;
            return false;
          }
          *at_++ = static_cast<char>(code);
      }
    }
    return true;
  }

  // The UTF-8 form of code, a Unicode scalar value from U+0080 on.
  void PutUtf8(uint32_t code) {
    if (code < 0x800) {
      *at_++ = static_cast<char>(0xC0 | (code >> 6));
    } else if (code < 0x10000) {
      *at_++ = static_cast<char>(0xE0 | (code >> 12));
      *at_++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    } else {
      *at_++ = static_cast<char>(0xF0 | (code >> 18));
      *at_++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      *at_++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    }
    *at_++ = static_cast<char>(0x80 | (code & 0x3F));
  }

  // Keeps the first text that cannot be written, named by its row.
  void Fail(const char* name, const MappingSlot& slot, uint32_t bad) {
    if (!failed_ && reason_) {
      const std::string code = CodePointText(bad);
      const wxString row = FormatChannelNote(slot.channel, slot.note);
      const wxScopedCharBuffer key = row.utf8_str();
      *reason_ = std::string("cannot write the ") + name + " of row " +
                 (key.data() ? key.data() : "") + ": it holds " + code +
                 ", which is not a character a file can hold";
    }
    failed_ = true;
  }

  std::string text_;  // sized beyond what is written: at_ is its end
  char* at_;
  std::string* reason_;  // where to say what failed; nullptr: nobody asks
  bool failed_ = false;
};

// Case-sensitive prefix and equality tests on the wide text itself, with
// no conversion of the literal.
bool StartsWith(const wxString& text, const wchar_t* prefix) {
  return std::wcsncmp(text.wc_str(), prefix, std::wcslen(prefix)) == 0;
}

bool Equals(const wxString& text, const wchar_t* other) {
  return text.length() == std::wcslen(other) && std::wcscmp(text.wc_str(), other) == 0;
}

void AppendButtonElement(FileText& out, const MappingSlot& slot) {
  out.OpenRow("BUTTON", slot.action.length());
  out.Text("action", slot, slot.action);
  out.Int("note", slot.note);
  // "octave" holds the MIDI channel, in every kind of element.
  out.Int("octave", slot.channel);
  // on_release and on_press are for the console and are never read back:
  // no row holds them. on_release is always "True"; on_press follows from
  // the action alone, "True" exactly when it begins (case-sensitive) with
  // BUTTON_EXECUTOR, BUTTON_FLASH or BUTTON_DBO, so every executor and
  // flash button and a button never bound. Setting another action changes
  // it.
  out.Bool("on_release", true);
  out.Bool("on_press", StartsWith(slot.action, L"BUTTON_EXECUTOR") ||
                           StartsWith(slot.action, L"BUTTON_FLASH") ||
                           StartsWith(slot.action, L"BUTTON_DBO"));
  switch (slot.mode) {
    case MessageMode::ChangeNote:
      out.Bool("change_note", true);
      break;
    case MessageMode::ChangeMode:
      out.Bool("change_mode", true);
      break;
    case MessageMode::ValueNote:
      out.Bool("mode_value", true);
      break;
    default:
      break;
  }
  out.CloseRow();
}

void AppendFaderElement(FileText& out, const MappingSlot& slot) {
  out.OpenRow("FADER", 0);
  out.Int("note", slot.note);
  out.Int("octave", slot.channel);
  // The master is a flag; any other fader is its playback's number.
  if (Equals(slot.action, kDefaultFaderAction)) {
    out.Bool("master", true);
    out.Int("playback_number", 0);
  } else {
    out.Int("playback_number", slot.playback_number);
  }
  out.CloseRow();
}

void AppendEncoderElement(FileText& out, const MappingSlot& slot) {
  out.OpenRow("ENCODER", slot.action.length());
  out.Text("action", slot, slot.action);
  out.Int("note", slot.note);
  out.Int("octave", slot.channel);
  out.Bool("up_only", slot.up_only);
  out.Bool("down_only", !slot.up_only);
  out.CloseRow();
}

// One section: the element of every row of its kind, in table order, or
// the section alone as an empty element when there is none.
void AppendRowSection(FileText& out, const char* section_name, ControlKind kind,
                      const MappingTable& table,
                      void (*append_element)(FileText&, const MappingSlot&)) {
  out.Room(64);
  const size_t start = out.Used();
  out.Put("\t<");
  out.Put(section_name);
  out.Put(">\n");
  const size_t first_row = out.Used();
  // Used slots come first: the walk ends at the first free one.
  for (int i = 0; i < MappingTable::kCapacity && table[i].in_use; ++i) {
    if (table[i].kind == kind) append_element(out, table[i]);
  }
  out.Room(64);
  if (out.Used() == first_row) {
    out.Rewind(start);
    out.Put("\t<");
    out.Put(section_name);
    out.Put(" />\n");
    return;
  }
  out.Put("\t</");
  out.Put(section_name);
  out.Put(">\n");
}

}  // namespace

std::string MappingFileText(const MappingTable& table, std::string* failure) {
  if (failure) failure->clear();
  FileText out(failure);
  out.Room(256);
  out.Put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<MIDIMAP>\n"
          "\t<INFO filename=\"\" filedata=\"\" />\n"
          "\t<HARDWARE device_id=\"\" manufacturer=\"\" product=\"\" />\n");
  AppendRowSection(out, "BUTTONS", ControlKind::Button, table, AppendButtonElement);
  AppendRowSection(out, "FADERS", ControlKind::Fader, table, AppendFaderElement);
  AppendRowSection(out, "ENCODERS", ControlKind::Encoder, table, AppendEncoderElement);
  out.Room(16);
  out.Put("</MIDIMAP>\n");
  return out.Take();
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
  const std::string text = MappingFileText(table, &unwritable);
  if (!unwritable.empty()) {
    // Nothing is written: the old file stays as it was.
    save.error = unwritable;
    return save;
  }
  const wxScopedCharBuffer name = path.utf8_str();
  const std::string target = name.data() ? std::string(name.data(), name.length()) : "";
  const SafeReplace replaced = ReplaceFileSafely(
      target,
      [&text](int fd) {
        CustomXmlWriter writer(fd);
        writer.write(text.data(), text.size());
        return writer.Flush() ? 0 : writer.error();
      },
      options);
  save.ok = replaced.ok;
  save.error = replaced.error;
  return save;
}
