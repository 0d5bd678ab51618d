#include "sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace sound {

namespace {

struct Partial
{
    double hertz;
    double level;
    // Seconds for the partial to fall to 1/e.
    double decay;
};

struct Recipe
{
    double seconds;
    std::array<Partial, 4> partials;
    // White noise, its level and decay: the skin of a drum.
    double noise;
    double noiseDecay;
    // The pitch falls from (1 + sweep) times to the partial's own over the first decay: a drum's thud.
    double sweep;
};

Recipe recipe(Sound sound)
{
    switch (sound) {
    case Sound::Chime:
        return {0.7, {{{1318.5, 0.5, 0.25}, {1975.5, 0.25, 0.15}, {2637, 0.1, 0.08}, {0, 0, 1}}}, 0, 1, 0};
    case Sound::Bell:
        // A bell's partials are not harmonic: hum, prime, tierce, quint, as a struck bell rings.
        return {1.6, {{{440, 0.45, 0.9}, {880, 0.3, 0.6}, {1056, 0.2, 0.4}, {1320, 0.15, 0.3}}}, 0, 1, 0};
    case Sound::Drum:
        return {0.6, {{{70, 0.8, 0.18}, {110, 0.3, 0.1}, {0, 0, 1}, {0, 0, 1}}}, 0.35, 0.03, 0.6};
    }
    return {};
}

} // namespace

std::vector<std::int16_t> Samples(Sound sound)
{
    const Recipe made = recipe(sound);
    const auto count = static_cast<std::size_t>(made.seconds * kSampleRate);
    std::vector<std::int16_t> samples(count);
    std::array<double, 4> phases {};
    // A fixed noise, the same every time: the sound is part of the program, not a roll of dice.
    std::uint32_t noise = 0x2545F491;
    // A few milliseconds' rise and fall keep the start and the end from clicking.
    const double edge = 0.004 * kSampleRate;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / kSampleRate;
        double value = 0;
        for (std::size_t p = 0; p < made.partials.size(); ++p) {
            const Partial &partial = made.partials[p];
            if (partial.hertz <= 0) {
                continue;
            }
            const double pitch = partial.hertz * (1 + made.sweep * std::exp(-t / partial.decay));
            phases[p] += 2 * std::numbers::pi * pitch / kSampleRate;
            value += partial.level * std::exp(-t / partial.decay) * std::sin(phases[p]);
        }
        if (made.noise > 0) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            value += made.noise * std::exp(-t / made.noiseDecay) * (double(noise) / 0x7FFFFFFF - 1);
        }
        value *= std::min({1.0, double(i) / edge, double(count - i) / edge});
        samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32000));
    }
    return samples;
}

std::string WaveFile(const std::vector<std::int16_t> &samples, int sampleRate)
{
    std::string file;
    const auto put = [&file](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            file.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    file += "RIFF";
    put(36 + dataBytes, 4);
    file += "WAVEfmt ";
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // mono
    put(static_cast<std::uint32_t>(sampleRate), 4);
    put(static_cast<std::uint32_t>(sampleRate) * 2, 4);
    put(2, 2);
    put(16, 2);
    file += "data";
    put(dataBytes, 4);
    for (const std::int16_t sample : samples) {
        put(static_cast<std::uint16_t>(sample), 2);
    }
    return file;
}

} // namespace sound
