/*
 * Drives the program's real windows from Qt Test: messages, clicks and keys go in, and texts,
 * styles, positions and drawn pixels are read back through the Win32 API. init() builds a hidden
 * main window for a test, start() hands it a class list written to the temporary folder, and
 * cleanup() takes both away again. Work that needs the message loop goes through runUntil(), which
 * runs the program's own loop until a condition holds and returns the loop's status. The helpers
 * before the test class read windows and menus, render a control into memory, put lists on disk
 * and answer message boxes. Most boxes are replaced by Dialogs callbacks that a test sets before
 * start(), so that no modal box stops the run.
 */
#include "controls.h"
#include "dialogs.h"
#include "handles.h"
#include "interrupt_clock.h"
#include "lots/roster.h"
#include "main_window.h"
#include "program.h"
#include "text.h"
#include "window/layout.h"
#include "window/small_layout.h"

#include <QTest>

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

using namespace std::chrono_literals;
using namespace std::string_literals;

namespace {

// The buffer has one character more than the length for the closing null, and the count
// GetWindowTextW returns, which leaves the null out, cuts it off again. For "59" that is a buffer
// of 3 and a result of 2; for an empty window a buffer of 1 and an empty string.
std::string textOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return win32::narrow(text);
}

// Window class names are case-insensitive to the system, so the name is lowered before a test
// compares it: "Button" and "BUTTON" both come out as "button". Names longer than 63 characters
// would be cut by the buffer.
std::string classOf(HWND window)
{
    wchar_t name[64] {};
    GetClassNameW(window, name, 64);
    std::wstring lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return towlower(c); });
    return win32::narrow(lower);
}

// Where a control lies in its parent's client area.
RECT placeOf(HWND control)
{
    RECT rect {};
    GetWindowRect(control, &rect);
    // A RECT has the layout of two POINTs, top left and bottom right, so both corners are
    // converted in one call. The null source window stands for screen coordinates, which is what
    // GetWindowRect gives.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

// The font handle stays the control's own and must not be deleted here. A control without a font
// of its own returns null, and the zeroed structure then comes back with a height of 0. Heights
// set by the program are negative, so a larger font has the smaller number.
LOGFONTW fontOf(HWND control)
{
    LOGFONTW font {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
    return font;
}

// RECT is a plain C structure without a comparison. Tests use this one inside QVERIFY, which needs
// no printable form of the type as QCOMPARE would for a helpful message.
bool operator==(const RECT &a, const RECT &b)
{
    return EqualRect(&a, &b) != FALSE;
}

// The control's client area as it draws it, pixel by pixel.
class Rendering
{
public:
    // Asks the control to paint itself into a bitmap in memory with WM_PRINTCLIENT, then copies
    // the pixels out. The window need not be visible or uncovered, which lets tests render
    // controls of a window that was never started.
    explicit Rendering(HWND control)
    {
        RECT client {};
        GetClientRect(control, &client);
        m_width = client.right;
        m_height = client.bottom;
        const win32::WindowDc screen(nullptr);
        const std::unique_ptr<std::remove_pointer_t<HDC>, decltype(&DeleteDC)> dc(
            CreateCompatibleDC(screen.get()), &DeleteDC);
        // The bitmap is made compatible with the screen and not with dc: a fresh memory DC holds a
        // monochrome bitmap, and one compatible with it would lose the colours the tests count.
        const std::unique_ptr<std::remove_pointer_t<HBITMAP>, win32::GdiObjectDeleter> bitmap(
            CreateCompatibleBitmap(screen.get(), m_width, m_height));
        // Declared after dc and bitmap so that it is destroyed before them. GDI does not delete a
        // bitmap that is still selected into a device context.
        const win32::Selection selected(dc.get(), bitmap.get());
        SendMessageW(
            control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT | PRF_ERASEBKGND);
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                m_pixels.push_back(GetPixel(dc.get(), x, y));
            }
        }
    }

    // Counts exact matches. Pixels that font smoothing blends between text and background match
    // neither colour, so the tests ask for a minimum such as more than 50 pixels of ink, or for
    // none, and not for an exact number.
    [[nodiscard]] std::size_t count(COLORREF colour) const
    {
        return static_cast<std::size_t>(std::count(m_pixels.begin(), m_pixels.end(), colour));
    }
    [[nodiscard]] std::size_t size() const { return m_pixels.size(); }
    // Whether any pixel of the column has the colour.
    [[nodiscard]] bool columnHas(int x, COLORREF colour) const
    {
        // x must lie in 0 to width() - 1. In a rendering 10 pixels wide, x = 10 would give index
        // 10 for y = 0, which is the first pixel of the next row, and would run past the end in
        // the last row.
        for (int y = 0; y < m_height; ++y) {
            if (m_pixels[static_cast<std::size_t>(y * m_width + x)] == colour) {
                return true;
            }
        }
        return false;
    }
    [[nodiscard]] int width() const { return m_width; }

private:
    int m_width = 0;
    int m_height = 0;
    // Row by row from the top, m_width entries a row, so that pixel (x, y) is at y * m_width + x.
    // The constructor's loops have to keep y outside and x inside for columnHas() to look in the
    // right place.
    std::vector<COLORREF> m_pixels;
};

// A COLORREF keeps red in its lowest byte, so 255, 0, 0 becomes 0x0000FF. GetPixel returns the
// same form, which makes the result directly comparable with the pixels of a Rendering.
COLORREF colour(const window::Rgb &rgb)
{
    return RGB(rgb.red, rgb.green, rgb.blue);
}

// A class list in the temporary folder, removed again with its owner.
class ClassListOnDisk
{
public:
    explicit ClassListOnDisk(const std::string &bytes)
    {
        wchar_t folder[MAX_PATH + 1] {};
        wchar_t file[MAX_PATH + 1] {};
        GetTempPathW(MAX_PATH + 1, folder);
        // With 0 as its number, GetTempFileNameW picks a free name and creates an empty file to
        // reserve it. The file therefore exists already when it is opened below, and CREATE_ALWAYS
        // replaces it where CREATE_NEW would fail.
        GetTempFileNameW(folder, L"ost", 0, file);
        m_path = file;
        // Opened without sharing, so nobody else can open the list while this handle lives. It
        // goes out of scope with the constructor, before a test can pass path() to the program.
        const win32::UniqueHandle handle(
            CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        WriteFile(handle.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
    ~ClassListOnDisk() { DeleteFileW(m_path.c_str()); }
    // A copy would share the path, and the first of the two to go would delete the file under the
    // other.
    ClassListOnDisk(const ClassListOnDisk &) = delete;
    ClassListOnDisk &operator=(const ClassListOnDisk &) = delete;

    [[nodiscard]] const std::wstring &path() const { return m_path; }

private:
    std::wstring m_path;
};

// A folder of class lists in the temporary folder: "名单.txt" with two names, "多.txt" with one name too
// many, and the folder "班级" without a student.txt; removed again with its owner.
class ClassListFolder
{
public:
    ClassListFolder()
    {
        wchar_t base[MAX_PATH + 1] {};
        GetTempPathW(MAX_PATH + 1, base);
        // The process id keeps two test runs at the same time apart. Within one run the name is
        // the same each time, so at most one ClassListFolder may exist at once: the destructor of
        // the first would empty the folder of the second.
        m_path = std::wstring(base) + L"ostrevane-window-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_path.c_str(), nullptr);
        // A folder with a name a user could pick by mistake: choosing it must lead to the error
        // box again, just as a missing file does.
        CreateDirectoryW(path(L"班级").c_str(), nullptr);
        write(L"名单.txt", "甲\r\n乙\r\n");
        std::string many;
        // The <= is what makes the list one name too long: with room for 3 names, i would run over
        // 0, 1, 2 and 3 and write four.
        for (int i = 0; i <= lots::kRosterSlots; ++i) {
            many += "名" + std::to_string(i) + "\r\n";
        }
        write(L"多.txt", many);
    }
    // RemoveDirectoryW takes away empty folders and no others, so the files and the inner folder
    // go before the folder that holds them. A file added in the constructor needs a line here as
    // well.
    ~ClassListFolder()
    {
        DeleteFileW(path(L"名单.txt").c_str());
        DeleteFileW(path(L"多.txt").c_str());
        RemoveDirectoryW(path(L"班级").c_str());
        RemoveDirectoryW(m_path.c_str());
    }
    ClassListFolder(const ClassListFolder &) = delete;
    ClassListFolder &operator=(const ClassListFolder &) = delete;

    // An empty name gives the folder with a trailing backslash, the form in which the tests expect
    // the Open dialog's starting folder.
    [[nodiscard]] std::wstring path(const std::wstring &name) const { return m_path + L"\\" + name; }

private:
    void write(const std::wstring &name, const std::string &bytes) const
    {
        const win32::UniqueHandle file(CreateFileW(
            path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }

    std::wstring m_path;
};

// Files in a folder of their own in the temporary folder, removed again with their owner.
class FilesOnDisk
{
public:
    // Each name is remembered once its file is written, and the destructor deletes just those
    // before it removes the folder. As with ClassListFolder, the folder is named after the
    // process, so two objects at once would share it; the different prefix keeps the two classes
    // out of each other's way.
    explicit FilesOnDisk(const std::vector<std::pair<std::wstring, std::string>> &files)
    {
        wchar_t base[MAX_PATH + 1] {};
        GetTempPathW(MAX_PATH + 1, base);
        m_folder = std::wstring(base) + L"ostrevane-files-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_folder.c_str(), nullptr);
        for (const auto &[name, bytes] : files) {
            // Declared inside the loop, so the unshared handle of one file is gone before the next
            // is opened, and all are gone before the program reads them.
            const win32::UniqueHandle file(CreateFileW(path(name).c_str(), GENERIC_WRITE, 0, nullptr,
                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
            DWORD written = 0;
            WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
            m_names.push_back(name);
        }
    }
    ~FilesOnDisk()
    {
        for (const std::wstring &name : m_names) {
            DeleteFileW(path(name).c_str());
        }
        RemoveDirectoryW(m_folder.c_str());
    }
    FilesOnDisk(const FilesOnDisk &) = delete;
    FilesOnDisk &operator=(const FilesOnDisk &) = delete;

    [[nodiscard]] std::wstring path(const std::wstring &name) const { return m_folder + L"\\" + name; }

private:
    std::wstring m_folder;
    std::vector<std::wstring> m_names;
};

// What the shell sends with WM_DROPFILES: the paths, each closed by a null, then one more null. The
// window that gets it frees it.
HDROP dropOf(const std::vector<std::wstring> &paths)
{
    std::wstring names;
    for (const std::wstring &path : paths) {
        names += path + L'\0';
    }
    // The nulls are real characters of the string and count in size(). For the paths "a" and "b"
    // names holds a, null, b, null, null: 5 characters, or 10 bytes to copy.
    names += L'\0';
    const std::size_t size = names.size() * sizeof(wchar_t);
    // GHND gives movable memory filled with zeros, so the drop point stays at 0, 0 without being
    // set. Being movable, the block has to be locked before it can be written.
    const HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + size);
    auto *drop = static_cast<DROPFILES *>(GlobalLock(memory));
    // pFiles is the distance in bytes from the start of the structure to the first path, and the
    // paths follow the structure directly. fWide must be set, or the paths would be read as
    // single-byte text.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char *>(drop) + sizeof(DROPFILES), names.data(), size);
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

// The full-screen item of the window's system menu: its command and whether it is checked.
struct MenuItem
{
    UINT command;
    bool checked;
};

// Finds the first item whose caption starts with the given text, by default the full-screen one.
// Comparing the start lets a caption carry more behind it, such as a tab and a shortcut, or a
// remark as on the read-aloud item, which is looked up with this function too. No match gives
// nullopt, so callers check the result before using it.
std::optional<MenuItem> fullScreenItem(HWND window, std::string_view text = window::kFullScreenMenuText)
{
    // FALSE returns the window's own copy of the system menu, with the items the program added.
    // TRUE would throw that copy away and put the system's default menu back.
    const HMENU menu = GetSystemMenu(window, FALSE);
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t shown[64] {};
        GetMenuStringW(menu, static_cast<UINT>(i), shown, 64, MF_BYPOSITION);
        if (win32::narrow(shown).starts_with(text)) {
            const UINT command = GetMenuItemID(menu, i);
            return MenuItem {command, (GetMenuState(menu, command, MF_BYCOMMAND) & MF_CHECKED) != 0};
        }
    }
    return std::nullopt;
}

// The command of an item in a submenu of the window's system menu; 0: none.
UINT systemSubmenuItem(HWND window, const std::string &submenu, const std::string &item)
{
    const HMENU menu = GetSystemMenu(window, FALSE);
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[64] {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        const HMENU inside = GetSubMenu(menu, i);
        // Both captions must match in full here, unlike in fullScreenItem(). The check comes
        // before the inner loop because that loop reads its captions into the same buffer.
        // GetSubMenu gives null for an item that opens nothing.
        if (win32::narrow(text) != submenu || inside == nullptr) {
            continue;
        }
        for (int j = 0; j < GetMenuItemCount(inside); ++j) {
            GetMenuStringW(inside, static_cast<UINT>(j), text, 64, MF_BYPOSITION);
            if (win32::narrow(text) == item) {
                return GetMenuItemID(inside, j);
            }
        }
    }
    return 0;
}

// rcMonitor is the whole monitor, taskbar included, which is what a full-screen window has to
// cover; rcWork would leave the taskbar out. GetMonitorInfoW fails unless cbSize is set first.
RECT monitorOf(HWND window)
{
    MONITORINFO monitor {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcMonitor;
}

// What runUntil returns when the condition never came.
constexpr int kGaveUp = -99;

// Runs the program's own message loop until done() holds, looked at every 10 ms, the program ends or the
// patience runs out; the loop's status. Generous: only a broken program takes 30 s.
int runUntil(
    win32::MainWindow &window, const std::function<bool()> &done, std::chrono::milliseconds patience = 30s)
{
    // The condition and its deadline, handed to the timer callback through the window's user data.
    // It lives on this function's stack and is declared before the watcher, so the watcher and its
    // timer are gone before it is.
    struct Watch
    {
        std::function<bool()> done;
        std::chrono::steady_clock::time_point giveUp;
    } watch {done, std::chrono::steady_clock::now() + patience};
    // A message-only window: never shown and in no one's way, but owned by this thread, so the
    // program's own loop dispatches its timer messages along with everything else.
    const win32::UniqueWindow watcher(
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    SetWindowLongPtrW(watcher.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&watch));
    // The callback is a plain function pointer, so the lambda can capture nothing and fetches its
    // Watch from the window. Timer messages come after all posted ones: when done() is first
    // asked, the messages a test posted before the call have already been taken from the queue.
    SetTimer(watcher.get(), 1, USER_TIMER_MINIMUM, [](HWND self, UINT, UINT_PTR, DWORD) {
        const auto *watched = reinterpret_cast<const Watch *>(GetWindowLongPtrW(self, GWLP_USERDATA));
        // The condition is asked before the clock, so one that comes true at the last moment still
        // counts. Quitting with 0 makes run() return 0, which is what the tests compare with;
        // kGaveUp marks the timeout and must differ from every status the program itself can end
        // with.
        if (watched->done()) {
            PostQuitMessage(0);
        } else if (std::chrono::steady_clock::now() > watched->giveUp) {
            PostQuitMessage(kGaveUp);
        }
    });
    return window.run();
}

// Handles what is in the queue now and returns without waiting. It serves to let activation and
// painting settle; for something that happens later, such as a timer, runUntil() is needed.
void pumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The message boxes this thread opens, answered from a timer of the thread's own while their modal loop
// runs: the title and text of each, then OK pressed.
class BoxAnswerer
{
public:
    // Create it before the call that opens the box, since that call does not return while the box
    // is open. The callbacks get no object, so they reach the list of texts through the static
    // s_boxes, and two answerers must not be alive at once.
    BoxAnswerer()
    {
        s_boxes = &m_boxes;
        // A timer without a window posts its messages to the thread. The message box's own loop
        // dispatches them and so calls look() while the code that opened the box is still waiting.
        m_timer = SetTimer(nullptr, 0, 50, &BoxAnswerer::look);
    }
    ~BoxAnswerer()
    {
        // The timer stops before the pointer is cleared, and both happen before m_boxes is
        // destroyed.
        KillTimer(nullptr, m_timer);
        s_boxes = nullptr;
    }
    BoxAnswerer(const BoxAnswerer &) = delete;
    BoxAnswerer &operator=(const BoxAnswerer &) = delete;

    [[nodiscard]] const std::vector<std::string> &boxes() const { return m_boxes; }

private:
    static void CALLBACK look(HWND, UINT, UINT_PTR, DWORD)
    {
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM) -> BOOL {
                // "#32770" is the class the system uses for dialogs, message boxes included. A box
                // already answered can still be open at the next look 50 ms later, so s_answered
                // keeps it from being listed and pressed a second time.
                if (s_boxes == nullptr || classOf(window) != "#32770" || !IsWindowVisible(window)
                    || std::find(s_answered.begin(), s_answered.end(), window) != s_answered.end()) {
                    return TRUE;
                }
                // 0xFFFF: the static control that holds a message box's text.
                s_boxes->push_back(textOf(window) + ": " + textOf(GetDlgItem(window, 0xFFFF)));
                s_answered.push_back(window);
                // Posted and not sent: the box handles the button in its own loop, after this
                // callback and the enumeration around it have returned.
                PostMessageW(window, WM_COMMAND, IDOK, 0);
                return TRUE;
            },
            0);
    }

    static inline std::vector<std::string> *s_boxes = nullptr;
    static inline std::vector<HWND> s_answered;
    std::vector<std::string> m_boxes;
    UINT_PTR m_timer = 0;
};

} // namespace

// Each test function, and each row of its _data() function, gets a window of its own through
// init() and cleanup(). The private helpers contain QVERIFY and QCOMPARE, which on failure leave
// the helper and not the test that called it. A test goes on after a failed helper, so a later
// failure in the same test may just follow from the first.
class TestWin32Window : public QObject
{
    Q_OBJECT

    win32::InterruptClock m_clock;
    // Declared after m_clock, which it is given by reference, and so destroyed before it.
    std::unique_ptr<win32::MainWindow> m_window;
    std::optional<ClassListOnDisk> m_list;

    [[nodiscard]] HWND control(std::string_view name) const { return m_window->control(name); }
    [[nodiscard]] UINT dpi() const { return win32::windowDpi(m_window->handle()); }

    // Starts the window's logic on a class list of these names: the window shows once it is read.
    void start(const std::string &names)
    {
        // The list must outlive this call, since tests go on using its path, so it is kept in
        // m_list until cleanup(). The names are written as they are, and each needs its own line;
        // a last line without a line end is read as well.
        m_list.emplace(names);
        // The list is read and the window shown by the time this returns; the visibility check
        // below runs before any message is pumped.
        m_window->start(win32::narrow(m_list->path()));
        QVERIFY(IsWindowVisible(m_window->handle()));
        // Keyboard focus belongs to the foreground window, and many tests go on to move the focus
        // between controls.
        SetForegroundWindow(m_window->handle());
        pumpMessages();
    }

    // Runs the program's own loop until it has taken every key and wheel message posted so far.
    int takeInput()
    {
        // For input that is expected to change nothing, or that has no single result to wait for.
        // The queue is searched without removing anything, so each message still goes through the
        // program's own loop. Messages other than keys and wheel turns are not waited for.
        return runUntil(*m_window, [] {
            MSG message;
            return !PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE)
                && !PeekMessageW(&message, nullptr, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_NOREMOVE);
        });
    }

    // F11 or Esc pressed in a control, or the system menu's item chosen ("menu").
    void toggleFullScreen(const std::string &how, const std::string &where, bool on)
    {
        if (how == "menu") {
            const std::optional<MenuItem> item = fullScreenItem(m_window->handle());
            QVERIFY(item);
            // Posted, as is the key below, so that it passes through the program's message loop. A
            // message that is sent goes straight to the window procedure, past whatever the loop
            // does with keys before it dispatches them.
            PostMessageW(m_window->handle(), WM_SYSCOMMAND, item->command, 0);
        } else {
            SetFocus(control(where));
            PostMessageW(control(where), WM_KEYDOWN, how == "F11" ? VK_F11 : VK_ESCAPE, 0);
        }
        window::WindowLogic &logic = m_window->logic();
        // Waits for the logic's state and not for the window's size, so tests still have to check
        // the size themselves.
        QCOMPARE(runUntil(*m_window, [&logic, on] { return logic.isFullScreen() == on; }), 0);
    }

    // Clicks 抽签 and runs the program until the draw label shows a name.
    void drawAName()
    {
        // BM_CLICK is sent and returns when the click has been handled; the loop then runs the
        // draw. The wait ends at the first text in the label, whatever Timer3 does. A list of one
        // name fills the label from the start of the roll, so a test that needs the end of the
        // draw has to watch Timer3 itself.
        SendMessageW(control("Command4"), BM_CLICK, 0, 0);
        QCOMPARE(runUntil(*m_window, [this] { return !textOf(control("Label2")).empty(); }), 0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // What the windows remember stays in the test's own folder, not the user's.
        wchar_t base[MAX_PATH + 1] {};
        GetTempPathW(MAX_PATH + 1, base);
        // Qt calls this once, before the first init(), so the variable is set before any main
        // window exists. All tests of the run share the folder, so what one of them leaves there
        // can be seen by a later one. The change holds for this process and its children and
        // leaves the user's environment alone.
        const std::wstring state
            = std::wstring(base) + L"ostrevane-state-" + std::to_wstring(GetCurrentProcessId());
        SetEnvironmentVariableW(L"APPDATA", state.c_str());
    }

    // The class list is not read until a test starts the window.
    void init()
    {
        // The window and its controls exist from here on, though hidden. Tests of layout, fonts
        // and colours can work on it without calling start().
        m_window = std::make_unique<win32::MainWindow>(GetModuleHandleW(nullptr), m_clock, SW_SHOWNORMAL);
    }
    void cleanup()
    {
        // The window goes first, while its class list is still on disk.
        m_window.reset();
        m_list.reset();
    }

    void controlsFollowTheLayoutTable_data()
    {
        QTest::addColumn<std::string>("name");
        QTest::addColumn<std::string>("className");
        // For a label: how it is drawn (SS_LEFT by the system, SS_OWNERDRAW by the window); -1 otherwise.
        QTest::addColumn<int>("labelType");
        QTest::addColumn<unsigned long>("wanted");
        QTest::addColumn<unsigned long>("unwanted");
        // Takes the styles as DWORD and casts them to the columns' type. Qt Test looks at the
        // exact type of each value streamed into a row and of each QFETCH, so the three have to
        // agree.
        const auto row
            = [](std::string name, std::string className, int labelType, DWORD wanted, DWORD unwanted) {
                  QTest::newRow(name.c_str())
                      << name << className << labelType << static_cast<unsigned long>(wanted)
                      << static_cast<unsigned long>(unwanted);
              };
        // Labels show "&" as itself and take no focus; only the draw label is framed and centred. A label
        // whose caption may lose its middle is drawn by the window, its window text kept whole.
        const DWORD label = WS_VISIBLE | SS_NOPREFIX;
        const DWORD plain = WS_TABSTOP | WS_BORDER | SS_NOTIFY | SS_CENTERIMAGE;
        row("Label4", "static", SS_LEFT, label, plain);
        row("Label1", "static", SS_LEFT, label, plain);
        row("Label3", "static", SS_OWNERDRAW, label, plain);
        row("Label2", "static", SS_OWNERDRAW, label | SS_CENTERIMAGE | WS_BORDER, WS_TABSTOP | SS_NOTIFY);
        // Single-line, left-aligned, scrolling, any text accepted.
        const DWORD field = WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
        const DWORD notField = ES_MULTILINE | ES_READONLY | ES_NUMBER | ES_CENTER | ES_RIGHT | ES_PASSWORD;
        row("h", "edit", -1, field, notField);
        row("m", "edit", -1, field, notField);
        row("s", "edit", -1, field, notField);
        // Plain push buttons: none is the default that Enter would press.
        const DWORD button = WS_VISIBLE | WS_TABSTOP;
        // Button types are numbers in the low bits and not flags: a plain push button is 0 and
        // cannot be asked for with a mask. Requiring the two lowest bits to be clear rules out the
        // default button and the check box.
        row("Command1", "button", -1, button, BS_DEFPUSHBUTTON | BS_CHECKBOX);
        row("Command2", "button", -1, button, BS_DEFPUSHBUTTON | BS_CHECKBOX);
        row("Command4", "button", -1, button, BS_DEFPUSHBUTTON | BS_CHECKBOX);
    }
    void controlsFollowTheLayoutTable()
    {
        QFETCH(std::string, name);
        QFETCH(std::string, className);
        QFETCH(int, labelType);
        QFETCH(unsigned long, wanted);
        QFETCH(unsigned long, unwanted);
        const window::ControlSpec &entry = window::control(name);
        QCOMPARE(entry.name, std::string_view(name));
        const HWND window = control(name);
        QVERIFY(window != nullptr);
        QCOMPARE(GetParent(window), m_window->handle());
        QCOMPARE(classOf(window), className);
        QCOMPARE(GetDlgCtrlID(window), entry.id);
        QCOMPARE(textOf(window), std::string(entry.text));
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
        // Asked apart from the other styles because a label's type is a number and SS_LEFT is 0:
        // with style & wanted it would pass for a label of any type.
        if (labelType >= 0) {
            QCOMPARE(int(style & SS_TYPEMASK), labelType);
        }
        // All the wanted bits have to be set, hence the comparison with the whole mask, and below
        // none of the unwanted ones may be.
        QCOMPARE(style & wanted, static_cast<DWORD>(wanted));
        QCOMPARE(style & unwanted, DWORD {0});
        QVERIFY(placeOf(window) == win32::pixelRect(entry.rect, dpi()));
        const LOGFONTW font = fontOf(window);
        QCOMPARE(win32::narrow(font.lfFaceName), std::string(entry.font.face));
        QCOMPARE(font.lfHeight, LONG {win32::fontHeight(entry.font.points, dpi())});
        QCOMPARE(font.lfWeight, LONG {entry.font.bold ? FW_BOLD : FW_NORMAL});
        QCOMPARE(int(font.lfCharSet), GB2312_CHARSET);
        // None of the three may be negative, so the sum is 0 just when the font is neither italic,
        // underlined nor struck out.
        QCOMPARE(int(font.lfItalic) + int(font.lfUnderline) + int(font.lfStrikeOut), 0);
    }

    void pixelsAndFontSizes_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<unsigned>("dpi");
        QTest::addColumn<int>("pixels");
        QTest::newRow("client width at 96 dpi") << window::kClientWidth << 96u << 857;
        QTest::newRow("client height at 96 dpi") << window::kClientHeight << 96u << 284;
        QTest::newRow("client width at 144 dpi") << window::kClientWidth << 144u << 1286;
        // A twip is 1/1440 inch, so the pixels are twips * dpi / 1440. Here 1695 * 120 / 1440 is
        // 141.25, which rounds to 141.
        QTest::newRow("a field's width at 120 dpi") << 1695 << 120u << 141;
    }
    void pixelsAndFontSizes()
    {
        QFETCH(int, twips);
        QFETCH(unsigned, dpi);
        QFETCH(int, pixels);
        QCOMPARE(win32::pixels(twips, dpi), pixels);
    }

    // A point is 1/72 inch, so the size in pixels is points * dpi / 72, and 72 points at 96 dpi
    // are 96 pixels. The height is negative because GDI then takes it as the height of the
    // characters and not of the whole line cell.
    void fontHeights_data()
    {
        QTest::addColumn<double>("points");
        QTest::addColumn<unsigned>("dpi");
        QTest::addColumn<int>("height");
        QTest::newRow("72 pt digits at 96 dpi") << 72.0 << 96u << -96;
        QTest::newRow("14.25 pt buttons at 96 dpi") << 14.25 << 96u << -19;
        QTest::newRow("15.75 pt clock at 96 dpi") << 15.75 << 96u << -21;
        // 21.75 * 144 / 72 is 43.5. The size is rounded first and negated after, giving -44;
        // rounding -43.5 half up would give -43.
        QTest::newRow("21.75 pt at 144 dpi rounds half up") << 21.75 << 144u << -44;
        QTest::newRow("14.25 pt at 120 dpi rounds") << 14.25 << 120u << -24;
    }
    void fontHeights()
    {
        QFETCH(double, points);
        QFETCH(unsigned, dpi);
        QFETCH(int, height);
        QCOMPARE(win32::fontHeight(points, dpi), height);
    }

    // The layout fixes the client area, so that is what is measured; the frame around it depends
    // on the system. The window has not been started, so its size is right before anyone sees it.
    void windowFrame()
    {
        const HWND window = m_window->handle();
        QCOMPARE(textOf(window), std::string(window::kCaption));
        RECT client {};
        GetClientRect(window, &client);
        QCOMPARE(int(client.right), win32::pixels(window::kClientWidth, dpi()));
        QCOMPARE(int(client.bottom), win32::pixels(window::kClientHeight, dpi()));
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
        const DWORD wanted = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME;
        QCOMPARE(style & wanted, wanted);
        QCOMPARE(style & WS_MAXIMIZEBOX, DWORD {0});
        // Without this class style Windows sends no double-click messages, and a double click on
        // the background, which opens the credits, would arrive as two single clicks.
        QVERIFY((GetClassLongPtrW(window, GCL_STYLE) & CS_DBLCLKS) != 0);
    }

    void hiddenUntilTheClassListIsRead()
    {
        QVERIFY(!IsWindowVisible(m_window->handle()));
        start("Ann\r\n");
        // The clock line is filled before the window is first seen.
        QVERIFY(!textOf(control("Label4")).empty());
    }

    void opensWithFocusInMinutesAndTabsInTheFocusOrder()
    {
        start("Ann\r\n");
        QCOMPARE(GetFocus(), control(window::kFocusOrder.front()));
        HWND at = control(window::kFocusOrder.front());
        // Runs one step further than the last control, and the remainder brings it back to the
        // first: with 4 controls i goes 1, 2, 3, 4 and the last step expects entry 0. This proves
        // that Tab goes round in a ring and stops at nothing outside the order.
        for (std::size_t i = 1; i <= window::kFocusOrder.size(); ++i) {
            at = GetNextDlgTabItem(m_window->handle(), at, FALSE);
            QCOMPARE(at, control(window::kFocusOrder[i % window::kFocusOrder.size()]));
        }
    }

    void timeFieldsLieOverLabel1()
    {
        const RECT label1 = placeOf(control("Label1"));
        for (const char *name : {"h", "m", "s"}) {
            RECT overlap {};
            const RECT field = placeOf(control(name));
            QVERIFY(IntersectRect(&overlap, &label1, &field));
            const POINT inside {overlap.left + 1, overlap.top};
            // Where children overlap, the one higher in the stacking order is returned. Were a
            // field below Label1, the label would come back here and would also take the field's
            // clicks.
            QCOMPARE(ChildWindowFromPointEx(m_window->handle(), inside, CWP_SKIPINVISIBLE), control(name));
        }
    }

    void fieldColours_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("editable field") << false;
        // A read-only edit asks its parent with WM_CTLCOLORSTATIC instead.
        QTest::newRow("locked field") << true;
    }
    void fieldColours()
    {
        QFETCH(bool, locked);
        const HWND field = control("m");
        SendMessageW(field, EM_SETREADONLY, locked, 0);
        SetWindowTextW(field, L"88");
        // The window is still hidden; the field paints into the bitmap all the same and asks its
        // parent for the colours as it would on the screen.
        const Rendering drawn(field);
        QVERIFY(drawn.size() > 0);
        // Mostly background, and the text in its colour: neither left to the system's defaults.
        QVERIFY(drawn.count(colour(window::kFieldBackground)) > drawn.size() / 2);
        QVERIFY(drawn.count(colour(window::kFieldText)) > 50);
    }

    void theSystemMenuSetsAPresetAndPlusAddsAMinute()
    {
        start("Ann\r\n");
        const UINT three = systemSubmenuItem(m_window->handle(), "预设时间", "3 分钟");
        QVERIFY(three != 0);
        PostMessageW(m_window->handle(), WM_SYSCOMMAND, three, 0);
        QCOMPARE(runUntil(*m_window, [this] { return textOf(control("m")) == "3"; }), 0);
        window::WindowLogic &logic = m_window->logic();
        // A preset fills the fields but does not start the countdown; that takes the click on
        // Command1 below.
        QVERIFY(!logic.isTimerEnabled(window::TimerId::Timer1));
        SendMessageW(control("Command1"), BM_CLICK, 0, 0);
        // "+" as typed, on any layout: the character, not the key. A second may tick meanwhile.
        SetFocus(control("Command1"));
        PostMessageW(control("Command1"), WM_CHAR, L'+', 0);
        QCOMPARE(takeInput(), 0);
        QVERIFY(logic.isTimerEnabled(window::TimerId::Timer1));
        // Three minutes are 180 seconds and the added minute makes 240. Anything from 181 to 240
        // passes: without "+" the sum could not be above 180, and ticks during the test may take
        // some seconds off.
        const int left = std::stoi(textOf(control("m"))) * 60 + std::stoi(textOf(control("s")));
        QVERIFY2(left > 3 * 60 && left <= 4 * 60, std::to_string(left).c_str());
    }

    void theWarningTurnsTheDigitsAmber()
    {
        start("Ann\r\n");
        window::WindowLogic &logic = m_window->logic();
        logic.menuChosen({window::Command::WarningLead, 30});
        SetWindowTextW(control("m"), L"0");
        // One second more than the warning lead of 30, so the countdown starts outside the warning
        // and its first tick leads into it.
        SetWindowTextW(control("s"), L"31");
        SendMessageW(control("Command1"), BM_CLICK, 0, 0);
        QCOMPARE(
            runUntil(*m_window, [&logic] { return logic.fieldStage() == window::FieldStage::Warning; }), 0);
        const Rendering amber(control("s"));
        QVERIFY(amber.count(colour(window::kFieldWarningText)) > 50);
        QCOMPARE(amber.count(colour(window::kFieldText)), std::size_t(0));
        // The click is sent, so the reset is complete when it returns and the field can be
        // rendered at once, without running the loop.
        SendMessageW(control("Command2"), BM_CLICK, 0, 0);
        const Rendering green(control("s"));
        QCOMPARE(green.count(colour(window::kFieldWarningText)), std::size_t(0));
        QVERIFY(green.count(colour(window::kFieldText)) > 50);
    }

    void labelsTheWindowDrawsKeepTheirColours_data()
    {
        QTest::addColumn<std::string>("name");
        QTest::addColumn<unsigned long>("background");
        QTest::addColumn<unsigned long>("text");
        // The system's colours are read while the rows are built, since they depend on the theme
        // of the machine.
        const auto system = [](int index) { return static_cast<unsigned long>(GetSysColor(index)); };
        // The s suffix matters in these rows: the column holds std::string, and a bare literal
        // would be a value of another type, which Qt Test rejects.
        QTest::newRow("draw label: red on menu text")
            << "Label2"s << system(COLOR_MENUTEXT) << static_cast<unsigned long>(colour(window::kDrawText));
        QTest::newRow("prompt: the system's static colours")
            << "Label3"s << system(COLOR_BTNFACE) << system(COLOR_WINDOWTEXT);
    }
    void labelsTheWindowDrawsKeepTheirColours()
    {
        QFETCH(std::string, name);
        QFETCH(unsigned long, background);
        QFETCH(unsigned long, text);
        start("88\r\n");
        drawAName();
        const Rendering drawn(control(name));
        QVERIFY(drawn.count(static_cast<COLORREF>(background)) > drawn.size() / 2);
        QVERIFY(drawn.count(static_cast<COLORREF>(text)) > 50);
    }

    void twoDigitsFitInATimeField()
    {
        for (const char *name : {"h", "m", "s"}) {
            const HWND field = control(name);
            RECT room {};
            // The formatting rectangle is the part of the field that text can use. The client area
            // is larger by the margins and would let a pair pass that is cut off in the field.
            SendMessageW(field, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
            const win32::WindowDc dc(field);
            // Text is measured with the font selected into the device context, and a fresh one
            // holds the system's default font. The field's own font has to go in first.
            const win32::Selection selected(
                dc.get(), reinterpret_cast<HFONT>(SendMessageW(field, WM_GETFONT, 0, 0)));
            int widest = 0;
            // All ten pairs are measured because digits need not be equally wide in every font;
            // the widest has to fit.
            for (const wchar_t *pair :
                {L"00", L"11", L"22", L"33", L"44", L"55", L"66", L"77", L"88", L"99"}) {
                SIZE size {};
                GetTextExtentPoint32W(dc.get(), pair, 2, &size);
                widest = std::max(widest, int(size.cx));
            }
            QVERIFY2(widest < room.right - room.left,
                (std::string(name) + ": two digits " + std::to_string(widest) + " px wide, room for "
                    + std::to_string(room.right - room.left))
                    .c_str());
        }
    }

    void leavingAFieldNormalizesIt_data()
    {
        QTest::addColumn<std::string>("name");
        QTest::addColumn<std::string>("typed");
        QTest::addColumn<std::string>("shown");
        QTest::newRow("minutes above range") << "m"s
                                             << "75"s
                                             << "59"s;
        QTest::newRow("hours above range") << "h"s
                                           << "75"s
                                           << "23"s;
        QTest::newRow("seconds, a fraction") << "s"s
                                             << "7.9"s
                                             << "7"s;
        QTest::newRow("Chinese text reads as nothing") << "s"s
                                                       << "五"s
                                                       << "0"s;
    }
    // Setting the text leaves it as typed; it is normalized when the focus goes. SetFocus sends
    // its messages directly, so the field can be read on the next line without running the loop.
    // The rows cover a value above the range (75 minutes become 59, 75 hours 23), a fraction that
    // is cut and not rounded (7.9 becomes 7), and text without a number, which becomes 0.
    void leavingAFieldNormalizesIt()
    {
        QFETCH(std::string, name);
        QFETCH(std::string, typed);
        QFETCH(std::string, shown);
        start("Ann\r\n");
        SetFocus(control(name));
        SetWindowTextW(control(name), win32::widen(typed).c_str());
        QCOMPARE(textOf(control(name)), typed);
        SetFocus(control("Command2"));
        QCOMPARE(textOf(control(name)), shown);
    }

    void clickingStartAfterTypingReadsTheNormalizedTimeAndLocksTheFields()
    {
        start("Ann\r\n");
        SetFocus(control("m"));
        SetWindowTextW(control("m"), L"75");
        // Pressing the button takes the focus from the field first, as a mouse click does.
        SendMessageW(control("Command1"), BM_CLICK, 0, 0);
        // The field was normalized before the start read it. Were the order the other way round,
        // the countdown would begin from 75.
        QCOMPARE(textOf(control("m")), "59"s);
        for (const char *name : {"h", "m", "s"}) {
            QVERIFY((GetWindowLongPtrW(control(name), GWL_STYLE) & ES_READONLY) != 0);
        }
        SendMessageW(control("Command2"), BM_CLICK, 0, 0);
        // The three texts run together: 0 hours, 5 minutes, 0 seconds. Five minutes are what the
        // fields show after a reset and in a new window, and other tests count from them.
        QCOMPARE(textOf(control("h")) + textOf(control("m")) + textOf(control("s")), "050"s);
        QVERIFY((GetWindowLongPtrW(control("m"), GWL_STYLE) & ES_READONLY) == 0);
    }

    void laysItselfOutAgainWhenTheDpiChanges_data()
    {
        QTest::addColumn<unsigned>("newDpi");
        QTest::newRow("150 %") << 144u;
        QTest::newRow("200 %") << 192u;
        QTest::newRow("back to 100 %") << 96u;
    }
    // The message is sent by hand with the new dpi in both halves of wParam, so no monitor of that
    // scaling is needed. All positions and font heights are then worked out from the message's dpi
    // and not from dpi(), which asks the system.
    void laysItselfOutAgainWhenTheDpiChanges()
    {
        QFETCH(unsigned, newDpi);
        RECT suggested {100, 100, 100 + win32::pixels(window::kClientWidth, newDpi) + 16,
            100 + win32::pixels(window::kClientHeight, newDpi) + 39};
        SendMessageW(m_window->handle(), WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi),
            reinterpret_cast<LPARAM>(&suggested));
        // Where the system suggests; the size it may cut to the screen.
        RECT outer {};
        GetWindowRect(m_window->handle(), &outer);
        QCOMPARE(outer.left, suggested.left);
        QCOMPARE(outer.top, suggested.top);
        for (const window::ControlSpec &entry : window::kControls) {
            const HWND window = control(entry.name);
            QVERIFY2(
                placeOf(window) == win32::pixelRect(entry.rect, newDpi), std::string(entry.name).c_str());
            QCOMPARE(fontOf(window).lfHeight, LONG {win32::fontHeight(entry.font.points, newDpi)});
        }
    }

    void theSmallWindowLaysItselfOutAgainWhenTheDpiChanges_data()
    {
        QTest::addColumn<unsigned>("newDpi");
        QTest::newRow("150 %") << 144u;
        QTest::newRow("200 %") << 192u;
    }
    // The small window exists from the moment the main window does, hidden until it is asked for,
    // so it can be tested without start(). Unlike the main window it must take the suggested
    // rectangle exactly.
    void theSmallWindowLaysItselfOutAgainWhenTheDpiChanges()
    {
        QFETCH(unsigned, newDpi);
        win32::SmallWindow &small = m_window->smallWindow();
        RECT suggested {200, 100, 200 + win32::pixels(window::kSmallClientWidth, newDpi) + 2,
            100 + win32::pixels(window::kSmallClientHeight, newDpi) + 2};
        SendMessageW(
            small.handle(), WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi), reinterpret_cast<LPARAM>(&suggested));
        RECT outer {};
        GetWindowRect(small.handle(), &outer);
        QVERIFY(outer == suggested);
        for (const window::ControlSpec &spec : window::kSmallControls) {
            const HWND control = small.control(spec);
            QVERIFY2(placeOf(control) == win32::pixelRect(spec.rect, newDpi), std::string(spec.name).c_str());
            if (spec.kind == window::ControlKind::Button) {
                QCOMPARE(fontOf(control).lfHeight, LONG {win32::fontHeight(spec.font.points, newDpi)});
            }
        }
        QCOMPARE(small.labelWidth(window::SmallLabel::Name),
            int(win32::pixelRect(window::smallControl(window::SmallLabel::Name).rect, newDpi).right
                - win32::pixelRect(window::smallControl(window::SmallLabel::Name).rect, newDpi).left));
    }

    void longNameIsFittedAgainWhenTheDpiChanges()
    {
        const std::string name = "Maximilian Hohenzollern";
        start(name + "\r\n");
        drawAName();
        const LONG before = fontOf(control("Label2")).lfHeight;
        RECT suggested {100, 100, 100 + win32::pixels(window::kClientWidth, 192) + 16,
            100 + win32::pixels(window::kClientHeight, 192) + 39};
        SendMessageW(
            m_window->handle(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
        // Twice the pixels, and smaller than the full size as before: fitted again, not just laid out.
        const LONG after = fontOf(control("Label2")).lfHeight;
        // Font heights are negative. With -40 before, anything from -81 to -79 passes, one pixel
        // being left for rounding. Twice is the right factor for a window that begins at 96 dpi.
        QVERIFY2(after <= 2 * before + 1 && after >= 2 * before - 1,
            (std::to_string(before) + " then " + std::to_string(after)).c_str());
        // Both heights are negative, so the greater one is the smaller font: the name is still
        // shrunk to fit and has not gone back to the label's full size.
        QVERIFY(after > win32::fontHeight(window::control("Label2").font.points, 192));
        QCOMPARE(textOf(control("Label2")), name);
    }

    void drawRollsAndSettlesOnAName()
    {
        // The draw settles two seconds after the start, for a draw begun within them as here.
        const auto started = m_clock.now();
        start("Ann\r\nBob\r\nCy\r\n");
        window::WindowLogic &logic = m_window->logic();
        SendMessageW(control("Command4"), BM_CLICK, 0, 0);
        QVERIFY(logic.isTimerEnabled(window::TimerId::Timer3));
        // The program's own loop runs the draw to its end.
        QCOMPARE(runUntil(*m_window, [&logic] { return !logic.isTimerEnabled(window::TimerId::Timer3); }), 0);
        const double lasted = std::chrono::duration<double>(m_clock.now() - started).count();
        std::printf("   %llu roll ticks, settled %.3f s after the start\n",
            static_cast<unsigned long long>(logic.rollTicks()), lasted);
        QVERIFY(lasted >= 2.0);
        QVERIFY(logic.rollTicks() > 0);
        const std::string drawn = textOf(control("Label2"));
        QVERIFY2(drawn == "Ann" || drawn == "Bob" || drawn == "Cy", drawn.c_str());
        QCOMPARE(m_window->shownCaption(window::Label::Label2), drawn);
    }

    void longNamesShrinkThenLoseTheirMiddle_data()
    {
        QTest::addColumn<std::string>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("elided");
        // The values index the array of conditions in the test, so the order here and there must
        // stay the same.
        enum { Full, Between, Floor };
        QTest::newRow("short name at full size") << "张三"s << int(Full) << false;
        QTest::newRow("long name smaller") << "Maximilian Hohenzollern"s << int(Between) << false;
        std::string huge;
        for (int i = 0; i < 200; ++i) {
            huge += "王";
        }
        QTest::newRow("very long name shortened") << huge << int(Floor) << true;
    }
    void longNamesShrinkThenLoseTheirMiddle()
    {
        QFETCH(std::string, name);
        QFETCH(int, size);
        QFETCH(bool, elided);
        start(name);
        drawAName();
        const HWND label = control("Label2");
        // Screen readers read the whole name, whatever the label shows.
        QCOMPARE(textOf(label), name);
        const std::string shown = m_window->shownCaption(window::Label::Label2);
        // The caption as shown may contain the ellipsis while the window text, checked above,
        // stays whole. In the rows that expect no ellipsis the two must be equal.
        QCOMPARE(shown.find("…") != std::string::npos, elided);
        QVERIFY(elided || shown == name);
        const window::ControlSpec &spec = window::control("Label2");
        const LONG full = win32::fontHeight(spec.font.points, dpi());
        const LONG floor = win32::fontHeight(spec.fitFloorPoints, dpi());
        const LONG height = fontOf(label).lfHeight;
        // The heights are negative, so the full size is the lowest number and the floor the
        // highest. With full at -96 and floor at -32, a height of -60 lies between them: below -32
        // and above -96.
        const std::array<bool, 3> expected {height == full, height < floor && height > full, height == floor};
        QVERIFY2(expected.at(static_cast<std::size_t>(size)), std::to_string(height).c_str());
        // Whole: as wide as the label at most, so no ink at either edge.
        RECT client {};
        GetClientRect(label, &client);
        const win32::WindowDc dc(label);
        const win32::Selection selected(
            dc.get(), reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
        const std::wstring wide = win32::widen(shown);
        SIZE extent {};
        GetTextExtentPoint32W(dc.get(), wide.c_str(), static_cast<int>(wide.size()), &extent);
        QVERIFY(extent.cx <= client.right);
        const Rendering drawn(label);
        const COLORREF red = colour(window::kDrawText);
        QVERIFY(drawn.count(red) > 50);
        // Text that is cut off would run up to the edge of the label. Two edge columns without any
        // of the text's colour show that the caption ends inside on both sides.
        QVERIFY(!drawn.columnHas(0, red));
        QVERIFY(!drawn.columnHas(drawn.width() - 1, red));
    }

    void theHistoryWindowShowsTheDraws()
    {
        start("Ann\r\nBob\r\n");
        drawAName();
        const std::string drawn = textOf(control("Label2"));
        // Calls the logic directly, as the menu's command would. The history window is then found
        // by its class name and not through the main window.
        m_window->logic().menuChosen({window::Command::History});
        const HWND history = FindWindowW(L"OstrevaneHistory", nullptr);
        QVERIFY(history != nullptr);
        QVERIFY(IsWindowVisible(history));
        // Beside the main window, not blocking it.
        QVERIFY(IsWindowEnabled(m_window->handle()));
        const HWND text = FindWindowExW(history, nullptr, L"EDIT", nullptr);
        // A row for the name drawn, with its count (other tests may have drawn from a list of this path).
        QVERIFY2(textOf(text).find("\r\n" + drawn + "\t") != std::string::npos, textOf(text).c_str());
        SendMessageW(history, WM_CLOSE, 0, 0);
        QVERIFY(FindWindowW(L"OstrevaneHistory", nullptr) == nullptr);
    }

    void classListErrorOffersToChooseAnother_data()
    {
        // At each error box: "quit", "cancel" (choose, then cancel the Open dialog), or the file chosen.
        QTest::addColumn<std::vector<std::string>>("answers");
        QTest::addColumn<bool>("shown");
        using Answers = std::vector<std::string>;
        QTest::newRow("quit") << Answers {"quit"} << false;
        QTest::newRow("cancel the Open dialog") << Answers {"cancel"} << false;
        QTest::newRow("a good list") << Answers {"名单.txt"} << true;
        QTest::newRow("a missing list, then quit") << Answers {"无.txt", "quit"} << false;
        QTest::newRow("a folder, then a good list") << Answers {"班级", "名单.txt"} << true;
        QTest::newRow("too many names, then cancel") << Answers {"多.txt", "cancel"} << false;
        QTest::newRow("a missing list twice, then a good one")
            << Answers {"无.txt", "无.txt", "名单.txt"} << true;
    }
    void classListErrorOffersToChooseAnother()
    {
        QFETCH(std::vector<std::string>, answers);
        QFETCH(bool, shown);
        const ClassListFolder folder;
        const std::wstring missing = folder.path(L"student.txt");
        std::vector<std::string> boxTexts;
        std::vector<std::string> openedIn;
        // These flags collect what the callbacks see, and the checks come after the loop has
        // ended: QVERIFY returns from the function it stands in, without a value, so it cannot be
        // used in a callback that has to return an answer.
        bool openedWhileTheLogicRan = false;
        bool logicRunning = false;
        bool ownedOrOtherBox = false;
        win32::Dialogs dialogs;
        dialogs.ask = [&](HWND owner, window::Message message, std::string_view text) {
            // logicRunning is true just during the call of start() below. A box opened then would
            // run its modal loop inside the logic, so the box has to wait until start() has
            // returned.
            openedWhileTheLogicRan |= logicRunning;
            // The window is never shown when the class list fails: the box stands alone.
            ownedOrOtherBox |= owner != nullptr || message != window::Message::LoadError;
            boxTexts.emplace_back(text);
            // A program that asks more often than the row has answers is told to quit, so it ends
            // instead of asking forever, and the number of boxes then shows the error.
            const bool quit = boxTexts.size() > answers.size() || answers[boxTexts.size() - 1] == "quit";
            return quit ? window::Answer::Quit : window::Answer::ChooseList;
        };
        dialogs.chooseClassList = [&](HWND, std::string_view in) -> std::optional<std::string> {
            openedWhileTheLogicRan |= logicRunning;
            openedIn.emplace_back(in);
            // The box has added its text before the Open dialog is asked for, so the number of
            // boxes less one is the index of the current answer.
            const std::string &answer = answers.at(boxTexts.size() - 1);
            if (answer == "cancel") {
                return std::nullopt;
            }
            return win32::narrow(folder.path(win32::widen(answer)));
        };
        m_window->setDialogs(std::move(dialogs));

        logicRunning = true;
        m_window->start(win32::narrow(missing));
        logicRunning = false;
        // Quitting ends the program's loop with status 1; a good list shows the window.
        const int status
            = runUntil(*m_window, [this] { return IsWindowVisible(m_window->handle()) != FALSE; });
        // A list that is read makes the window visible, and the wait ends with 0. Quitting and
        // cancelling the Open dialog both end the program's own loop with 1 before that.
        QCOMPARE(status, shown ? 0 : 1);
        QVERIFY(!openedWhileTheLogicRan);
        QVERIFY(!ownedOrOtherBox);
        QCOMPARE(boxTexts.size(), answers.size());
        // Every box names the list that failed, and the Open dialog starts in its folder.
        std::wstring failed = missing;
        // Follows the row from box to box. For "无.txt", "quit" the first box must name student.txt
        // and the dialog open in its folder; failed then becomes 无.txt, which the second box must
        // name, and since that one is answered with quit, openedIn holds one entry, the same as i.
        for (std::size_t i = 0; i < answers.size(); ++i) {
            QVERIFY2(boxTexts[i].find(win32::narrow(failed)) != std::string::npos, boxTexts[i].c_str());
            if (answers[i] == "quit") {
                QCOMPARE(openedIn.size(), i);
                break;
            }
            QCOMPARE(openedIn.at(i), win32::narrow(folder.path(L"")));
            failed = folder.path(win32::widen(answers[i]));
        }
        QCOMPARE(IsWindowVisible(m_window->handle()) != FALSE, shown);
        if (shown) {
            // The draw takes its names from the chosen list.
            drawAName();
            const std::string drawn = textOf(control("Label2"));
            QVERIFY2(drawn == "甲" || drawn == "乙", drawn.c_str());
        }
    }

    void programEndsInABoxThatWaitsForTheTeacher_data()
    {
        QTest::addColumn<std::vector<std::string>>("arguments");
        QTest::addColumn<bool>("failAfterTheWindowExists");
        QTest::addColumn<int>("status");
        QTest::addColumn<std::string>("text");
        using Words = std::vector<std::string>;
        QTest::newRow("a failure once the window exists") << Words {} << true << 1 << "Ostrevane: 测试故障"s;
        QTest::newRow("help") << Words {"--help"} << false << 0 << "用法：ostrevane [名单]"s;
        QTest::newRow("a wrong option") << Words {"-x"} << false << 2 << "“-x”"s;
    }
    void programEndsInABoxThatWaitsForTheTeacher()
    {
        QFETCH(std::vector<std::string>, arguments);
        QFETCH(bool, failAfterTheWindowExists);
        QFETCH(int, status);
        QFETCH(std::string, text);
        // runProgram() builds a main window of its own, so the one from init() is taken down
        // first.
        m_window.reset();
        const BoxAnswerer answerer;
        const int ended = win32::runProgram(
            GetModuleHandleW(nullptr), SW_HIDE, arguments, [failAfterTheWindowExists](win32::MainWindow &) {
                if (failAfterTheWindowExists) {
                    throw std::runtime_error("测试故障");
                }
            });
        // Three ways to end: 1 for a failure, 0 for help that was asked for, 2 for an option that
        // is not understood.
        QCOMPARE(ended, status);
        // The box stayed until it was answered, rather than closing at once.
        QCOMPARE(answerer.boxes().size(), std::size_t {1});
        const std::string &box = answerer.boxes().front();
        // BoxAnswerer joins a box's title and text with ": ", so the start checks the title. In
        // the first row the expected text includes the title and so fixes the beginning of the
        // message as well.
        QVERIFY2(box.starts_with("Ostrevane: ") && box.find(text) != std::string::npos, box.c_str());
    }

    void fullScreenCoversTheMonitorAndComesBack_data()
    {
        // How full screen is asked for and left: "F11", "Esc" in a control, or the system menu's item.
        QTest::addColumn<std::string>("enter");
        QTest::addColumn<std::string>("enterIn");
        QTest::addColumn<std::string>("leave");
        QTest::addColumn<std::string>("leaveIn");
        QTest::newRow("F11 in a field, Esc in a field") << "F11"s
                                                        << "m"s
                                                        << "Esc"s
                                                        << "s"s;
        QTest::newRow("F11 on a button, F11 again") << "F11"s
                                                    << "Command4"s
                                                    << "F11"s
                                                    << "Command1"s;
        QTest::newRow("the menu item, Esc on a button") << "menu"s
                                                        << ""s
                                                        << "Esc"s
                                                        << "Command2"s;
        QTest::newRow("the menu item twice") << "menu"s
                                             << ""s
                                             << "menu"s
                                             << ""s;
    }
    void fullScreenCoversTheMonitorAndComesBack()
    {
        QFETCH(std::string, enter);
        QFETCH(std::string, enterIn);
        QFETCH(std::string, leave);
        QFETCH(std::string, leaveIn);
        std::vector<std::pair<HWND, window::Message>> boxes;
        win32::Dialogs dialogs;
        dialogs.ask = [&boxes](HWND owner, window::Message message, std::string_view) {
            boxes.emplace_back(owner, message);
            return window::Answer::Ok;
        };
        m_window->setDialogs(std::move(dialogs));
        start("Ann\r\n");
        const HWND window = m_window->handle();
        // The rectangle and the style are noted before full screen, since leaving it must bring
        // back exactly these and not the defaults.
        RECT windowed {};
        GetWindowRect(window, &windowed);
        const auto style = GetWindowLongPtrW(window, GWL_STYLE);
        QVERIFY(fullScreenItem(window) && !fullScreenItem(window)->checked);

        toggleFullScreen(enter, enterIn, true);
        const RECT monitor = monitorOf(window);
        RECT now {};
        GetWindowRect(window, &now);
        QVERIFY(now == monitor);
        RECT client {};
        GetClientRect(window, &client);
        QCOMPARE(client.right, monitor.right - monitor.left);
        QCOMPARE(client.bottom, monitor.bottom - monitor.top);
        QCOMPARE(GetWindowLongPtrW(window, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), LONG_PTR {0});
        QVERIFY(fullScreenItem(window)->checked);
        // The whole layout grown by one factor, fonts the captions are fitted in included.
        const auto dips = [this](int pixels) { return MulDiv(pixels, 96, static_cast<int>(dpi())); };
        const auto pixels = [this](int dips) { return MulDiv(dips, static_cast<int>(dpi()), 96); };
        const window::Placement placement
            = window::FullScreenPlacement(dips(client.right), dips(client.bottom));
        QVERIFY(placement.scale > 1.2);
        const window::PixelRect h = window::Place(window::control("h").rect, placement);
        // Each edge is converted by itself and not the width and height: left + width is rounded
        // once as a whole, so the expected rectangle has the edges where the window puts them.
        const RECT grown {pixels(h.left), pixels(h.top), pixels(h.left + h.width), pixels(h.top + h.height)};
        QVERIFY(placeOf(control("h")) == grown);
        for (const char *name : {"h", "Label1", "Label3", "Command1"}) {
            const double points = window::control(name).font.points * placement.scale;
            QCOMPARE(fontOf(control(name)).lfHeight, LONG {win32::fontHeight(points, dpi())});
        }
        // The background still opens the credits, in a box over the full-screen window.
        PostMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
        QCOMPARE(runUntil(*m_window, [&boxes] { return !boxes.empty(); }), 0);
        QVERIFY(boxes.front() == std::pair(window, window::Message::Credits));

        toggleFullScreen(leave, leaveIn, false);
        GetWindowRect(window, &now);
        QVERIFY(now == windowed);
        // The whole style word is compared, so a bit lost on the way in or out shows up even where
        // no other check looks at it.
        QCOMPARE(GetWindowLongPtrW(window, GWL_STYLE), style);
        QVERIFY(!fullScreenItem(window)->checked);
        for (const window::ControlSpec &entry : window::kControls) {
            QVERIFY2(placeOf(control(entry.name)) == win32::pixelRect(entry.rect, dpi()),
                std::string(entry.name).c_str());
        }
        for (const char *name : {"h", "Label1", "Label3", "Command1"}) {
            const double points = window::control(name).font.points;
            QCOMPARE(fontOf(control(name)).lfHeight, LONG {win32::fontHeight(points, dpi())});
        }
    }

    void escapeOutsideFullScreenLeavesTheWindowAsItIs()
    {
        start("Ann\r\n");
        PostMessageW(control("m"), WM_KEYDOWN, VK_ESCAPE, 0);
        // Nothing is expected to change, so there is no condition to wait for. The test waits
        // until the key has been taken and then looks at the state.
        QCOMPARE(takeInput(), 0);
        QVERIFY(!m_window->logic().isFullScreen());
        QVERIFY(IsWindowVisible(m_window->handle()));
    }

    void wheelAndKeysStepAFieldThatIsNotLocked_data()
    {
        // The wheel turns over `over`, in steps of `wheel`, while `focus` has the focus (Windows sends
        // the wheel there); or the keys are pressed in `over`. `field` then shows `shown`.
        QTest::addColumn<std::string>("over");
        QTest::addColumn<std::string>("focus");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<std::vector<int>>("wheel");
        QTest::addColumn<std::vector<int>>("keys");
        QTest::addColumn<std::string>("field");
        QTest::addColumn<std::string>("shown");
        using Steps = std::vector<int>;
        // Windows counts 120 for one notch of the wheel. A new window shows 0:05:00, so one notch
        // up gives 6 minutes and -240, two notches down, gives 3.
        QTest::newRow("wheel up a notch over the focused field")
            << "m"s
            << "m"s << false << Steps {120} << Steps {} << "m"s
            << "6"s;
        QTest::newRow("wheel down two notches over a field without the focus")
            << "m"s
            << "Command1"s << false << Steps {-240} << Steps {} << "m"s
            << "3"s;
        // 60 + 30 + 30 is 120: the parts have to be kept until they make a whole notch. The next
        // row leaves 60 standing alone, which must not move the field.
        QTest::newRow("half notches add up") << "s"s
                                             << "Command4"s << false << Steps {60, 30, 30} << Steps {} << "s"s
                                             << "1"s;
        QTest::newRow("a half notch alone") << "s"s
                                            << "s"s << false << Steps {60} << Steps {} << "s"s
                                            << "0"s;
        QTest::newRow("wheel over the draw label, not a field")
            << "Label2"s
            << "m"s << false << Steps {120} << Steps {} << "m"s
            << "5"s;
        QTest::newRow("wheel over a locked field") << "h"s
                                                   << "Command1"s << true << Steps {120} << Steps {} << "h"s
                                                   << "0"s;
        QTest::newRow("Up in hours") << "h"s
                                     << "h"s << false << Steps {} << Steps {VK_UP} << "h"s
                                     << "1"s;
        QTest::newRow("Down twice in minutes")
            << "m"s
            << "m"s << false << Steps {} << Steps {VK_DOWN, VK_DOWN} << "m"s
            << "3"s;
        QTest::newRow("Page Up in seconds") << "s"s
                                            << "s"s << false << Steps {} << Steps {VK_PRIOR} << "s"s
                                            << "10"s;
        // Page Up adds ten in the row above. From 5 minutes Page Down stops at 0 and neither goes
        // negative nor round to the top of the range.
        QTest::newRow("Page Down in minutes") << "m"s
                                              << "m"s << false << Steps {} << Steps {VK_NEXT} << "m"s
                                              << "0"s;
        QTest::newRow("Up in a locked field") << "h"s
                                              << "h"s << true << Steps {} << Steps {VK_UP} << "h"s
                                              << "0"s;
    }
    void wheelAndKeysStepAFieldThatIsNotLocked()
    {
        QFETCH(std::string, over);
        QFETCH(std::string, focus);
        QFETCH(bool, locked);
        QFETCH(std::vector<int>, wheel);
        QFETCH(std::vector<int>, keys);
        QFETCH(std::string, field);
        QFETCH(std::string, shown);
        start("Ann\r\n");
        if (locked) {
            // A countdown of five minutes runs: the hours stay 0 meanwhile.
            SendMessageW(control("Command1"), BM_CLICK, 0, 0);
            QVERIFY(m_window->logic().isLocked(window::Field::H));
        }
        SetFocus(control(focus));
        RECT place {};
        // The wheel message carries screen coordinates, unlike most mouse messages, and
        // GetWindowRect gives just these, so nothing is converted.
        GetWindowRect(control(over), &place);
        const LPARAM centre = MAKELPARAM((place.left + place.right) / 2, (place.top + place.bottom) / 2);
        for (const int delta : wheel) {
            // The turn travels in the high half of wParam as a signed 16-bit number: -240 is
            // stored as 0xFF10. The message goes to the focused control while the position names
            // the one under the pointer, and the two may differ.
            PostMessageW(GetFocus(), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), centre);
        }
        for (const int key : keys) {
            PostMessageW(control(over), WM_KEYDOWN, static_cast<WPARAM>(key), 0);
        }
        QCOMPARE(takeInput(), 0);
        QCOMPARE(textOf(control(field)), shown);
    }

    void droppedListReplacesTheOneInUse_data()
    {
        // The files dropped together, from a folder holding 班级.csv (赵六, 钱七 under a header),
        // 其他.txt (孙八) and 坏.xlsx (text, not a workbook). A list that is read shows the prompt;
        // one that is not opens the box, and the draw keeps the list in use (Ann).
        QTest::addColumn<std::vector<std::wstring>>("dropped");
        QTest::addColumn<bool>("read");
        QTest::addColumn<std::vector<std::string>>("drawn");
        using Files = std::vector<std::wstring>;
        using Names = std::vector<std::string>;
        QTest::newRow("a CSV list") << Files {L"班级.csv"} << true << Names {"赵六", "钱七"};
        QTest::newRow("of two files, the first")
            << Files {L"其他.txt", L"班级.csv"} << true << Names {"孙八"};
        QTest::newRow("a workbook that is not one") << Files {L"坏.xlsx"} << false << Names {"Ann"};
        QTest::newRow("a file that is gone") << Files {L"无.csv"} << false << Names {"Ann"};
    }
    void droppedListReplacesTheOneInUse()
    {
        QFETCH(std::vector<std::wstring>, dropped);
        QFETCH(bool, read);
        QFETCH(std::vector<std::string>, drawn);
        const FilesOnDisk folder({{L"班级.csv", "学号,姓名\r\n1,赵六\r\n2,钱七\r\n"},
            {L"其他.txt", "孙八\r\n"}, {L"坏.xlsx", "甲\r\n乙\r\n"}});
        std::vector<std::pair<window::Message, std::string>> boxes;
        win32::Dialogs dialogs;
        dialogs.ask = [&boxes](HWND, window::Message message, std::string_view text) {
            boxes.emplace_back(message, text);
            return window::Answer::Ok;
        };
        m_window->setDialogs(std::move(dialogs));
        start("Ann\r\n");
        std::vector<std::wstring> paths;
        for (const std::wstring &name : dropped) {
            paths.push_back(folder.path(name));
        }
        // The window that receives the message frees the memory, so nothing is released here. That
        // is also why the drop is built anew for each message.
        PostMessageW(m_window->handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(dropOf(paths)), 0);
        if (read) {
            // The expected number comes from drawn, so in the rows that are read this column must
            // list all the names of the file and not just some of them.
            const std::string prompt = "已读入 " + std::to_string(drawn.size()) + " 个名字";
            QCOMPARE(runUntil(*m_window,
                         [this, &prompt] { return m_window->shownCaption(window::Label::Label3) == prompt; }),
                0);
        } else {
            QCOMPARE(runUntil(*m_window, [&boxes] { return !boxes.empty(); }), 0);
            QVERIFY(boxes.front().first == window::Message::ListError);
            // The box names the file that could not be read.
            QVERIFY2(boxes.front().second.find(win32::narrow(paths.front())) != std::string::npos,
                boxes.front().second.c_str());
        }
        // A list that is read opens no box, and a list that fails must have opened one.
        QCOMPARE(boxes.empty(), read);
        drawAName();
        const std::string name = textOf(control("Label2"));
        QVERIFY2(std::find(drawn.begin(), drawn.end(), name) != drawn.end(), name.c_str());
    }

    // 复制 while another program holds the clipboard (a clipboard manager, a remote desktop): the copy waits
    // for it, and says so when it stays taken, instead of doing nothing unseen.
    void copyWaitsForAClipboardAnotherProgramHolds_data()
    {
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<bool>("copied");
        QTest::newRow("free") << 0 << true;
        QTest::newRow("held for a moment") << 400 << true;
        QTest::newRow("held for seconds") << 4000 << false;
    }
    void copyWaitsForAClipboardAnotherProgramHolds()
    {
        QFETCH(int, heldMs);
        QFETCH(bool, copied);
        std::vector<std::string> told;
        win32::Dialogs dialogs;
        dialogs.tell = [&told](HWND, std::string_view text) { told.emplace_back(text); };
        m_window->setDialogs(std::move(dialogs));
        start("Ann\r\nBob\r\n");
        // Gives an empty string when the clipboard cannot be opened, so it can be asked again and
        // again while another thread holds it. The data still belongs to the clipboard: it is
        // copied before the clipboard closes and is not freed here.
        const auto clipboard = [] {
            std::string text;
            if (OpenClipboard(nullptr)) {
                if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
                    if (const auto *chars = static_cast<const wchar_t *>(GlobalLock(data))) {
                        text = win32::narrow(chars);
                        GlobalUnlock(data);
                    }
                }
                CloseClipboard();
            }
            return text;
        };
        // Emptied first, so that names left by the row before cannot pass for a new copy.
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
        // The other program: a thread of its own that opens the clipboard and keeps it for heldMs.
        std::atomic<bool> tried = false;
        std::atomic<bool> holding = false;
        // Declared after the two flags its function refers to. If a check fails and leaves the
        // test early, the thread is joined by its destructor while the flags still exist.
        std::jthread other;
        if (heldMs > 0) {
            other = std::jthread([&tried, &holding, heldMs] {
                holding = OpenClipboard(nullptr) != FALSE;
                // Set whether or not the clipboard could be opened, so the wait below ends in both
                // cases, and after holding, so that the value read there is the final one.
                tried = true;
                if (holding) {
                    Sleep(static_cast<DWORD>(heldMs));
                    CloseClipboard();
                }
            });
            while (!tried) {
                Sleep(1);
            }
            QVERIFY(holding);
        }
        window::WindowLogic &logic = m_window->logic();
        logic.menuChosen({window::Command::Groups});
        logic.namesAsked(window::NamesWindow::Groups, window::NamesAction::Copy);
        const auto both = [&clipboard] {
            const std::string text = clipboard();
            return text.find("Ann") != std::string::npos && text.find("Bob") != std::string::npos;
        };
        if (copied) {
            QCOMPARE(runUntil(*m_window, both), 0);
            QVERIFY(told.empty());
        } else {
            QCOMPARE(runUntil(*m_window, [&told] { return !told.empty(); }), 0);
            QCOMPARE(told, std::vector<std::string> {std::string(window::kClipboardBusy)});
        }
        // The other thread has to let go before the last check, or clipboard() could not open the
        // clipboard and would report nothing copied for the wrong reason.
        if (other.joinable()) {
            other.join();
        }
        // Once told, nothing more is tried: the teacher presses 复制 again.
        QCOMPARE(runUntil(
                     *m_window, [] { return false; }, 1s),
            kGaveUp);
        QCOMPARE(both(), copied);
    }

    // Wine has no voice for Chinese (nor any other): the item says so, and choosing it changes nothing.
    void withoutAChineseVoiceReadingAloudStaysOff()
    {
        start("Ann\r\n");
        const HWND window = m_window->handle();
        // The voices are looked for off the window's thread: the menu says what is known each time it opens.
        const auto itemText = [window] {
            // Sent as Windows does when the system menu opens, with TRUE in the high half for a
            // window menu, because that is when the item's text is renewed. Asking for the caption
            // without it would read what an earlier opening left.
            SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSystemMenu(window, FALSE)),
                MAKELPARAM(0, TRUE));
            const std::optional<MenuItem> found = fullScreenItem(window, window::kReadAloudMenuText);
            wchar_t text[64] {};
            if (found) {
                GetMenuStringW(GetSystemMenu(window, FALSE), found->command, text, 64, MF_BYCOMMAND);
            }
            return win32::narrow(text);
        };
        QCOMPARE(runUntil(*m_window, [&itemText] { return itemText() == window::kNoVoiceMenuText; }), 0);
        const std::optional<MenuItem> item = fullScreenItem(window, window::kReadAloudMenuText);
        QVERIFY(item);
        QCOMPARE(itemText(), std::string(window::kNoVoiceMenuText));
        QVERIFY(!item->checked);
        QVERIFY(GetMenuState(GetSystemMenu(window, FALSE), item->command, MF_BYCOMMAND) & MF_GRAYED);
        // A grey item cannot be chosen with the mouse, so the command is given to the logic
        // directly. Even then the item must stay unchecked.
        m_window->logic().menuChosen({window::Command::ReadAloud});
        drawAName();
        QVERIFY(!fullScreenItem(window, window::kReadAloudMenuText)->checked);
    }

    // What screen readers were told last stays as the text of a label of no size, below the controls.
    void theNameAndTheTimeUpAreToldToScreenReaders()
    {
        win32::Dialogs dialogs;
        // Any box the logic asks for is answered at once, so none can hold up the loop while the
        // test waits for the time to run out.
        dialogs.ask = [](HWND, window::Message, std::string_view) { return window::Answer::Ok; };
        m_window->setDialogs(std::move(dialogs));
        start("Ann\r\n");
        QVERIFY(m_window->announcement() == nullptr);
        SendMessageW(control("Command4"), BM_CLICK, 0, 0);
        // A roll of one name shows it from the start: what counts is the draw's end.
        window::WindowLogic &logic = m_window->logic();
        QCOMPARE(runUntil(*m_window, [&logic] { return !logic.isTimerEnabled(window::TimerId::Timer3); }), 0);
        const HWND told = m_window->announcement();
        QVERIFY(told != nullptr);
        QCOMPARE(textOf(told), std::string("Ann"));
        RECT size {};
        GetClientRect(told, &size);
        QCOMPARE(size.right, 0L);
        QCOMPARE(size.bottom, 0L);
        // The new label must not be the top child: the focus order has to stay at the front of the
        // stacking order.
        QCOMPARE(GetWindow(m_window->handle(), GW_CHILD), control(window::kFocusOrder.front()));
        SetWindowTextW(control("m"), L"0");
        SetWindowTextW(control("s"), L"1");
        SendMessageW(control("Command1"), BM_CLICK, 0, 0);
        // Looks at the same label as before, so the second announcement must replace the text of
        // the first and not bring a new window.
        QCOMPARE(runUntil(*m_window, [told] { return textOf(told) == "时间到！"; }), 0);
    }

    // With the system's client-area animations off, the draw label shows no name until the one drawn.
    void aCalmDrawWhereAnimationsAreOff()
    {
        BOOL animations = TRUE;
        // The second call runs just when the first has filled animations with the value to
        // restore. The new setting is passed as the pointer itself and not through it, and the
        // flags of 0 keep it out of the user's stored settings.
        if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0)
            || !SystemParametersInfoW(SPI_SETCLIENTAREAANIMATION, 0, reinterpret_cast<void *>(FALSE), 0)) {
            QSKIP("this system keeps no client-area animation setting");
        }
        start("Ann\r\nBob\r\nCy\r\n");
        std::vector<std::string> shown;
        window::WindowLogic &logic = m_window->logic();
        SendMessageW(control("Command4"), BM_CLICK, 0, 0);
        // The condition is asked about every 10 ms and on the side notes each caption that differs
        // from the last one seen, so shown becomes the sequence of captions during the draw.
        const int status = runUntil(*m_window, [&] {
            const std::string now = m_window->shownCaption(window::Label::Label2);
            if (shown.empty() || shown.back() != now) {
                shown.push_back(now);
            }
            return !logic.isTimerEnabled(window::TimerId::Timer3);
        });
        // Put back before the first check after the run, since a failing check leaves the test and
        // the whole system would keep its animations off.
        SystemParametersInfoW(
            SPI_SETCLIENTAREAANIMATION, 0, reinterpret_cast<void *>(static_cast<INT_PTR>(animations)), 0);
        QCOMPARE(status, 0);
        shown.push_back(m_window->shownCaption(window::Label::Label2));
        // The final caption is added in case the loop ended before it was seen, and is taken out
        // again if it was seen. "", "Bob" becomes "", "Bob", "Bob" and then two entries again, the
        // empty one and the name drawn.
        shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
        QCOMPARE(shown.size(), std::size_t {2});
        QCOMPARE(shown.front(), std::string());
        QCOMPARE(shown.back(), logic.caption(window::Label::Label2));
    }

    // F10 in a field or the system menu's item; then, with another window in the foreground as a slide
    // show would be, a real click on the small window's 抽签 draws and leaves that window in front.
    void theSmallWindowDrawsWithoutTakingTheForeground_data()
    {
        QTest::addColumn<std::string>("how");
        QTest::newRow("F10 in a field") << "F10"s;
        QTest::newRow("the system menu's item") << "menu"s;
    }
    void theSmallWindowDrawsWithoutTakingTheForeground()
    {
        QFETCH(std::string, how);
        start("Ann\r\nBob\r\nCy\r\n");
        window::WindowLogic &logic = m_window->logic();
        if (how == "menu") {
            const HMENU menu = GetSystemMenu(m_window->handle(), FALSE);
            UINT command = 0;
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                wchar_t text[64] {};
                GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
                // Compared in full, tab and shortcut included, so the shortcut shown in the menu
                // is checked along with the caption.
                if (win32::narrow(text) == std::string(window::kSmallWindowMenuText) + "\tF10") {
                    command = GetMenuItemID(menu, i);
                }
            }
            QVERIFY(command != 0);
            PostMessageW(m_window->handle(), WM_SYSCOMMAND, command, 0);
        } else {
            SetFocus(control("m"));
            // Windows delivers F10 as a system key, so it comes as WM_SYSKEYDOWN where F11 comes
            // as WM_KEYDOWN.
            PostMessageW(control("m"), WM_SYSKEYDOWN, VK_F10, 0);
        }
        QCOMPARE(runUntil(*m_window, [&logic] { return logic.isSmallWindow(); }), 0);
        const HWND small = m_window->smallWindow().handle();
        QVERIFY(IsWindowVisible(small));
        QVERIFY(!IsWindowVisible(m_window->handle()));
        const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(small, GWL_EXSTYLE));
        const DWORD wanted = WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW;
        QCOMPARE(exStyle & wanted, wanted);
        // Asks the window the question Windows asks before a click activates it. The answer must
        // keep the window inactive but let the click through; the variant that swallows it would
        // leave the buttons dead.
        QCOMPARE(SendMessageW(small, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(small),
                     MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
            LRESULT {MA_NOACTIVATE});
        QCOMPARE(m_window->smallWindow().shownCaption(window::SmallLabel::Time), "0:05:00"s);
        // Screen readers find each button by its caption, as a button control of its own.
        for (const window::SmallButton id :
            {window::SmallButton::StartStop, window::SmallButton::Draw, window::SmallButton::Back}) {
            const window::ControlSpec &spec = window::smallControl(id);
            const HWND button = FindWindowExW(small, nullptr, L"Button", win32::widen(spec.text).c_str());
            QVERIFY2(button == m_window->smallWindow().control(spec), std::string(spec.name).c_str());
        }
        QCOMPARE(textOf(m_window->smallWindow().control(window::smallControl(window::SmallLabel::Time))),
            "0:05:00"s);

        // Stands for the slide show: an ordinary window at the front that must still be in front
        // after the draw.
        const win32::UniqueWindow slides(
            CreateWindowExW(0, L"STATIC", L"slides", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
        SetForegroundWindow(slides.get());
        pumpMessages();
        QCOMPARE(GetForegroundWindow(), slides.get());

        RECT button = m_window->smallWindow().controlRect(window::smallControl(window::SmallButton::Draw));
        // controlRect() gives client coordinates and the cursor is placed in screen coordinates,
        // so both corners are converted, as in placeOf().
        MapWindowPoints(small, nullptr, reinterpret_cast<POINT *>(&button), 2);
        SetCursorPos((button.left + button.right) / 2, (button.top + button.bottom) / 2);
        // The events carry no position, so they happen where the cursor was put. They go through
        // the system's input and so through its activation rules too, which a click sent with
        // BM_CLICK would pass by.
        std::array<INPUT, 2> clicks {};
        clicks[0].type = INPUT_MOUSE;
        clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        clicks[1].type = INPUT_MOUSE;
        clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        QCOMPARE(SendInput(2, clicks.data(), sizeof(INPUT)), UINT {2});
        // The draw must first be seen to begin. Waiting just for Timer4 to be off would succeed at
        // once, before the click had been handled.
        QCOMPARE(runUntil(*m_window, [&logic] { return logic.isTimerEnabled(window::TimerId::Timer4); }), 0);
        QCOMPARE(runUntil(*m_window, [&logic] { return !logic.isTimerEnabled(window::TimerId::Timer4); }), 0);
        const std::string drawn = textOf(control("Label2"));
        QVERIFY2(drawn == "Ann" || drawn == "Bob" || drawn == "Cy", drawn.c_str());
        QCOMPARE(m_window->smallWindow().shownCaption(window::SmallLabel::Name), drawn);
        QCOMPARE(GetForegroundWindow(), slides.get());
        QVERIFY(GetFocus() == nullptr || !IsChild(small, GetFocus()));

        logic.smallButtonClicked(window::SmallButton::Back);
        QVERIFY(IsWindowVisible(m_window->handle()));
        QVERIFY(!IsWindowVisible(small));
        QCOMPARE(textOf(control("Label2")), drawn);
    }

    // The stacking order decides two things: which control is seen and hit where they overlap, as
    // the time fields are over Label1, and in which order Tab reaches them. The rest of the
    // controls follow below those of the focus order.
    void stackingOrderPutsTheFocusOrderOnTop()
    {
        const auto order = win32::stackingOrder();
        QVERIFY(std::equal(window::kFocusOrder.begin(), window::kFocusOrder.end(), order.begin()));
        // Every control once.
        for (const window::ControlSpec &entry : window::kControls) {
            QCOMPARE(std::count(order.begin(), order.end(), entry.name), std::ptrdiff_t {1});
        }
        // GW_CHILD is the topmost child and GW_HWNDNEXT the one below it, so the walk goes down
        // the real windows in step with the list.
        HWND below = GetWindow(m_window->handle(), GW_CHILD);
        for (const std::string_view name : order) {
            QCOMPARE(below, control(name));
            below = GetWindow(below, GW_HWNDNEXT);
        }
    }
};

// Makes a main() without a Qt application object: the messages are handled by the program's own
// loop and not by Qt's. The moc output is included below because the class with Q_OBJECT is
// defined in this source and not in a header.
QTEST_APPLESS_MAIN(TestWin32Window)
#include "tst_win32_window.moc"
