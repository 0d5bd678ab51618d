#include "main_window.h"

#include "clock_text.h"
#include "message_loop.h"
#include "ring.h"
#include "system_library.h"
#include "text.h"
#include "window/front_end.h"
#include "window/ring_layout.h"

#include <windowsx.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace win32 {

namespace {

constexpr wchar_t kClassName[] = L"OstrevaneWindow";
constexpr wchar_t kIconName[] = L"IDI_ICON1";
// A box or an Open dialog the logic asked for, waiting in m_pendingMessages or m_pendingChoosers.
constexpr UINT kOpenMessage = WM_APP + 1;
constexpr UINT kOpenChooser = WM_APP + 2;
constexpr UINT kOpenExportChooser = WM_APP + 3;
// The global keys the system refused, as bits of their indexes: reported after the call that took them.
constexpr UINT kGlobalKeysTaken = WM_APP + 4;
// The hot key ids of the global keys, in kGlobalKeys' order.
constexpr int kFirstHotKey = 0x5100;
constexpr UINT_PTR kWakeTimerId = 1;
// A clipboard another program holds (a clipboard manager, a remote desktop) is free again within moments:
// the copy is tried again every 50 ms for two seconds before the teacher is told.
constexpr UINT_PTR kCopyTimerId = 2;
constexpr UINT kCopyRetryMs = 50;
constexpr int kCopyTries = 40;
// Sizable, but a maximized window would only show the same controls in a corner.
constexpr DWORD kStyle
    = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME | WS_CLIPCHILDREN;
// A class list dropped on the window replaces the one in use.
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES;
// What full screen takes off the window, and gives back after.
constexpr LONG_PTR kFrameStyle = WS_CAPTION | WS_THICKFRAME;
constexpr LONG_PTR kFrameExStyle
    = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME | WS_EX_STATICEDGE;
// The window's menu items are numbered in steps of this from it: below 0xF000, the low four bits left to
// the system, as the system menu needs.
constexpr UINT kFirstMenuCommand = 0x0010;
constexpr UINT kMenuCommandStep = 0x0010;
constexpr UINT kLastMenuCommand = 0xEFF0;
// How a drop's file names reach a window across privilege levels; the SDK does not name it.
constexpr UINT kCopyGlobalData = 0x0049;
// The edit control's own margins for a Chinese font are a fraction of its size: at 72 pt they would push
// the second digit out of sight.
constexpr int kFieldMarginAt96Dpi = 2;

constexpr std::array kFields {window::Field::H, window::Field::M, window::Field::S};
constexpr std::array kButtons {window::Button::Command1, window::Button::Command2, window::Button::Command4};

enum class ClipboardWrite {
    Done,
    // Another program has the clipboard open.
    Busy,
    // Opened but not taken (memory short): trying again would not help.
    Failed,
};

ClipboardWrite putOnClipboard(HWND owner, const std::wstring &text)
{
    if (!OpenClipboard(owner)) {
        return ClipboardWrite::Busy;
    }
    EmptyClipboard();
    bool taken = false;
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void *at = GlobalLock(memory)) {
            std::memcpy(at, text.c_str(), bytes);
            GlobalUnlock(memory);
            // The clipboard owns the memory once it has taken it.
            taken = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        }
        if (!taken) {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
    return taken ? ClipboardWrite::Done : ClipboardWrite::Failed;
}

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

MainWindow::MainWindow(HINSTANCE instance, runtime::Clock &clock, int showCommand)
    : m_showCommand(showCommand)
    , m_store(storeFolder())
    , m_measuring(CreateCompatibleDC(nullptr))
    , m_fieldBackground(CreateSolidBrush(colour(window::kFieldBackground)))
    , m_history({[this] {
                     m_exportAsker = m_history.handle();
                     m_logic.historyExportAsked();
                 },
          [this] { m_logic.historyClearAsked(); }, [this] { m_logic.historyClosed(); }})
    , m_away({[this](std::size_t row, bool away) { m_logic.awayChanged(row, away); },
          [this] { m_logic.awayClosed(); }})
    , m_results(namesActions(window::NamesWindow::Results))
    , m_groups(namesActions(window::NamesWindow::Groups))
    , m_logic(*this, clock)
{
    createWindow(instance);
    try {
        m_wake.emplace(handle(), kWakeTimerId, clock);
        createControls();
        m_small.emplace(instance, windowDpi(handle()),
            SmallWindow::Events {
                [this](window::SmallButton button) { m_logic.smallButtonClicked(button); },
                [this](window::ScreenPoint at) { m_logic.smallWindowMoved(at); },
            });
    } catch (...) {
        // While every member still stands for the messages that destroying the window sends.
        m_window.reset();
        throw;
    }
}

MainWindow::~MainWindow()
{
    m_small.reset();
    m_window.reset();
    // A sound still playing reads from m_sounds; none was where none was made.
    const bool played = std::any_of(
        m_sounds.begin(), m_sounds.end(), [](const std::string &image) { return !image.empty(); });
    if (played && multimedia().playSound != nullptr) {
        multimedia().playSound(nullptr, nullptr, 0);
    }
}

NamesWindow::Actions MainWindow::namesActions(window::NamesWindow which)
{
    return {
        [this, which](window::NamesAction action) {
            m_exportAsker = namesWindow(which).handle();
            m_logic.namesAsked(which, action);
        },
        [this](window::GroupChoice choice) { m_logic.groupChoiceChanged(choice); },
        [this, which] { m_logic.namesClosed(which); },
    };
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
    m_systemMenuItems = GetMenuItemCount(GetSystemMenu(handle(), FALSE));
    refreshSystemMenu();
    // Started from an elevated installer, the program would otherwise refuse drops from Explorer.
    for (const UINT message : {UINT {WM_DROPFILES}, UINT {WM_COPYDATA}, kCopyGlobalData}) {
        ChangeWindowMessageFilterEx(handle(), message, MSGFLT_ALLOW, nullptr);
    }
}

void MainWindow::createControls()
{
    const UINT dpi = windowDpi(handle());
    for (std::size_t i = 0; i < window::kControls.size(); ++i) {
        m_controls[i] = createControl(handle(), controlArgs(window::kControls[i], dpi));
        if (m_controls[i] == nullptr) {
            throw std::runtime_error("cannot create the control " + std::string(window::kControls[i].name));
        }
        m_shown[i] = widen(window::kControls[i].text);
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
    // Drawn by the window as the labels are; the mouse goes through it to the window.
    m_ring = CreateWindowExW(
        0, L"STATIC", nullptr, WS_CHILD | SS_OWNERDRAW, 0, 0, 0, 0, handle(), nullptr, nullptr, nullptr);
    layOut(dpi);
    m_lastFocus = control(window::kFocusOrder.front());
}

void MainWindow::layOut(UINT dpi)
{
    m_dpi = dpi;
    const int margin = MulDiv(kFieldMarginAt96Dpi, static_cast<int>(dpi), kBaseDpi);
    FontCache fonts;
    for (std::size_t i = 0; i < window::kControls.size(); ++i) {
        const window::ControlSpec &entry = window::kControls[i];
        const RECT rect = controlRect(entry);
        SetWindowPos(m_controls[i], nullptr, rect.left, rect.top, rect.right - rect.left,
            rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
        m_fontSizes[i] = pixelSize(entry.font.points);
        SendMessageW(m_controls[i], WM_SETFONT,
            reinterpret_cast<WPARAM>(fonts.font(entry.font, m_fontSizes[i])), TRUE);
        if (entry.kind == window::ControlKind::TextField) {
            // After WM_SETFONT, which resets the margins to the font's.
            SendMessageW(
                m_controls[i], EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, margin));
        }
    }
    // The old fonts go only now that no control draws with them.
    m_fonts = std::move(fonts);
    const RECT ring = m_windowed ? placedRect(window::kRingRect, m_placement, m_dpi)
                                 : pixelRect(window::kRingRect, m_dpi);
    SetWindowPos(m_ring, nullptr, ring.left, ring.top, ring.right - ring.left, ring.bottom - ring.top,
        SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT MainWindow::controlRect(const window::ControlSpec &entry) const
{
    return m_windowed ? placedRect(entry.rect, m_placement, m_dpi) : pixelRect(entry.rect, m_dpi);
}

void MainWindow::coverMonitor()
{
    const RECT screen = coverMonitorOf(handle());
    const int width = screen.right - screen.left;
    const int height = screen.bottom - screen.top;
    const UINT dpi = windowDpi(handle());
    const auto dips = [dpi](int pixels) { return MulDiv(pixels, kBaseDpi, static_cast<int>(dpi)); };
    const window::Placement placement = window::PlacementFor(true, dips(width), dips(height));
    // A new display setting of the same size and DPI (its colours, say) moves nothing.
    if (!window::PlacementChanged(m_placement, placement) && dpi == m_dpi && m_laidOutFullScreen) {
        return;
    }
    m_placement = placement;
    m_laidOutFullScreen = true;
    layOut(dpi);
    m_logic.layoutChanged();
}

void MainWindow::setFont(std::size_t i, int pixelSize)
{
    if (pixelSize != m_fontSizes[i]) {
        const HFONT font = m_fonts.font(window::kControls[i].font, pixelSize);
        SendMessageW(m_controls[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        m_fontSizes[i] = pixelSize;
    }
}

int MainWindow::run()
{
    // Destroying the window ends the loop it runs in, and no other: a window that never ran leaves the
    // queue as it was, so that a box about a failure still waits for the teacher.
    struct Running
    {
        bool &running;
        explicit Running(bool &flag)
            : running(flag)
        {
            running = true;
        }
        ~Running() { running = false; }
        Running(const Running &) = delete;
        Running &operator=(const Running &) = delete;
    };
    const Running running(m_running);
    return runMessageLoop(
        handle(), m_wake->handle(), [this] { wakeTimerFired(); },
        [this](const MSG &message) { return previewMessage(message); });
}

HWND MainWindow::control(std::string_view name) const
{
    return m_controls[indexOf(name)];
}

std::string MainWindow::shownCaption(window::Label id) const
{
    const std::size_t i = indexOf(window::controlName(id));
    if (isDrawnByWindow(window::kControls[i])) {
        return narrow(m_shown[i]);
    }
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(m_controls[i])) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(m_controls[i], text.data(), static_cast<int>(text.size()))));
    return narrow(text);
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
    auto *self = windowOwner<MainWindow>(window, message, lParam);
    if (self == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCCREATE) {
        self->m_window.reset(window);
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
    case WM_SYSCOMMAND:
        return systemCommand(wParam);
    case WM_INITMENUPOPUP:
        if (HIWORD(lParam) != 0) {
            refreshSystemMenu();
        }
        return std::nullopt;
    case WM_CONTEXTMENU:
        return contextMenu(reinterpret_cast<HWND>(wParam), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_DROPFILES:
        filesDropped(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_DISPLAYCHANGE:
        displayChanged();
        return std::nullopt;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        return controlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DRAWITEM:
        drawItem(*reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
        return TRUE;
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
        } else if (wParam == kCopyTimerId) {
            tryCopying();
        }
        return 0;
    case kOpenMessage:
        openNextMessage();
        return 0;
    case WM_HOTKEY:
        if (const WPARAM i = wParam - kFirstHotKey;
            wParam >= kFirstHotKey && i < window::kGlobalKeys.size()) {
            m_logic.globalKeyPressed(window::kGlobalKeys[i].key);
        }
        return 0;
    case kGlobalKeysTaken: {
        std::vector<window::GlobalKey> refused;
        for (std::size_t i = 0; i < window::kGlobalKeys.size(); ++i) {
            if ((wParam & (WPARAM {1} << i)) != 0) {
                refused.push_back(window::kGlobalKeys[i].key);
            }
        }
        m_logic.globalKeysTaken(refused);
        return 0;
    }
    case kOpenChooser:
        openChooser();
        return 0;
    case kOpenExportChooser:
        openExportChooser();
        return 0;
    case WM_CLOSE:
        closing();
        return std::nullopt;
    case WM_DESTROY:
        destroyed();
        return 0;
    default:
        return std::nullopt;
    }
}

bool MainWindow::previewMessage(const MSG &message)
{
    if (m_away.preview(message) || m_results.preview(message) || m_groups.preview(message)) {
        return true;
    }
    if (m_destroying || (message.hwnd != handle() && !IsChild(handle(), message.hwnd))) {
        return false;
    }
    switch (message.message) {
    case WM_KEYDOWN:
        return keyDown(message.hwnd, message.wParam);
    case WM_CHAR:
        return characterTyped(message.wParam);
    case WM_SYSKEYDOWN:
        // F10 alone is the system's key for a menu bar, which this window has not.
        return message.wParam == VK_F10 && keyDown(message.hwnd, message.wParam);
    case WM_MOUSEWHEEL:
        return wheelTurned({GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)},
            GET_WHEEL_DELTA_WPARAM(message.wParam));
    default:
        return false;
    }
}

bool MainWindow::keyDown(HWND target, WPARAM key)
{
    const auto held = [](int virtualKey) { return GetKeyState(virtualKey) < 0; };
    if (window::MakesAnotherShortcut({.shift = held(VK_SHIFT),
            .control = held(VK_CONTROL),
            .alt = held(VK_MENU),
            .meta = held(VK_LWIN) || held(VK_RWIN)})) {
        return false;
    }
    switch (key) {
    case VK_F11:
        return m_logic.keyPressed(window::Key::FullScreen);
    case VK_ESCAPE:
        return m_logic.keyPressed(window::Key::Escape);
    case VK_F10:
        return m_logic.keyPressed(window::Key::SmallWindow);
    default:
        break;
    }
    constexpr std::array<std::pair<WPARAM, window::Key>, 4> keys {{
        {VK_UP, window::Key::Up},
        {VK_DOWN, window::Key::Down},
        {VK_PRIOR, window::Key::PageUp},
        {VK_NEXT, window::Key::PageDown},
    }};
    const std::optional<window::Field> focus = fieldOf(target);
    for (const auto &[virtualKey, used] : keys) {
        if (key == virtualKey && focus) {
            return m_logic.keyPressed(used, focus);
        }
    }
    return false;
}

bool MainWindow::characterTyped(WPARAM character)
{
    const auto held = [](int virtualKey) { return GetKeyState(virtualKey) < 0; };
    if (character != L'+'
        || window::MakesAnotherCharacterShortcut(
            {.control = held(VK_CONTROL), .alt = held(VK_MENU), .meta = held(VK_LWIN) || held(VK_RWIN)})) {
        return false;
    }
    return m_logic.keyPressed(window::Key::AddMinute);
}

bool MainWindow::wheelTurned(POINT onScreen, int delta)
{
    // Windows sends the wheel to the focus; the teacher means the field under the mouse.
    POINT at = onScreen;
    ScreenToClient(handle(), &at);
    const std::optional<window::Field> over
        = fieldOf(ChildWindowFromPointEx(handle(), at, CWP_SKIPINVISIBLE));
    if (!over) {
        return false;
    }
    static_assert(WHEEL_DELTA == window::kWheelPerNotch);
    m_logic.wheelTurned(*over, delta);
    return true;
}

std::optional<window::Field> MainWindow::fieldOf(HWND control) const
{
    for (const window::Field id : kFields) {
        if (control != nullptr && control == field(id)) {
            return id;
        }
    }
    return std::nullopt;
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

std::optional<LRESULT> MainWindow::systemCommand(WPARAM command)
{
    if (!menuCommand(static_cast<UINT>(command & 0xFFF0))) {
        return std::nullopt;
    }
    return 0;
}

bool MainWindow::menuCommand(UINT command)
{
    if (command < kFirstMenuCommand || command > kLastMenuCommand) {
        return false;
    }
    const std::size_t index = (command - kFirstMenuCommand) / kMenuCommandStep;
    if (index >= m_menuChoices.size()) {
        return false;
    }
    m_logic.menuChosen(m_menuChoices[index]);
    return true;
}

void MainWindow::appendMenu(HMENU menu, const std::vector<window::MenuItem> &items)
{
    for (const window::MenuItem &item : items) {
        using Kind = window::MenuItem::Kind;
        const UINT enabled = item.enabled ? MF_ENABLED : MF_GRAYED;
        if (item.kind == Kind::Separator) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else if (item.kind == Kind::Submenu) {
            const HMENU submenu = CreatePopupMenu();
            appendMenu(submenu, item.items);
            AppendMenuW(menu, MF_POPUP | MF_STRING | enabled, reinterpret_cast<UINT_PTR>(submenu),
                widen(item.text).c_str());
        } else {
            const UINT command
                = kFirstMenuCommand + static_cast<UINT>(m_menuChoices.size()) * kMenuCommandStep;
            if (command > kLastMenuCommand) {
                return;
            }
            m_menuChoices.push_back(item.choice);
            AppendMenuW(menu, MF_STRING | enabled | (item.checked ? MF_CHECKED : MF_UNCHECKED), command,
                widen(window::menuLabel(item)).c_str());
            if (item.kind == Kind::Option) {
                MENUITEMINFOW info {};
                info.cbSize = sizeof(info);
                info.fMask = MIIM_FTYPE;
                info.fType = MFT_RADIOCHECK | MFT_STRING;
                SetMenuItemInfoW(menu, command, FALSE, &info);
            }
        }
    }
}

void MainWindow::refreshSystemMenu()
{
    // The system's own items stay; ours are made again from the logic, so they show the state now.
    const HMENU menu = GetSystemMenu(handle(), FALSE);
    while (GetMenuItemCount(menu) > m_systemMenuItems) {
        DeleteMenu(menu, static_cast<UINT>(m_systemMenuItems), MF_BYPOSITION);
    }
    m_menuChoices.clear();
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    appendMenu(menu, m_logic.menu());
}

std::optional<LRESULT> MainWindow::contextMenu(HWND target, POINT at)
{
    // From the keyboard (the menu key, Shift+F10) the point is -1, -1: the menu opens at the focus. A
    // field keeps its own menu for cutting and pasting.
    const bool fromKeyboard = at.x == -1 && at.y == -1;
    if (fieldOf(target) || (!fromKeyboard && target != handle())) {
        return std::nullopt;
    }
    if (fromKeyboard) {
        const HWND focus = GetFocus();
        RECT rect {};
        GetWindowRect(focus != nullptr && IsChild(handle(), focus) ? focus : handle(), &rect);
        at = {rect.left + (rect.right - rect.left) / 2, rect.top + (rect.bottom - rect.top) / 2};
    }
    const UniqueMenu menu(CreatePopupMenu());
    m_menuChoices.clear();
    appendMenu(menu.get(), m_logic.menu());
    const UINT command = static_cast<UINT>(
        TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, handle(), nullptr));
    // The system menu numbers its items the same way; it is made again when it next opens.
    std::vector<window::MenuChoice> choices = std::move(m_menuChoices);
    refreshSystemMenu();
    if (command != 0 && (command - kFirstMenuCommand) / kMenuCommandStep < choices.size()) {
        m_logic.menuChosen(choices[(command - kFirstMenuCommand) / kMenuCommandStep]);
    }
    return 0;
}

void MainWindow::filesDropped(HDROP files)
{
    std::wstring path;
    {
        const UniqueDrop drop(files);
        const auto query = shell().droppedFile;
        if (query == nullptr) {
            return;
        }
        const auto pathOf = [&drop, query](UINT i) {
            std::wstring dropped(query(drop.get(), i, nullptr, 0) + 1, L'\0');
            dropped.resize(query(drop.get(), i, dropped.data(), static_cast<UINT>(dropped.size())));
            return dropped;
        };
        std::vector<window::DroppedKind> kinds;
        const UINT count = query(drop.get(), 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            const DWORD attributes = GetFileAttributesW(pathOf(i).c_str());
            kinds.push_back(
                attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                    ? window::DroppedKind::Folder
                    : window::DroppedKind::File);
        }
        const std::optional<std::size_t> list = window::ListAmongDropped(kinds);
        if (!list) {
            return;
        }
        path = pathOf(static_cast<UINT>(*list));
    }
    if (!m_destroying) {
        m_logic.listDropped(narrow(path));
    }
}

void MainWindow::displayChanged()
{
    // A new resolution: full screen covers the monitor as it is now.
    if (m_windowed) {
        coverMonitor();
    }
    // A monitor plugged in or out comes as a change of the display too.
    m_logic.screensChanged();
}

std::optional<LRESULT> MainWindow::controlColour(HDC dc, HWND control)
{
    for (const window::Field id : kFields) {
        // A read-only edit asks with WM_CTLCOLORSTATIC, and must stay green on black.
        if (control == field(id)) {
            SetTextColor(dc, colour(window::fieldTextColour(m_fieldStage)));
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

void MainWindow::drawItem(const DRAWITEMSTRUCT &item)
{
    if (item.hwndItem == m_ring) {
        // The window's own background around the disc, as a label's.
        FillRect(item.hDC, &item.rcItem,
            reinterpret_cast<HBRUSH>(DefWindowProcW(handle(), WM_CTLCOLORSTATIC,
                reinterpret_cast<WPARAM>(item.hDC), reinterpret_cast<LPARAM>(m_ring))));
        paintRing(item.hDC, item.rcItem, m_ringView);
        return;
    }
    const auto found = std::find(m_controls.begin(), m_controls.end(), item.hwndItem);
    if (item.CtlType != ODT_STATIC || found == m_controls.end()) {
        return;
    }
    const auto i = static_cast<std::size_t>(found - m_controls.begin());
    // The colours the static control would have asked for, ours or the system's.
    std::optional<LRESULT> brush = controlColour(item.hDC, item.hwndItem);
    if (!brush) {
        brush = DefWindowProcW(handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(item.hDC),
            reinterpret_cast<LPARAM>(item.hwndItem));
    }
    RECT room = item.rcItem;
    FillRect(item.hDC, &room, reinterpret_cast<HBRUSH>(*brush));
    SetBkMode(item.hDC, TRANSPARENT);
    const Selection font(item.hDC, m_fonts.font(window::kControls[i].font, m_fontSizes[i]));
    DrawTextW(item.hDC, m_shown[i].c_str(), static_cast<int>(m_shown[i].size()), &room,
        captionFormat(window::kControls[i]));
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
    if (m_windowed) {
        coverMonitor();
        return;
    }
    SetWindowPos(handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
        suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    layOut(dpi);
    m_logic.layoutChanged();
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

void MainWindow::closing()
{
    m_logic.closing();
}

void MainWindow::destroyed()
{
    m_destroying = true;
    if (m_running) {
        PostQuitMessage(0);
    }
}

void MainWindow::wakeTimerFired()
{
    if (!m_destroying && m_wake->takeDue()) {
        m_logic.wake();
    }
}

void MainWindow::openNextMessage()
{
    if (m_destroying || m_pendingMessages.empty()) {
        return;
    }
    const PendingMessage pending = std::move(m_pendingMessages.front());
    m_pendingMessages.pop_front();
    m_openMessage = pending.message;
    m_openMessageClosed = false;
    const window::Answer answer = m_dialogs.ask(boxOwner(), pending.message, pending.text);
    m_openMessage.reset();
    if (!m_openMessageClosed) {
        m_logic.messageClosed(pending.message, answer);
    }
}

void MainWindow::openChooser()
{
    if (m_destroying || m_pendingChoosers.empty()) {
        return;
    }
    const std::string folder = std::move(m_pendingChoosers.front());
    m_pendingChoosers.pop_front();
    m_logic.classListChosen(m_dialogs.chooseClassList(boxOwner(), folder));
}

HWND MainWindow::boxOwner() const
{
    if (IsWindowVisible(handle())) {
        return handle();
    }
    // Owned by the small window, the alarm's box stands above the slides as it does.
    return m_small && IsWindowVisible(m_small->handle()) ? m_small->handle() : nullptr;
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

void MainWindow::setCaption(window::Label id, const window::Caption &caption)
{
    const std::size_t i = indexOf(window::controlName(id));
    setFont(i, caption.pixelSize);
    if (!isDrawnByWindow(window::kControls[i])) {
        SetWindowTextW(m_controls[i], widen(caption.text).c_str());
        return;
    }
    // The window text stays whole for screen readers and the label paints what fits.
    m_shown[i] = widen(caption.text);
    const std::wstring whole = widen(caption.whole);
    std::wstring current(whole.size() + 2, L'\0');
    current.resize(static_cast<std::size_t>(
        GetWindowTextW(m_controls[i], current.data(), static_cast<int>(current.size()))));
    if (current != whole) {
        SetWindowTextW(m_controls[i], whole.c_str());
    }
    InvalidateRect(m_controls[i], nullptr, FALSE);
}

int MainWindow::pixelSize(double points) const
{
    return -fontHeight(points * m_placement.scale, m_dpi);
}

int MainWindow::labelWidth(window::Label id) const
{
    RECT client {};
    GetClientRect(label(id), &client);
    return client.right;
}

int MainWindow::measureText(window::Label id, std::string_view text, int size) const
{
    const window::FontSpec &font = window::control(window::controlName(id)).font;
    const Selection selected(m_measuring.get(), m_fonts.font(font, size));
    const std::wstring wide = widen(text);
    SIZE extent {};
    GetTextExtentPoint32W(m_measuring.get(), wide.c_str(), static_cast<int>(wide.size()), &extent);
    return static_cast<int>(extent.cx);
}

void MainWindow::showWindow()
{
    ShowWindow(handle(), m_showCommand);
    UpdateWindow(handle());
    m_shownOnce = true;
}

void MainWindow::beep()
{
    MessageBeep(MB_OK);
}

void MainWindow::playSound(sound::Sound sound)
{
    std::string &image = m_sounds.at(static_cast<std::size_t>(sound));
    if (image.empty()) {
        image = sound::WaveFile(sound::Samples(sound));
    }
    const auto play = multimedia().playSound;
    if (play == nullptr
        || !play(reinterpret_cast<LPCWSTR>(image.data()), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT)) {
        MessageBeep(MB_OK);
    }
}

void MainWindow::setFieldColors(window::FieldStage stage)
{
    m_fieldStage = stage;
    for (const window::Field id : kFields) {
        InvalidateRect(field(id), nullptr, TRUE);
    }
}

void MainWindow::showMessage(window::Message message, std::string_view text)
{
    // The box opens from the message loop, once the logic's call has returned.
    m_pendingMessages.push_back({message, std::string(text)});
    PostMessageW(handle(), kOpenMessage, 0, 0);
}

void MainWindow::closeMessage(window::Message message)
{
    std::erase_if(
        m_pendingMessages, [message](const PendingMessage &pending) { return pending.message == message; });
    if (m_openMessage != message || m_openMessageClosed) {
        return;
    }
    m_openMessageClosed = true;
    // The box runs its own modal loop on this thread: a box of the system's dialog class, asked to close
    // as its close box would.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM) -> BOOL {
            std::array<wchar_t, 16> className {};
            GetClassNameW(window, className.data(), static_cast<int>(className.size()));
            if (IsWindowVisible(window) && std::wstring_view(className.data()) == L"#32770") {
                PostMessageW(window, WM_CLOSE, 0, 0);
            }
            return TRUE;
        },
        0);
}

void MainWindow::chooseClassList(std::string_view folder)
{
    m_pendingChoosers.emplace_back(folder);
    PostMessageW(handle(), kOpenChooser, 0, 0);
}

void MainWindow::openExportChooser()
{
    if (m_destroying || m_pendingExports.empty()) {
        return;
    }
    const auto [fileName, asker] = std::move(m_pendingExports.front());
    m_pendingExports.pop_front();
    // Over the window whose 导出… asked, while it is still open.
    const HWND owner = asker != nullptr && IsWindow(asker) ? asker : handle();
    m_logic.exportFileChosen(m_dialogs.chooseExport(owner, fileName));
}

void MainWindow::showHistory(const window::HistoryView &view)
{
    m_history.show(handle(), view);
}

void MainWindow::showAway(const window::AwayView &view)
{
    m_away.show(handle(), view);
}

void MainWindow::showNames(const window::NamesView &view)
{
    namesWindow(view.window).show(handle(), view);
}

void MainWindow::copyText(std::string_view text)
{
    m_copying = widenLines(text);
    m_copyTries = 0;
    tryCopying();
}

void MainWindow::tryCopying()
{
    if (m_destroying) {
        return;
    }
    const ClipboardWrite written = putOnClipboard(handle(), m_copying);
    if (written == ClipboardWrite::Busy && ++m_copyTries < kCopyTries) {
        SetTimer(handle(), kCopyTimerId, kCopyRetryMs, nullptr);
        return;
    }
    KillTimer(handle(), kCopyTimerId);
    m_copying.clear();
    if (written != ClipboardWrite::Done) {
        m_dialogs.tell(m_exportAsker != nullptr && IsWindow(m_exportAsker) ? m_exportAsker : boxOwner(),
            window::kClipboardBusy);
    }
}

void MainWindow::chooseExportFile(std::string_view fileName)
{
    m_pendingExports.emplace_back(fileName, m_exportAsker);
    PostMessageW(handle(), kOpenExportChooser, 0, 0);
}

bool MainWindow::saveFile(std::string_view path, std::string_view bytes)
{
    return replaceFile(widen(path), bytes);
}

void MainWindow::writeError(std::string_view text)
{
    win32::writeError(text);
}

void MainWindow::setFullScreen(bool on)
{
    if (on == m_windowed.has_value()) {
        return;
    }
    if (on) {
        // From the taskbar's menu a minimized window may ask: dropFrame starts from the window shown.
        m_windowed = dropFrame(handle(), kFrameStyle, kFrameExStyle);
        coverMonitor();
    } else {
        const WindowedFrame windowed = *m_windowed;
        m_windowed.reset();
        m_placement = {};
        m_laidOutFullScreen = false;
        restoreFrame(handle(), windowed);
        layOut(windowDpi(handle()));
        m_logic.layoutChanged();
    }
    refreshSystemMenu();
}

void MainWindow::holdScreenAwake(bool hold)
{
    SetThreadExecutionState(hold ? ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED : ES_CONTINUOUS);
}

void MainWindow::quit(int status)
{
    PostQuitMessage(status);
}

void MainWindow::speak(std::string_view text)
{
    m_speech.say(text);
}

void MainWindow::stopSpeaking()
{
    m_speech.stop();
}

bool MainWindow::canSpeak()
{
    // The system menu is first built before the window shows; it is built again each time it opens, each
    // time as far as the voices are known then: the search runs on the speech thread.
    return !m_shownOnce || m_speech.hasChineseVoice();
}

void MainWindow::announce(std::string_view text, window::Politeness politeness)
{
    if (m_announcement == nullptr) {
        m_announcement = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 0, 0, 0,
            0, handle(), nullptr, nullptr, nullptr);
    }
    win32::announce(handle(), m_announcement, text, politeness);
}

bool MainWindow::reducedMotion()
{
    return clientAreaAnimationOff();
}

void MainWindow::scheduleWake(std::optional<runtime::SteadyTime> when)
{
    m_wake->schedule(when);
}

std::string MainWindow::decodeLegacy(std::string_view bytes)
{
    return decodeChineseCodePage(bytes);
}

window::WallTime MainWindow::readWallClock()
{
    return win32::readWallClock();
}

std::string MainWindow::formatClock(const window::WallTime &when, window::ClockForm form)
{
    return win32::formatClock(when, form);
}

void MainWindow::showSmallWindow(bool on, window::ScreenPoint at)
{
    // One of the two is always on the screen: the program never looks closed.
    if (on) {
        m_small->show(at);
        ShowWindow(handle(), SW_HIDE);
    } else {
        ShowWindow(handle(), SW_SHOW);
        SetForegroundWindow(handle());
        m_small->hide();
    }
}

void MainWindow::setSmallCaption(window::SmallLabel label, const window::Caption &caption)
{
    m_small->setCaption(label, caption);
}

void MainWindow::setSmallTimeColors(window::FieldStage stage)
{
    m_small->setTimeStage(stage);
}

void MainWindow::setGlobalKeys(bool on)
{
    WPARAM refused = 0;
    for (std::size_t i = 0; i < window::kGlobalKeys.size(); ++i) {
        const int id = kFirstHotKey + static_cast<int>(i);
        if (!on) {
            UnregisterHotKey(handle(), id);
            continue;
        }
        const char character = window::kGlobalKeys[i].character;
        // Letters are their capitals' virtual keys; "=" is the key of "=" and "+" on every layout.
        const UINT key = character == '=' ? VK_OEM_PLUS : static_cast<UINT>(character - 'a' + 'A');
        // The system sends WM_HOTKEY and leaves the keyboard where it is, with the slide show.
        if (!RegisterHotKey(handle(), id, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, key)) {
            refused |= WPARAM {1} << i;
        }
    }
    if (on) {
        PostMessageW(handle(), kGlobalKeysTaken, refused, 0);
    }
}

void MainWindow::setRing(const window::RingView &ring)
{
    m_ringView = ring;
    ShowWindow(m_ring, ring.shown ? SW_SHOWNA : SW_HIDE);
    InvalidateRect(m_ring, nullptr, FALSE);
    if (m_small) {
        m_small->setRing(ring);
    }
}

int MainWindow::smallLabelWidth(window::SmallLabel label) const
{
    return m_small->labelWidth(label);
}

namespace {

struct Monitor
{
    HMONITOR handle;
    std::wstring device;
    RECT whole;
    RECT work;
};

std::vector<Monitor> monitors()
{
    std::vector<Monitor> list;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
            MONITORINFOEXW info {};
            info.cbSize = sizeof(info);
            if (GetMonitorInfoW(monitor, &info)) {
                reinterpret_cast<std::vector<Monitor> *>(data)->push_back(
                    {monitor, info.szDevice, info.rcMonitor, info.rcWork});
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&list));
    return list;
}

// The names the system's display settings show for the monitors ("DELL U2415"), by the GDI device each
// shows ("\\.\DISPLAY1"); a monitor that gives none keeps its device's name.
std::map<std::wstring, std::wstring> friendlyNames()
{
    std::map<std::wstring, std::wstring> names;
    UINT32 pathCount = 0;
    UINT32 modeCount = 0;
    if (GetDisplayConfigBufferSizes(QDC_ONLY_ACTIVE_PATHS, &pathCount, &modeCount) != ERROR_SUCCESS) {
        return names;
    }
    std::vector<DISPLAYCONFIG_PATH_INFO> paths(pathCount);
    std::vector<DISPLAYCONFIG_MODE_INFO> modes(modeCount);
    if (QueryDisplayConfig(QDC_ONLY_ACTIVE_PATHS, &pathCount, paths.data(), &modeCount, modes.data(), nullptr)
        != ERROR_SUCCESS) {
        return names;
    }
    for (UINT32 i = 0; i < pathCount; ++i) {
        DISPLAYCONFIG_SOURCE_DEVICE_NAME source {};
        source.header.type = DISPLAYCONFIG_DEVICE_INFO_GET_SOURCE_NAME;
        source.header.size = sizeof(source);
        source.header.adapterId = paths[i].sourceInfo.adapterId;
        source.header.id = paths[i].sourceInfo.id;
        DISPLAYCONFIG_TARGET_DEVICE_NAME target {};
        target.header.type = DISPLAYCONFIG_DEVICE_INFO_GET_TARGET_NAME;
        target.header.size = sizeof(target);
        target.header.adapterId = paths[i].targetInfo.adapterId;
        target.header.id = paths[i].targetInfo.id;
        if (DisplayConfigGetDeviceInfo(&source.header) == ERROR_SUCCESS
            && DisplayConfigGetDeviceInfo(&target.header) == ERROR_SUCCESS
            && target.monitorFriendlyDeviceName[0] != L'\0') {
            names.emplace(source.viewGdiDeviceName, target.monitorFriendlyDeviceName);
        }
    }
    return names;
}

// As far from the new work area's corner as from the old one's, wholly on it where it fits.
POINT placedOn(const RECT &frame, const RECT &from, const RECT &to)
{
    const window::ScreenPoint offset {frame.left - from.left, frame.top - from.top};
    const window::ScreenPoint at
        = window::SmallWindowPlace({{to.left, to.top, to.right - to.left, to.bottom - to.top},
                                       frame.right - frame.left, frame.bottom - frame.top},
            &offset);
    return {at.left, at.top};
}

} // namespace

std::vector<window::ScreenInfo> MainWindow::screens() const
{
    const HWND shown = IsWindowVisible(m_small->handle()) ? m_small->handle() : handle();
    const HMONITOR holding = MonitorFromWindow(shown, MONITOR_DEFAULTTONEAREST);
    std::vector<window::ScreenInfo> list;
    const std::vector<Monitor> all = monitors();
    // Only several screens are listed by name: one screen costs the start nothing more.
    const std::map<std::wstring, std::wstring> names = all.size() > 1 ? friendlyNames() : decltype(names) {};
    for (const Monitor &monitor : all) {
        const RECT &r = monitor.whole;
        const auto named = names.find(monitor.device);
        list.push_back({named == names.end() ? narrow(monitor.device) : narrow(named->second),
            {r.left, r.top, r.right - r.left, r.bottom - r.top}, monitor.handle == holding});
    }
    return list;
}

void MainWindow::moveToScreen(std::size_t index)
{
    const HWND shown = IsWindowVisible(m_small->handle()) ? m_small->handle() : handle();
    MONITORINFO from {};
    from.cbSize = sizeof(from);
    GetMonitorInfoW(MonitorFromWindow(shown, MONITOR_DEFAULTTONEAREST), &from);
    const std::vector<Monitor> all = monitors();
    if (index >= all.size() || EqualRect(&all[index].whole, &from.rcMonitor)) {
        return;
    }
    const auto to = all.begin() + static_cast<std::ptrdiff_t>(index);
    if (shown == handle() && m_windowed) {
        // The window comes back on the new monitor after full screen, which now covers that one.
        RECT &normal = m_windowed->placement.rcNormalPosition;
        const POINT at = placedOn(normal, from.rcWork, to->work);
        OffsetRect(&normal, at.x - normal.left, at.y - normal.top);
        SetWindowPos(handle(), nullptr, to->whole.left, to->whole.top, to->whole.right - to->whole.left,
            to->whole.bottom - to->whole.top, SWP_NOZORDER | SWP_NOACTIVATE);
        coverMonitor();
        return;
    }
    RECT frame {};
    GetWindowRect(shown, &frame);
    const POINT at = placedOn(frame, from.rcWork, to->work);
    SetWindowPos(shown, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

window::SmallWindowRoom MainWindow::smallWindowRoom() const
{
    const HWND shown = IsWindowVisible(m_small->handle()) ? m_small->handle() : handle();
    MONITORINFO monitor {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(shown, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT &work = monitor.rcWork;
    RECT small {};
    GetWindowRect(m_small->handle(), &small);
    return {{work.left, work.top, work.right - work.left, work.bottom - work.top}, small.right - small.left,
        small.bottom - small.top};
}

} // namespace win32
