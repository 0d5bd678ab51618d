#pragma once

#include <string>
#include <string_view>

// Text crosses into the system as UTF-16 and comes back as UTF-8; inside, the program keeps UTF-8.
namespace win32 {

// Malformed UTF-8 and unpaired surrogates become U+FFFD.
[[nodiscard]] std::wstring widen(std::string_view utf8);
[[nodiscard]] std::string narrow(std::wstring_view utf16);
// As widen, with CR LF between lines, as edit boxes and the clipboard want them.
[[nodiscard]] std::wstring widenLines(std::string_view utf8);

// Bytes in the Chinese Windows code page, as UTF-8: GB18030 (code page 54936), or GBK (936) where the
// system lacks it, or UTF-8 where it lacks both. A leading GB18030 byte order mark is dropped.
[[nodiscard]] std::string decodeChineseCodePage(std::string_view bytes);
// The code page decodeChineseCodePage reads with on this system.
[[nodiscard]] unsigned chineseCodePage();

// One line on standard error, if the program has one: a console, a pipe or a file.
void writeError(std::string_view utf8Line);

} // namespace win32
