#pragma once

#include "window/host.h"
#include "window/lesson_timer.h"
#include "window/menu.h"
#include "window/settings.h"

namespace window {

// 进度圆环: the countdown seen as a disc that shrinks, for pupils who cannot read the digits yet. It only
// shows what the lesson timer holds, and tells the host when that changes; it never wakes on its own.
class ProgressRing
{
public:
    // depends on: the host (painting it), the settings (progressRing), the lesson timer (the share, the
    // stage).
    ProgressRing(Host &host, Settings &settings, const LessonTimer &timer);

    // After every event: the ring follows the countdown, the host told only of a change.
    void follow();
    [[nodiscard]] MenuItem menuItem() const;
    void toggle();
    // What the host was last told.
    [[nodiscard]] const RingView &view() const { return m_view; }

private:
    [[nodiscard]] bool isOn() const { return m_settings.value(setting::kProgressRing) != 0; }

    Host &m_host;
    Settings &m_settings;
    const LessonTimer &m_timer;
    // As a host starts: no ring.
    RingView m_view;
};

} // namespace window
