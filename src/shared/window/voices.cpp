/*
 * Picks out the voices that speak Mandarin by splitting each language tag into subtags: the first
 * one decides, and after zh the one that follows can still rule the voice out.
 */
#include "window/voices.h"

#include <algorithm>
#include <array>

namespace window {

namespace {

// Only A to Z change, whatever the locale; other bytes pass through as they are.
[[nodiscard]] std::string lowered(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
        [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return result;
}

} // namespace

bool IsMandarinVoice(std::string_view language)
{
    const std::string tag = lowered(language);
    const std::size_t end = tag.find_first_of("-_");
    // This view points into tag, which must outlive it. Without a separator end is npos, and the
    // whole tag is the primary subtag.
    const std::string_view primary = std::string_view(tag).substr(0, end);
    if (primary == "cmn") {
        return true;
    }
    if (primary != "zh") {
        return false;
    }
    const std::string_view rest
        = end == std::string::npos ? std::string_view() : std::string_view(tag).substr(end + 1);
    // "zh-HK" gives "hk" and is refused, "zh_CN" gives "cn" and passes, and a bare "zh" gives an
    // empty subtag, which passes too.
    const std::string_view next = rest.substr(0, rest.find_first_of("-_"));
    // Hong Kong's and Macao's voices, and those marked so, speak Cantonese.
    constexpr std::array kCantonese {std::string_view("yue"), std::string_view("hk"), std::string_view("mo")};
    return std::find(kCantonese.begin(), kCantonese.end(), next) == kCantonese.end();
}

std::optional<std::size_t> FirstMandarinVoice(const std::vector<std::string> &languages)
{
    const auto found = std::find_if(languages.begin(), languages.end(),
        [](const std::string &language) { return IsMandarinVoice(language); });
    if (found == languages.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - languages.begin());
}

} // namespace window
