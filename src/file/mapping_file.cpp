#include "file/mapping_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- Reading ---------------------------------------------------------------

namespace {

// Byte-for-byte name comparison, inlined: it runs for every element and
// attribute read.
inline bool SameName(const char* a, const char* b) {
  while (*a == *b) {
    if (*a == '\0') return true;
    ++a;
    ++b;
  }
  return false;
}

bool IsElementNamed(const pugi::xml_node& node, const char* name) {
  return node.type() == pugi::node_element && SameName(node.name(), name);
}

// The file's UTF-8 text as a wide string; empty when it is not valid UTF-8.
// Plain ASCII, which every catalogue action is, is widened directly.
wxString TextFromUtf8(const char* text) {
  size_t length = 0;
  bool ascii = true;
  for (; text[length]; ++length) {
    if (static_cast<unsigned char>(text[length]) >= 0x80) ascii = false;
  }
  if (ascii) return wxString::FromAscii(text, length);
  return wxString::FromUTF8(text, length);
}

// Where the element readers put their rows. Reading a whole document keeps
// its place between elements, so that filling 500 slots does not rescan the
// table each time; a single element looks for the first free slot afresh.
class SlotCursor {
 public:
  explicit SlotCursor(MappingTable& table) : table_(table), next_(table.FirstFreeSlot()) {}

  // The first free slot, or nullptr when the table is full. The caller
  // fills it and marks it used before asking again.
  MappingSlot* Next() {
    while (next_ >= 0 && next_ < MappingTable::kCapacity && table_[next_].in_use) ++next_;
    if (next_ < 0 || next_ >= MappingTable::kCapacity) return nullptr;
    return &table_[next_];
  }

 private:
  MappingTable& table_;
  int next_;
};

bool ReadButtonInto(const pugi::xml_node& element, SlotCursor& cursor);
bool ReadFaderInto(const pugi::xml_node& element, SlotCursor& cursor);
bool ReadEncoderInto(const pugi::xml_node& element, SlotCursor& cursor);

}  // namespace

MappingParse ParseMappingFile(const wxString& path, pugi::xml_document& doc) {
  MappingParse parse;
  const wxScopedCharBuffer name = path.utf8_str();
  const char* file_name = name.data() ? name.data() : "";

  // Only regular files are read: opening a FIFO or a device would block the
  // caller or read without end.
  struct stat st;
  if (::stat(file_name, &st) == 0 && !S_ISREG(st.st_mode)) {
    doc.reset();
    parse.description = S_ISDIR(st.st_mode) ? "Is a folder, not a file" : "Not a regular file";
    return parse;
  }

  const pugi::xml_parse_result result =
      doc.load_file(file_name, pugi::parse_default, pugi::encoding_auto);
  parse.ok = static_cast<bool>(result);
  if (!parse.ok) {
    parse.description = result.description();
    parse.offset = result.offset;
  }
  return parse;
}

bool HasAttribute(const pugi::xml_node& element, const char* name) {
  return !FindAttribute(element, name).empty();
}

pugi::xml_attribute FindAttribute(const pugi::xml_node& element, const char* name) {
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    if (SameName(a.name(), name)) return a;
  }
  return pugi::xml_attribute();
}

int32_t GetIntAttribute(const pugi::xml_node& element, const char* name, int32_t fallback) {
  const pugi::xml_attribute a = FindAttribute(element, name);
  return a ? a.as_int(0) : fallback;
}

bool GetBoolAttribute(const pugi::xml_node& element, const char* name, bool fallback) {
  const pugi::xml_attribute a = FindAttribute(element, name);
  return a ? a.as_bool(false) : fallback;
}

wxString GetStringAttribute(const pugi::xml_node& element, const char* name) {
  const pugi::xml_attribute a = FindAttribute(element, name);
  // Invalid UTF-8 converts to an empty string.
  return a ? TextFromUtf8(a.as_string("")) : wxString();
}

namespace {

// One attribute an element reader looks at: the first of its name, as
// FindAttribute gives it, collected in a single walk over the element's
// attributes. The readers' defaults: 0, false and empty text.
class Wanted {
 public:
  void Offer(const pugi::xml_attribute& a, const char* name, const char* wanted) {
    if (!found_ && SameName(name, wanted)) {
      attribute_ = a;
      found_ = true;
    }
  }
  int32_t Int() const { return found_ ? attribute_.as_int(0) : 0; }
  bool Bool() const { return found_ && attribute_.as_bool(false); }
  const char* Text() const { return found_ ? attribute_.as_string("") : ""; }

 private:
  pugi::xml_attribute attribute_;
  bool found_ = false;
};

// Sets target to the file's UTF-8 text, reusing its storage for plain
// ASCII (every catalogue action); text that is not valid UTF-8 gives empty.
void SetText(wxString& target, const char* text) {
  wchar_t wide[64];
  size_t length = 0;
  for (; text[length]; ++length) {
    const unsigned char c = static_cast<unsigned char>(text[length]);
    if (c >= 0x80 || length == sizeof wide / sizeof wide[0]) {
      target = TextFromUtf8(text);
      return;
    }
    wide[length] = static_cast<wchar_t>(c);
  }
  target.assign(wide, length);
}

bool ReadButtonInto(const pugi::xml_node& element, SlotCursor& cursor) {
  Wanted octave, note, mode_value, change_note, change_mode, action;
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    const char* name = a.name();
    switch (name[0]) {
      case 'o': octave.Offer(a, name, "octave"); break;
      case 'n': note.Offer(a, name, "note"); break;
      case 'm': mode_value.Offer(a, name, "mode_value"); break;
      case 'c':
        change_note.Offer(a, name, "change_note");
        change_mode.Offer(a, name, "change_mode");
        break;
      case 'a': action.Offer(a, name, "action"); break;
      default: break;
    }
  }

  MappingSlot* slot = cursor.Next();
  if (!slot) return false;
  slot->channel = octave.Int();
  slot->note = note.Int();
  slot->kind = ControlKind::Button;
  SetText(slot->action, action.Text());
  // The later flag wins: change_mode over change_note over mode_value.
  slot->mode = mode_value.Bool() ? MessageMode::ValueNote : MessageMode::PressNote;
  if (change_note.Bool()) slot->mode = MessageMode::ChangeNote;
  if (change_mode.Bool()) slot->mode = MessageMode::ChangeMode;
  slot->in_use = true;
  return true;
}

bool ReadFaderInto(const pugi::xml_node& element, SlotCursor& cursor) {
  // A fader's action attribute, if any, is not used: the action follows
  // from master and playback_number.
  Wanted octave, note, playback_number, master;
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    const char* name = a.name();
    switch (name[0]) {
      case 'o': octave.Offer(a, name, "octave"); break;
      case 'n': note.Offer(a, name, "note"); break;
      case 'p': playback_number.Offer(a, name, "playback_number"); break;
      case 'm': master.Offer(a, name, "master"); break;
      default: break;
    }
  }

  MappingSlot* slot = cursor.Next();
  if (!slot) return false;
  slot->channel = octave.Int();
  slot->note = note.Int();
  slot->kind = ControlKind::Fader;
  slot->mode = MessageMode::Fader;
  if (master.Bool()) {
    slot->playback_number = 0;
    SetText(slot->action, "FADER_MASTER");
  } else {
    slot->playback_number = playback_number.Int();
    // "FADER_PLAYBACK_%d" of the number.
    char text[32] = "FADER_PLAYBACK_";
    const size_t prefix = sizeof "FADER_PLAYBACK_" - 1;
    *std::to_chars(text + prefix, text + sizeof text - 1, slot->playback_number).ptr = '\0';
    SetText(slot->action, text);
  }
  slot->in_use = true;
  return true;
}

bool ReadEncoderInto(const pugi::xml_node& element, SlotCursor& cursor) {
  Wanted octave, note, up_only, action;
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    const char* name = a.name();
    switch (name[0]) {
      case 'o': octave.Offer(a, name, "octave"); break;
      case 'n': note.Offer(a, name, "note"); break;
      case 'u': up_only.Offer(a, name, "up_only"); break;
      case 'a': action.Offer(a, name, "action"); break;
      default: break;
    }
  }

  MappingSlot* slot = cursor.Next();
  if (!slot) return false;
  slot->channel = octave.Int();
  slot->note = note.Int();
  slot->kind = ControlKind::Encoder;
  slot->mode = MessageMode::Encoder;
  SetText(slot->action, action.Text());
  if (up_only.Bool()) slot->up_only = true;
  slot->in_use = true;
  return true;
}

template <typename ReadElement>
void ReadSection(const pugi::xml_node& section, const char* element_name, SlotCursor& cursor,
                 int& read, int& dropped, ReadElement read_element) {
  for (pugi::xml_node child = section.first_child(); child; child = child.next_sibling()) {
    if (!IsElementNamed(child, element_name)) continue;
    if (read_element(child, cursor)) {
      ++read;
    } else {
      ++dropped;
    }
  }
}

void ReadButtons(const pugi::xml_node& section, SlotCursor& cursor, MappingReadStats& stats) {
  ReadSection(section, "BUTTON", cursor, stats.buttons, stats.dropped, ReadButtonInto);
}

void ReadFaders(const pugi::xml_node& section, SlotCursor& cursor, MappingReadStats& stats) {
  ReadSection(section, "FADER", cursor, stats.faders, stats.dropped, ReadFaderInto);
}

void ReadEncoders(const pugi::xml_node& section, SlotCursor& cursor, MappingReadStats& stats) {
  ReadSection(section, "ENCODER", cursor, stats.encoders, stats.dropped, ReadEncoderInto);
}

// Puts the freshly read rows in table order: the same order SortTable
// gives, reached faster. When no two rows share a key, the order is the
// one and only sorted order, which an ordinary sort finds; rows already in
// order are left as they are, as SortTable leaves them. Only for rows with
// equal keys, whose relative order SortTable alone defines, is it called.
void SortReadRows(MappingTable& table) {
  const int used = table.UsedCount();
  for (int i = used; i < MappingTable::kCapacity; ++i) {
    if (table[i].in_use) {  // used slots not all in front: leave it to SortTable
      table.SortTable();
      return;
    }
  }
  bool in_order = true;
  for (int i = 1; i < used && in_order; ++i) in_order = !KeyLess(table[i], table[i - 1]);
  if (in_order) return;

  struct Key {
    int32_t channel, note, mode, slot;
    bool operator<(const Key& o) const {
      if (channel != o.channel) return channel < o.channel;
      if (note != o.note) return note < o.note;
      return mode < o.mode;
    }
  };
  std::vector<Key> keys(static_cast<size_t>(used));
  for (int i = 0; i < used; ++i) {
    keys[i] = {table[i].channel, table[i].note, table[i].mode, i};
  }
  // The rows arrive as a few ordered runs (one per section in a file the
  // editor wrote): merge neighbouring runs until one is left.
  std::vector<Key> merged(keys.size());
  while (true) {
    std::vector<size_t> starts = {0};
    for (size_t i = 1; i < keys.size(); ++i) {
      if (keys[i] < keys[i - 1]) starts.push_back(i);
    }
    if (starts.size() == 1) break;
    starts.push_back(keys.size());
    size_t r = 0;
    for (; r + 2 < starts.size(); r += 2) {
      std::merge(keys.begin() + starts[r], keys.begin() + starts[r + 1],
                 keys.begin() + starts[r + 1], keys.begin() + starts[r + 2],
                 merged.begin() + starts[r]);
    }
    if (r + 1 < starts.size()) {
      std::copy(keys.begin() + starts[r], keys.end(), merged.begin() + starts[r]);
    }
    keys.swap(merged);
  }
  for (int i = 1; i < used; ++i) {
    if (!(keys[i - 1] < keys[i])) {  // equal keys
      table.SortTable();
      return;
    }
  }
  // Slot i takes the row now in slot keys[i].slot: walk each cycle of the
  // permutation with swaps.
  std::vector<bool> placed(static_cast<size_t>(used), false);
  for (int i = 0; i < used; ++i) {
    if (placed[i]) continue;
    int j = i;
    while (true) {
      placed[j] = true;
      const int k = keys[j].slot;
      if (k == i) break;
      SwapSlots(table[j], table[k]);
      j = k;
    }
  }
}

}  // namespace

bool ReadButtonElement(const pugi::xml_node& element, MappingTable& table) {
  SlotCursor cursor(table);
  return ReadButtonInto(element, cursor);
}

bool ReadFaderElement(const pugi::xml_node& element, MappingTable& table) {
  SlotCursor cursor(table);
  return ReadFaderInto(element, cursor);
}

bool ReadEncoderElement(const pugi::xml_node& element, MappingTable& table) {
  SlotCursor cursor(table);
  return ReadEncoderInto(element, cursor);
}

void ReadButtonsSection(const pugi::xml_node& section, MappingTable& table,
                        MappingReadStats& stats) {
  SlotCursor cursor(table);
  ReadButtons(section, cursor, stats);
}

void ReadFadersSection(const pugi::xml_node& section, MappingTable& table,
                       MappingReadStats& stats) {
  SlotCursor cursor(table);
  ReadFaders(section, cursor, stats);
}

void ReadEncodersSection(const pugi::xml_node& section, MappingTable& table,
                         MappingReadStats& stats) {
  SlotCursor cursor(table);
  ReadEncoders(section, cursor, stats);
}

MappingReadStats ReadMappingDocument(const pugi::xml_document& doc, MappingTable& table) {
  MappingReadStats stats;
  SlotCursor cursor(table);
  // The root is taken whatever its name.
  const pugi::xml_node root = doc.document_element();
  for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
    if (IsElementNamed(child, "BUTTONS")) {
      ReadButtons(child, cursor, stats);
    } else if (IsElementNamed(child, "FADERS")) {
      ReadFaders(child, cursor, stats);
    } else if (IsElementNamed(child, "ENCODERS")) {
      ReadEncoders(child, cursor, stats);
    }
  }
  SortReadRows(table);
  return stats;
}

// ---- Writing ---------------------------------------------------------------

namespace {

// An action as the file's UTF-8 bytes; empty when it cannot be converted.
// Plain ASCII, which every catalogue action is, is narrowed directly.
void SetTextAttribute(pugi::xml_node& element, const char* name, const wxString& text) {
  char narrow[64];
  const wchar_t* wide = text.wc_str();
  const size_t length = text.length();
  bool ascii = length < sizeof narrow;
  for (size_t i = 0; ascii && i < length; ++i) {
    if (static_cast<unsigned long>(wide[i]) >= 0x80 || wide[i] == L'\0') {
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
  const wxScopedCharBuffer bytes = text.utf8_str();
  element.append_attribute(name).set_value(bytes.data() ? bytes.data() : "");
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
void AppendRowSection(pugi::xml_node& root, const char* section_name, int32_t kind,
                      const MappingTable& table, AppendElement append_element) {
  pugi::xml_node section = root.append_child(section_name);
  // Used slots come first: the walk ends at the first free one.
  for (int i = 0; i < MappingTable::kCapacity && table[i].in_use; ++i) {
    if (table[i].kind == kind) append_element(section, table, i);
  }
}

}  // namespace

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

void AppendButtonElement(pugi::xml_node& section, const MappingTable& table, int index) {
  const MappingSlot& slot = table[index];
  if (!slot.in_use || slot.kind != ControlKind::Button) return;
  pugi::xml_node button = section.append_child("BUTTON");
  SetTextAttribute(button, "action", slot.action);
  SetIntAttribute(button, "note", slot.note);
  SetIntAttribute(button, "octave", slot.channel);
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

void AppendFaderElement(pugi::xml_node& section, const MappingTable& table, int index) {
  const MappingSlot& slot = table[index];
  if (!slot.in_use || slot.kind != ControlKind::Fader) return;
  pugi::xml_node fader = section.append_child("FADER");
  SetIntAttribute(fader, "note", slot.note);
  SetIntAttribute(fader, "octave", slot.channel);
  if (Equals(slot.action, L"FADER_MASTER")) {
    SetBoolAttribute(fader, "master", true);
    SetIntAttribute(fader, "playback_number", 0);
  } else {
    SetIntAttribute(fader, "playback_number", slot.playback_number);
  }
}

void AppendEncoderElement(pugi::xml_node& section, const MappingTable& table, int index) {
  const MappingSlot& slot = table[index];
  if (!slot.in_use || slot.kind != ControlKind::Encoder) return;
  pugi::xml_node encoder = section.append_child("ENCODER");
  SetTextAttribute(encoder, "action", slot.action);
  SetIntAttribute(encoder, "note", slot.note);
  SetIntAttribute(encoder, "octave", slot.channel);
  SetBoolAttribute(encoder, "up_only", slot.up_only);
  SetBoolAttribute(encoder, "down_only", !slot.up_only);
}

void AppendButtonsSection(pugi::xml_node& root, const MappingTable& table) {
  AppendRowSection(root, "BUTTONS", ControlKind::Button, table, AppendButtonElement);
}

void AppendFadersSection(pugi::xml_node& root, const MappingTable& table) {
  AppendRowSection(root, "FADERS", ControlKind::Fader, table, AppendFaderElement);
}

void AppendEncodersSection(pugi::xml_node& root, const MappingTable& table) {
  AppendRowSection(root, "ENCODERS", ControlKind::Encoder, table, AppendEncoderElement);
}

pugi::xml_document BuildMappingDocument(const MappingTable& table) {
  pugi::xml_document doc;
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  declaration.append_attribute("encoding").set_value("UTF-8");
  declaration.append_attribute("standalone").set_value("yes");

  pugi::xml_node root = doc.append_child("MIDIMAP");
  AppendInfoSection(root);
  AppendHardwareSection(root);
  AppendButtonsSection(root, table);
  AppendFadersSection(root, table);
  AppendEncodersSection(root, table);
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

// ---- Crash-safe save -------------------------------------------------------

namespace {

std::string FolderOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SystemError(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// Follows symbolic links from path to the name of the file to replace, so a
// link stays a link and the file it names gets the new content. A name that
// does not exist (also at the end of a dangling link) is a new file.
// Returns false with the reason in error.
bool ResolveTarget(std::string path, std::string& target, bool& exists, struct stat& st,
                   std::string& error) {
  for (int hops = 0; hops < 40; ++hops) {
    if (::lstat(path.c_str(), &st) != 0) {
      const int e = errno;
      if (e == ENOENT) {
        target = path;
        exists = false;
        return true;
      }
      error = SystemError("cannot look at " + path, e);
      return false;
    }
    if (!S_ISLNK(st.st_mode)) {
      target = path;
      exists = true;
      return true;
    }
    std::vector<char> link(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0) {
      const int e = errno;
      error = SystemError("cannot read the link " + path, e);
      return false;
    }
    if (static_cast<size_t>(n) >= link.size()) {
      error = SystemError("cannot read the link " + path, ENAMETOOLONG);
      return false;
    }
    std::string next(link.data(), static_cast<size_t>(n));
    if (next.empty()) {
      error = SystemError("cannot follow the link " + path, ENOENT);
      return false;
    }
    path = next[0] == '/' ? next : FolderOf(path) + "/" + next;
  }
  error = SystemError("cannot follow the link " + path, ELOOP);
  return false;
}

// Creates a new, empty file beside target under an unused name. The mode
// 0666 is narrowed by the umask, as for any new file.
int CreateTempFile(const std::string& target, std::string& temp_name, std::string& error) {
  const std::string folder = FolderOf(target);
  // Keep the temporary name within the file system's name length.
  const std::string base = BaseOf(target).substr(0, 200);
  static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::minstd_rand random(seed());
  int last_error = EEXIST;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix(8, 'x');
    for (char& c : suffix) c = kDigits[random() % (sizeof kDigits - 1)];
    temp_name = folder + "/." + base + "." + suffix + ".tmp";
    const int fd = ::open(temp_name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) return fd;
    last_error = errno;
    if (last_error != EEXIST) break;
  }
  temp_name.clear();
  error = SystemError("cannot create a file in " + folder, last_error);
  return -1;
}

// Flushes the folder's entry list, so the rename survives a crash. File
// systems that cannot sync a folder answer EINVAL, which is no failure.
bool SyncFolder(const std::string& folder, std::string& error) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    error = SystemError("cannot open the folder " + folder, e);
    return false;
  }
  const int synced = ::fsync(fd);
  const int e = errno;
  const bool ok = synced == 0 || e == EINVAL;
  if (!ok) error = SystemError("cannot sync the folder " + folder, e);
  ::close(fd);
  return ok;
}

MappingSave SaveDocument(const pugi::xml_document& doc, const wxString& path) {
  MappingSave save;
  const wxScopedCharBuffer name = path.utf8_str();
  if (!name.data() || name.length() == 0) {
    save.error = "no file name";
    return save;
  }

  std::string target;
  bool exists = false;
  struct stat old_stat;
  if (!ResolveTarget(std::string(name.data(), name.length()), target, exists, old_stat,
                     save.error)) {
    return save;
  }
  if (exists) {
    // Only a regular file is replaced: never a folder, device or FIFO.
    if (!S_ISREG(old_stat.st_mode)) {
      save.error = SystemError(target, S_ISDIR(old_stat.st_mode) ? EISDIR : EINVAL);
      return save;
    }
    // A file the user may not write stays as it is, as it would for an
    // ordinary write, although replacing it would be allowed by the folder.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      const int e = errno;
      save.error = SystemError("cannot write to " + target, e);
      return save;
    }
  }

  std::string temp_name;
  int fd = CreateTempFile(target, temp_name, save.error);
  if (fd < 0) return save;

  auto fail = [&](const std::string& what, int error) {
    save.error = SystemError(what, error);
    if (fd >= 0) ::close(fd);
    ::unlink(temp_name.c_str());
    return save;
  };

  if (exists) {
    // The new file takes over the old one's owner (where allowed) and mode.
    // A normal user may not give a file away, but may keep its group when
    // a member of it; otherwise the file becomes theirs, as with any
    // editor that replaces files.
    if (old_stat.st_uid != ::geteuid() || old_stat.st_gid != ::getegid()) {
      if (::fchown(fd, old_stat.st_uid, old_stat.st_gid) != 0 &&
          ::fchown(fd, static_cast<uid_t>(-1), old_stat.st_gid) != 0) {
        // Neither is allowed: the new file keeps the saving user's ids.
      }
    }
    if (::fchmod(fd, old_stat.st_mode & 07777) != 0) {
      const int e = errno;
      return fail("cannot set the mode of " + temp_name, e);
    }
  }

  CustomXmlWriter writer(fd);
  PrintMappingDocument(doc, writer);
  if (!writer.Flush()) return fail("cannot write " + temp_name, writer.error());

  if (::fsync(fd) != 0) {
    const int e = errno;
    return fail("cannot sync " + temp_name, e);
  }
  const int closed = ::close(fd);
  const int close_error = errno;
  fd = -1;
  if (closed != 0) return fail("cannot close " + temp_name, close_error);

  if (::rename(temp_name.c_str(), target.c_str()) != 0) {
    const int e = errno;
    return fail("cannot replace " + target, e);
  }
  if (!SyncFolder(FolderOf(target), save.error)) return save;

  save.ok = true;
  return save;
}

}  // namespace

MappingSave SaveMappingFile(const MappingTable& table, const wxString& path) {
  const pugi::xml_document doc = BuildMappingDocument(table);
  return SaveDocument(doc, path);
}
