/*
 * Shows a titled, read-only text in a top-level window that is built on demand and thrown away on
 * closing. Showing it again while it is open only replaces the title and text. Button clicks reach
 * the window procedure as WM_COMMAND and end in the callbacks given at construction. Every way of
 * closing ends in WM_DESTROY, which empties m_window, so the next show builds a new window.
 */
#include "history_window.h"

#include "controls.h"
#include "text.h"
#include "window/records.h"

namespace win32 {

namespace {

constexpr wchar_t kClassName[] = L"OstrevaneHistory";
constexpr int kExportId = 1;
constexpr int kClearId = 2;
constexpr int kCloseId = 3;
constexpr int kWidth = 560;
constexpr int kHeight = 440;

} // namespace

HistoryWindow::HistoryWindow(Actions actions)
    : m_actions(std::move(actions))
{
}

void HistoryWindow::create(HWND owner)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &HistoryWindow::windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    // The class outlives the window, so on later calls this fails and the class already registered
    // serves.
    RegisterClassExW(&windowClass);
    // The constants size the client area. The adjusted frame starts at negative coordinates, hence
    // the differences passed as width and height below.
    RECT frame {0, 0, kWidth, kHeight};
    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    m_window.reset(CreateWindowExW(0, kClassName, L"", style, CW_USEDEFAULT, CW_USEDEFAULT,
        frame.right - frame.left, frame.bottom - frame.top, owner, nullptr, instance, this));
    if (!m_window) {
        return;
    }
    const auto font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // Left, top, right and bottom: with 560 by 440 the box spans 10 to 550 and 10 to 390, and the
    // buttons 400 to 428.
    m_text = createChild(handle(), L"EDIT", L"",
        WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
        {10, 10, kWidth - 10, kHeight - 50}, 0, font);
    createChild(handle(), L"BUTTON", widen(window::kHistoryExport), WS_TABSTOP | BS_PUSHBUTTON,
        {10, kHeight - 40, 110, kHeight - 12}, kExportId, font);
    createChild(handle(), L"BUTTON", widen(window::kHistoryClear), WS_TABSTOP | BS_PUSHBUTTON,
        {120, kHeight - 40, 220, kHeight - 12}, kClearId, font);
    createChild(handle(), L"BUTTON", widen(window::kHistoryClose), WS_TABSTOP | BS_PUSHBUTTON,
        {kWidth - 110, kHeight - 40, kWidth - 10, kHeight - 12}, kCloseId, font);
}

void HistoryWindow::show(HWND owner, const window::HistoryView &view)
{
    // If creation fails, nothing is shown and the next call tries again.
    if (!m_window) {
        create(owner);
        if (!m_window) {
            return;
        }
    }
    SetWindowTextW(handle(), widen(view.title).c_str());
    SetWindowTextW(m_text, widenLines(view.text()).c_str());
    ShowWindow(handle(), SW_SHOWNORMAL);
    SetForegroundWindow(handle());
}

void HistoryWindow::commandReceived(int id)
{
    switch (id) {
    case kExportId:
        m_actions.exportAsked();
        break;
    case kClearId:
        m_actions.clearAsked();
        break;
    case kCloseId:
        // Destroying the window sends WM_DESTROY before this returns, so closed() is called from
        // there and not here.
        m_window.reset();
        break;
    }
}

LRESULT CALLBACK HistoryWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto *self = windowOwner<HistoryWindow>(window, message, lParam);
    if (self != nullptr) {
        switch (message) {
        case WM_COMMAND:
            // The edit box sends WM_COMMAND too, with its own codes; those go to DefWindowProcW.
            if (HIWORD(wParam) == BN_CLICKED) {
                self->commandReceived(LOWORD(wParam));
                return 0;
            }
            break;
        case WM_CLOSE:
            self->m_window.reset();
            return 0;
        case WM_DESTROY:
            // Destroyed with its owner too: the logic hears of it either way.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            (void)self->m_window.release();
            // Comes last, when handle() is already null.
            self->m_actions.closed();
            return 0;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace win32
