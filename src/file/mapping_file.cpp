#include "file/mapping_file.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- Reading ---------------------------------------------------------------

namespace {

bool IsElementNamed(const pugi::xml_node& node, const char* name) {
  return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// The first free slot, filled with nothing yet; nullptr when the table is full.
MappingSlot* TakeFreeSlot(MappingTable& table) {
  const int free = table.FirstFreeSlot();
  return free < 0 ? nullptr : &table[free];
}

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
    if (std::strcmp(a.name(), name) == 0) return a;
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
  return a ? wxString::FromUTF8(a.as_string("")) : wxString();
}

bool ReadButtonElement(const pugi::xml_node& element, MappingTable& table) {
  const int32_t channel = GetIntAttribute(element, "octave", 0);
  const int32_t note = GetIntAttribute(element, "note", 0);
  const bool mode_value = GetBoolAttribute(element, "mode_value", false);
  const bool change_note = GetBoolAttribute(element, "change_note", false);
  const bool change_mode = GetBoolAttribute(element, "change_mode", false);
  const wxString action = GetStringAttribute(element, "action");

  MappingSlot* slot = TakeFreeSlot(table);
  if (!slot) return false;
  slot->channel = channel;
  slot->note = note;
  slot->kind = ControlKind::Button;
  slot->action = action;
  slot->mode = mode_value ? MessageMode::ValueNote : MessageMode::PressNote;
  if (change_note) slot->mode = MessageMode::ChangeNote;
  if (change_mode) slot->mode = MessageMode::ChangeMode;
  slot->in_use = true;
  return true;
}

bool ReadFaderElement(const pugi::xml_node& element, MappingTable& table) {
  const int32_t channel = GetIntAttribute(element, "octave", 0);
  const int32_t note = GetIntAttribute(element, "note", 0);
  const int32_t playback = GetIntAttribute(element, "playback_number", 0);
  const bool master = GetBoolAttribute(element, "master", false);
  // A fader's action attribute, if any, is not used: the action follows
  // from master and playback_number.

  MappingSlot* slot = TakeFreeSlot(table);
  if (!slot) return false;
  slot->channel = channel;
  slot->note = note;
  slot->kind = ControlKind::Fader;
  slot->mode = MessageMode::Fader;
  if (master) {
    slot->playback_number = 0;
    slot->action = "FADER_MASTER";
  } else {
    slot->playback_number = playback;
    slot->action = wxString::Format("FADER_PLAYBACK_%d", playback);
  }
  slot->in_use = true;
  return true;
}

bool ReadEncoderElement(const pugi::xml_node& element, MappingTable& table) {
  const int32_t channel = GetIntAttribute(element, "octave", 0);
  const int32_t note = GetIntAttribute(element, "note", 0);
  const bool up = GetBoolAttribute(element, "up_only", false);
  const wxString action = GetStringAttribute(element, "action");

  MappingSlot* slot = TakeFreeSlot(table);
  if (!slot) return false;
  slot->channel = channel;
  slot->note = note;
  slot->kind = ControlKind::Encoder;
  slot->mode = MessageMode::Encoder;
  slot->action = action;
  if (up) slot->up_only = true;
  slot->in_use = true;
  return true;
}

namespace {

template <typename ReadElement>
void ReadSection(const pugi::xml_node& section, const char* element_name, MappingTable& table,
                 int& read, int& dropped, ReadElement read_element) {
  for (pugi::xml_node child = section.first_child(); child; child = child.next_sibling()) {
    if (!IsElementNamed(child, element_name)) continue;
    if (read_element(child, table)) {
      ++read;
    } else {
      ++dropped;
    }
  }
}

}  // namespace

void ReadButtonsSection(const pugi::xml_node& section, MappingTable& table,
                        MappingReadStats& stats) {
  ReadSection(section, "BUTTON", table, stats.buttons, stats.dropped, ReadButtonElement);
}

void ReadFadersSection(const pugi::xml_node& section, MappingTable& table,
                       MappingReadStats& stats) {
  ReadSection(section, "FADER", table, stats.faders, stats.dropped, ReadFaderElement);
}

void ReadEncodersSection(const pugi::xml_node& section, MappingTable& table,
                         MappingReadStats& stats) {
  ReadSection(section, "ENCODER", table, stats.encoders, stats.dropped, ReadEncoderElement);
}

MappingReadStats ReadMappingDocument(const pugi::xml_document& doc, MappingTable& table) {
  MappingReadStats stats;
  // The root is taken whatever its name.
  const pugi::xml_node root = doc.document_element();
  for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
    if (IsElementNamed(child, "BUTTONS")) {
      ReadButtonsSection(child, table, stats);
    } else if (IsElementNamed(child, "FADERS")) {
      ReadFadersSection(child, table, stats);
    } else if (IsElementNamed(child, "ENCODERS")) {
      ReadEncodersSection(child, table, stats);
    }
  }
  table.SortTable();
  return stats;
}

// ---- Writing ---------------------------------------------------------------

namespace {

// An action as the file's UTF-8 bytes; empty when it cannot be converted.
void SetTextAttribute(pugi::xml_node& element, const char* name, const wxString& text) {
  const wxScopedCharBuffer bytes = text.utf8_str();
  element.append_attribute(name).set_value(bytes.data() ? bytes.data() : "");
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
  SetBoolAttribute(button, "on_press", slot.action.StartsWith("BUTTON_EXECUTOR") ||
                                           slot.action.StartsWith("BUTTON_FLASH") ||
                                           slot.action.StartsWith("BUTTON_DBO"));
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
  if (slot.action == "FADER_MASTER") {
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
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd_, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return;
    }
    if (n == 0) {  // no progress and no reason given: treat as a full disk
      error_ = ENOSPC;
      return;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
    written_ += static_cast<uint64_t>(n);
  }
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
    if (old_stat.st_uid != ::geteuid() || old_stat.st_gid != ::getegid()) {
      if (::fchown(fd, old_stat.st_uid, old_stat.st_gid) != 0) {
        // Not allowed for a normal user: the file becomes theirs, as any
        // editor that replaces files does.
      }
    }
    if (::fchmod(fd, old_stat.st_mode & 07777) != 0) {
      const int e = errno;
      return fail("cannot set the mode of " + temp_name, e);
    }
  }

  CustomXmlWriter writer(fd);
  PrintMappingDocument(doc, writer);
  if (writer.failed()) return fail("cannot write " + temp_name, writer.error());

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
