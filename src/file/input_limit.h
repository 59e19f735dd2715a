// The one size limit of everything the editor reads as a mapping: a
// mapping file, the clipboard's text and a controller profile. The
// largest of them the editor has ever been shown (a profile of 896
// controls) is 90 KiB; a table of 500 rows with long actions stays far
// below 1 MiB. Beyond the limit the text is refused before it is parsed,
// so a stray huge file cannot hold the window for minutes or take
// gigabytes.
#pragma once

#include <cstddef>
#include <string>

inline constexpr size_t kMaxInputBytes = 16 * 1024 * 1024;

// "larger than 16 MiB (17000000 bytes)", or without the size when it is
// not known (0).
inline std::string LargerThanLimitText(size_t size = 0) {
  std::string text = "larger than 16 MiB";
  if (size > 0) text += " (" + std::to_string(size) + " bytes)";
  return text;
}
