#pragma once

#include "handles.h"

#include <windows.h>

#include <commctrl.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace window {
struct AwayView;
}

namespace win32 {

// 今日缺席: the class's names in a list with a check box each, beside the main window and not blocking it.
// Each box changed is passed on at once; the list shows what the logic answers.
class AwayWindow
{
public:
    struct Actions
    {
        std::function<void(std::size_t row, bool away)> changed;
        std::function<void()> closed;
    };

    // The controls' IDs, which the end-to-end test's driver looks for.
    static constexpr int kNoteId = 10;
    static constexpr int kListId = 11;
    static constexpr int kCloseId = IDCANCEL;

    explicit AwayWindow(Actions actions);
    AwayWindow(const AwayWindow &) = delete;
    AwayWindow &operator=(const AwayWindow &) = delete;

    // Creates the window on first use and brings it up; later, only shows the view in it.
    void show(HWND owner, const window::AwayView &view);
    // The dialog keys (Tab, Esc) for a message to this window; true when used.
    [[nodiscard]] bool preview(const MSG &message);
    [[nodiscard]] HWND handle() const { return m_window.get(); }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void create(HWND owner);
    void layOut();
    void dpiChanged(UINT dpi, const RECT &suggested);
    void setRowHeight();
    void fill(const window::AwayView &view);
    void itemChanged(const NMLISTVIEW &change);

    Actions m_actions;
    UniqueWindow m_window;
    UniqueFont m_font;
    HWND m_note = nullptr;
    HWND m_list = nullptr;
    HWND m_close = nullptr;
    UINT m_dpi = 96;
    // The names the list holds, so that a view of the same names keeps its place and focus.
    std::vector<std::string> m_names;
    // Set while the list is filled from a view: those changes are the logic's own.
    bool m_filling = false;
};

} // namespace win32
