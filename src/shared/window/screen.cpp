/*
 * Keeps full screen and the hold on the screen's sleep as flags, and calls the host as they
 * change. Going to the small window leaves full screen and coming back restores it. The timer is
 * not watched from here: keepAwakeWhileCounting() has to be called after it starts or stops.
 */
#include "screen.h"

#include "window/layout.h"

namespace window {

Screen::Screen(Host &host, SmallView &small, LessonTimer &timer)
    : m_host(host)
    , m_small(small)
    , m_timer(timer)
{
}

void Screen::toggleFullScreen()
{
    m_fullScreen = !m_fullScreen;
    m_host.setFullScreen(m_fullScreen);
}

bool Screen::escape()
{
    if (!m_fullScreen) {
        return false;
    }
    toggleFullScreen();
    return true;
}

void Screen::toggleSmallWindow(const std::string &name)
{
    if (m_small.isShown()) {
        m_small.close();
        if (m_fullScreenBeforeSmall) {
            m_fullScreenBeforeSmall = false;
            toggleFullScreen();
        }
        return;
    }
    // The time shown small is the one a start would read.
    m_timer.normalizeAll();
    // Saved before the toggle below clears m_fullScreen; saved after it, this would be false and
    // the way back would not restore full screen.
    m_fullScreenBeforeSmall = m_fullScreen;
    if (m_fullScreen) {
        toggleFullScreen();
    }
    m_small.open(name);
}

void Screen::keepAwakeWhileCounting()
{
    // Repeated calls during one countdown take a single hold, and the first call after it stops
    // releases it.
    if (const bool running = m_timer.isRunning(); running != m_screenHeld) {
        m_screenHeld = running;
        m_host.holdScreenAwake(running);
    }
}

void Screen::showCredits()
{
    m_host.showMessage(
        Message::Credits, std::string(kCreditsText) + OSTREVANE_DESIGNER + " " + OSTREVANE_DESIGN_DATE);
}

void Screen::closing()
{
    // Released even if the countdown still runs; a later keepAwakeWhileCounting() would then take
    // the hold again.
    if (m_screenHeld) {
        m_screenHeld = false;
        m_host.holdScreenAwake(false);
    }
}

MenuItem Screen::fullScreenItem() const
{
    MenuItem item;
    item.kind = MenuItem::Kind::Toggle;
    item.text = kFullScreenMenuText;
    item.shortcut = kFullScreenKey;
    item.choice = {Command::FullScreen};
    item.checked = m_fullScreen;
    return item;
}

void Screen::addSmallWindowItem(std::vector<MenuItem> &items) const
{
    if (m_host.canShowSmallWindow()) {
        MenuItem &small = items.emplace_back();
        small.text = kSmallWindowMenuText;
        small.shortcut = kSmallWindowKey;
        small.choice = {Command::SmallWindow};
    }
}

} // namespace window
