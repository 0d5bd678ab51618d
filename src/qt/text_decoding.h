#pragma once

#include <string>
#include <string_view>

namespace qtfront {

// The Chinese Windows code page as Notepad on Chinese Windows saves it: GB18030, a superset of GBK and
// GB2312. Undecodable bytes become U+FFFD; a GB18030 byte order mark is dropped. Gives UTF-8.
[[nodiscard]] std::string decodeChineseCodePage(std::string_view bytes);

} // namespace qtfront
