#pragma once

#include "controls.h"
#include "handles.h"
#include "window/host.h"
#include "window/small_layout.h"

#include <windows.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace win32 {

// The small window over the slides: a topmost tool window that is never activated, so a click leaves
// the keyboard with the slide show and its remote. It paints what the logic sets, its buttons included
// (a button control would take the focus on a click), and hands clicks and drags back.
class SmallWindow final
{
public:
    struct Events
    {
        std::function<void(window::SmallButton)> clicked;
        std::function<void(window::ScreenPoint)> moved;
    };

    SmallWindow(HINSTANCE instance, UINT dpi, Events events);
    SmallWindow(const SmallWindow &) = delete;
    SmallWindow &operator=(const SmallWindow &) = delete;

    [[nodiscard]] HWND handle() const { return m_window.get(); }
    void show(window::ScreenPoint at);
    void hide();
    void setCaption(window::SmallLabel label, const window::Caption &caption);
    [[nodiscard]] int labelWidth(window::SmallLabel label) const;
    // What a label shows now.
    [[nodiscard]] std::string shownCaption(window::SmallLabel label) const;
    // Where a control lies in the window's client area.
    [[nodiscard]] RECT controlRect(const window::ControlSpec &spec) const;

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    [[nodiscard]] std::optional<LRESULT> handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void paint();
    [[nodiscard]] LRESULT hitTest(POINT onScreen) const;
    [[nodiscard]] std::optional<window::SmallButton> buttonAt(POINT inClient) const;
    void buttonUp(POINT inClient);
    void moveEnded();

    UINT m_dpi;
    Events m_events;
    UniqueWindow m_window;
    FontCache m_fonts;
    std::array<std::wstring, 2> m_texts;
    std::array<int, 2> m_sizes {};
    // The button under a press, until it is let go.
    std::optional<window::SmallButton> m_pressed;
};

} // namespace win32
