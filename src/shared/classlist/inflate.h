#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Unpacking raw deflate data (RFC 1951, no zlib or gzip wrapper), as ZIP archives store it.
namespace classlist {

// The bytes the deflate stream stands for; nothing when the stream is corrupt or truncated, or when it
// would unpack to more than maxOutput bytes. Never holds more than maxOutput bytes of output, so a
// stream that claims little and unpacks to much fails as soon as it passes the limit. Bytes after the
// final block are ignored. Uses zlib, or InflateOwn where the build has no zlib (OSTREVANE_OWN_INFLATE).
[[nodiscard]] std::optional<std::string> Inflate(std::string_view deflated, std::size_t maxOutput);

// The same on our own decoder, built everywhere so that it can be tested against zlib.
[[nodiscard]] std::optional<std::string> InflateOwn(std::string_view deflated, std::size_t maxOutput);

} // namespace classlist
