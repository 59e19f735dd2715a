// Windows only: texts between the system's UTF-16 and the program's UTF-8,
// and the system's words for an error code. Shared by the platform layer's
// Windows files.
#pragma once

#include <string>

namespace platform {

// UTF-16 to UTF-8; empty for an empty text.
std::string Utf8(const std::wstring& wide);
// UTF-8 to UTF-16; empty for an empty text or one that is not UTF-8.
std::wstring Wide(const std::string& utf8);
// The system's words for an error code (GetLastError), without the closing
// line break and full stop; "error N" where the system has none.
std::string SystemMessage(unsigned long error);

}  // namespace platform
