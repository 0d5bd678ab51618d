#include "small_window.h"

#include "text.h"

#include <windowsx.h>

#include <stdexcept>

namespace win32 {

namespace {

constexpr wchar_t kClassName[] = L"OstrevaneSmallWindow";
constexpr DWORD kStyle = WS_POPUP | WS_BORDER | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW;

constexpr std::array kButtons {
    window::SmallButton::StartStop, window::SmallButton::Draw, window::SmallButton::Back};

COLORREF colour(const window::Rgb &rgb)
{
    return RGB(rgb.red, rgb.green, rgb.blue);
}

void registerClass(HINSTANCE instance, WNDPROC procedure)
{
    WNDCLASSEXW existing {};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(instance, kClassName, &existing)) {
        return;
    }
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    if (RegisterClassExW(&windowClass) == 0) {
        throw std::runtime_error("cannot register the small window class");
    }
}

} // namespace

SmallWindow::SmallWindow(HINSTANCE instance, UINT dpi, Events events)
    : m_dpi(dpi)
    , m_events(std::move(events))
{
    registerClass(instance, &SmallWindow::windowProc);
    const SIZE size = outerSize(pixels(window::kSmallClientWidth, dpi),
        pixels(window::kSmallClientHeight, dpi), kStyle, kExStyle, dpi);
    const std::wstring title = widen(window::kSmallWindowTitle);
    CreateWindowExW(kExStyle, kClassName, title.c_str(), kStyle, 0, 0, size.cx, size.cy, nullptr, nullptr,
        instance, this);
    if (!m_window) {
        throw std::runtime_error("cannot create the small window");
    }
    for (const window::SmallLabel id : {window::SmallLabel::Time, window::SmallLabel::Name}) {
        const window::ControlSpec &spec = window::smallControl(id);
        m_texts.at(static_cast<std::size_t>(id)) = widen(spec.text);
        m_sizes.at(static_cast<std::size_t>(id)) = -fontHeight(spec.font.points, dpi);
    }
}

void SmallWindow::show(window::ScreenPoint at)
{
    SetWindowPos(handle(), HWND_TOPMOST, at.left, at.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void SmallWindow::hide()
{
    ShowWindow(handle(), SW_HIDE);
}

void SmallWindow::setCaption(window::SmallLabel label, const window::Caption &caption)
{
    const auto i = static_cast<std::size_t>(label);
    m_texts.at(i) = widen(caption.text);
    m_sizes.at(i) = caption.pixelSize;
    const RECT rect = controlRect(window::smallControl(label));
    InvalidateRect(handle(), &rect, FALSE);
}

int SmallWindow::labelWidth(window::SmallLabel label) const
{
    const RECT rect = controlRect(window::smallControl(label));
    return rect.right - rect.left;
}

std::string SmallWindow::shownCaption(window::SmallLabel label) const
{
    return narrow(m_texts.at(static_cast<std::size_t>(label)));
}

RECT SmallWindow::controlRect(const window::ControlSpec &spec) const
{
    return pixelRect(spec.rect, m_dpi);
}

LRESULT CALLBACK SmallWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *self
            = static_cast<SmallWindow *>(reinterpret_cast<const CREATESTRUCTW *>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->m_window.reset(window);
    }
    auto *self = reinterpret_cast<SmallWindow *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        if (self->m_window.get() == window) {
            static_cast<void>(self->m_window.release());
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (const std::optional<LRESULT> result = self->handleMessage(message, wParam, lParam)) {
        return *result;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

std::optional<LRESULT> SmallWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEACTIVATE:
        // A click leaves the active window (the slide show) active.
        return MA_NOACTIVATE;
    case WM_NCHITTEST:
        return hitTest({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_LBUTTONDOWN:
        m_pressed = buttonAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        SetCapture(handle());
        InvalidateRect(handle(), nullptr, FALSE);
        return 0;
    case WM_LBUTTONUP:
        buttonUp({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_EXITSIZEMOVE:
        moveEnded();
        return 0;
    case WM_PAINT:
        paint();
        return 0;
    case WM_CLOSE:
        // Alt+F4 never reaches a window that is never active; nothing else closes it but the program.
        return 0;
    default:
        static_cast<void>(wParam);
        return std::nullopt;
    }
}

LRESULT SmallWindow::hitTest(POINT onScreen) const
{
    POINT at = onScreen;
    ScreenToClient(handle(), &at);
    // The background holds the window like a title bar: dragged from anywhere but a button.
    return buttonAt(at) ? HTCLIENT : HTCAPTION;
}

std::optional<window::SmallButton> SmallWindow::buttonAt(POINT inClient) const
{
    for (const window::SmallButton id : kButtons) {
        const RECT rect = controlRect(window::smallControl(id));
        if (PtInRect(&rect, inClient)) {
            return id;
        }
    }
    return std::nullopt;
}

void SmallWindow::buttonUp(POINT inClient)
{
    const std::optional<window::SmallButton> pressed = m_pressed;
    m_pressed.reset();
    if (GetCapture() == handle()) {
        ReleaseCapture();
    }
    InvalidateRect(handle(), nullptr, FALSE);
    // A button counts where it was pressed and let go, as a button control does.
    if (pressed && buttonAt(inClient) == pressed) {
        m_events.clicked(*pressed);
    }
}

void SmallWindow::moveEnded()
{
    RECT rect {};
    GetWindowRect(handle(), &rect);
    m_events.moved({rect.left, rect.top});
}

void SmallWindow::paint()
{
    PAINTSTRUCT ps {};
    const HDC dc = BeginPaint(handle(), &ps);
    RECT client {};
    GetClientRect(handle(), &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    // The time in the fields' colours, the name in the draw label's.
    const std::array<std::pair<COLORREF, COLORREF>, 2> colours {{
        {colour(window::kFieldText), colour(window::kFieldBackground)},
        {colour(window::kDrawText), GetSysColor(COLOR_MENUTEXT)},
    }};
    for (const window::SmallLabel id : {window::SmallLabel::Time, window::SmallLabel::Name}) {
        const auto i = static_cast<std::size_t>(id);
        const window::ControlSpec &spec = window::smallControl(id);
        RECT rect = controlRect(spec);
        const UniqueBrush background(CreateSolidBrush(colours[i].second));
        FillRect(dc, &rect, background.get());
        SetTextColor(dc, colours[i].first);
        const Selection font(dc, m_fonts.font(spec.font, m_sizes[i]));
        DrawTextW(dc, m_texts[i].c_str(), static_cast<int>(m_texts[i].size()), &rect,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (const window::SmallButton id : kButtons) {
        const window::ControlSpec &spec = window::smallControl(id);
        RECT rect = controlRect(spec);
        DrawFrameControl(dc, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (m_pressed == id ? DFCS_PUSHED : 0));
        const Selection font(dc, m_fonts.font(spec.font, -fontHeight(spec.font.points, m_dpi)));
        const std::wstring text = widen(spec.text);
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    EndPaint(handle(), &ps);
}

} // namespace win32
