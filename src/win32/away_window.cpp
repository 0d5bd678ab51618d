/*
 * Shows a modeless window with a note, a check list of names and a close button, and reports each
 * box the user switches. show() builds the window through create() on first use and hands the view
 * to fill(), which brings the list in line with it. A click in the list comes back through
 * windowProc() and itemChanged() to m_actions.changed, while m_filling keeps the changes made by
 * fill() from taking that path. Closing ends in WM_DESTROY, which empties the handles and names so
 * that a later show() can start anew.
 */
#include "away_window.h"

#include "controls.h"
#include "text.h"
#include "window/texts.h"
#include "window/today_view.h"

#include <algorithm>

namespace win32 {

namespace {

constexpr wchar_t kClassName[] = L"OstrevaneAway";
// The client area at 96 dpi: room for a note of two lines and a dozen names.
constexpr int kWidth = 360;
constexpr int kHeight = 460;
constexpr int kMargin = 10;
// Includes the gap below the note: at 96 dpi the note itself is 40 - 5 = 35 pixels high and ends 5
// above the list.
constexpr int kNoteHeight = 40;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 28;
constexpr int kRowHeight = 20;

// The state image a check box shows: 1 unchecked, 2 checked; 0 before the list has given it one.
int checkImage(UINT state)
{
    // The image's index lies in bits 12 to 15, so a state of 0x2000 gives 2 and 0x1000 gives 1.
    return static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12);
}

} // namespace

AwayWindow::AwayWindow(Actions actions)
    : m_actions(std::move(actions))
{
}

// Leaves m_window empty on failure, which show() tests. m_dpi is set before the outer size, the
// font and the row height are worked out, as they all depend on it.
void AwayWindow::create(HWND owner)
{
    // The list's class: comctl32 is loaded already, for the main window's buttons.
    INITCOMMONCONTROLSEX controls {};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_LISTVIEW_CLASSES;
    InitCommonControlsEx(&controls);

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &AwayWindow::windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    // After a close the window may be created again. Registering then fails because the class
    // exists, and the result is not looked at: the first registration still serves.
    RegisterClassExW(&windowClass);

    m_dpi = windowDpi(owner);
    constexpr DWORD style = (WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX) | WS_CLIPCHILDREN;
    // The constants give the client area, so the frame is added here. At 144 dpi the client area
    // is 540 by 690 pixels.
    const SIZE outer = outerSize(MulDiv(kWidth, static_cast<int>(m_dpi), kBaseDpi),
        MulDiv(kHeight, static_cast<int>(m_dpi), kBaseDpi), style, 0, m_dpi);
    m_window.reset(CreateWindowExW(0, kClassName, L"", style, CW_USEDEFAULT, CW_USEDEFAULT, outer.cx,
        outer.cy, owner, nullptr, instance, this));
    if (!m_window) {
        return;
    }
    m_font = messageFont(m_dpi);
    // The note comes just before the list, so screen readers take it for the list's name.
    m_note = createChild(handle(), L"STATIC", L"", SS_LEFT | SS_NOPREFIX, {}, kNoteId, m_font.get());
    // The children start with empty rectangles; layOut() gives them their places once all three
    // exist.
    m_list = createChild(handle(), WC_LISTVIEWW, L"",
        WS_BORDER | WS_TABSTOP | WS_GROUP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL
            | LVS_SHOWSELALWAYS,
        {}, kListId, m_font.get());
    SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
        LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    setRowHeight();
    // A report view needs a column to show its rows. The width set here is zero until layOut()
    // fits it to the list.
    LVCOLUMNW column {};
    column.mask = LVCF_WIDTH;
    SendMessageW(m_list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    m_close = createChild(handle(), L"BUTTON", widen(window::kCloseButton),
        WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, {}, kCloseId, m_font.get());
    layOut();
}

// The image list holds no pictures; its image height is what counts, 20 pixels at 96 dpi and 30 at
// 144. Needs m_list and the current m_dpi.
void AwayWindow::setRowHeight()
{
    // Rows as high as an image list's images: room between the names for a finger or a quick eye. The
    // list destroys the image list with itself.
    const HIMAGELIST rows
        = ImageList_Create(1, MulDiv(kRowHeight, static_cast<int>(m_dpi), kBaseDpi), ILC_COLOR, 0, 0);
    // The list hands back the image list it had, which it will no longer destroy itself. On the
    // first call there is none.
    const auto old = reinterpret_cast<HIMAGELIST>(
        SendMessageW(m_list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(rows)));
    if (old != nullptr) {
        ImageList_Destroy(old);
    }
}

void AwayWindow::layOut()
{
    RECT client {};
    GetClientRect(handle(), &client);
    const auto scaled = [this](int pixels) { return MulDiv(pixels, static_cast<int>(m_dpi), kBaseDpi); };
    const int margin = scaled(kMargin);
    const int buttonTop = client.bottom - margin - scaled(kButtonHeight);
    const int listTop = margin + scaled(kNoteHeight);
    // In a very low window the button's top rises above the list's, and the list then gets height
    // zero instead of a negative one. With a client area 460 pixels high at 96 dpi the button
    // starts at 422 and the list runs from 50 to 412.
    const int listBottom = std::max(listTop, buttonTop - margin);
    MoveWindow(m_note, margin, margin, client.right - 2 * margin, scaled(kNoteHeight) - margin / 2, TRUE);
    MoveWindow(m_list, margin, listTop, client.right - 2 * margin, listBottom - listTop, TRUE);
    MoveWindow(m_close, client.right - margin - scaled(kButtonWidth), buttonTop, scaled(kButtonWidth),
        scaled(kButtonHeight), TRUE);
    // One column as wide as the list inside its scroll bar.
    RECT inside {};
    GetClientRect(m_list, &inside);
    SendMessageW(m_list, LVM_SETCOLUMNWIDTH, 0, inside.right);
}

void AwayWindow::dpiChanged(UINT dpi, const RECT &suggested)
{
    // Set before the window is resized below, because the WM_SIZE this brings runs layOut(), which
    // scales by m_dpi.
    m_dpi = dpi;
    // The children take the new font before the old one goes.
    UniqueFont font = messageFont(dpi);
    for (const HWND child : {m_note, m_list, m_close}) {
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    }
    m_font = std::move(font);
    setRowHeight();
    SetWindowPos(handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
        suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // A suggested rectangle of the same size brings no WM_SIZE, yet the children must still be
    // placed for the new DPI.
    layOut();
}

void AwayWindow::show(HWND owner, const window::AwayView &view)
{
    // Noted before create() fills m_window. A window already open is only updated, so a new view
    // does not take the focus from another window.
    const bool opening = !m_window;
    if (opening) {
        create(owner);
        if (!m_window) {
            return;
        }
    }
    SetWindowTextW(handle(), widen(view.title).c_str());
    SetWindowTextW(m_note, widen(view.note).c_str());
    fill(view);
    if (opening) {
        ShowWindow(handle(), SW_SHOWNORMAL);
        SetForegroundWindow(handle());
        SetFocus(m_list);
    }
}

void AwayWindow::fill(const window::AwayView &view)
{
    // The list sends LVN_ITEMCHANGED while the SendMessageW calls below are still running, so a
    // plain flag around them is enough to mark the changes as the program's own.
    m_filling = true;
    std::vector<std::string> names;
    names.reserve(view.rows.size());
    for (const auto &row : view.rows) {
        names.push_back(row.name);
    }
    // Rebuilding would lose the scroll position, selection and focus, so a view with the same
    // names in the same order goes straight to the boxes.
    if (names != m_names) {
        SendMessageW(m_list, WM_SETREDRAW, FALSE, 0);
        SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0);
        // Reserves room for the rows; it adds none.
        SendMessageW(m_list, LVM_SETITEMCOUNT, names.size(), 0);
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::wstring text = widen(names[i]);
            LVITEMW item {};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(i);
            item.pszText = text.data();
            SendMessageW(m_list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
        // The first name takes the focus, so that Space marks it at once.
        if (!names.empty()) {
            LVITEMW focus {};
            focus.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
            focus.state = LVIS_FOCUSED | LVIS_SELECTED;
            SendMessageW(m_list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&focus));
        }
        SendMessageW(m_list, WM_SETREDRAW, TRUE, 0);
        m_names = std::move(names);
    }
    // The list is not sorted, so item i is row i of the view. Boxes are compared even when the
    // names stayed: one the user has ticked but the view does not mark away is cleared again here.
    for (std::size_t i = 0; i < view.rows.size(); ++i) {
        const int shown = checkImage(static_cast<UINT>(
            SendMessageW(m_list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK)));
        const int wanted = view.rows[i].away ? 2 : 1;
        if (shown != wanted) {
            LVITEMW check {};
            check.stateMask = LVIS_STATEIMAGEMASK;
            check.state = INDEXTOSTATEIMAGEMASK(wanted);
            SendMessageW(m_list, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&check));
        }
    }
    InvalidateRect(m_list, nullptr, FALSE);
    m_filling = false;
}

void AwayWindow::itemChanged(const NMLISTVIEW &change)
{
    // An item of -1 means the change applies to the whole list, which names no row to report.
    if (m_filling || change.iItem < 0 || (change.uChanged & LVIF_STATE) == 0) {
        return;
    }
    // Old state 0x1000 and new state 0x2000 give 1 and 2, reported as away; the reverse is
    // reported as not away.
    const int before = checkImage(change.uOldState);
    const int after = checkImage(change.uNewState);
    // A box the list gives its first image is no change of the teacher's.
    if (before == 0 || after == 0 || before == after) {
        return;
    }
    m_actions.changed(static_cast<std::size_t>(change.iItem), after == 2);
}

// For the message loop, before the message is translated and dispatched. A message for which this
// returns true has been handled and must not be dispatched again.
bool AwayWindow::preview(const MSG &message)
{
    if (!m_window || (message.hwnd != handle() && !IsChild(handle(), message.hwnd))) {
        return false;
    }
    // IsDialogMessageW wants a pointer to a message that is not const.
    MSG copy = message;
    // Esc arrives as a WM_COMMAND with IDCANCEL, which is the close button's ID.
    return IsDialogMessageW(handle(), &copy) != FALSE;
}

LRESULT CALLBACK AwayWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto *self = windowOwner<AwayWindow>(window, message, lParam);
    if (self != nullptr) {
        switch (message) {
        case WM_NOTIFY: {
            const auto *header = reinterpret_cast<const NMHDR *>(lParam);
            if (header->hwndFrom == self->m_list && header->code == LVN_ITEMCHANGED) {
                self->itemChanged(*reinterpret_cast<const NMLISTVIEW *>(lParam));
            }
            return 0;
        }
        case WM_COMMAND:
            // 关闭, and Esc through the dialog keys.
            if (LOWORD(wParam) == kCloseId && HIWORD(wParam) == BN_CLICKED) {
                self->m_window.reset();
                return 0;
            }
            break;
        case WM_SIZE:
            // WM_SIZE can come before the children are made. The close button is made last, so
            // once it is set the other two are there as well.
            if (self->m_close != nullptr) {
                self->layOut();
            }
            return 0;
        case WM_DPICHANGED:
            self->dpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
            return 0;
        case WM_GETMINMAXINFO: {
            auto *limits = reinterpret_cast<MINMAXINFO *>(lParam);
            // This limit is for the outer size, frame included: 240 by 200 pixels at 96 dpi, 360
            // by 300 at 144.
            limits->ptMinTrackSize = {MulDiv(240, static_cast<int>(self->m_dpi), kBaseDpi),
                MulDiv(200, static_cast<int>(self->m_dpi), kBaseDpi)};
            return 0;
        }
        case WM_CLOSE:
            self->m_window.reset();
            return 0;
        // The window is already being destroyed, so its handle is released, not reset. Clearing
        // the user data first cuts the object off from the messages still to come, and closed()
        // runs last, when the state is empty again.
        case WM_DESTROY:
            // Destroyed with its owner too: the logic hears of it either way.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            (void)self->m_window.release();
            // A new list starts without rows. If the old names stayed, fill() would find them
            // unchanged and insert nothing.
            self->m_names.clear();
            self->m_note = self->m_list = self->m_close = nullptr;
            self->m_actions.closed();
            return 0;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace win32
