#pragma once

#include "clock.h"

#include <chrono>
#include <optional>

namespace runtime {

// What an interval timer owes for periods that went by while the program could not run.
enum class MissedPeriods {
    // Every period is delivered: a countdown must count off each second that really passed.
    CatchUp,
    // Missed periods fold into one: a display refreshed twice at once shows nothing more.
    Collapse,
};

// The deadlines of one interval timer, counted on the monotonic clock from the moment it is switched on,
// so a late event never pushes later ones back. It only keeps time: whoever owns it asks it what is due
// and sleeps until its deadline.
class IntervalSchedule
{
public:
    IntervalSchedule(std::chrono::milliseconds interval, MissedPeriods missed);

    [[nodiscard]] std::chrono::milliseconds interval() const { return m_interval; }
    [[nodiscard]] bool isEnabled() const { return m_deadline.has_value(); }
    // When the next period ends; nothing while off.
    [[nodiscard]] std::optional<SteadyTime> deadline() const { return m_deadline; }

    // Switching on a timer that is already on keeps its period running.
    void setEnabled(bool enabled, SteadyTime now);
    // Moves the next deadline, for a timer that follows another clock (the wall clock's seconds).
    void setDeadline(SteadyTime deadline);

    // Takes one event if a period has ended by now. CatchUp leaves later missed periods due; Collapse
    // takes them all with it.
    [[nodiscard]] bool takeDue(SteadyTime now);
    // Drops every period that has ended by now, as Collapse would: for a caught-up timer that fell too far
    // behind to owe it all.
    void skipMissed(SteadyTime now);

private:
    std::chrono::milliseconds m_interval;
    MissedPeriods m_missed;
    std::optional<SteadyTime> m_deadline;
};

} // namespace runtime
