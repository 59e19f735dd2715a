#include "file/mapping_writer.h"

#include "file/utf8.h"
#include "platform/safe_replace.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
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
  void Text(const char* name, const MappingSlot& slot, const std::string& text) {
    Name(name);
    char* const start = at_;
    uint32_t bad = 0;
    bool malformed = false;
    if (!PutEscaped(text, bad, malformed)) {
      at_ = start;
      Fail(name, slot, bad, malformed);
    }
    *at_++ = '"';
  }

 private:
  void Name(const char* name) {
    *at_++ = ' ';
    Put(name);
    Put("=\"", 2);
  }

  // The UTF-8 text, escaped, or false with the first code point that is not
  // a character a file may hold (ForbiddenInXml: U+0000, which would end
  // the value, another control but tab, line feed and carriage return, a
  // surrogate, U+FFFE, U+FFFF, a value past U+10FFFF) in bad, or for bytes
  // that are not UTF-8 at all (malformed, true). Surrogates and values past
  // U+10FFFF are read in UTF-8's own shape, so that the reason can name
  // them.
  bool PutEscaped(const std::string& text, uint32_t& bad, bool& malformed) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
      const unsigned char c = bytes[i];
      if (c >= 0x80) {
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
        Put(text.data() + i, length);
        i += length;
        continue;
      }
      switch (c) {
        case '&': Put("&amp;", 5); break;
        case '<': Put("&lt;", 4); break;
        case '"': Put("&quot;", 6); break;
        case '\t': Put("&#09;", 5); break;
        case '\n': Put("&#10;", 5); break;
        case '\r': Put("&#13;", 5); break;
        default:
          if (ForbiddenInXml(c)) {
            bad = c;
            return false;
          }
          *at_++ = static_cast<char>(c);
      }
      ++i;
    }
    return true;
  }

  // Keeps the first text that cannot be written, named by its row.
  void Fail(const char* name, const MappingSlot& slot, uint32_t bad, bool malformed) {
    if (!failed_ && reason_) {
      const std::string what = malformed ? std::string("bytes that are not UTF-8")
                                         : CodePointText(bad) + ", which is not a character a file can hold";
      *reason_ = std::string("cannot write the ") + name + " of row " +
                 FormatChannelNote(slot.channel, slot.note) + ": it holds " + what;
    }
    failed_ = true;
  }

  std::string text_;  // sized beyond what is written: at_ is its end
  char* at_;
  std::string* reason_;  // where to say what failed; nullptr: nobody asks
  bool failed_ = false;
};

// Case-sensitive prefix and equality tests.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool Equals(const std::string& text, const char* other) { return text == other; }

void AppendButtonElement(FileText& out, const MappingSlot& slot) {
  out.OpenRow("BUTTON", slot.action.size());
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
  out.Bool("on_press", StartsWith(slot.action, "BUTTON_EXECUTOR") ||
                           StartsWith(slot.action, "BUTTON_FLASH") ||
                           StartsWith(slot.action, "BUTTON_DBO"));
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
  out.OpenRow("ENCODER", slot.action.size());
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
  for (int i = 0, used = table.UsedCount(); i < used; ++i) {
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
  const std::string text = MappingFileText(table, &unwritable);
  if (!unwritable.empty()) {
    // Nothing is written: the old file stays as it was.
    save.error = unwritable;
    return save;
  }
  const SafeReplace replaced = ReplaceFileSafely(
      path,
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
