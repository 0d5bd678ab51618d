#pragma once

#include <QByteArray>

#include <string>

namespace platform {

// Decodes a class list as teachers' files really are, the same way on every system: a UTF-8 or UTF-16
// byte order mark decides; else valid UTF-8 is UTF-8; else it is the Chinese Windows code page (read as
// GB18030, a superset of GBK and GB2312). The mark is dropped; undecodable bytes become U+FFFD.
[[nodiscard]] std::string decodeClassList(const QByteArray &bytes);

} // namespace platform
