// Replacing a file's content so that a crash or a failed write never leaves
// a half-written file: the new content goes into a temporary file beside
// the target, which takes the target's name only once it is complete and
// on disk. Knows nothing of what the content is.
#pragma once

#include <functional>
#include <string>

struct SafeReplace {
  bool ok = false;
  std::string error;  // what failed, in the system's words, when !ok
};

// Writes the whole new content to the open file descriptor it is given
// (which it does not close) and returns 0, or the errno of the failure.
using ContentWriter = std::function<int(int fd)>;

// Gives path (UTF-8) the content write_content puts out. A temporary file
// beside the target is written, synced, given the old file's mode (and
// owner where allowed), and renamed over it only when complete; then the
// folder is synced. A new file gets 0666 less the umask. A link is written
// through to the file it names. Refused: an empty path, a target that is
// not a regular file, and an existing file the user may not write. On
// failure the old file is untouched and no temporary file is left; the one
// failure is reported once.
SafeReplace ReplaceFileSafely(const std::string& path, const ContentWriter& write_content);
