// Replacing a file's content so that a crash or a failed write never leaves
// a half-written file: the new content goes into a temporary file beside
// the target, which takes the target's name only once it is complete and
// on disk. Knows nothing of what the content is.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct SafeReplace {
  bool ok = false;
  std::string error;  // what failed, in the system's words, when !ok
};

// Writes the whole new content to the open file descriptor it is given
// (which it does not close) and returns 0, or the errno of the failure. It
// may be called a second time, on a fresh file, when the first file could
// not be given a name (see ReplaceOptions).
using ContentWriter = std::function<int(int fd)>;

// Writes the size bytes at bytes to fd, however much the system takes at a
// time, going on after an interrupted write: 0, or the errno of the
// failure (ENOSPC for a write that makes no progress and gives no reason:
// a full disk). The ContentWriter of a content already in memory.
int WriteAllBytes(int fd, const char* bytes, size_t size);

struct ReplaceOptions {
  // Linux: write into an unnamed file in the target's folder (O_TMPFILE),
  // which gets a name only just before it takes the target's place, so a
  // save killed midway leaves nothing behind. Where the file system cannot
  // (vfat, exFAT, NFS, CIFS) or this is off, a named temporary file is
  // written instead. No effect elsewhere.
  bool unnamed_temporary = true;
};

// Gives path (UTF-8) the content write_content puts out. A temporary file
// beside the target is written, synced, given the old file's mode (and
// owner where allowed), and renamed over it only when complete; then the
// folder is synced. A new file gets 0666 less the umask. A link is written
// through to the file it names. Refused: an empty path, a target that is
// not a regular file, and an existing file the user may not write. On
// failure the old file is untouched and no temporary file is left; the one
// failure is reported once. A save killed midway can leave a temporary
// file named .NAME.xxxxxxxx.tmp beside the target: after a successful save,
// those of this target that are the user's own and older than ten minutes
// are removed.
SafeReplace ReplaceFileSafely(const std::string& path, const ContentWriter& write_content,
                              const ReplaceOptions& options = ReplaceOptions());
