#pragma once

#include "handles.h"
#include "window/layout.h"
#include "window/text_fit.h"

#include <windows.h>

#include <array>
#include <string>
#include <string_view>

// The window's controls as the shared layout table describes them, in pixels at a given DPI.
namespace win32 {

inline constexpr UINT kBaseDpi = 96;

// Twips to pixels at dpi: 15 twips a pixel at 96 dpi.
[[nodiscard]] int pixels(int twips, UINT dpi);
[[nodiscard]] RECT pixelRect(const window::TwipsRect &rect, UINT dpi);
// A font's cell height for its points, rounded to the nearest pixel; negative, as CreateFontW wants it.
[[nodiscard]] int fontHeight(double points, UINT dpi);
[[nodiscard]] UniqueFont createFont(const window::FontSpec &font, UINT dpi);
// The same face and weight with characters pixelSize pixels high.
[[nodiscard]] UniqueFont createFontOfSize(const window::FontSpec &font, int pixelSize);

// The caption as the label can show it whole: at the font's size if it fits, else smaller down to
// floorPoints, else shortened in the middle (window::FitText). Captions fitted before come from fitted.
[[nodiscard]] window::FittedText fitCaption(HWND label, const window::FontSpec &font, double floorPoints,
    UINT dpi, std::string_view text, window::FittedCaptions &fitted);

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

// The controls from the top of the stack down. The dialog manager tabs through WS_TABSTOP controls in
// this order, and an upper control is drawn over a lower one.
[[nodiscard]] std::array<std::string_view, window::kControls.size()> stackingOrder();

// The DPI the window is drawn at: its monitor's where the system says, else the screen's.
[[nodiscard]] UINT windowDpi(HWND window);
// The outer size of a window of the given style whose client area is clientWidth × clientHeight pixels.
[[nodiscard]] SIZE outerSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi);

} // namespace win32
