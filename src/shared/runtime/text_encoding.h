#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Reading a class list as teachers' files really are: UTF-8 with or without a byte order mark, UTF-16
// from "Unicode" saves, or the Chinese Windows code page, decided from the bytes alone.
namespace runtime {

enum class TextEncoding {
    Utf8,
    Utf16LE,
    Utf16BE,
    Legacy,
};

struct EncodingGuess
{
    TextEncoding encoding;
    // Bytes of byte order mark before the text; they are no part of any name.
    std::size_t bomLength;
};

// Turns bytes in the Chinese code page (GB18030, which includes GBK) into UTF-8; it never sees a byte
// order mark, as every mark is taken off here, whatever the host's decoder.
using LegacyDecoder = std::function<std::string(std::string_view)>;

// Decides the encoding of a whole class list from its bytes, in this order:
// - a UTF-8 (EF BB BF), UTF-16 (FF FE, FE FF) or GB18030 (84 31 95 33, then Legacy) byte order mark
//   decides;
// - 16-bit units with one NUL byte, mostly on the same side and at least one unit in 16, mean UTF-16
//   without a mark: ASCII letters and line ends have a NUL high byte, and neither UTF-8 nor GBK text has
//   NUL bytes;
// - else UTF-8 when it has no byte above 7F, or when its UTF-8 evidence is at least one and at least four
//   times its malformed sequences; else Legacy. Evidence is a well-formed sequence that GBK Chinese
//   rarely makes: three bytes not followed by a byte 40-7E (or followed by one, with a second or third
//   byte 80-A0), four bytes up to U+1FFFF, or two bytes that
//   touch an ASCII letter (an accented Latin name) or end in 80-A0. Other sequences count for neither
//   side: common GBK characters with a lead byte C2-DF and a trail byte A1-BF read as two-byte ones.
[[nodiscard]] EncodingGuess GuessEncoding(std::string_view bytes);

// The class list in UTF-8, without its byte order mark. Legacy bytes go to legacyDecode whole, which must
// be set. Each malformed UTF-8 sequence (its longest bad start, as Unicode recommends) and each unpaired
// UTF-16 surrogate becomes U+FFFD; a lone last byte of UTF-16 is dropped. Reading UTF-8 or UTF-16 keeps
// every line end and makes none, so the text has as many lines as the file.
[[nodiscard]] std::string DecodeClassList(std::string_view bytes, const LegacyDecoder &legacyDecode);

// Appends one code point, which the caller has checked to be a Unicode scalar value, as UTF-8.
void AppendUtf8(std::string &out, char32_t c);

} // namespace runtime
