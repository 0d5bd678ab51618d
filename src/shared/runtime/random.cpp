/*
 * Seeds one Mersenne Twister from the clock or a given number and turns its output into fractions.
 */
#include "random.h"

#include <chrono>

namespace runtime {

void Random::reseedFromClock()
{
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    std::seed_seq sequence {static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(now >> 32)};
    m_engine.seed(sequence);
}

void Random::seed(std::uint32_t value)
{
    m_engine.seed(value);
}

float Random::next()
{
    constexpr float kScale = 1.0f / 16777216.0f; // 2^-24
    // A float holds 24 bits exactly, so nothing rounds up to 1.
    return static_cast<float>(m_engine() >> 8) * kScale;
}

} // namespace runtime
