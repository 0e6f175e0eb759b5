// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows' wide-character texts and the program's UTF-8 ones, and the system's own words for an
// error code (Windows only).
#include <string>

namespace orbiscope::windows_text {

std::wstring wide(const std::string& utf8);
std::string utf8(const wchar_t* text, std::size_t length);
// FormatMessageW's text for a system or socket error code, without its closing full stop;
// "system error N" for a code the system has no text for.
std::string error_text(unsigned long code);

}  // namespace orbiscope::windows_text
