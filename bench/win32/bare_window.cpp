// The least a Win32 window of Ostrevane's client size costs: one empty window of the same class settings
// and styles, no controls, no fonts, no manifest. bench/run_windows measures ostrevane.exe against it.
#include "window/layout.h"

#include <windows.h>

namespace {

constexpr wchar_t kClassName[] = L"OstrevaneBareWindow";
// Its own title, so that looking the window up by name never finds Ostrevane's.
constexpr wchar_t kTitle[] = L"Ostrevane bare window";
// As Ostrevane's window, so the frame and the X window Wine makes for it are the same.
constexpr DWORD kStyle
    = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int screenDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    if (RegisterClassExW(&windowClass) == 0) {
        return 1;
    }
    // 857 × 284 at 96 dpi, as Ostrevane's client area.
    const int dpi = screenDpi();
    RECT rect {0, 0, MulDiv(window::kClientWidth, dpi, window::kTwipsPerInch),
        MulDiv(window::kClientHeight, dpi, window::kTwipsPerInch)};
    AdjustWindowRectEx(&rect, kStyle, FALSE, kExStyle);
    HWND window = CreateWindowExW(kExStyle, kClassName, kTitle, kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
        rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
