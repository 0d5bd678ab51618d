#pragma once

#include "handles.h"
#include "window/layout.h"

#include <windows.h>

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

// The window's controls as the shared layout table describes them, in pixels at a given DPI.
namespace win32 {

inline constexpr UINT kBaseDpi = 96;

// Twips to pixels at dpi: 15 twips a pixel at 96 dpi.
[[nodiscard]] int pixels(int twips, UINT dpi);
[[nodiscard]] RECT pixelRect(const window::TwipsRect &rect, UINT dpi);
// Where a rectangle of the layout lies in full screen (window::Place, 96-dpi pixels), in pixels at dpi.
[[nodiscard]] RECT placedRect(const window::TwipsRect &rect, const window::Placement &placement, UINT dpi);
// A font's cell height for its points, rounded to the nearest pixel; negative, as CreateFontW wants it.
[[nodiscard]] int fontHeight(double points, UINT dpi);
// The face and weight with characters pixelSize pixels high.
[[nodiscard]] UniqueFont createFont(const window::FontSpec &font, int pixelSize);

// Fonts of the layout table at any pixel size, each made once and kept while the cache lives: a roll
// measures and paints names at a few sizes again and again.
class FontCache
{
public:
    [[nodiscard]] HFONT font(const window::FontSpec &font, int pixelSize);

private:
    std::map<std::tuple<std::string_view, bool, int>, UniqueFont> m_fonts;
};

// A label whose caption the window draws itself (owner-drawn), so that what it shows may be shorter
// than its text, which stays whole for screen readers.
[[nodiscard]] bool isDrawnByWindow(const window::ControlSpec &spec);
// How DrawTextW lays out such a label's caption, as the static control would with its style.
[[nodiscard]] UINT captionFormat(const window::ControlSpec &spec);

// What CreateWindowExW needs for one control.
struct ControlArgs
{
    const wchar_t *className;
    std::wstring text;
    DWORD style;
    DWORD exStyle;
    RECT rect;
    int id;
};

[[nodiscard]] ControlArgs controlArgs(const window::ControlSpec &spec, UINT dpi);
[[nodiscard]] HWND createControl(HWND parent, const ControlArgs &args);

// A child control of a window of our own beside the main one, in the font given.
HWND createChild(
    HWND parent, const wchar_t *kind, const std::wstring &text, DWORD style, RECT at, int id, HFONT font);
// The system's font for dialogs at the DPI, grown by the factor; the font of the windows beside the main one.
[[nodiscard]] UniqueFont messageFont(UINT dpi, double factor = 1.0);

// The controls from the top of the stack down. The dialog manager tabs through WS_TABSTOP controls in
// this order, and an upper control is drawn over a lower one.
[[nodiscard]] std::array<std::string_view, window::kControls.size()> stackingOrder();

// The DPI the window is drawn at: its monitor's where the system says, else the screen's.
[[nodiscard]] UINT windowDpi(HWND window);
// The outer size of a window of the given style whose client area is clientWidth × clientHeight pixels.
[[nodiscard]] SIZE outerSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi);

// The object a window was made for (CreateWindowExW's last argument), kept in the window's user data from
// WM_NCCREATE on: nothing for the few messages that come before it.
template<typename Owner>
[[nodiscard]] Owner *windowOwner(HWND window, UINT message, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    return reinterpret_cast<Owner *>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// What a window was before it filled its monitor: given back as it was when it leaves full screen.
struct WindowedFrame
{
    WINDOWPLACEMENT placement;
    LONG_PTR style;
    LONG_PTR exStyle;
};
// Takes the window's frame off (FRAME of its style, FRAME_EX of its extended style; a minimized window is
// restored first, full screen starting from the window shown) and keeps what it was.
[[nodiscard]] WindowedFrame dropFrame(HWND window, LONG_PTR frame, LONG_PTR frameEx);
// Moves the window over the whole monitor that holds it, on top; gives that monitor's rectangle.
RECT coverMonitorOf(HWND window);
// Gives the window its frame, styles and place back.
void restoreFrame(HWND window, const WindowedFrame &windowed);

} // namespace win32
