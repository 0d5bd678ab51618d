/*
 * Builds the small window and ties it to its owner object. The constructor registers the class and
 * creates the window; windowProc takes the handle during that call, and the child controls follow
 * once the real DPI is known. The setters only store a text, size, stage or ring and invalidate a
 * label; the drawing happens later in drawItem, from what was stored. A press on a button runs
 * through pressWithoutFocus to WM_COMMAND and on to the clicked callback, and a finished drag ends
 * in the moved callback. Positions and sizes follow m_dpi, which layOut changes along with
 * everything that depends on it.
 */
#include "small_window.h"

#include "ring.h"
#include "text.h"
#include "window/ring_layout.h"

#include <commctrl.h>
#include <windowsx.h>

#include <stdexcept>

namespace win32 {

namespace {

constexpr wchar_t kClassName[] = L"OstrevaneSmallWindow";
// WS_CLIPCHILDREN keeps the erasing of the background off the controls, which would otherwise
// flicker.
constexpr DWORD kStyle = WS_POPUP | WS_BORDER | WS_CLIPCHILDREN;
// WS_EX_TOOLWINDOW also keeps the window out of the taskbar and the Alt+Tab list.
constexpr DWORD kExStyle = WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW;
constexpr UINT_PTR kPressSubclass = 1;

// The buttons whose clicks are passed on: commandReceived compares ids with these alone, so a
// button left out here would be drawn and pressed without effect.
constexpr std::array kButtons {
    window::SmallButton::StartStop, window::SmallButton::Draw, window::SmallButton::Back};

COLORREF colour(const window::Rgb &rgb)
{
    return RGB(rgb.red, rgb.green, rgb.blue);
}

// Looks the class up first, since registering the same name twice fails: a second window made in
// the same process finds the class and goes on.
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
    // A system colour stands in for a brush only with one added, so that the colour with index
    // zero is not taken for no brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    if (RegisterClassExW(&windowClass) == 0) {
        throw std::runtime_error("cannot register the small window class");
    }
}

// The buffer has one character more than the text for the terminator, which GetWindowTextW writes
// but does not count. A text of 4 gets 5 characters and is cut back to 4; an empty one gets 1 and
// is cut to none.
std::wstring windowText(HWND control)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A button control takes the focus when pressed, and with it would activate the window: here the press
// is followed by hand, and the click reaches the parent as the control's own would.
LRESULT CALLBACK pressWithoutFocus(
    HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR subclass, DWORD_PTR)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The pushed state is both the look of the button and the record that WM_LBUTTONUP reads.
        // A fast second press comes as a double click and has to take the same path, or the
        // control's own handling would take the focus.
        SendMessageW(button, BM_SETSTATE, TRUE, 0);
        // With the capture, moves and the release still arrive here when the mouse has left the
        // button.
        SetCapture(button);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == button) {
            RECT client {};
            GetClientRect(button, &client);
            // The coordinates are signed: left of or above the button they are negative while it
            // holds the capture.
            const POINT at {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            SendMessageW(button, BM_SETSTATE, PtInRect(&client, at) ? TRUE : FALSE, 0);
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (GetCapture() == button) {
            // Counted where it was pressed and let go, as a button control does.
            const bool pressed = (SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
            // Releasing the capture sends WM_CAPTURECHANGED at once, which clears the pushed
            // state, so that state has to be read before this call.
            ReleaseCapture();
            if (pressed) {
                SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                    reinterpret_cast<LPARAM>(button));
            }
        }
        return 0;
    // Comes after a release, and also when something else takes the capture in mid-press: the
    // button then springs back and no click is sent.
    case WM_CAPTURECHANGED:
        SendMessageW(button, BM_SETSTATE, FALSE, 0);
        return 0;
    case WM_NCDESTROY:
        // The subclass goes with its window; the message itself still travels on to the control's
        // own procedure below.
        RemoveWindowSubclass(button, &pressWithoutFocus, subclass);
        break;
    default:
        break;
    }
    return DefSubclassProc(button, message, wParam, lParam);
}

} // namespace

// Throws when the class, the window or a control cannot be made. The DPI passed in serves only for
// the first size; the window's own replaces it before fonts and controls are made.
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
    // The member is tested, not the call's result: windowProc fills it at WM_NCCREATE and empties
    // it again at WM_NCDESTROY if the creation fails later.
    if (!m_window) {
        throw std::runtime_error("cannot create the small window");
    }
    // Its own DPI, which may differ from the full window's once it stands on another monitor.
    m_dpi = windowDpi(handle());
    // Starting texts and sizes, in the same pixel unit setCaption stores. They must be there
    // before createControls, whose call of layOut scales them.
    for (const window::SmallLabel id : {window::SmallLabel::Time, window::SmallLabel::Name}) {
        const window::ControlSpec &spec = window::smallControl(id);
        m_texts.at(static_cast<std::size_t>(id)) = widen(spec.text);
        m_sizes.at(static_cast<std::size_t>(id)) = -fontHeight(spec.font.points, m_dpi);
    }
    createControls();
}

// Fills m_controls in the order of kSmallControls; control() relies on the two having the same
// indices.
void SmallWindow::createControls()
{
    for (std::size_t i = 0; i < window::kSmallControls.size(); ++i) {
        const window::ControlSpec &spec = window::kSmallControls[i];
        const bool button = spec.kind == window::ControlKind::Button;
        // Labels without SS_NOTIFY let the mouse through: the window is dragged by them.
        const ControlArgs args {
            .className = button ? L"BUTTON" : L"STATIC",
            .text = widen(spec.text),
            .style = WS_CHILD | WS_VISIBLE | (button ? DWORD {BS_PUSHBUTTON} : DWORD {SS_OWNERDRAW}),
            .exStyle = 0,
            .rect = controlRect(spec),
            .id = spec.id,
        };
        m_controls[i] = createControl(handle(), args);
        if (m_controls[i] == nullptr) {
            throw std::runtime_error("cannot create the control " + std::string(spec.name));
        }
        if (button) {
            SetWindowSubclass(m_controls[i], &pressWithoutFocus, kPressSubclass, 0);
        }
    }
    // The DPI is unchanged here, so the label sizes keep their values; the call is made for the
    // buttons' fonts.
    layOut(m_dpi);
}

// Needs the old DPI still in m_dpi to scale the label sizes, and the new one there before
// controlRect is asked. A size of 20 going from 96 to 144 DPI becomes 20 * 144 / 96 = 30.
void SmallWindow::layOut(UINT dpi)
{
    const UINT before = m_dpi;
    m_dpi = dpi;
    for (int &size : m_sizes) {
        // Sizes the logic fitted: the same share of the label at the new DPI.
        size = MulDiv(size, static_cast<int>(dpi), static_cast<int>(before));
    }
    FontCache fonts;
    for (std::size_t i = 0; i < window::kSmallControls.size(); ++i) {
        const window::ControlSpec &spec = window::kSmallControls[i];
        const RECT rect = controlRect(spec);
        SetWindowPos(m_controls[i], nullptr, rect.left, rect.top, rect.right - rect.left,
            rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
        // Labels get no font: drawItem picks theirs at each painting, by the size stored for them.
        if (spec.kind == window::ControlKind::Button) {
            SendMessageW(m_controls[i], WM_SETFONT,
                reinterpret_cast<WPARAM>(fonts.font(spec.font, -fontHeight(spec.font.points, dpi))), TRUE);
        }
    }
    // The old fonts go only now that no control draws with them.
    m_fonts = std::move(fonts);
    InvalidateRect(handle(), nullptr, TRUE);
}

// Shows the window without activating it and puts it on top of the topmost windows again each
// time. The zero width and height are ignored because of SWP_NOSIZE.
void SmallWindow::show(window::ScreenPoint at)
{
    SetWindowPos(handle(), HWND_TOPMOST, at.left, at.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void SmallWindow::hide()
{
    ShowWindow(handle(), SW_HIDE);
}

// Keeps two texts apart: the one drawn, which may be shortened, goes to m_texts, and the whole one
// becomes the window text.
void SmallWindow::setCaption(window::SmallLabel label, const window::Caption &caption)
{
    const auto i = static_cast<std::size_t>(label);
    m_texts.at(i) = widen(caption.text);
    m_sizes.at(i) = caption.pixelSize;
    const HWND target = control(window::smallControl(label));
    // The window text is what screen readers read: the whole text where the shown one lost its middle.
    const std::wstring whole = widen(caption.whole);
    // Setting a window text tells screen readers of a new name, so an unchanged one is not set
    // again.
    if (windowText(target) != whole) {
        SetWindowTextW(target, whole.c_str());
    }
    // Needed even when the window text stayed, as the drawn text or its size may differ. No
    // erasing: drawItem fills the whole label.
    InvalidateRect(target, nullptr, FALSE);
}

void SmallWindow::setRing(const window::RingView &ring)
{
    m_ring = ring;
    InvalidateRect(control(window::smallControl(window::SmallLabel::Time)), nullptr, FALSE);
}

void SmallWindow::setTimeStage(window::FieldStage stage)
{
    m_stage = stage;
    InvalidateRect(control(window::smallControl(window::SmallLabel::Time)), nullptr, FALSE);
}

// In pixels at the current DPI, so a width asked for before a DPI change no longer holds after it.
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

// The index is the spec's distance from the start of kSmallControls, so the argument must be a
// reference into that table; a copy of an entry will not do.
HWND SmallWindow::control(const window::ControlSpec &spec) const
{
    return m_controls.at(static_cast<std::size_t>(&spec - window::kSmallControls.data()));
}

LRESULT CALLBACK SmallWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto *self = windowOwner<SmallWindow>(window, message, lParam);
    if (self == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCCREATE) {
        // Taken this early so that handle() already works for the messages sent while
        // CreateWindowExW is still running.
        self->m_window.reset(window);
    }
    if (message == WM_NCDESTROY) {
        // From here on the object is detached. The handle is released rather than reset, because
        // the window is already being destroyed and must not be destroyed a second time.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        if (self->m_window.get() == window) {
            static_cast<void>(self->m_window.release());
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // Zero is a valid answer to a message, so an empty optional, not zero, means that the default
    // procedure should take it.
    if (const std::optional<LRESULT> result = self->handleMessage(message, wParam, lParam)) {
        return *result;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

std::optional<LRESULT> SmallWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEACTIVATE:
        // A click leaves the active window (the slide show) active; the buttons ask here too.
        return MA_NOACTIVATE;
    case WM_NCHITTEST:
        // The background and the labels hold the window like a title bar; the buttons are their own.
        return HTCAPTION;
    case WM_COMMAND:
        commandReceived(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_DRAWITEM:
        drawItem(*reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_DPICHANGED:
        dpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
        return 0;
    // Sent once when a drag ends, so the new place is reported once and not for every step on the
    // way.
    case WM_EXITSIZEMOVE:
        moveEnded();
        return 0;
    case WM_CLOSE:
        // Alt+F4 never reaches a window that is never active; nothing else closes it but the program.
        return 0;
    default:
        return std::nullopt;
    }
}

// Takes the rectangle Windows proposes, then lays out the controls in it. m_dpi must not be set
// here: layOut would then find old and new DPI equal and leave the label sizes unscaled.
void SmallWindow::dpiChanged(UINT dpi, const RECT &suggested)
{
    SetWindowPos(handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
        suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    layOut(dpi);
}

void SmallWindow::commandReceived(int id, int code)
{
    if (code != BN_CLICKED) {
        return;
    }
    for (const window::SmallButton button : kButtons) {
        if (window::smallControl(button).id == id) {
            m_events.clicked(button);
        }
    }
}

// Paints one label, found by its window handle; an item that matches neither label is left
// undrawn.
void SmallWindow::drawItem(const DRAWITEMSTRUCT &item)
{
    for (const window::SmallLabel id : {window::SmallLabel::Time, window::SmallLabel::Name}) {
        const window::ControlSpec &spec = window::smallControl(id);
        if (item.hwndItem != control(spec)) {
            continue;
        }
        const auto i = static_cast<std::size_t>(id);
        // The time in the fields' colours, the name in the draw label's.
        const bool time = id == window::SmallLabel::Time;
        const UniqueBrush background(
            CreateSolidBrush(time ? colour(window::kFieldBackground) : GetSysColor(COLOR_MENUTEXT)));
        RECT room = item.rcItem;
        FillRect(item.hDC, &room, background.get());
        SetBkMode(item.hDC, TRANSPARENT);
        SetTextColor(item.hDC, colour(time ? window::fieldTextColour(m_stage) : window::kDrawText));
        const Selection font(item.hDC, m_fonts.font(spec.font, m_sizes[i]));
        // DT_NOPREFIX shows an ampersand in a name as it is instead of underlining the next
        // letter. DT_VCENTER works only together with DT_SINGLELINE.
        DrawTextW(item.hDC, m_texts[i].c_str(), static_cast<int>(m_texts[i].size()), &room,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (time && m_ring.shown) {
            // The ring lies over the time's label, whose own drawing would hide a control of its own.
            const RECT label = controlRect(spec);
            RECT ring = pixelRect(window::kSmallRingRect, m_dpi);
            // Moves the ring from the window's coordinates to the label's. With the label at 10,
            // the ring at 14 and the item starting at 0, the ring shifts by -10 and is painted at
            // 4.
            OffsetRect(&ring, item.rcItem.left - label.left, item.rcItem.top - label.top);
            paintRing(item.hDC, ring, m_ring);
        }
    }
}

// Reports the outer top left corner in screen coordinates, the same point that show takes.
void SmallWindow::moveEnded()
{
    RECT rect {};
    GetWindowRect(handle(), &rect);
    m_events.moved({rect.left, rect.top});
}

} // namespace win32
