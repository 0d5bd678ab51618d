#pragma once

#include "controls.h"
#include "handles.h"
#include "window/today_view.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace win32 {

// 抽签结果 or 随机分组: names drawn large enough for the back of the room, beside the main window and not
// blocking it. Its buttons and its group choice only pass the request on; F11 fills the screen with it.
class NamesWindow
{
public:
    struct Actions
    {
        std::function<void(window::NamesAction action)> asked;
        std::function<void(window::GroupChoice choice)> choiceChanged;
        std::function<void()> closed;
    };

    // The controls' IDs, which the end-to-end test's driver looks for.
    static constexpr int kSummaryId = 10;
    // Its text is every name, as the clipboard gets them: what screen readers read of the drawing.
    static constexpr int kNamesId = 11;
    static constexpr int kBySizeId = 12;
    static constexpr int kByCountId = 13;
    static constexpr int kNumberLabelId = 14;
    static constexpr int kNumberId = 15;
    static constexpr int kSpinId = 16;
    static constexpr int kCopyId = 17;
    static constexpr int kExportId = 18;
    static constexpr int kRegroupId = 19;
    static constexpr int kCloseId = 20;

    explicit NamesWindow(Actions actions);
    NamesWindow(const NamesWindow &) = delete;
    NamesWindow &operator=(const NamesWindow &) = delete;

    // Creates the window on first use and brings it up; later, only shows the view in it.
    void show(HWND owner, const window::NamesView &view);
    // F11, Esc and the dialog keys (Tab, arrows between the choices) for a message to this window; true
    // when used.
    [[nodiscard]] bool preview(const MSG &message);
    [[nodiscard]] HWND handle() const { return m_window.get(); }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK namesProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void create(HWND owner, bool withChoice);
    void layOut();
    void dpiChanged(UINT dpi, const RECT &suggested);
    void showChoice(const window::GroupChoice &choice);
    void commandReceived(int id, int code);
    void choiceEdited();
    void setFullScreen(bool on);
    // The widest line at window::kNamesMeasurePixels, for the grid.
    void measure();
    void paintNames(HDC dc, const RECT &area);
    [[nodiscard]] int scaled(int pixels) const;

    Actions m_actions;
    UniqueWindow m_window;
    UniqueFont m_font;
    UniqueFont m_summaryFont;
    // The names' font at the grid's size, made again when that changes.
    UniqueFont m_namesFont;
    int m_namesFontSize = 0;
    HWND m_summary = nullptr;
    HWND m_names = nullptr;
    HWND m_bySize = nullptr;
    HWND m_byCount = nullptr;
    HWND m_numberLabel = nullptr;
    HWND m_number = nullptr;
    HWND m_spin = nullptr;
    std::vector<HWND> m_buttons;
    UINT m_dpi = 96;
    std::vector<std::vector<std::wstring>> m_cells;
    int m_lines = 1;
    int m_widest = 1;
    bool m_hasChoice = false;
    window::GroupChoice m_choice;
    // Set while the choice's controls show a view: those changes are the logic's own.
    bool m_showing = false;
    // The window as it was before full screen; set while it fills the screen.
    std::optional<WindowedFrame> m_windowed;
};

} // namespace win32
