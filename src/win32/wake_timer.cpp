#include "wake_timer.h"

#include "system_library.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace win32 {

namespace {

// Windows 10 1803 and later; older systems (and Wine) refuse the flag.
constexpr DWORD kHighResolution = 0x00000002; // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

using Ticks = std::chrono::duration<LONGLONG, std::ratio<1, 10'000'000>>;

} // namespace

FineTimerPeriod::FineTimerPeriod()
{
    const Multimedia &winmm = multimedia();
    m_held = winmm.beginPeriod != nullptr && winmm.endPeriod != nullptr
        && winmm.beginPeriod(1) == TIMERR_NOERROR;
}

FineTimerPeriod::~FineTimerPeriod()
{
    if (m_held) {
        multimedia().endPeriod(1);
    }
}

WakeTimer::WakeTimer(HWND window, UINT_PTR timerId, const runtime::Clock &clock, bool tryHighResolution)
    : m_window(window)
    , m_timerId(timerId)
    , m_clock(clock)
{
    if (tryHighResolution) {
        m_timer.adopt(CreateWaitableTimerExW(nullptr, nullptr, kHighResolution, TIMER_ALL_ACCESS));
    }
    if (!m_timer) {
        // A plain waitable timer keeps to the system's timer period: make that 1 ms.
        m_timer.adopt(CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS));
        m_highResolution = false;
    }
    if (!m_timer) {
        throw std::runtime_error("no waitable timer");
    }
}

WakeTimer::~WakeTimer()
{
    KillTimer(m_window, m_timerId);
}

void WakeTimer::schedule(std::optional<runtime::SteadyTime> when)
{
    m_deadline = when;
    if (!when) {
        CancelWaitableTimer(m_timer.get());
        KillTimer(m_window, m_timerId);
        return;
    }
    armFine(*when);
    armWindowTimer(*when);
}

bool WakeTimer::takeDue()
{
    if (!m_deadline) {
        return false;
    }
    if (m_clock.now() >= *m_deadline) {
        return true;
    }
    armFine(*m_deadline);
    return false;
}

void WakeTimer::armFine(runtime::SteadyTime when)
{
    // Taken with the first deadline, not at start-up: a window that only waits keeps the system's period.
    if (!m_highResolution && !m_period) {
        m_period.emplace();
    }
    // Negative: relative to now, in 100 ns units; rounded up so it never fires before the deadline.
    const auto wait = std::chrono::ceil<Ticks>(when - m_clock.now());
    LARGE_INTEGER due {};
    due.QuadPart = -std::max<LONGLONG>(wait.count(), 1);
    SetWaitableTimer(m_timer.get(), &due, 0, nullptr, nullptr, FALSE);
}

void WakeTimer::armWindowTimer(runtime::SteadyTime when)
{
    // It repeats until killed, so a wake that finds nothing due yet is followed by another.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(when - m_clock.now()).count();
    const auto period
        = static_cast<UINT>(std::clamp<long long>(wait, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
    SetTimer(m_window, m_timerId, period, nullptr);
}

} // namespace win32
