#pragma once

#include "runtime/clock.h"
#include "runtime/schedule.h"
#include "window/captions.h"
#include "window/host.h"

#include <optional>

namespace window {

// The date and time line (Label4): in the longest form the label holds, rewritten just after each second
// of the wall clock turns. It owns Timer2.
class DateLine
{
public:
    // depends on: the host (the wall clock, its formats), the clock (Timer2), the captions (Label4).
    DateLine(Host &host, runtime::Clock &clock, Captions &captions);

    // The window is ready: the line is filled from its first frame, then follows the seconds.
    void start(runtime::SteadyTime created);
    // Writes the line now and waits for the next second.
    void show();
    // The label's size or font changed: the form is chosen again at the next show.
    void forgetForm() { m_form.reset(); }
    void wake(runtime::SteadyTime now);
    [[nodiscard]] const runtime::IntervalSchedule &timer() const { return m_timer; }

private:
    Host &m_host;
    runtime::Clock &m_clock;
    Captions &m_captions;
    // Timer2.
    runtime::IntervalSchedule m_timer;
    std::optional<ClockForm> m_form;
    int m_formYear = 0;
};

} // namespace window
