/*
 * Turns control descriptions into Win32 child windows and supplies the font, DPI and frame helpers
 * around them. controlArgs() works out class, style and pixel rectangle as plain data, and
 * createControl() makes the window from that. DPI functions that user32 may lack are looked up at
 * run time, each with a fallback. dropFrame(), coverMonitorOf() and restoreFrame() belong
 * together: the first returns the state the last needs, and the second makes the changed frame
 * take effect.
 */
#include "controls.h"

#include "text.h"
#include "window/host.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace win32 {

namespace {

bool isDrawLabel(const window::ControlSpec &entry)
{
    return entry.name == window::controlName(window::Label::Label2);
}

DWORD kindStyle(const window::ControlSpec &entry)
{
    switch (entry.kind) {
    case window::ControlKind::Label:
        // A name may hold "&", which must show as itself. The drawn name stands framed in the middle.
        return SS_NOPREFIX | (isDrawnByWindow(entry) ? SS_OWNERDRAW : SS_LEFT)
            | (isDrawLabel(entry) ? SS_CENTERIMAGE | WS_BORDER : 0);
    case window::ControlKind::TextField:
        return WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
    case window::ControlKind::Button:
        return WS_TABSTOP | BS_PUSHBUTTON;
    }
    return 0;
}

const wchar_t *className(window::ControlKind kind)
{
    switch (kind) {
    case window::ControlKind::Label:
        return L"STATIC";
    case window::ControlKind::TextField:
        return L"EDIT";
    case window::ControlKind::Button:
        return L"BUTTON";
    }
    return L"STATIC";
}

// Present from Windows 10 1607 on; looked up so that the program still starts on Windows 7.
template<typename Function>
Function *user32Function(const char *name)
{
    // user32 is loaded already, so this takes no reference that would have to be freed. Callers
    // must test for null, which also stands for a function this system lacks.
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr) {
        return nullptr;
    }
    // Through void (*)(), the one function type GCC lets any other be cast from without a warning.
    return reinterpret_cast<Function *>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

} // namespace

int pixels(int twips, UINT dpi)
{
    // A twip is 1/1440 inch, so 15 twips make a pixel at 96 dpi. MulDiv rounds to the nearest
    // pixel and does not overflow in the product.
    return MulDiv(twips, static_cast<int>(dpi), window::kTwipsPerInch);
}

// At 96 dpi a control at 22 twips, 22 wide, runs from pixel 1 to 3, and its neighbour at 44 starts
// at 3. Rounding the width by itself would give 1 pixel and leave a gap.
RECT pixelRect(const window::TwipsRect &rect, UINT dpi)
{
    // Both edges from twips, so neighbours that touch in twips still touch in pixels.
    return {pixels(rect.left, dpi), pixels(rect.top, dpi), pixels(rect.left + rect.width, dpi),
        pixels(rect.top + rect.height, dpi)};
}

RECT placedRect(const window::TwipsRect &rect, const window::Placement &placement, UINT dpi)
{
    // The placement works in 96 dpi units; the edges are scaled to the monitor afterwards, again
    // as edges and not as sizes.
    const window::PixelRect placed = window::Place(rect, placement);
    const auto scaled = [dpi](int dips) { return MulDiv(dips, static_cast<int>(dpi), kBaseDpi); };
    return {scaled(placed.left), scaled(placed.top), scaled(placed.left + placed.width),
        scaled(placed.top + placed.height)};
}

// Negative, because Windows takes a negative height as that of the characters and a positive one
// as that of the whole cell. 12 points at 96 dpi give -16.
int fontHeight(double points, UINT dpi)
{
    return -static_cast<int>(std::lround(points * dpi / 72.0));
}

// pixelSize is positive and negated here, so a result of fontHeight(), negative already, does not
// fit as it is.
UniqueFont createFont(const window::FontSpec &font, int pixelSize)
{
    const std::wstring face = widen(font.face);
    return UniqueFont(CreateFontW(-pixelSize, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
        GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
        face.c_str()));
}

// The cache keeps ownership, so callers must not delete the font. A size not seen before gets an
// empty entry that is filled at once; if creation fails the entry stays empty and the next call
// tries again.
HFONT FontCache::font(const window::FontSpec &font, int pixelSize)
{
    UniqueFont &made = m_fonts[{font.face, font.bold, pixelSize}];
    if (!made) {
        made = createFont(font, pixelSize);
    }
    return made.get();
}

// kindStyle() uses this same test to choose SS_OWNERDRAW, so such a label shows no text unless its
// parent draws it.
bool isDrawnByWindow(const window::ControlSpec &spec)
{
    return spec.kind == window::ControlKind::Label && spec.fitFloorPoints > 0;
}

UINT captionFormat(const window::ControlSpec &spec)
{
    // A fitted caption is one line that fits the label, so nothing wraps.
    const UINT placement = isDrawLabel(spec) ? DT_CENTER | DT_VCENTER : DT_LEFT | DT_TOP;
    // DT_VCENTER works only together with DT_SINGLELINE.
    return placement | DT_SINGLELINE | DT_NOPREFIX;
}

// WS_CLIPSIBLINGS keeps overlapping controls from painting over one another, so their stacking
// order decides which one is seen.
ControlArgs controlArgs(const window::ControlSpec &entry, UINT dpi)
{
    return {
        .className = className(entry.kind),
        .text = widen(entry.text),
        .style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | kindStyle(entry),
        .exStyle = entry.kind == window::ControlKind::TextField ? DWORD {WS_EX_CLIENTEDGE} : DWORD {0},
        .rect = pixelRect(entry.rect, dpi),
        .id = entry.id,
    };
}

HWND createControl(HWND parent, const ControlArgs &args)
{
    // For a child window the menu parameter carries the control's ID.
    return CreateWindowExW(args.exStyle, args.className, args.text.c_str(), args.style, args.rect.left,
        args.rect.top, args.rect.right - args.rect.left, args.rect.bottom - args.rect.top, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.id)),
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
}

HWND createChild(
    HWND parent, const wchar_t *kind, const std::wstring &text, DWORD style, RECT at, int id, HFONT font)
{
    const HWND child = CreateWindowExW(0, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, at.left, at.top,
        at.right - at.left, at.bottom - at.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
    // The control uses the font without owning it, so the caller must keep it alive until the
    // control is gone or has been given another.
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

UniqueFont messageFont(UINT dpi, double factor)
{
    constexpr int kLeastMessagePixels = 15;
    NONCLIENTMETRICSW metrics {};
    metrics.cbSize = sizeof(metrics);
    LOGFONTW font {};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        font = metrics.lfMessageFont;
    } else {
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    }
    // The system gives it for the screen's DPI; the window may stand on a monitor of another.
    const int screenDpi = GetDeviceCaps(WindowDc(nullptr).get(), LOGPIXELSY);
    // The height may be negative or positive, so its size alone is scaled. With 12 pixels on a 96
    // dpi screen and a window at 192 dpi, this gives 24 and the minimum below 30, so the font is
    // made 30 high before the factor.
    const int height
        = MulDiv(std::abs(font.lfHeight), static_cast<int>(dpi), screenDpi > 0 ? screenDpi : kBaseDpi);
    // Chinese wants more than the 8 points some systems give: never under 15 pixels at 96 dpi.
    const int least = MulDiv(kLeastMessagePixels, static_cast<int>(dpi), kBaseDpi);
    font.lfHeight = -static_cast<LONG>(std::lround(std::max(height, least) * factor));
    return UniqueFont(CreateFontIndirectW(&font));
}

// Every control appears once. With a table of A, B, C, D and a focus order of C, A the result is
// C, A, D, B. The array has room for the table and no more, so the focus order must hold distinct
// names from it.
std::array<std::string_view, window::kControls.size()> stackingOrder()
{
    // The focus order on top; below it the rest, the table's later controls over its earlier ones.
    std::array<std::string_view, window::kControls.size()> order {};
    auto next = std::copy(window::kFocusOrder.begin(), window::kFocusOrder.end(), order.begin());
    for (auto entry = window::kControls.rbegin(); entry != window::kControls.rend(); ++entry) {
        if (std::find(window::kFocusOrder.begin(), window::kFocusOrder.end(), entry->name)
            == window::kFocusOrder.end()) {
            *next++ = entry->name;
        }
    }
    return order;
}

UINT windowDpi(HWND window)
{
    if (const auto getDpiForWindow = user32Function<UINT WINAPI(HWND)>("GetDpiForWindow")) {
        if (const UINT dpi = getDpiForWindow(window); dpi != 0) {
            return dpi;
        }
    }
    // Without the per-window function, or when it returns 0, the screen's DPI stands for the
    // window's.
    const int dpi = GetDeviceCaps(WindowDc(nullptr).get(), LOGPIXELSY);
    return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}

SIZE outerSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi)
{
    RECT rect {0, 0, clientWidth, clientHeight};
    using AdjustForDpi = BOOL WINAPI(RECT *, DWORD, BOOL, DWORD, UINT);
    if (const auto adjust = user32Function<AdjustForDpi>("AdjustWindowRectExForDpi")) {
        adjust(&rect, style, FALSE, exStyle, dpi);
    } else {
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    }
    // The frame pushes left and top below zero, so the size is a difference. Borders of 8 and a
    // top of 31 around 360 by 460 give -8, -31, 368, 468, which is 376 by 499.
    return {rect.right - rect.left, rect.bottom - rect.top};
}

WindowedFrame dropFrame(HWND window, LONG_PTR frame, LONG_PTR frameEx)
{
    // Restored first, so that the saved placement is not a minimised one and restoreFrame() brings
    // back a visible window.
    if (IsIconic(window)) {
        ShowWindow(window, SW_RESTORE);
    }
    WindowedFrame windowed {};
    windowed.placement.length = sizeof(windowed.placement);
    GetWindowPlacement(window, &windowed.placement);
    windowed.style = GetWindowLongPtrW(window, GWL_STYLE);
    windowed.exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    // The saved style keeps its frame bits; only the window loses them. The change shows once
    // SetWindowPos is called with SWP_FRAMECHANGED, as coverMonitorOf() does.
    SetWindowLongPtrW(window, GWL_STYLE, (windowed.style & ~frame) | WS_POPUP);
    SetWindowLongPtrW(window, GWL_EXSTYLE, windowed.exStyle & ~frameEx);
    return windowed;
}

RECT coverMonitorOf(HWND window)
{
    MONITORINFO monitor {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    // The whole monitor, with the part under the taskbar, where rcWork would leave that out.
    const RECT &screen = monitor.rcMonitor;
    SetWindowPos(window, HWND_TOP, screen.left, screen.top, screen.right - screen.left,
        screen.bottom - screen.top, SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    return screen;
}

// The styles go back before the placement, so the window regains its old rectangle with its old
// frame.
void restoreFrame(HWND window, const WindowedFrame &windowed)
{
    SetWindowLongPtrW(window, GWL_STYLE, windowed.style);
    SetWindowLongPtrW(window, GWL_EXSTYLE, windowed.exStyle);
    SetWindowPlacement(window, &windowed.placement);
    // Moves and resizes nothing, so the zeros are ignored; it makes Windows work out the frame
    // again from the restored styles.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
        SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
}

} // namespace win32
