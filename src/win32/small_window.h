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
// the keyboard with the slide show and its remote. Its controls are real ones, named for screen readers;
// its buttons are pressed without taking the focus (which would activate the window). It shows what the
// logic sets and hands clicks and drags back.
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
    // The time in the fields' colour at this stage.
    void setTimeStage(window::FieldStage stage);
    // The progress ring, at the left end of the time.
    void setRing(const window::RingView &ring);
    [[nodiscard]] int labelWidth(window::SmallLabel label) const;
    // What a label shows now.
    [[nodiscard]] std::string shownCaption(window::SmallLabel label) const;
    // Where a control lies in the window's client area.
    [[nodiscard]] RECT controlRect(const window::ControlSpec &spec) const;
    [[nodiscard]] HWND control(const window::ControlSpec &spec) const;

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    [[nodiscard]] std::optional<LRESULT> handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    // Places the controls and makes the buttons' fonts for the DPI; the labels' sizes follow it.
    void layOut(UINT dpi);
    void dpiChanged(UINT dpi, const RECT &suggested);
    void commandReceived(int id, int code);
    void drawItem(const DRAWITEMSTRUCT &item);
    void moveEnded();

    UINT m_dpi;
    Events m_events;
    UniqueWindow m_window;
    // The children belong to the window and go with it.
    std::array<HWND, window::kSmallControls.size()> m_controls {};
    FontCache m_fonts;
    std::array<std::wstring, 2> m_texts;
    std::array<int, 2> m_sizes {};
    window::FieldStage m_stage = window::FieldStage::Normal;
    window::RingView m_ring;
};

} // namespace win32
