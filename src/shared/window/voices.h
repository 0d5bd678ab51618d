#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace window {

// Whether a voice whose language is written so ("zh-CN" as browsers write it, "zh_CN", or "cmn" as
// espeak-ng names Mandarin) reads Chinese names in Mandarin. Cantonese voices do not.
[[nodiscard]] bool IsMandarinVoice(std::string_view language);

// Where the first Mandarin voice stands among the system's voices, given by their languages.
[[nodiscard]] std::optional<std::size_t> FirstMandarinVoice(const std::vector<std::string> &languages);

} // namespace window
