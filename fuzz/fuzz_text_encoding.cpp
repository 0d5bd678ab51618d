// Any bytes decode to valid UTF-8 without gaining a line: every line end in the text comes from a line-end
// byte of the file. UTF-8 files that are already valid come back unchanged.
#include "runtime/text_encoding.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Keeps ASCII, so line ends pass through as a real code page would keep them.
std::string fakeCodePage(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) < 0x80) {
            out += c;
        } else {
            out += "\xEF\xBF\xBD";
        }
    }
    return out;
}

// Written apart from the decoder's own reading, so that the two do not share a mistake.
bool isValidUtf8(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto lead = static_cast<unsigned char>(text[pos]);
        std::size_t length = 0;
        char32_t value = 0;
        if (lead < 0x80) {
            ++pos;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        } else {
            return false;
        }
        if (pos + length > text.size()) {
            return false;
        }
        for (std::size_t i = 1; i < length; ++i) {
            const auto c = static_cast<unsigned char>(text[pos + i]);
            if ((c & 0xC0) != 0x80) {
                return false;
            }
            value = (value << 6) | (c & 0x3F);
        }
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        pos += length;
    }
    return true;
}

std::size_t lineEndBytes(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text) {
        count += c == '\n' || c == '\r' ? 1 : 0;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const runtime::EncodingGuess guess = runtime::GuessEncoding(bytes);
    if (guess.bomLength > bytes.size()) {
        std::abort();
    }
    const std::string text = runtime::DecodeClassList(bytes, fakeCodePage);
    if (!isValidUtf8(text) || lineEndBytes(text) > lineEndBytes(bytes)) {
        std::abort();
    }
    const std::string_view afterMark = bytes.substr(guess.bomLength);
    if (guess.encoding == runtime::TextEncoding::Utf8 && isValidUtf8(afterMark) && text != afterMark) {
        std::abort();
    }
    return 0;
}
