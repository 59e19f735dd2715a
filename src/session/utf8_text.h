// Where the session's wxString texts meet the UTF-8 std::string texts of
// the layers below (the rows' actions and names, the files' and ports'
// texts): the one pair of conversions, UTF-8 both ways whatever the
// locale.
#pragma once

#include <wx/string.h>

#include <string>
#include <string_view>

inline wxString Wx(std::string_view utf8) { return wxString::FromUTF8(utf8.data(), utf8.size()); }
inline std::string Utf8(const wxString& text) { return text.utf8_string(); }
