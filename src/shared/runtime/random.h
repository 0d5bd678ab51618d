#pragma once

#include <cstdint>
#include <random>

namespace runtime {

// Pseudo-random values for the draw. Reseeded from the clock once a run; tests seed it themselves.
class Random
{
public:
    void reseedFromClock();
    void seed(std::uint32_t value);

    // Single precision, at least 0 and strictly below 1: 24 random bits scaled by 2^-24, so that
    // floor(next() * count) is always a valid index below count.
    [[nodiscard]] float next();

private:
    std::mt19937 m_engine;
};

} // namespace runtime
