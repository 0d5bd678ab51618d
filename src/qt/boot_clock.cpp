/*
 * Reads the boot-time clock where the platform defines one, else the standard steady clock.
 */
#include "boot_clock.h"

#include <ctime>

namespace qtfront {

runtime::SteadyTime BootClock::now() const
{
    timespec reading {};
#ifdef CLOCK_BOOTTIME
    if (clock_gettime(CLOCK_BOOTTIME, &reading) == 0) {
        return runtime::SteadyTime(std::chrono::duration_cast<runtime::SteadyTime::duration>(
            std::chrono::seconds(reading.tv_sec) + std::chrono::nanoseconds(reading.tv_nsec)));
    }
#endif
    // Also reached when the call above fails; on Linux this clock stands still during sleep.
    return std::chrono::steady_clock::now();
}

} // namespace qtfront
