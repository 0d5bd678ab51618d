#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace window {

// A caption as a label can show it whole: at most this many characters are ever laid out, so a name of
// megabytes costs no more than a long one.
inline constexpr std::size_t kMaxShownCharacters = 96;

struct FittedText
{
    std::string text;
    int pixelSize;
};

// The width in pixels of a text at a pixel size, as the toolkit lays it out.
using MeasureText = std::function<int(std::string_view text, int pixelSize)>;

// Shows the text at the full size when it fits the width, else at the largest smaller size that fits,
// down to the floor; a text too wide even at the floor keeps its beginning and end around a "…".
[[nodiscard]] FittedText FitText(
    std::string_view text, int width, int fullPixelSize, int floorPixelSize, const MeasureText &measure);

// How each caption of one label fitted, kept while the label's width and sizes stay the same: a roll
// shows the same names again and again, and measuring them is the costly part of a paint.
class FittedCaptions
{
public:
    [[nodiscard]] FittedText fit(
        std::string_view text, int width, int fullPixelSize, int floorPixelSize, const MeasureText &measure);

private:
    // Longer texts are fitted every time rather than kept: a name of megabytes is no key.
    static constexpr std::size_t kLongestKept = 1024;

    int m_width = -1;
    int m_fullPixelSize = -1;
    int m_floorPixelSize = -1;
    std::unordered_map<std::string, FittedText> m_known;
};

} // namespace window
