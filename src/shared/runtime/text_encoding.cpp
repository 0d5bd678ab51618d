#include "text_encoding.h"

#include <cstdint>
#include <optional>

namespace runtime {

namespace {

// A UTF-8 file may have a few stray bytes from another editor; it needs this much more evidence than
// faults, so that a GBK file, whose UTF-8 reading is mostly faults, never passes.
constexpr std::size_t kEvidencePerFault = 4;
// UTF-16 hints (units with one NUL byte) must be at least one unit in this many: a class list has a line
// end every few characters, while one stray NUL in a UTF-8 file is far rarer.
constexpr std::size_t kUnitsPerUtf16Hint = 16;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEBom = "\xFF\xFE";
constexpr std::string_view kUtf16BEBom = "\xFE\xFF";
constexpr std::string_view kGb18030Bom = "\x84\x31\x95\x33";
constexpr char32_t kReplacement = 0xFFFD;

[[nodiscard]] std::uint8_t byteAt(std::string_view bytes, std::size_t pos)
{
    return static_cast<std::uint8_t>(bytes[pos]);
}

[[nodiscard]] bool isAsciiLetter(std::uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

struct Utf8Step
{
    std::size_t length;
    bool wellFormed;
};

// The sequence at pos: a well-formed one, or the longest start of one that goes wrong (at least one byte),
// which is what a single U+FFFD stands for. A continuation byte never swallows an ASCII byte.
[[nodiscard]] Utf8Step readUtf8(std::string_view bytes, std::size_t pos)
{
    const std::uint8_t lead = byteAt(bytes, pos);
    if (lead < 0x80) {
        return {1, true};
    }
    std::size_t trailing = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trailing = 2;
        // No overlong forms, no surrogates.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trailing = 3;
        // No overlong forms, nothing above U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {1, false};
    }
    std::size_t length = 1;
    for (; length <= trailing; ++length) {
        if (pos + length >= bytes.size()) {
            return {length, false};
        }
        const std::uint8_t c = byteAt(bytes, pos + length);
        const bool fits = length == 1 ? c >= low && c <= high : c >= 0x80 && c <= 0xBF;
        if (!fits) {
            return {length, false};
        }
    }
    return {length, true};
}

// Whether a well-formed multi-byte sequence speaks for UTF-8 rather than for GBK read as UTF-8.
[[nodiscard]] bool isUtf8Evidence(std::string_view bytes, std::size_t pos, std::size_t length)
{
    switch (length) {
    case 2: {
        const bool letterBefore = pos > 0 && isAsciiLetter(byteAt(bytes, pos - 1));
        const bool letterAfter = pos + 2 < bytes.size() && isAsciiLetter(byteAt(bytes, pos + 2));
        // As GBK, a trail byte 80-A0 is one of the rare extension characters.
        return letterBefore || letterAfter || byteAt(bytes, pos + 1) <= 0xA0;
    }
    case 3: {
        // GBK extension characters such as 玥 (AB 68) have a trail byte 40-7E. After a level-2 character
        // (E8 A4, 瑜) that lead byte completes a three-byte sequence and the trail is left as ASCII;
        // a real Chinese character is rarely followed straight by such a byte.
        const bool asciiAfter
            = pos + 3 < bytes.size() && byteAt(bytes, pos + 3) >= 0x40 && byteAt(bytes, pos + 3) <= 0x7E;
        // Read as GBK, a second byte 80-A0 would be a rare extension trail, a third one a rare extension
        // lead: so "王A" (E7 8E 8B 41) or "李B" still speak for UTF-8.
        const bool rareAsGbk = byteAt(bytes, pos + 1) <= 0xA0 || byteAt(bytes, pos + 2) <= 0xA0;
        return !asciiAfter || rareAsGbk;
    }
    default:
        // Planes 2 and up are what GBK level-2 characters (lead F0-F7) read as; emoji are in plane 1.
        return byteAt(bytes, pos) == 0xF0 && byteAt(bytes, pos + 1) <= 0x9F;
    }
}

[[nodiscard]] bool readsAsUtf8(std::string_view bytes)
{
    std::size_t evidence = 0;
    std::size_t faults = 0;
    bool ascii = true;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const Utf8Step step = readUtf8(bytes, pos);
        if (!step.wellFormed) {
            ++faults;
            ascii = false;
        } else if (step.length > 1) {
            ascii = false;
            if (isUtf8Evidence(bytes, pos, step.length)) {
                ++evidence;
            }
        }
        pos += step.length;
    }
    return ascii || (evidence >= 1 && evidence >= kEvidencePerFault * faults);
}

[[nodiscard]] bool isLineEnd(std::uint8_t c)
{
    return c == '\n' || c == '\r';
}

// UTF-16 without a byte order mark, told by units with exactly one NUL byte: an ASCII character or line
// end has a NUL high byte. Line ends decide first, since characters U+xx00 (一, 开) look the other way
// round. A trailing run of NUL bytes is padding left by an interrupted save, not text.
[[nodiscard]] std::optional<TextEncoding> utf16ByNulBytes(std::string_view bytes)
{
    std::size_t end = bytes.size();
    while (end > 0 && bytes[end - 1] == '\0') {
        --end;
    }
    if (bytes.size() - end == 1) {
        // Just the high byte of a last line end or ASCII character.
        end = bytes.size();
    }
    std::size_t littleEndian = 0;
    std::size_t bigEndian = 0;
    std::size_t littleEndianBreaks = 0;
    std::size_t bigEndianBreaks = 0;
    for (std::size_t pos = 0; pos + 1 < end; pos += 2) {
        const std::uint8_t first = byteAt(bytes, pos);
        const std::uint8_t second = byteAt(bytes, pos + 1);
        if (first != 0 && second == 0) {
            ++littleEndian;
            littleEndianBreaks += isLineEnd(first) ? 1 : 0;
        } else if (first == 0 && second != 0) {
            ++bigEndian;
            bigEndianBreaks += isLineEnd(second) ? 1 : 0;
        }
    }
    bool little = false;
    if (littleEndianBreaks != bigEndianBreaks) {
        little = littleEndianBreaks > bigEndianBreaks;
    } else if (littleEndian != bigEndian) {
        little = littleEndian > bigEndian;
    } else {
        return std::nullopt;
    }
    const std::size_t hints = little ? littleEndian : bigEndian;
    if (hints * kUnitsPerUtf16Hint < end / 2) {
        return std::nullopt;
    }
    return little ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
}

[[nodiscard]] std::string decodeUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const Utf8Step step = readUtf8(bytes, pos);
        if (step.wellFormed) {
            out.append(bytes.substr(pos, step.length));
        } else {
            AppendUtf8(out, kReplacement);
        }
        pos += step.length;
    }
    return out;
}

[[nodiscard]] bool isHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

[[nodiscard]] bool isLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

[[nodiscard]] std::string decodeUtf16(std::string_view bytes, bool littleEndian)
{
    // A lone last byte is half a character at most; shown, it would become a student of its own.
    const std::size_t end = bytes.size() - bytes.size() % 2;
    const auto unitAt = [&](std::size_t pos) {
        const char32_t first = byteAt(bytes, pos);
        const char32_t second = byteAt(bytes, pos + 1);
        return littleEndian ? first | (second << 8) : (first << 8) | second;
    };
    std::string out;
    out.reserve(end / 2 * 3);
    for (std::size_t pos = 0; pos < end; pos += 2) {
        const char32_t unit = unitAt(pos);
        if (isHighSurrogate(unit) && pos + 2 < end && isLowSurrogate(unitAt(pos + 2))) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(pos + 2) - 0xDC00));
            pos += 2;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            // The unit after an unpaired one is read on its own, so a line end there stays.
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

} // namespace

EncodingGuess GuessEncoding(std::string_view bytes)
{
    if (bytes.starts_with(kUtf8Bom)) {
        return {TextEncoding::Utf8, kUtf8Bom.size()};
    }
    if (bytes.starts_with(kUtf16LEBom)) {
        return {TextEncoding::Utf16LE, kUtf16LEBom.size()};
    }
    if (bytes.starts_with(kUtf16BEBom)) {
        return {TextEncoding::Utf16BE, kUtf16BEBom.size()};
    }
    if (bytes.starts_with(kGb18030Bom)) {
        return {TextEncoding::Legacy, kGb18030Bom.size()};
    }
    if (const auto utf16 = utf16ByNulBytes(bytes)) {
        return {*utf16, 0};
    }
    return {readsAsUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Legacy, 0};
}

std::string DecodeClassList(std::string_view bytes, const LegacyDecoder &legacyDecode)
{
    const EncodingGuess guess = GuessEncoding(bytes);
    const std::string_view text = bytes.substr(guess.bomLength);
    switch (guess.encoding) {
    case TextEncoding::Utf8:
        return decodeUtf8(text);
    case TextEncoding::Utf16LE:
        return decodeUtf16(text, true);
    case TextEncoding::Utf16BE:
        return decodeUtf16(text, false);
    case TextEncoding::Legacy:
        break;
    }
    return legacyDecode(text);
}

void AppendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace runtime
