#include "schedule.h"

namespace runtime {

IntervalSchedule::IntervalSchedule(std::chrono::milliseconds interval, MissedPeriods missed)
    : m_interval(interval)
    , m_missed(missed)
{
}

void IntervalSchedule::setEnabled(bool enabled, SteadyTime now)
{
    if (!enabled) {
        m_deadline.reset();
    } else if (!m_deadline) {
        m_deadline = now + m_interval;
    }
}

void IntervalSchedule::setDeadline(SteadyTime deadline)
{
    if (m_deadline) {
        m_deadline = deadline;
    }
}

bool IntervalSchedule::takeDue(SteadyTime now)
{
    if (!m_deadline || now < *m_deadline) {
        return false;
    }
    *m_deadline += m_interval;
    if (m_missed == MissedPeriods::Collapse) {
        skipMissed(now);
    }
    return true;
}

void IntervalSchedule::skipMissed(SteadyTime now)
{
    if (m_deadline && *m_deadline <= now) {
        // Whole periods in one step: after a long sleep this is not a loop over hours of periods.
        const auto behind = (now - *m_deadline) / m_interval + 1;
        *m_deadline += behind * m_interval;
    }
}

} // namespace runtime
