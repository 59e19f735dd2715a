#include "platform/safe_replace.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

int WriteAllBytes(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    // At most 1 MiB a call: Windows takes an unsigned count.
    const auto n = ::write(fd, bytes, static_cast<unsigned>(std::min<size_t>(size, 1 << 20)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}
