#include "platform/safe_replace.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A name for a temporary file beside target: ".NAME.xxxxxxxx.tmp", with
// eight random letters and digits.
class TempNames {
 public:
  explicit TempNames(const std::string& target)
      // Keep the temporary name within the file system's name length.
      : prefix_(FolderOf(target) + "/." + BaseOf(target).substr(0, 200) + "."),
        random_(std::random_device()()) {}

  std::string Next() {
    static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(8, 'x');
    for (char& c : suffix) c = kDigits[random_() % (sizeof kDigits - 1)];
    return prefix_ + suffix + ".tmp";
  }

 private:
  std::string prefix_;
  std::minstd_rand random_;
};

// Creates a new, empty file beside target under an unused name. The mode
// 0666 is narrowed by the umask, as for any new file.
int CreateTempFile(const std::string& target, std::string& temp_name, std::string& error) {
  TempNames names(target);
  int last_error = EEXIST;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_name = names.Next();
    const int fd = ::open(temp_name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) return fd;
    last_error = errno;
    if (last_error != EEXIST) break;
  }
  temp_name.clear();
  error = SystemError("cannot create a file in " + FolderOf(target), last_error);
  return -1;
}

// Gives the unnamed file open as fd a name beside target. Through
// /proc/self/fd: naming the descriptor itself (AT_EMPTY_PATH) needs a
// capability. Returns false with errno set when it cannot.
bool NameUnnamedFile(int fd, const std::string& target, std::string& temp_name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  TempNames names(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_name = names.Next();
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp_name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return true;
    }
    if (errno != EEXIST) break;
  }
  const int e = errno;
  temp_name.clear();
  errno = e;
  return false;
}

// Removes what killed saves of target left behind: the files named as its
// temporary files, the user's own, regular, and untouched for ten minutes
// (no save takes that long). Anything else is left alone.
void RemoveStaleTempFiles(const std::string& target) {
  const std::string folder = FolderOf(target);
  const std::string prefix = "." + BaseOf(target).substr(0, 200) + ".";
  const int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return;
  DIR* dir = ::fdopendir(dir_fd);
  if (!dir) {
    ::close(dir_fd);
    return;
  }
  const time_t stale = ::time(nullptr) - 10 * 60;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + 12 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0) {
      continue;
    }
    bool random_part = true;
    for (size_t i = prefix.size(); i < prefix.size() + 8; ++i) {
      const char c = name[i];
      random_part = random_part && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
    }
    struct stat st;
    if (random_part && ::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_mtime < stale) {
      ::unlinkat(dir_fd, name.c_str(), 0);
    }
  }
  ::closedir(dir);  // closes dir_fd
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

// Gives the new file open as fd the old file's owner (where allowed) and
// mode, writes the content and syncs it. Returns 0, or the errno of the
// failure with what failed in what.
int FillFile(int fd, bool exists, const struct stat& old_stat, const ContentWriter& write_content,
             std::string& what) {
  if (exists) {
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
      what = "cannot set the mode of";
      return errno;
    }
  }
  if (const int e = write_content(fd); e != 0) {
    what = "cannot write";
    return e;
  }
  if (::fsync(fd) != 0) {
    what = "cannot sync";
    return errno;
  }
  return 0;
}

enum class Outcome { Done, Failed, TryNamed };

// The save through an unnamed file, named only just before the rename.
// TryNamed when the file system cannot make or name one (nothing is left
// then); otherwise Done or Failed, with nothing left behind on failure.
Outcome ReplaceThroughUnnamedFile(const std::string& target, bool exists,
                                  const struct stat& old_stat, const ContentWriter& write_content,
                                  SafeReplace& result) {
#ifndef O_TMPFILE
  return Outcome::TryNamed;  // a system without unnamed files
#else
  const std::string folder = FolderOf(target);
  // The mode 0666 is narrowed by the umask, as for any new file.
  int fd;
  do {
    fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Outcome::TryNamed;

  std::string what;
  if (const int e = FillFile(fd, exists, old_stat, write_content, what); e != 0) {
    ::close(fd);  // the unnamed file goes with it
    result.error = SystemError(what + " a new file in " + folder, e);
    return Outcome::Failed;
  }
  std::string temp_name;
  if (!NameUnnamedFile(fd, target, temp_name)) {
    ::close(fd);
    return Outcome::TryNamed;
  }
  // The name exists only until the rename: the descriptor is closed after
  // it, as the content is on disk already.
  if (::rename(temp_name.c_str(), target.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp_name.c_str());
    ::close(fd);
    result.error = SystemError("cannot replace " + target, e);
    return Outcome::Failed;
  }
  ::close(fd);
  return Outcome::Done;
#endif
}

// The save through a named temporary file beside the target.
bool ReplaceThroughNamedFile(const std::string& target, bool exists, const struct stat& old_stat,
                             const ContentWriter& write_content, SafeReplace& result) {
  std::string temp_name;
  int fd = CreateTempFile(target, temp_name, result.error);
  if (fd < 0) return false;
  const auto fail = [&](const std::string& what, int error) {
    result.error = SystemError(what, error);
    if (fd >= 0) ::close(fd);
    ::unlink(temp_name.c_str());
    return false;
  };

  std::string what;
  if (const int e = FillFile(fd, exists, old_stat, write_content, what); e != 0) {
    return fail(what + " " + temp_name, e);
  }
  const int closed = ::close(fd);
  const int close_error = errno;
  fd = -1;
  if (closed != 0) return fail("cannot close " + temp_name, close_error);
  if (::rename(temp_name.c_str(), target.c_str()) != 0) {
    const int e = errno;
    return fail("cannot replace " + target, e);
  }
  return true;
}

}  // namespace

SafeReplace ReplaceFileSafely(const std::string& path, const ContentWriter& write_content,
                              const ReplaceOptions& options) {
  SafeReplace result;
  if (path.empty()) {
    result.error = "no file name";
    return result;
  }

  std::string target;
  bool exists = false;
  struct stat old_stat;
  if (!ResolveTarget(path, target, exists, old_stat, result.error)) return result;
  if (exists) {
    // Only a regular file is replaced: never a folder, device or FIFO.
    if (!S_ISREG(old_stat.st_mode)) {
      result.error = SystemError(target, S_ISDIR(old_stat.st_mode) ? EISDIR : EINVAL);
      return result;
    }
    // A file the user may not write stays as it is, as it would for an
    // ordinary write, although replacing it would be allowed by the folder.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      const int e = errno;
      result.error = SystemError("cannot write to " + target, e);
      return result;
    }
  }

  Outcome outcome = Outcome::TryNamed;
  if (options.unnamed_temporary) {
    outcome = ReplaceThroughUnnamedFile(target, exists, old_stat, write_content, result);
  }
  if (outcome == Outcome::TryNamed) {
    outcome = ReplaceThroughNamedFile(target, exists, old_stat, write_content, result)
                  ? Outcome::Done
                  : Outcome::Failed;
  }
  if (outcome != Outcome::Done) return result;
  if (!SyncFolder(FolderOf(target), result.error)) return result;

  RemoveStaleTempFiles(target);
  result.ok = true;
  return result;
}
