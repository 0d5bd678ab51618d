/*
 * Shows names, or groups of names, in an owned top-level window, at a letter size fitted to the
 * room there is. show() builds the window when there is none, fills the controls from the view and
 * has measure() work out m_lines and m_widest, from which paintNames() gets a font size on each
 * paint. What the user does reaches commandReceived(), which passes requests on through m_actions;
 * the names drawn stay the same until show() is called again. WM_DESTROY clears the members
 * however the window came to its end, so the same object can open another one.
 */
#include "names_window.h"

#include "controls.h"
#include "text.h"
#include "window/texts.h"
#include "window/today_class.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <memory>
#include <type_traits>

namespace win32 {

namespace {

constexpr wchar_t kClassName[] = L"OstrevaneNamesWindow";
constexpr wchar_t kNamesClassName[] = L"OstrevaneNames";
// The client area at 96 dpi.
constexpr int kWidth = 800;
constexpr int kHeight = 560;
// The smallest size a drag can reach, frame included, also at 96 dpi.
constexpr int kMinWidth = 480;
constexpr int kMinHeight = 320;
constexpr int kMargin = 10;
constexpr int kSummaryHeight = 34;
// The line over the names stands out from the buttons' text.
constexpr double kSummaryFactor = 1.6;
constexpr int kRowHeight = 28;
constexpr int kButtonWidth = 100;
// Room around the names inside their area.
constexpr int kNamesPadding = 12;
// The names: a plain heavy face, legible from afar; the groups' headings stand out in blue.
constexpr window::FontSpec kNamesFont {"黑体", 0, false};
constexpr COLORREF kNamesColour = RGB(0, 0, 0);
constexpr COLORREF kHeadingColour = RGB(0, 70, 160);
constexpr COLORREF kNamesBackground = RGB(255, 255, 255);

// One more character than the length, for the terminator GetWindowTextW writes; the count it
// returns leaves that out. For "12" the buffer holds 3, 2 are copied, and the string is cut back
// to 2.
std::wstring textOf(HWND control)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Runs for each new window. From the second time on RegisterClassExW fails because the class names
// are taken; the result is ignored, as the first registration still serves.
void registerClasses(HINSTANCE instance, WNDPROC windowProc, WNDPROC namesProc)
{
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour stands in for a brush as its index plus one, so that index 0 differs from no
    // brush at all.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);
    // The names paint their whole area themselves, so it has no background to erase.
    windowClass.lpfnWndProc = namesProc;
    windowClass.hbrBackground = nullptr;
    windowClass.lpszClassName = kNamesClassName;
    RegisterClassExW(&windowClass);
}

} // namespace

NamesWindow::NamesWindow(Actions actions)
    : m_actions(std::move(actions))
{
}

// MulDiv rounds to the nearest pixel: with a base of 96, a margin of 10 at 120 dpi is 12.5 and
// becomes 13.
int NamesWindow::scaled(int pixels) const
{
    return MulDiv(pixels, static_cast<int>(m_dpi), kBaseDpi);
}

// If the window cannot be created, m_window stays empty and show() gives up. The children come
// after it, since handle() is their parent, and after the fonts they are given.
void NamesWindow::create(HWND owner, bool withChoice)
{
    // The spin box's class: comctl32 is loaded already, for the main window's buttons.
    INITCOMMONCONTROLSEX controls {};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_UPDOWN_CLASS;
    InitCommonControlsEx(&controls);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    registerClasses(instance, &NamesWindow::windowProc, &NamesWindow::namesProc);

    // The window has no dpi before it exists, so the owner's is used for its first size;
    // WM_DPICHANGED corrects it on another monitor.
    m_dpi = windowDpi(owner);
    // The children paint themselves: the window's background never covers them.
    constexpr DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const SIZE outer = outerSize(scaled(kWidth), scaled(kHeight), style, 0, m_dpi);
    m_window.reset(CreateWindowExW(0, kClassName, L"", style, CW_USEDEFAULT, CW_USEDEFAULT, outer.cx,
        outer.cy, owner, nullptr, instance, this));
    if (!m_window) {
        return;
    }
    // Settled for this window's life: show() reads the view's hasChoice only when opening, so
    // later views appear with the controls made here.
    m_hasChoice = withChoice;
    m_font = messageFont(m_dpi);
    m_summaryFont = messageFont(m_dpi, kSummaryFactor);
    const HFONT font = m_font.get();
    // Created in the order Tab goes through them.
    m_summary
        = createChild(handle(), L"STATIC", L"", SS_LEFT | SS_NOPREFIX, {}, kSummaryId, m_summaryFont.get());
    m_names = CreateWindowExW(0, kNamesClassName, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0, 0, 0,
        0, handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kNamesId)), instance, this);
    if (withChoice) {
        // WS_GROUP starts a group that lasts until the label's own WS_GROUP, so the arrow keys and
        // the automatic unchecking stay between the two radio buttons.
        m_bySize = createChild(handle(), L"BUTTON", widen(window::kGroupBySizeText),
            WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, {}, kBySizeId, font);
        m_byCount = createChild(
            handle(), L"BUTTON", widen(window::kGroupByCountText), BS_AUTORADIOBUTTON, {}, kByCountId, font);
        // Says what the number counts, and names the number for screen readers, coming just before it.
        m_numberLabel = createChild(handle(), L"STATIC", L"",
            WS_GROUP | SS_RIGHT | SS_NOPREFIX | SS_CENTERIMAGE, {}, kNumberLabelId, font);
        // ES_NUMBER refuses letters that are typed but not those pasted, so choiceEdited() still
        // checks the whole text.
        m_number = createChild(
            handle(), L"EDIT", L"", WS_TABSTOP | WS_BORDER | ES_NUMBER | ES_LEFT, {}, kNumberId, font);
        // UDS_SETBUDDYINT writes each new position into the number, whose EN_CHANGE then leads to
        // choiceEdited(), so the arrows need no handler. UDS_NOTHOUSANDS keeps 1000 free of a
        // separator, at which wcstol would stop.
        m_spin = createChild(handle(), UPDOWN_CLASSW, L"",
            UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS | UDS_HOTTRACK, {}, kSpinId,
            font);
        SendMessageW(m_spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_number), 0);
    }
    m_buttons.clear();
    const auto button = [&](std::string_view text, int id, DWORD style) {
        m_buttons.push_back(
            createChild(handle(), L"BUTTON", widen(text), WS_TABSTOP | BS_PUSHBUTTON | style, {}, id, font));
    };
    button(window::kCopyButton, kCopyId, WS_GROUP);
    button(window::kExportButton, kExportId, 0);
    if (withChoice) {
        button(window::kRegroupButton, kRegroupId, 0);
    }
    // Has to be added last: layOut() moves m_buttons.back() to the right edge.
    button(window::kCloseButton, kCloseId, 0);
    layOut();
}

// Works up from the bottom, then gives the names what is left under the summary. With the choice,
// at 800 by 560 and 96 dpi: buttons at 522, choice row at 484, names from 49 down to 474. In a
// very low window the names' height stops at 0 instead of turning negative.
void NamesWindow::layOut()
{
    RECT client {};
    GetClientRect(handle(), &client);
    const int margin = scaled(kMargin);
    const int row = scaled(kRowHeight);
    const int buttonWidth = scaled(kButtonWidth);
    const int buttonsTop = client.bottom - margin - row;
    int x = margin;
    for (const HWND button : m_buttons) {
        // 关闭 stands apart, at the right.
        if (button == m_buttons.back()) {
            // With four buttons at 96 dpi, x has reached 340; a client 800 wide puts the last one
            // at 690. At 440 wide the right edge would give 330, over its neighbour, so it stays
            // at 340.
            x = std::max(x, static_cast<int>(client.right) - margin - buttonWidth);
        }
        MoveWindow(button, x, buttonsTop, buttonWidth, row, TRUE);
        x += buttonWidth + margin;
    }
    int namesBottom = buttonsTop - margin;
    if (m_hasChoice) {
        const int top = buttonsTop - margin - row;
        MoveWindow(m_bySize, margin, top, scaled(100), row, TRUE);
        MoveWindow(m_byCount, margin + scaled(100), top, scaled(70), row, TRUE);
        MoveWindow(m_numberLabel, margin + scaled(170), top, scaled(80), row, TRUE);
        // A little lower than the row, so its one line sits level with the labels' text.
        MoveWindow(m_number, margin + scaled(260), top + scaled(2), scaled(70), row - scaled(4), TRUE);
        // The spin box sits inside its number's right edge, wherever that is now.
        SendMessageW(m_spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_number), 0);
        namesBottom = top - margin;
    }
    const int summaryBottom = margin + scaled(kSummaryHeight);
    MoveWindow(m_summary, margin, margin, client.right - 2 * margin, scaled(kSummaryHeight), TRUE);
    MoveWindow(m_names, margin, summaryBottom + margin / 2, client.right - 2 * margin,
        std::max(0, namesBottom - summaryBottom - margin / 2), TRUE);
    InvalidateRect(m_names, nullptr, FALSE);
}

// m_dpi changes first, because scaled() and with it layOut() depend on it. The names' font is not
// made here: paintNames() picks it from the grid at the next paint.
void NamesWindow::dpiChanged(UINT dpi, const RECT &suggested)
{
    m_dpi = dpi;
    // The children take the new fonts before the old ones go.
    UniqueFont font = messageFont(dpi);
    UniqueFont summaryFont = messageFont(dpi, kSummaryFactor);
    for (HWND child = GetWindow(handle(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        const HFONT chosen = child == m_summary ? summaryFont.get() : font.get();
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(chosen), TRUE);
    }
    m_font = std::move(font);
    m_summaryFont = std::move(summaryFont);
    // Full screen stays on its monitor as it is; a window takes the size the system suggests.
    if (!m_windowed) {
        SetWindowPos(handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
            suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // A changed size has already been laid out through WM_SIZE; this covers full screen and a size
    // that stays the same.
    layOut();
}

void NamesWindow::show(HWND owner, const window::NamesView &view)
{
    const bool opening = !m_window;
    if (opening) {
        create(owner, view.hasChoice);
        if (!m_window) {
            return;
        }
    }
    SetWindowTextW(handle(), widen(view.title).c_str());
    SetWindowTextW(m_summary, widen(view.summary).c_str());
    SetWindowTextW(m_names, widenLines(window::NamesText(view)).c_str());
    m_cells.clear();
    for (const auto &cell : view.cells) {
        auto &lines = m_cells.emplace_back();
        for (const std::string &line : cell) {
            lines.push_back(widen(line));
        }
    }
    // Needs the new m_cells, and has to come before the next paint, which would otherwise fit the
    // new names by the old ones' width.
    measure();
    if (m_hasChoice) {
        showChoice(view.choice);
    }
    InvalidateRect(m_names, nullptr, FALSE);
    // Only a new window takes the foreground and the focus. A later view may answer a number being
    // typed, and moving the focus would interrupt the typing.
    if (opening) {
        ShowWindow(handle(), SW_SHOWNORMAL);
        SetForegroundWindow(handle());
        SetFocus(m_names);
    }
}

void NamesWindow::showChoice(const window::GroupChoice &choice)
{
    // The edit box sends EN_CHANGE before SetWindowTextW returns, so holding the flag within this
    // method is enough to keep choiceEdited() quiet.
    m_showing = true;
    m_choice = choice;
    const bool bySize = choice.by == window::GroupBy::Size;
    CheckRadioButton(handle(), kBySizeId, kByCountId, bySize ? kBySizeId : kByCountId);
    SetWindowTextW(
        m_numberLabel, widen(bySize ? window::kGroupBySizeText : window::kGroupByCountText).c_str());
    // A most of 0 gives the range 1 to 1. A maximum below the minimum would turn the arrows'
    // direction round.
    SendMessageW(m_spin, UDM_SETRANGE32, 1, std::max(choice.most, 1));
    const std::wstring value = std::to_wstring(choice.value);
    // Left as typed when it says the same, so the caret stays where it is.
    if (textOf(m_number) != value) {
        SetWindowTextW(m_number, value.c_str());
        // New text leaves the caret at the start; this puts it behind the last digit, where typing
        // goes on.
        SendMessageW(m_number, EM_SETSEL, value.size(), value.size());
    }
    m_showing = false;
}

// Measures once per view at a fixed size, and paintNames() scales the result. Both figures start
// at 1, so a view without cells or with empty lines still gives values above zero.
void NamesWindow::measure()
{
    m_lines = 1;
    m_widest = 1;
    // These three are destroyed in reverse order, so the selection ends before the font and the DC
    // it uses are gone.
    const UniqueDc dc(CreateCompatibleDC(nullptr));
    const UniqueFont font = createFont(kNamesFont, window::kNamesMeasurePixels);
    const Selection selected(dc.get(), font.get());
    for (const auto &cell : m_cells) {
        m_lines = std::max(m_lines, static_cast<int>(cell.size()));
        for (const std::wstring &line : cell) {
            SIZE size {};
            GetTextExtentPoint32W(dc.get(), line.c_str(), static_cast<int>(line.size()), &size);
            m_widest = std::max(m_widest, static_cast<int>(size.cx));
        }
    }
}

// Cells fill the grid row by row: with 3 columns, cell 4 goes to column 1 of row 1, counting from
// 0. The background is filled first, so the area is painted even when no names are drawn.
void NamesWindow::paintNames(HDC dc, const RECT &area)
{
    const UniqueBrush background(CreateSolidBrush(kNamesBackground));
    FillRect(dc, &area, background.get());
    const int padding = scaled(kNamesPadding);
    const int width = area.right - 2 * padding;
    const int height = area.bottom - 2 * padding;
    const window::NamesGrid grid = window::FitNamesGrid(m_cells.size(), m_lines, m_widest, width, height);
    // Without a usable size only the background shows; columns, a divisor below, is read only past
    // this test.
    if (grid.pixelSize > 0) {
        if (grid.pixelSize != m_namesFontSize) {
            m_namesFont = createFont(kNamesFont, grid.pixelSize);
            m_namesFontSize = grid.pixelSize;
        }
        const Selection selected(dc, m_namesFont.get());
        SetBkMode(dc, TRANSPARENT);
        const int columns = grid.columns;
        // Rounded up, so a last row that is not full counts: 7 cells in 3 columns make (7 + 2) / 3
        // = 3 rows.
        const auto rows = static_cast<int>(
            (m_cells.size() + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns));
        // For letters of 40 pixels a line takes 52, and the leading below comes to (52 - 40) / 2 =
        // 6.
        const int lineHeight = static_cast<int>(std::lround(grid.pixelSize * 1.3));
        const int cellWidth = width / columns;
        // Every cell is as tall as the longest one, so rows start level even when groups differ in
        // size.
        const int cellHeight = lineHeight * m_lines;
        // Each column's lines start together, the column's widest line centred in its share.
        const int block = MulDiv(m_widest, grid.pixelSize, window::kNamesMeasurePixels);
        // Three rows of 52 in a height of 400 start (400 - 156) / 2 = 122 below the padding. Rows
        // too tall for the area start at the padding, so the first names stay in view.
        const int top = padding + std::max(0, (height - rows * cellHeight) / 2);
        // Half a line's leading above the letters.
        const int leading = (lineHeight - grid.pixelSize) / 2;
        for (std::size_t i = 0; i < m_cells.size(); ++i) {
            const int column = static_cast<int>(i % static_cast<std::size_t>(columns));
            const int cellRow = static_cast<int>(i / static_cast<std::size_t>(columns));
            const int x = padding + column * cellWidth + std::max(0, (cellWidth - block) / 2);
            int y = top + cellRow * cellHeight + leading;
            const auto &cell = m_cells[i];
            for (std::size_t line = 0; line < cell.size(); ++line) {
                // A group's first line is its heading.
                SetTextColor(dc, cell.size() > 1 && line == 0 ? kHeadingColour : kNamesColour);
                TextOutW(dc, x, y, cell[line].c_str(), static_cast<int>(cell[line].size()));
                y += lineHeight;
            }
        }
    }
    // DrawFocusRect inverts the pixels, and a second one on the same place would wipe out the
    // first; here it always lands on a freshly filled area.
    if (GetFocus() == m_names) {
        RECT focus = area;
        InflateRect(&focus, -2, -2);
        DrawFocusRect(dc, &focus);
    }
}

// m_windowed is both the full screen state and the frame to go back to. Asking for the present
// state returns early, so a saved frame is never overwritten with the full screen one.
void NamesWindow::setFullScreen(bool on)
{
    if (on == m_windowed.has_value()) {
        return;
    }
    if (on) {
        m_windowed = dropFrame(handle(), WS_OVERLAPPEDWINDOW, 0);
        coverMonitorOf(handle());
    } else {
        // Copied and reset before the frame comes back: a WM_DPICHANGED sent meanwhile must find
        // the window no longer full screen, or dpiChanged() would not resize it.
        const WindowedFrame windowed = *m_windowed;
        m_windowed.reset();
        restoreFrame(handle(), windowed);
    }
    layOut();
}

// Answers typing, pasting and the spin box alike. With value 5 and most 30, "8" reports 8 and "99"
// reports 30, while "", "0" and "8x" report nothing.
void NamesWindow::choiceEdited()
{
    if (m_showing) {
        return;
    }
    const std::wstring text = textOf(m_number);
    wchar_t *end = nullptr;
    const long value = std::wcstol(text.c_str(), &end, 10);
    // Nothing yet while the box is emptied to type another number.
    if (text.empty() || *end != L'\0' || value < 1) {
        return;
    }
    // Limited before it is narrowed to int; a number too long for wcstol comes back as LONG_MAX
    // and ends at most too.
    const int wanted = static_cast<int>(std::min<long>(value, std::max(m_choice.most, 1)));
    // m_choice holds what was last shown, so text that means the same number, such as "05" for 5,
    // is not reported.
    if (wanted != m_choice.value) {
        m_actions.choiceChanged({m_choice.by, wanted, 0});
    }
}

void NamesWindow::commandReceived(int id, int code)
{
    if (id == kNumberId) {
        if (code == EN_CHANGE) {
            choiceEdited();
        }
        return;
    }
    if (code != BN_CLICKED) {
        return;
    }
    switch (id) {
    case kCopyId:
        m_actions.asked(window::NamesAction::Copy);
        break;
    case kExportId:
        m_actions.asked(window::NamesAction::Export);
        break;
    case kRegroupId:
        m_actions.asked(window::NamesAction::Regroup);
        break;
    case kBySizeId:
    case kByCountId: {
        const auto by = id == kBySizeId ? window::GroupBy::Size : window::GroupBy::Count;
        // A click on the button already chosen sends BN_CLICKED as well, so only a real change is
        // reported, with the number left as it was.
        if (!m_showing && by != m_choice.by) {
            m_actions.choiceChanged({by, m_choice.value, 0});
        }
        break;
    }
    case kCloseId:
        // WM_DESTROY is handled within this call, closed() included, so nothing after it may count
        // on the controls.
        m_window.reset();
        break;
    // Esc outside full screen arrives here as IDCANCEL from IsDialogMessageW and does nothing, so
    // it does not close the window.
    default:
        break;
    }
}

// Key messages carry the handle of the control with the focus, hence the test for children. After
// true the message has been dealt with, and the caller must not dispatch it again.
bool NamesWindow::preview(const MSG &message)
{
    if (!m_window || (message.hwnd != handle() && !IsChild(handle(), message.hwnd))) {
        return false;
    }
    // GetKeyState is negative while a key is held, so F11 and Esc count here only without Ctrl and
    // Alt.
    if (message.message == WM_KEYDOWN && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0) {
        if (message.wParam == VK_F11) {
            setFullScreen(!m_windowed);
            return true;
        }
        if (message.wParam == VK_ESCAPE && m_windowed) {
            setFullScreen(false);
            return true;
        }
    }
    // IsDialogMessageW takes a pointer it could write through, and message is const.
    MSG copy = message;
    return IsDialogMessageW(handle(), &copy) != FALSE;
}

LRESULT CALLBACK NamesWindow::namesProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto *self = windowOwner<NamesWindow>(window, message, lParam);
    if (self != nullptr) {
        switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint {};
            const HDC dc = BeginPaint(window, &paint);
            RECT area {};
            GetClientRect(window, &area);
            // Drawn aside and copied at once, so a resize does not flicker through a blank area.
            const UniqueDc buffer(CreateCompatibleDC(dc));
            // An area squeezed to nothing still gets a bitmap of 1 by 1.
            const std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter> bitmap(
                CreateCompatibleBitmap(dc, std::max<LONG>(area.right, 1), std::max<LONG>(area.bottom, 1)));
            {
                // The bitmap has to stay selected until BitBlt has read it, so the copy is made
                // inside this block.
                const Selection selected(buffer.get(), bitmap.get());
                self->paintNames(buffer.get(), area);
                BitBlt(dc, 0, 0, area.right, area.bottom, buffer.get(), 0, 0, SRCCOPY);
            }
            EndPaint(window, &paint);
            return 0;
        }
        // A new size can change the whole grid, and the focus adds or removes the rectangle, so
        // everything is painted again, not just a newly uncovered strip.
        case WM_SIZE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        // A window of its own class does not get the focus from a click unless it takes it.
        case WM_LBUTTONDOWN:
            SetFocus(window);
            return 0;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK NamesWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto *self = windowOwner<NamesWindow>(window, message, lParam);
    if (self != nullptr) {
        switch (message) {
        case WM_COMMAND:
            self->commandReceived(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_SIZE:
            // WM_SIZE can arrive while the window is still being created and has no children;
            // create() lays them out itself at its end.
            if (!self->m_buttons.empty()) {
                self->layOut();
            }
            return 0;
        case WM_DPICHANGED:
            self->dpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
            return 0;
        case WM_GETMINMAXINFO: {
            auto *limits = reinterpret_cast<MINMAXINFO *>(lParam);
            limits->ptMinTrackSize = {self->scaled(kMinWidth), self->scaled(kMinHeight)};
            return 0;
        }
        // Emptied through m_window, as the close button does, so the handle's owner knows of it.
        case WM_CLOSE:
            self->m_window.reset();
            return 0;
        // The handle is released, not reset, because its window is already being destroyed and
        // must not be destroyed again.
        case WM_DESTROY:
            // Destroyed with its owner too: the logic hears of it either way.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            (void)self->m_window.release();
            // A frame left over would make the next window count as full screen from the start.
            self->m_windowed.reset();
            self->m_buttons.clear();
            self->m_summary = self->m_names = self->m_bySize = self->m_byCount = nullptr;
            self->m_numberLabel = self->m_number = self->m_spin = nullptr;
            self->m_cells.clear();
            // Called last, when handle() is null and the controls are forgotten, so the callback
            // finds the window closed.
            self->m_actions.closed();
            return 0;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace win32
