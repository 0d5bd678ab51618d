#include "interval_timer.h"

#include <algorithm>

namespace platform {

IntervalTimer::IntervalTimer(std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent)
    , m_interval(interval)
{
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
    connect(&m_wake, &QTimer::timeout, this, &IntervalTimer::deliverDue);
}

void IntervalTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    if (enabled) {
        m_next = Clock::now() + m_interval;
        arm();
    } else {
        m_wake.stop();
    }
}

void IntervalTimer::deliverDue()
{
    // The wake-up is not re-armed until the due periods are out, so a handler that waits in a modal
    // box is not re-entered by its own timer.
    while (m_enabled && Clock::now() >= m_next) {
        m_next += m_interval;
        Q_EMIT timeout();
    }
    if (m_enabled) {
        arm();
    }
}

void IntervalTimer::arm()
{
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(m_next - Clock::now());
    m_wake.start(std::max(wait, std::chrono::milliseconds {0}));
}

} // namespace platform
