#include "drawing.h"

#include "lots/draw.h"
#include "window/layout.h"
#include "window/wake_loop.h"

#include <algorithm>
#include <utility>

using namespace std::chrono_literals;

namespace window {

Drawing::Drawing(Host &host, runtime::Clock &clock, Captions &captions, ReadAloud &readAloud,
    ClassRecords &records, TodayClass &today)
    : m_host(host)
    , m_clock(clock)
    , m_captions(captions)
    , m_readAloud(readAloud)
    , m_records(records)
    , m_today(today)
    , m_roll(1ms, runtime::MissedPeriods::CatchUp)
    , m_settle(2000ms, runtime::MissedPeriods::Collapse)
{
}

void Drawing::startWindow(runtime::SteadyTime created)
{
    m_settle.setEnabled(true, created);
}

void Drawing::start()
{
    m_today.followDay(m_roster);
    m_records.drawStarting(m_roster);
    m_readAloud.stop();
    // Asked at each draw, so a change of the system's setting holds from the next one.
    m_calmRoll = m_host.reducedMotion();
    const auto now = m_clock.now();
    m_settle.setEnabled(true, now);
    m_roll.setEnabled(true, now);
}

void Drawing::useRoster(lots::Roster roster)
{
    m_roster = std::move(roster);
}

void Drawing::wakeRoll(runtime::SteadyTime now)
{
    m_rollWoken = now;
    // Every tick due by now, but none due after the end of the draw: that one settles on what they left.
    for (int ticks = 0; ticks < kMaxRollTicksPerWake; ++ticks) {
        if (m_settle.deadline() && m_roll.deadline() && *m_roll.deadline() > *m_settle.deadline()) {
            return;
        }
        if (!m_roll.takeDue(now)) {
            return;
        }
        rollTick();
    }
    m_roll.skipMissed(now);
}

void Drawing::wakeSettle(runtime::SteadyTime now)
{
    if (m_settle.takeDue(now)) {
        settle();
    }
}

std::optional<runtime::SteadyTime> Drawing::nextWake() const
{
    std::optional<runtime::SteadyTime> roll = m_roll.deadline();
    if (roll && m_rollWoken) {
        roll = std::max(*roll, *m_rollWoken + kFramePeriod);
    }
    return WakeLoop::earliest({roll, m_settle.deadline()});
}

void Drawing::rollTick()
{
    ++m_rollTicks;
    if (const auto picked = lots::RollTick(m_roster, m_random.next())) {
        m_captions.setRolling(m_roster.studentName.at(*picked), !m_calmRoll);
    }
}

void Drawing::settle()
{
    const auto now = m_clock.now();
    const bool rolling = m_roll.isEnabled();
    m_roll.setEnabled(false, now);
    if (!rolling) {
        // The pass two seconds after start, with no draw begun: nobody is drawn.
        lots::MarkDrawn(m_roster, m_captions.caption(Label::Label2));
    } else if (auto winner = lots::SettleDraw(m_roster, m_captions.caption(Label::Label2), m_random.next())) {
        m_calmRoll = false;
        // A draw of several (0: all left) takes the rest among the names not drawn, in the order drawn.
        const int asked = m_today.drawCount();
        std::vector<std::string> names {*winner};
        while (asked == 0 || std::cmp_less(names.size(), asked)) {
            auto more = lots::SettleDraw(m_roster, {}, m_random.next());
            if (!more) {
                break;
            }
            names.push_back(std::move(*more));
        }
        // The name first: the records never hold it back.
        m_captions.set(Label::Label2, std::move(*winner));
        m_records.recordDraws(names, m_roster);
        m_today.drawSettled(names, asked);
        std::string said = names.front();
        for (std::size_t i = 1; i < names.size(); ++i) {
            said += "、" + names[i];
        }
        m_readAloud.tellSettled(said, true);
    } else {
        // Nobody left to draw: say so rather than show an old winner as a new one.
        m_calmRoll = false;
        m_captions.set(Label::Label2, {});
        m_captions.set(Label::Label3, std::string(lots::HasNames(m_roster) ? kAllDrawn : kNoNames));
        m_readAloud.tellSettled(m_captions.caption(Label::Label3), false);
    }
    m_settle.setEnabled(false, now);
}

void Drawing::reset()
{
    // Every name may be drawn again in this lesson; a fair round across lessons is kept (开始新一轮 ends it).
    lots::ResetDraw(m_roster);
    m_captions.set(Label::Label2, {});
    m_captions.set(Label::Label3, std::string(kDrawPrompt));
}

} // namespace window
