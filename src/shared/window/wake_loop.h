#pragma once

#include "runtime/clock.h"
#include "runtime/schedule.h"
#include "window/host.h"

#include <array>
#include <cstddef>
#include <optional>

namespace window {

// The window's one wake-up: the host is asked to wake the logic at the earliest time any feature has
// something due, and the logic then runs what is due, earliest first.
class WakeLoop
{
public:
    // depends on: the host, whose timer wakes the logic.
    explicit WakeLoop(Host &host)
        : m_host(host)
    {
    }

    // Runs each of the four timers due by NOW at most once, earliest deadline first (the first of equal
    // ones), so one slow handler can neither starve another timer nor keep the host from its input and
    // painting. Deadlines are read again after each run: a handler may move another timer.
    template<class Run>
    static void runDue(
        const std::array<const runtime::IntervalSchedule *, 4> &timers, runtime::SteadyTime now, Run run)
    {
        std::array<bool, 4> ran {};
        for (;;) {
            std::optional<std::size_t> next;
            for (std::size_t i = 0; i < timers.size(); ++i) {
                const auto deadline = timers[i]->deadline();
                if (ran[i] || !deadline || *deadline > now) {
                    continue;
                }
                if (!next || *deadline < *timers[*next]->deadline()) {
                    next = i;
                }
            }
            if (!next) {
                return;
            }
            ran[*next] = true;
            run(static_cast<TimerId>(*next));
        }
    }

    // The earliest of the times given.
    [[nodiscard]] static std::optional<runtime::SteadyTime> earliest(
        std::initializer_list<std::optional<runtime::SteadyTime>> times)
    {
        std::optional<runtime::SteadyTime> next;
        for (const auto &when : times) {
            if (when && (!next || *when < *next)) {
                next = when;
            }
        }
        return next;
    }

    // The host's timer may be one-shot and may have fired early: after a wake it is asked again even for
    // the same time.
    void woke() { m_scheduled = false; }
    // Asks the host to wake the logic at NEXT (never: nullopt) unless it was asked so already.
    void schedule(std::optional<runtime::SteadyTime> next)
    {
        if (!m_scheduled || next != m_scheduledWake) {
            m_scheduled = true;
            m_scheduledWake = next;
            m_host.scheduleWake(next);
        }
    }

private:
    Host &m_host;
    std::optional<runtime::SteadyTime> m_scheduledWake;
    bool m_scheduled = false;
};

} // namespace window
