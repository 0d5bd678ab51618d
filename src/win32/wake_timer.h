#pragma once

#include "handles.h"
#include "runtime/clock.h"

#include <windows.h>

#include <optional>

namespace win32 {

// Holds the system's timer resolution at 1 ms for its life.
class FineTimerPeriod
{
public:
    FineTimerPeriod();
    ~FineTimerPeriod();
    FineTimerPeriod(const FineTimerPeriod &) = delete;
    FineTimerPeriod &operator=(const FineTimerPeriod &) = delete;

private:
    bool m_held = false;
};

// One deadline on the monotonic clock, met to the millisecond. A waitable timer does the fine work for a
// message loop that waits on handle(); window timers (WM_TIMER under timerId) stand in, coarser, while a
// modal loop such as a message box's runs instead of that one.
class WakeTimer
{
public:
    // Without tryHighResolution, the plain timer that systems before Windows 10 1803 give.
    WakeTimer(HWND window, UINT_PTR timerId, const runtime::Clock &clock, bool tryHighResolution = true);
    ~WakeTimer();
    WakeTimer(const WakeTimer &) = delete;
    WakeTimer &operator=(const WakeTimer &) = delete;

    // Nothing: no wake is wanted.
    void schedule(std::optional<runtime::SteadyTime> when);
    [[nodiscard]] HANDLE handle() const { return m_timer.get(); }
    // Whether the system gave a high-resolution timer; else the 1 ms timer period is held once a
    // deadline has been set.
    [[nodiscard]] bool isHighResolution() const { return m_highResolution; }

    // Either timer has fired: true once the deadline has come. A fine timer that fired early is set again
    // for the rest of the time.
    [[nodiscard]] bool takeDue();

private:
    void armFine(runtime::SteadyTime when);
    void armWindowTimer(runtime::SteadyTime when);

    HWND m_window;
    UINT_PTR m_timerId;
    const runtime::Clock &m_clock;
    UniqueHandle m_timer;
    bool m_highResolution = true;
    // Held from the first deadline on, where the timer is not high-resolution.
    std::optional<FineTimerPeriod> m_period;
    std::optional<runtime::SteadyTime> m_deadline;
};

} // namespace win32
