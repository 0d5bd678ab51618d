#pragma once

#include "runtime/clock.h"
#include "runtime/schedule.h"
#include "window/host.h"
#include "window/small_view.h"
#include "window/text_fit.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>

namespace window {

// The repaint pace of the draw label: a screen shows about 60 frames a second, so more would be wasted.
inline constexpr std::chrono::microseconds kFramePeriod {16'667};

// The four labels' texts as the logic holds them, fitted to the labels as the host measures them. The
// draw label is painted at most once a frame while a roll runs; the prompt (Label3) has several writers,
// and what shows there for a while (a list read, a notice about the records) gives way to the prompt.
class Captions
{
public:
    // depends on: the host (painting, measuring), the clock (the frame pace), the small window (which
    // shows the draw label's name as well).
    Captions(Host &host, runtime::Clock &clock, SmallView &small);

    [[nodiscard]] const std::string &caption(Label label) const { return m_captions[index(label)]; }
    // Sets and paints the label.
    void set(Label label, std::string text);
    // Paints the label again with its text, fitted anew.
    void show(Label label);
    // The draw label during a roll: kept exact at every tick, painted at most once a frame, or not at all
    // while PAINT is false (the system asks for less motion).
    void setRolling(const std::string &text, bool paint);

    // The prompt says for a moment how many names a list gave.
    void showListRead(int names);
    // The prompt says for a while what went wrong with the records.
    void showNotice(std::string prompt);

    // The prompt's moments that are over give way to the prompt; the draw label is painted if a frame is
    // due.
    void wake(runtime::SteadyTime now);
    [[nodiscard]] std::optional<runtime::SteadyTime> nextWake() const;

private:
    static constexpr std::size_t index(Label label) { return static_cast<std::size_t>(label); }
    void flushLabel2();

    Host &m_host;
    runtime::Clock &m_clock;
    SmallView &m_small;
    std::array<std::string, 4> m_captions;
    std::array<FittedCaptions, 4> m_fitted;
    // How long the prompt says how many names a dropped list gave.
    runtime::IntervalSchedule m_promptTimer;
    // How long the prompt says something about the records.
    runtime::IntervalSchedule m_noticeTimer;
    std::string m_notice;
    bool m_label2Stale = false;
    std::optional<runtime::SteadyTime> m_label2Painted;
};

} // namespace window
