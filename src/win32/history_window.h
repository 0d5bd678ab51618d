#pragma once

#include "handles.h"

#include <windows.h>

#include <functional>

namespace window {
struct HistoryView;
}

namespace win32 {

// The class's draws in a plain window beside the main one, not blocking it: the view's text in a
// read-only box, and buttons that only pass the request on.
class HistoryWindow
{
public:
    struct Actions
    {
        std::function<void()> exportAsked;
        std::function<void()> clearAsked;
        std::function<void()> closed;
    };

    explicit HistoryWindow(Actions actions);
    HistoryWindow(const HistoryWindow &) = delete;
    HistoryWindow &operator=(const HistoryWindow &) = delete;

    // Creates the window on first use, then shows the view in it.
    void show(HWND owner, const window::HistoryView &view);
    [[nodiscard]] HWND handle() const { return m_window.get(); }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void create(HWND owner);
    void commandReceived(int id);

    Actions m_actions;
    UniqueWindow m_window;
    HWND m_text = nullptr;
};

} // namespace win32
