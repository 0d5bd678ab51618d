/*
 * Condenses the setting and the lesson timer's state into one view, and passes it to the host only
 * when it differs from the last.
 */
#include "progress_ring.h"

namespace window {

ProgressRing::ProgressRing(Host &host, Settings &settings, const LessonTimer &timer)
    : m_host(host)
    , m_settings(settings)
    , m_timer(timer)
{
}

void ProgressRing::follow()
{
    RingView view;
    // While off, the view keeps its defaults, so a running countdown causes no host calls.
    if (isOn()) {
        const RingShare share = m_timer.ringShare();
        view = {true, m_timer.fieldStage(), share.part, share.whole};
    }
    if (view != m_view) {
        m_view = view;
        m_host.setRing(view);
    }
}

MenuItem ProgressRing::menuItem() const
{
    return SettingToggle(m_settings, setting::kProgressRing, Command::ProgressRing);
}

void ProgressRing::toggle()
{
    m_settings.setValue(setting::kProgressRing, isOn() ? 0 : 1);
    // Shows or removes the ring at once, without waiting for the next event.
    follow();
}

} // namespace window
