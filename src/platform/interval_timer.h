#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

namespace platform {

// An interval timer that keeps time: periods are counted on the monotonic clock from the moment it is
// switched on, so a late event never pushes later ones back, and periods missed while the thread was
// busy are delivered at once, one timeout() each, until the timer is switched off.
class IntervalTimer : public QObject
{
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    explicit IntervalTimer(std::chrono::milliseconds interval, QObject *parent = nullptr);

    [[nodiscard]] std::chrono::milliseconds interval() const { return m_interval; }
    [[nodiscard]] bool isEnabled() const { return m_enabled; }

    // Switching on a timer that is already on keeps its period running.
    void setEnabled(bool enabled);

Q_SIGNALS:
    void timeout();

private:
    void deliverDue();
    void arm();

    std::chrono::milliseconds m_interval;
    bool m_enabled = false;
    Clock::time_point m_next;
    QTimer m_wake;
};

} // namespace platform
