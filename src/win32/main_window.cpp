#include "main_window.h"

#include "clock_text.h"
#include "message_loop.h"
#include "text.h"

#include <windowsx.h>

#include <stdexcept>

namespace win32 {

namespace {

constexpr wchar_t kClassName[] = L"OstrevaneWindow";
constexpr wchar_t kIconName[] = L"IDI_ICON1";
// Carries a window::Message in wParam; its text waits in m_pendingMessages.
constexpr UINT kShowMessage = WM_APP + 1;
constexpr UINT_PTR kWakeTimerId = 1;
// Sizable, but a maximized window would only show the same controls in a corner.
constexpr DWORD kStyle
    = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;
// The edit control's own margins for a Chinese font are a fraction of its size: at 72 pt they would push
// the second digit out of sight.
constexpr int kFieldMarginAt96Dpi = 2;

constexpr std::array kFields {window::Field::H, window::Field::M, window::Field::S};
constexpr std::array kButtons {window::Button::Command1, window::Button::Command2, window::Button::Command4};

COLORREF colour(const window::Rgb &rgb)
{
    return RGB(rgb.red, rgb.green, rgb.blue);
}

template<typename Control>
int controlId(Control id)
{
    return window::control(window::controlName(id)).id;
}

std::size_t indexOf(std::string_view name)
{
    for (std::size_t i = 0; i < window::kControls.size(); ++i) {
        if (window::kControls[i].name == name) {
            return i;
        }
    }
    throw std::invalid_argument("no control named " + std::string(name));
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
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    // Shared icons belong to the system: nothing to free.
    windowClass.hIcon = LoadIconW(instance, kIconName);
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, kIconName, IMAGE_ICON,
        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    if (RegisterClassExW(&windowClass) == 0) {
        throw std::runtime_error("cannot register the window class");
    }
}

} // namespace

MainWindow::MainWindow(HINSTANCE instance, runtime::Clock &clock, std::wstring classListPath)
    : m_clock(clock)
    , m_classList(std::move(classListPath))
    , m_fieldBackground(CreateSolidBrush(colour(window::kFieldBackground)))
    , m_logic(*this, clock)
{
    createWindow(instance);
    try {
        m_wake.emplace(handle(), kWakeTimerId, clock);
        createControls();
    } catch (...) {
        // While every member still stands for the messages that destroying the window sends.
        m_window.reset();
        throw;
    }
}

MainWindow::~MainWindow()
{
    m_window.reset();
}

void MainWindow::createWindow(HINSTANCE instance)
{
    registerClass(instance, &MainWindow::windowProc);
    const std::wstring caption = widen(window::kCaption);
    // Sized once its DPI is known; shown only after the class list has been read.
    CreateWindowExW(kExStyle, kClassName, caption.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
    if (!m_window) {
        throw std::runtime_error("cannot create the window");
    }
    const UINT dpi = windowDpi(handle());
    const SIZE size = outerSize(
        pixels(window::kClientWidth, dpi), pixels(window::kClientHeight, dpi), kStyle, kExStyle, dpi);
    SetWindowPos(handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::createControls()
{
    const UINT dpi = windowDpi(handle());
    for (std::size_t i = 0; i < window::kControls.size(); ++i) {
        m_controls[i] = createControl(handle(), controlArgs(window::kControls[i], dpi));
        if (m_controls[i] == nullptr) {
            throw std::runtime_error("cannot create the control " + std::string(window::kControls[i].name));
        }
    }
    for (const window::Field id : kFields) {
        // 0: as much text as the system allows.
        SendMessageW(field(id), EM_SETLIMITTEXT, 0, 0);
    }
    HWND above = HWND_TOP;
    for (const std::string_view name : stackingOrder()) {
        SetWindowPos(control(name), above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        above = control(name);
    }
    layOut(dpi);
    m_lastFocus = control(window::kFocusOrder.front());
}

void MainWindow::layOut(UINT dpi)
{
    m_dpi = dpi;
    const int margin = MulDiv(kFieldMarginAt96Dpi, static_cast<int>(dpi), kBaseDpi);
    for (std::size_t i = 0; i < window::kControls.size(); ++i) {
        const window::ControlSpec &entry = window::kControls[i];
        const RECT rect = pixelRect(entry.rect, dpi);
        SetWindowPos(m_controls[i], nullptr, rect.left, rect.top, rect.right - rect.left,
            rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
        UniqueFont font = createFont(entry.font, dpi);
        SendMessageW(m_controls[i], WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
        if (entry.kind == window::ControlKind::TextField) {
            // After WM_SETFONT, which resets the margins to the font's.
            SendMessageW(
                m_controls[i], EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, margin));
        }
        // The old font goes only now that the control no longer draws with it.
        m_fonts[i] = std::move(font);
        m_fontSizes[i] = -fontHeight(entry.font.points, dpi);
    }
}

void MainWindow::showFitted(window::Label id, std::string_view text)
{
    const std::size_t i = indexOf(window::controlName(id));
    const window::FontSpec &font = window::kControls[i].font;
    const double floorPoints
        = id == window::Label::Label2 ? window::kNameFloorPoints : window::kPromptFloorPoints;
    const window::FittedText fitted
        = fitCaption(label(id), font, floorPoints, m_dpi, text, m_fittedCaptions[i]);
    if (fitted.pixelSize != m_fontSizes[i]) {
        UniqueFont sized = createFontOfSize(font, fitted.pixelSize);
        SendMessageW(label(id), WM_SETFONT, reinterpret_cast<WPARAM>(sized.get()), FALSE);
        m_fonts[i] = std::move(sized);
        m_fontSizes[i] = fitted.pixelSize;
    }
    SetWindowTextW(label(id), widen(fitted.text).c_str());
}

void MainWindow::show(int showCommand)
{
    ShowWindow(handle(), showCommand);
    UpdateWindow(handle());
}

int MainWindow::run()
{
    return runMessageLoop(handle(), m_wake->handle(), [this] { wakeTimerFired(); });
}

HWND MainWindow::control(std::string_view name) const
{
    return m_controls[indexOf(name)];
}

HWND MainWindow::field(window::Field id) const
{
    return control(window::controlName(id));
}

HWND MainWindow::label(window::Label id) const
{
    return control(window::controlName(id));
}

LRESULT CALLBACK MainWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *self
            = static_cast<MainWindow *>(reinterpret_cast<const CREATESTRUCTW *>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->m_window.reset(window);
    }
    auto *self = reinterpret_cast<MainWindow *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        // Gone already: the owner must not destroy it again.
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

std::optional<LRESULT> MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        commandReceived(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        return controlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_LBUTTONDBLCLK:
        doubleClicked({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_DPICHANGED:
        dpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_ACTIVATE:
        activated(LOWORD(wParam) != WA_INACTIVE);
        return std::nullopt;
    case WM_SETFOCUS:
        focusReceived();
        return 0;
    case WM_TIMER:
        if (wParam == kWakeTimerId) {
            wakeTimerFired();
        }
        return 0;
    case kShowMessage:
        showNextMessage(static_cast<window::Message>(wParam));
        return 0;
    case WM_DESTROY:
        m_destroying = true;
        PostQuitMessage(0);
        return 0;
    default:
        return std::nullopt;
    }
}

void MainWindow::commandReceived(int id, int code)
{
    // Closing takes the focus from a field: nothing is left to normalize it for.
    if (m_destroying) {
        return;
    }
    if (code == BN_CLICKED) {
        for (const window::Button button : kButtons) {
            if (id == controlId(button)) {
                m_logic.clicked(button);
            }
        }
    } else if (code == EN_KILLFOCUS) {
        for (const window::Field left : kFields) {
            if (id == controlId(left)) {
                m_logic.fieldLeft(left);
            }
        }
    }
}

std::optional<LRESULT> MainWindow::controlColour(HDC dc, HWND control)
{
    for (const window::Field id : kFields) {
        // A read-only edit asks with WM_CTLCOLORSTATIC, and must stay green on black.
        if (control == field(id)) {
            SetTextColor(dc, colour(window::kFieldText));
            SetBkColor(dc, colour(window::kFieldBackground));
            return reinterpret_cast<LRESULT>(m_fieldBackground.get());
        }
    }
    if (control == label(window::Label::Label2)) {
        SetTextColor(dc, colour(window::kDrawText));
        SetBkColor(dc, GetSysColor(COLOR_MENUTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_MENUTEXT));
    }
    return std::nullopt;
}

void MainWindow::doubleClicked(POINT at)
{
    // Labels let the mouse through to the window: only where no control lies is the background.
    if (ChildWindowFromPointEx(handle(), at, CWP_SKIPINVISIBLE) == handle()) {
        m_logic.backgroundDoubleClicked();
    }
}

void MainWindow::dpiChanged(UINT dpi, const RECT &suggested)
{
    SetWindowPos(handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
        suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    layOut(dpi);
    for (const window::Label id : {window::Label::Label2, window::Label::Label3}) {
        showFitted(id, m_logic.caption(id));
    }
}

void MainWindow::activated(bool active)
{
    // Remembered here and given back on return, as a dialog does.
    const HWND focus = GetFocus();
    if (!active && focus != nullptr && IsChild(handle(), focus)) {
        m_lastFocus = focus;
    }
}

void MainWindow::focusReceived()
{
    if (m_lastFocus != nullptr) {
        SetFocus(m_lastFocus);
    }
}

void MainWindow::wakeTimerFired()
{
    if (!m_destroying && m_wake->takeDue()) {
        m_logic.wake();
    }
}

void MainWindow::showNextMessage(window::Message message)
{
    if (m_pendingMessages.empty()) {
        return;
    }
    const std::string text = std::move(m_pendingMessages.front());
    m_pendingMessages.pop_front();
    if (message == window::Message::LoadError) {
        // The window is never shown when the class list fails: the box and the dialog stand alone.
        if (m_dialogs.offerChoice(text)) {
            classListChosen(m_dialogs.chooseFile(m_classList.path()));
        } else {
            classListChosen(std::nullopt);
        }
        return;
    }
    MessageBoxW(handle(), widen(text).c_str(), widen(window::kApplicationTitle).c_str(), MB_OK);
    m_logic.messageClosed(message);
}

void MainWindow::classListChosen(std::optional<std::wstring> path)
{
    if (!path) {
        m_logic.messageClosed(window::Message::LoadError);
        return;
    }
    // The chosen list goes through every check of a list given at start; a bad one opens the box again.
    m_classList.setPath(std::move(*path));
    if (m_logic.load()) {
        // As the program was asked to show its window when it started.
        show(SW_SHOWDEFAULT);
    }
}

std::string MainWindow::fieldText(window::Field id) const
{
    const HWND edit = field(id);
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    return narrow(text);
}

void MainWindow::setFieldText(window::Field id, std::string_view text)
{
    SetWindowTextW(field(id), widen(text).c_str());
}

void MainWindow::setFieldLocked(window::Field id, bool locked)
{
    SendMessageW(field(id), EM_SETREADONLY, locked ? TRUE : FALSE, 0);
}

void MainWindow::setCaption(window::Label id, std::string_view text)
{
    // A long name shrinks to fit the label, then loses its middle, so it is never shown cut.
    if (id == window::Label::Label2 || id == window::Label::Label3) {
        showFitted(id, text);
    } else {
        SetWindowTextW(label(id), widen(text).c_str());
    }
}

void MainWindow::beep()
{
    MessageBeep(MB_OK);
}

void MainWindow::showMessage(window::Message message, std::string_view text)
{
    if (message == window::Message::LoadError) {
        writeError(std::string(window::kApplicationTitle) + ": " + std::string(text));
    }
    // The box opens from the message loop, once the logic's call has returned.
    m_pendingMessages.emplace_back(text);
    PostMessageW(handle(), kShowMessage, static_cast<WPARAM>(message), 0);
}

void MainWindow::quit(int status)
{
    PostQuitMessage(status);
}

void MainWindow::scheduleWake(std::optional<runtime::SteadyTime> when)
{
    m_wake->schedule(when);
}

window::ClassListFile MainWindow::readClassList()
{
    return m_classList.read();
}

std::string MainWindow::decodeLegacy(std::string_view bytes)
{
    return decodeChineseCodePage(bytes);
}

window::ClockReading MainWindow::readClock()
{
    return readLocalClock();
}

} // namespace win32
