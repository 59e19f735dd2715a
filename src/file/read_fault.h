// Why a file or a text could not be read, and where: one shape for the
// mapping reader, the profile reader and the clipboard's reader, worded
// for each place that shows it.
#pragma once

#include <cstddef>
#include <string>

struct ReadFault {
  std::string reason;          // in words
  std::ptrdiff_t offset = -1;  // byte of the fault in the text read; -1 when none
  int line = -1;               // 1-based line of the fault; -1 when none
};

// "reason, at offset N", or the reason alone without an offset: noteloom-cli's
// messages and the profile import's refusal.
inline std::string FaultWithOffset(const ReadFault& fault) {
  if (fault.offset < 0) return fault.reason;
  return fault.reason + ", at offset " + std::to_string(static_cast<long long>(fault.offset));
}

// "reason at byte N.", or "reason." without an offset: the load error box.
inline std::string FaultAtByte(const ReadFault& fault) {
  if (fault.offset < 0) return fault.reason + ".";
  return fault.reason + " at byte " + std::to_string(static_cast<long long>(fault.offset)) + ".";
}

// "line N: reason", or the reason alone without a line: the paste's status.
inline std::string FaultAtLine(const ReadFault& fault) {
  if (fault.line < 0) return fault.reason;
  return "line " + std::to_string(fault.line) + ": " + fault.reason;
}
