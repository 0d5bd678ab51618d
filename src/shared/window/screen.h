#pragma once

#include "window/host.h"
#include "window/lesson_timer.h"
#include "window/menu.h"
#include "window/small_view.h"

#include <string>
#include <vector>

namespace window {

// How the window stands before the class: full screen or not, the small window over the slides instead
// of it, the screen kept awake while a countdown runs, the credits box, and closing.
class Screen
{
public:
    // depends on: the host (full screen, the screen's sleep, boxes), the small window, the lesson timer
    // (its time, read before the small window shows it; whether it runs).
    Screen(Host &host, SmallView &small, LessonTimer &timer);

    void toggleFullScreen();
    // Esc: leaves full screen; false when there was none to leave.
    bool escape();
    // From the full window to the small one over the slides, or back; NAME is the draw label's.
    void toggleSmallWindow(const std::string &name);
    [[nodiscard]] bool canShowSmallWindow() const { return m_host.canShowSmallWindow(); }
    // The screen stays awake exactly while the countdown runs: a test in the middle of a lesson must not
    // go dark.
    void keepAwakeWhileCounting();
    void showCredits();
    // The window is closing: nothing stays held.
    void closing();

    // 全屏显示, first in the menu.
    [[nodiscard]] MenuItem fullScreenItem() const;
    // 小窗口, last, where the host has one.
    void addSmallWindowItem(std::vector<MenuItem> &items) const;

    [[nodiscard]] bool isFullScreen() const { return m_fullScreen; }

private:
    Host &m_host;
    SmallView &m_small;
    LessonTimer &m_timer;
    bool m_fullScreen = false;
    // Full screen is left for the small window and taken again on the way back.
    bool m_fullScreenBeforeSmall = false;
    bool m_screenHeld = false;
};

} // namespace window
