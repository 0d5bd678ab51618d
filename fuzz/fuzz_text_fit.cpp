// Any bytes as a caption fit a label without reading outside the text, and what is shown is never more
// than the characters a label lays out. Input: two bytes of width and sizes, then the text.
#include "window/text_fit.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2) {
        return 0;
    }
    const int width = data[0] * 4 - 8;
    const int full = 8 + data[1] % 96;
    const int floor = 4 + data[1] / 96 * 8;
    const std::string_view text(reinterpret_cast<const char *>(data) + 2, size - 2);
    // Each byte that starts a character is as wide as the pixel size.
    const auto measure = [](std::string_view shown, int pixelSize) {
        int measured = 0;
        for (const char c : shown) {
            measured += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? pixelSize : 0;
        }
        return measured;
    };
    const window::FittedText fitted = window::FitText(text, width, full, floor, measure);
    // The window holds at most kMaxShownCharacters of up to 4 bytes, and the ellipsis.
    if (fitted.text.size() > window::kMaxShownCharacters * 4 + 3) {
        std::abort();
    }
    window::FittedCaptions captions;
    (void)captions.fit(text, width, full, floor, measure);
    return 0;
}
