#include "text_fit.h"

#include <vector>

namespace window {

namespace {

constexpr std::string_view kEllipsis = "…";

// Where each UTF-8 character starts, and the end.
std::vector<std::size_t> characterStarts(std::string_view text)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            starts.push_back(i);
        }
    }
    starts.push_back(text.size());
    return starts;
}

// The first and last characters of the text around an ellipsis, keeping `kept` characters in all.
std::string elided(std::string_view text, const std::vector<std::size_t> &starts, std::size_t kept)
{
    const std::size_t count = starts.size() - 1;
    const std::size_t head = (kept + 1) / 2;
    const std::size_t tail = kept / 2;
    return std::string(text.substr(0, starts[head])) + std::string(kEllipsis)
        + std::string(text.substr(starts[count - tail]));
}

// At most kMaxShownCharacters characters of the text: its beginning and end around an ellipsis. Only the
// bytes that can hold them are looked at, whatever the text's length.
std::string bounded(std::string_view text)
{
    constexpr std::size_t kBytesPerCharacter = 4;
    constexpr std::size_t kHalf = (kMaxShownCharacters - 1) / 2;
    if (text.size() <= kMaxShownCharacters * kBytesPerCharacter) {
        const std::vector<std::size_t> starts = characterStarts(text);
        return starts.size() - 1 > kMaxShownCharacters ? elided(text, starts, kMaxShownCharacters - 1)
                                                       : std::string(text);
    }
    const std::string_view front = text.substr(0, kHalf * kBytesPerCharacter);
    const std::string_view back = text.substr(text.size() - kHalf * kBytesPerCharacter);
    const std::vector<std::size_t> frontStarts = characterStarts(front);
    const std::vector<std::size_t> backStarts = characterStarts(back);
    // A character cut by the window's edge is left out on both sides; a side with no character start
    // at all (bytes that are not UTF-8) gives nothing.
    const std::size_t frontEnd
        = frontStarts.size() < 2 ? 0 : frontStarts[std::min(kHalf, frontStarts.size() - 2)];
    const std::size_t backBegin = backStarts.size() < 2
        ? back.size()
        : backStarts[backStarts.size() - 1 - std::min(kHalf, backStarts.size() - 2)];
    return std::string(front.substr(0, frontEnd)) + std::string(kEllipsis)
        + std::string(back.substr(backBegin));
}

} // namespace

FittedText FitText(
    std::string_view text, int width, int fullPixelSize, int floorPixelSize, const MeasureText &measure)
{
    const std::string shown = bounded(text);
    if (measure(shown, fullPixelSize) <= width) {
        return {shown, fullPixelSize};
    }
    // The largest size that fits: widths grow with the size, so halve the range each step.
    int low = floorPixelSize;
    int high = fullPixelSize - 1;
    int best = 0;
    while (low <= high) {
        const int size = low + (high - low) / 2;
        if (measure(shown, size) <= width) {
            best = size;
            low = size + 1;
        } else {
            high = size - 1;
        }
    }
    if (best > 0) {
        return {shown, best};
    }
    // Too wide even at the floor: keep as many characters as fit around the ellipsis.
    const std::vector<std::size_t> shownStarts = characterStarts(shown);
    const std::size_t shownCount = shownStarts.size() - 1;
    if (shownCount == 0) {
        // Nothing to leave out: not even an empty text fits, and an empty text is what there is.
        return {shown, floorPixelSize};
    }
    std::size_t keptLow = 0;
    std::size_t keptHigh = shownCount - 1;
    std::string bestText = std::string(kEllipsis);
    while (keptLow <= keptHigh) {
        const std::size_t kept = keptLow + (keptHigh - keptLow) / 2;
        std::string candidate = elided(shown, shownStarts, kept);
        if (measure(candidate, floorPixelSize) <= width) {
            bestText = std::move(candidate);
            keptLow = kept + 1;
        } else if (kept == 0) {
            break;
        } else {
            keptHigh = kept - 1;
        }
    }
    return {bestText, floorPixelSize};
}

FittedText FittedCaptions::fit(
    std::string_view text, int width, int fullPixelSize, int floorPixelSize, const MeasureText &measure)
{
    if (width != m_width || fullPixelSize != m_fullPixelSize || floorPixelSize != m_floorPixelSize) {
        m_known.clear();
        m_width = width;
        m_fullPixelSize = fullPixelSize;
        m_floorPixelSize = floorPixelSize;
    }
    if (text.size() > kLongestKept) {
        return FitText(text, width, fullPixelSize, floorPixelSize, measure);
    }
    const std::string key(text);
    if (const auto known = m_known.find(key); known != m_known.end()) {
        return known->second;
    }
    return m_known.emplace(key, FitText(text, width, fullPixelSize, floorPixelSize, measure)).first->second;
}

} // namespace window
