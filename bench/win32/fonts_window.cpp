// The least a window that shows Ostrevane's text costs: the bare window of the same size and styles, with
// one label in each face the program uses, at each size it uses it (window::kControls), drawn once. Fonts
// are most of what a Chinese window costs over an empty one, so this is the floor ostrevane.exe is held to.
// bench/run_windows measures ostrevane.exe against it.
#include "window/layout.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

constexpr wchar_t kClassName[] = L"OstrevaneFontsWindow";
// Its own title, so that looking the window up by name never finds Ostrevane's.
constexpr wchar_t kTitle[] = L"Ostrevane fonts window";
// As Ostrevane's window, so the frame and the X window Wine makes for it are the same.
constexpr DWORD kStyle
    = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES;
// What a label with no text of its own shows: digits and Chinese, as the clock line and a drawn name do.
constexpr std::string_view kSample = "2026/01/01 08:00:00 张三";

struct FontDeleter
{
    void operator()(HFONT font) const { DeleteObject(font); }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

std::wstring widen(std::string_view utf8)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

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

bool sameFont(const window::FontSpec &a, const window::FontSpec &b)
{
    return a.face == b.face && a.points == b.points && a.bold == b.bold;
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
    const int dpi = screenDpi();
    const auto pixels = [dpi](int twips) { return MulDiv(twips, dpi, window::kTwipsPerInch); };
    RECT rect {0, 0, pixels(window::kClientWidth), pixels(window::kClientHeight)};
    AdjustWindowRectEx(&rect, kStyle, FALSE, kExStyle);
    HWND window = CreateWindowExW(kExStyle, kClassName, kTitle, kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
        rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    // One label for each face and size, where the first control in that font lies.
    std::vector<UniqueFont> fonts;
    std::vector<window::FontSpec> made;
    for (const window::ControlSpec &spec : window::kControls) {
        if (std::any_of(
                made.begin(), made.end(), [&spec](const auto &font) { return sameFont(font, spec.font); })) {
            continue;
        }
        made.push_back(spec.font);
        const std::wstring face = widen(spec.font.face);
        // Rounded as Ostrevane rounds its font sizes.
        const int height = static_cast<int>(std::lround(spec.font.points * dpi / 72.0));
        fonts.emplace_back(CreateFontW(-height, 0, 0, 0, spec.font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
            FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
            DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
        const std::wstring text = widen(spec.text.empty() ? kSample : spec.text);
        const int left = pixels(spec.rect.left);
        const int top = pixels(spec.rect.top);
        HWND label
            = CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, left,
                top, pixels(spec.rect.left + spec.rect.width) - left,
                pixels(spec.rect.top + spec.rect.height) - top, window, nullptr, instance, nullptr);
        SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(fonts.back().get()), FALSE);
    }
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The labels go with the window, before their fonts.
    return static_cast<int>(message.wParam);
}
