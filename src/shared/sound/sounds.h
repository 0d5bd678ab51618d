#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sound {

// The sounds the program makes itself; the system's own beep is the host's beep().
enum class Sound {
    // The warning before the end: short and soft.
    Chime,
    Bell,
    Drum,
};

inline constexpr int kSampleRate = 22050;

// The sound as 16-bit mono samples at kSampleRate, made from sines and noise: no sample file is needed.
[[nodiscard]] std::vector<std::int16_t> Samples(Sound sound);
// The samples as a whole WAV file (RIFF, PCM), for a system that plays files or memory images of them.
[[nodiscard]] std::string WaveFile(const std::vector<std::int16_t> &samples, int sampleRate = kSampleRate);

} // namespace sound
