/*
 * Keeps the clock line in step with the wall clock. start arms the timer, wake passes a due tick
 * on to show, and show writes the text and sets the next deadline itself, so each wait is measured
 * afresh from the wall clock.
 */
#include "date_line.h"

#include "window/clock_line.h"
#include "window/layout.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace window {

namespace {

// The clock line is rewritten just after the wall clock's second turns, never just before it.
constexpr auto kClockMargin = 5ms;

} // namespace

DateLine::DateLine(Host &host, runtime::Clock &clock, Captions &captions)
    : m_host(host)
    , m_clock(clock)
    , m_captions(captions)
    , m_timer(1000ms, runtime::MissedPeriods::Collapse)
{
}

void DateLine::start(runtime::SteadyTime created)
{
    m_timer.setEnabled(true, created);
}

void DateLine::wake(runtime::SteadyTime now)
{
    if (m_timer.takeDue(now)) {
        show();
    }
}

void DateLine::show()
{
    const WallTime now = m_host.readWallClock();
    // The chosen form is kept until the year changes or forgetForm clears it; other ticks measure
    // nothing.
    if (!m_form || m_formYear != now.year) {
        const int full = m_host.pixelSize(control(controlName(Label::Label4)).font.points);
        m_form = ChooseClockForm(
            now.year, m_host.labelWidth(Label::Label4),
            [this](const WallTime &when, ClockForm form) { return m_host.formatClock(when, form); },
            [this, full](std::string_view text) { return m_host.measureText(Label::Label4, text, full); });
        m_formYear = now.year;
    }
    m_captions.set(Label::Label4, m_host.formatClock(now, *m_form));
    // At 250 ms into a second the wait is 750 + 5 = 755 ms; the clamp keeps it between 6 and 1005
    // ms.
    const auto toNextSecond = std::chrono::milliseconds(1000) - std::clamp(now.intoSecond, 0ms, 999ms);
    m_timer.setDeadline(m_clock.now() + toNextSecond + kClockMargin);
}

} // namespace window
