#include "file/safe_replace.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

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

}  // namespace

SafeReplace ReplaceFileSafely(const std::string& path, const ContentWriter& write_content) {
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

  std::string temp_name;
  int fd = CreateTempFile(target, temp_name, result.error);
  if (fd < 0) return result;

  auto fail = [&](const std::string& what, int error) {
    result.error = SystemError(what, error);
    if (fd >= 0) ::close(fd);
    ::unlink(temp_name.c_str());
    return result;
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

  if (const int e = write_content(fd); e != 0) return fail("cannot write " + temp_name, e);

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
  if (!SyncFolder(FolderOf(target), result.error)) return result;

  result.ok = true;
  return result;
}
