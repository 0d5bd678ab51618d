// Drives the running Windows program for end-to-end tests as a user would: reads and types into its
// controls, clicks its buttons and answers its message boxes. Cross-built, and run under Wine beside it.
//
//   ostrevane_driver [--window CAPTION] COMMAND [ARGUMENT...]   runs one command
//   ostrevane_driver [--window CAPTION] < SCRIPT                 runs one command a line (UTF-8; "quotes"
//   group
//                                                                words; empty and # lines are skipped) and
//                                                                stops at the first that fails
// The window is the top-level window whose caption is exactly CAPTION, by default the program's main window.
// Every command prints one line, wait-box two, in UTF-8; inside texts a line break prints as \n and a
// backslash as \\. Exit status: 0 done, 1 a command failed (the reason is on stderr), 2 wrong usage.
//
//   wait-window CAPTION [TIMEOUT_MS]  waits until that window is visible, then drives it    ok
//   get-text ID                       the text of the control with that dialog ID             the text
//   wait-text ID TEXT [TIMEOUT_MS]    waits until the control shows exactly TEXT              ok
//   set-text ID TEXT                  replaces the control's text (WM_SETTEXT)                 ok
//   focus ID                          moves the keyboard focus there, as a click would: the
//                                     control that had it gets WM_KILLFOCUS                    ok
//   click ID                          posts BM_CLICK and returns at once (the click may open a
//                                     modal box); a disabled or hidden control can't be clicked ok
//   is-readonly ID, is-enabled ID, is-visible ID                                               true or false
//   wait-box [TIMEOUT_MS]             waits for a message box (#32770) of the program          its title, its
//   text close-box [BUTTON_ID]             presses its button (default IDOK) and waits until it's gone ok
//   dblclick X Y                      posts WM_LBUTTONDBLCLK at client coordinates X Y         ok
//   drop PATH [PATH...]               drops these files on the window (WM_DROPFILES)            ok
//   list-checks ID                    the check boxes of a list view, top down        1 checked, 0 not,
//                                     one digit a row
//   clipboard                         the text on the clipboard (none: an empty line)          the text
//   window-rect                       the window's frame on the screen                          left top
//   right bottom pid                               the program's process ID the ID close-window posts
//   WM_CLOSE                                            ok sleep MS                          waits ok
// Timeouts default to 10000 ms: a program's first start under Wine can take seconds.
//
//   ostrevane_driver run NAME VALUE PROGRAM [ARGUMENT...]
// starts PROGRAM with the environment variable NAME set to VALUE, waits for it and ends with its exit
// status: Wine takes APPDATA and its like from the prefix's registry, whatever the Linux side sets.
//
// Arguments are read as UTF-16 from the command line, not through main's argv, which Wine converts to the
// ANSI code page (GBK under a Chinese locale).

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <io.h>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const wchar_t defaultCaption[] = L"Ostrevane课堂教学工具——抽签&倒计时程序";
constexpr DWORD defaultTimeoutMs = 10000;
constexpr UINT answerTimeoutMs = 5000; // for a message sent to the program

struct Failure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

std::string utf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    const int size
        = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring utf16(const std::string &text)
{
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(size, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size);
    return out;
}

std::wstring escaped(const std::wstring &text)
{
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
            continue; // "\r\n" prints as one line break
        if (text[i] == L'\\')
            out += L"\\\\";
        else if (text[i] == L'\n' || text[i] == L'\r')
            out += L"\\n";
        else
            out += text[i];
    }
    return out;
}

void printLine(const std::wstring &line)
{
    const std::string bytes = utf8(line) + "\n";
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

unsigned long number(const std::wstring &text, const char *what)
{
    wchar_t *end = nullptr;
    const unsigned long value = std::wcstoul(text.c_str(), &end, 10);
    if (text.empty() || *end != L'\0')
        throw UsageError(std::string(what) + " must be a number, not \"" + utf8(text) + "\"");
    return value;
}

std::wstring className(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// WM_GETTEXT, which unlike GetWindowText also reads edit controls of another process.
std::wstring textOf(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, answerTimeoutMs, &length))
        throw Failure("the program does not answer WM_GETTEXTLENGTH");
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()),
            SMTO_ABORTIFHUNG, answerTimeoutMs, &copied))
        throw Failure("the program does not answer WM_GETTEXT");
    text.resize(std::min<std::size_t>(copied, length));
    return text;
}

template<typename Found>
bool waitFor(DWORD timeoutMs, Found found)
{
    const DWORD start = GetTickCount();
    for (;;) {
        if (found())
            return true;
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(50);
    }
}

class Driver
{
public:
    explicit Driver(std::wstring caption)
        : caption_(std::move(caption))
    {
    }

    void run(const std::vector<std::wstring> &words)
    {
        if (words.empty())
            throw UsageError("no command");
        const std::wstring &command = words[0];
        const auto arguments = [&](std::size_t least, std::size_t most) {
            if (words.size() - 1 < least || words.size() - 1 > most)
                throw UsageError("wrong number of arguments for " + utf8(command));
        };
        const auto timeout = [&](std::size_t index) {
            return words.size() > index ? DWORD(number(words[index], "a timeout")) : defaultTimeoutMs;
        };

        if (command == L"wait-window") {
            arguments(1, 2);
            caption_ = words[1];
            if (!waitFor(timeout(2), [&] { return IsWindowVisible(window(false)); }))
                throw Failure("no visible window \"" + utf8(caption_) + "\" appeared ("
                    + std::to_string(windowsCaptioned(caption_).size()) + " hidden)");
            ok();
        } else if (command == L"get-text") {
            arguments(1, 1);
            printLine(escaped(textOf(control(words[1]))));
        } else if (command == L"wait-text") {
            arguments(2, 3);
            const HWND target = control(words[1]);
            std::wstring last;
            if (!waitFor(timeout(3), [&] { return (last = textOf(target)) == words[2]; }))
                throw Failure("control " + utf8(words[1]) + " shows \"" + utf8(escaped(last)) + "\", not \""
                    + utf8(escaped(words[2])) + "\"");
            ok();
        } else if (command == L"set-text") {
            arguments(2, 2);
            DWORD_PTR result = 0;
            if (!SendMessageTimeoutW(control(words[1]), WM_SETTEXT, 0,
                    reinterpret_cast<LPARAM>(words[2].c_str()), SMTO_ABORTIFHUNG, answerTimeoutMs, &result)
                || !result)
                throw Failure("control " + utf8(words[1]) + " did not take the text");
            ok();
        } else if (command == L"focus") {
            arguments(1, 1);
            focus(control(words[1]), words[1]);
            ok();
        } else if (command == L"click") {
            arguments(1, 1);
            const HWND button = control(words[1]);
            if (!IsWindowEnabled(button) || !IsWindowVisible(button))
                throw Failure("control " + utf8(words[1]) + " is disabled or hidden");
            if (!PostMessageW(button, BM_CLICK, 0, 0))
                throw Failure("could not post the click");
            ok();
        } else if (command == L"is-readonly" || command == L"is-enabled" || command == L"is-visible") {
            arguments(1, 1);
            const HWND target = control(words[1]);
            const bool yes = command == L"is-readonly"
                ? (GetWindowLongW(target, GWL_STYLE) & ES_READONLY) != 0
                : command == L"is-enabled" ? IsWindowEnabled(target) != FALSE
                                           : IsWindowVisible(target) != FALSE;
            printLine(yes ? L"true" : L"false");
        } else if (command == L"wait-box") {
            arguments(0, 1);
            HWND box = nullptr;
            if (!waitFor(timeout(1), [&] { return (box = messageBox()) != nullptr; }))
                throw Failure("no message box appeared");
            wchar_t title[256] = {};
            GetWindowTextW(box, title, 256);
            printLine(escaped(title));
            printLine(escaped(boxText(box)));
        } else if (command == L"close-box") {
            arguments(0, 1);
            const HWND box = messageBox();
            if (!box)
                throw Failure("no message box is open");
            const WORD id = words.size() > 1 ? WORD(number(words[1], "a button ID")) : WORD(IDOK);
            const HWND button = GetDlgItem(box, id);
            if (!button)
                throw Failure("the message box has no button " + std::to_string(id));
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
            if (!waitFor(defaultTimeoutMs, [&] { return !IsWindow(box); }))
                throw Failure("the message box stayed open");
            ok();
        } else if (command == L"dblclick") {
            arguments(2, 2);
            const auto x = LPARAM(number(words[1], "X")), y = LPARAM(number(words[2], "Y"));
            if (!PostMessageW(window(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y)))
                throw Failure("could not post the double click");
            ok();
        } else if (command == L"drop") {
            if (words.size() < 2)
                throw UsageError("drop needs at least one file");
            drop(std::vector<std::wstring>(words.begin() + 1, words.end()));
            ok();
        } else if (command == L"list-checks") {
            arguments(1, 1);
            printLine(checks(control(words[1])));
        } else if (command == L"clipboard") {
            arguments(0, 0);
            printLine(escaped(clipboardText()));
        } else if (command == L"window-rect") {
            arguments(0, 0);
            RECT r {};
            GetWindowRect(window(), &r);
            printLine(std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" "
                + std::to_wstring(r.right) + L" " + std::to_wstring(r.bottom));
        } else if (command == L"pid") {
            arguments(0, 0);
            printLine(std::to_wstring(processId()));
        } else if (command == L"close-window") {
            arguments(0, 0);
            PostMessageW(window(), WM_CLOSE, 0, 0);
            ok();
        } else if (command == L"sleep") {
            arguments(1, 1);
            Sleep(DWORD(number(words[1], "the time")));
            ok();
        } else {
            throw UsageError("unknown command " + utf8(command));
        }
    }

private:
    static void ok() { printLine(L"ok"); }

    // Every top-level window with exactly this caption: a program that was just ended may leave one behind
    // for a moment, which must not hide the new program's.
    static std::vector<HWND> windowsCaptioned(const std::wstring &caption)
    {
        struct Search
        {
            const std::wstring *caption;
            std::vector<HWND> found;
        } search {&caption, {}};
        EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                // The caption the system keeps: sends nothing to a window of another program.
                auto &search = *reinterpret_cast<Search *>(data);
                std::wstring text(search.caption->size() + 2, L'\0');
                text.resize(std::max(0, GetWindowTextW(window, text.data(), int(text.size()))));
                if (text == *search.caption)
                    search.found.push_back(window);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // The visible window with the caption, else a hidden one (null if none, unless it must exist).
    HWND window(bool mustExist = true) const
    {
        const std::vector<HWND> found = windowsCaptioned(caption_);
        const auto visible
            = std::find_if(found.begin(), found.end(), [](HWND w) { return IsWindowVisible(w); });
        if (visible != found.end())
            return *visible;
        if (found.empty() && mustExist)
            throw Failure("no window \"" + utf8(caption_) + "\"");
        return found.empty() ? nullptr : found.front();
    }

    DWORD processId() const
    {
        DWORD pid = 0;
        GetWindowThreadProcessId(window(), &pid);
        return pid;
    }

    // Controls may sit inside group boxes or panels: search all descendants.
    HWND control(const std::wstring &idText) const
    {
        struct Search
        {
            int id;
            HWND found;
        } search {int(number(idText, "a control ID")), nullptr};
        EnumChildWindows(
            window(),
            [](HWND child, LPARAM data) -> BOOL {
                auto *s = reinterpret_cast<Search *>(data);
                if (GetDlgCtrlID(child) != s->id)
                    return TRUE;
                s->found = child;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (!search.found)
            throw Failure("no control " + utf8(idText) + " in \"" + utf8(caption_) + "\"");
        return search.found;
    }

    // Joined to the program's input state, this thread may move its focus; SetFocus then sends WM_KILLFOCUS
    // to the control that loses it, as a click elsewhere would.
    void focus(HWND target, const std::wstring &idText) const
    {
        const DWORD theirs = GetWindowThreadProcessId(target, nullptr), ours = GetCurrentThreadId();
        if (!AttachThreadInput(ours, theirs, TRUE))
            throw Failure("could not join the program's input state");
        SetForegroundWindow(window());
        SetFocus(target);
        const bool focused = GetFocus() == target;
        AttachThreadInput(ours, theirs, FALSE);
        if (!focused)
            throw Failure("control " + utf8(idText) + " did not take the focus");
    }

    // The files go as Explorer gives them after a drag: a DROPFILES block in the program's own memory,
    // which the program frees with DragFinish.
    void drop(const std::vector<std::wstring> &paths) const
    {
        std::wstring names;
        for (const std::wstring &path : paths)
            names += path + L'\0';
        names += L'\0';
        std::vector<char> block(sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
        DROPFILES header {};
        header.pFiles = sizeof(DROPFILES);
        header.fWide = TRUE;
        std::memcpy(block.data(), &header, sizeof(header));
        std::memcpy(block.data() + sizeof(header), names.data(), names.size() * sizeof(wchar_t));
        const HWND target = window();
        const std::unique_ptr<void, decltype(&CloseHandle)> process(
            OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId()), &CloseHandle);
        if (!process)
            throw Failure("could not open the program's process");
        void *remote
            = VirtualAllocEx(process.get(), nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (!remote || !WriteProcessMemory(process.get(), remote, block.data(), block.size(), nullptr))
            throw Failure("could not write the dropped files into the program");
        if (!PostMessageW(target, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0))
            throw Failure("could not post the drop");
    }

    // Asks for nothing the program would have to write into this process: the count and each state.
    static std::wstring checks(HWND list)
    {
        DWORD_PTR count = 0;
        if (!SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, answerTimeoutMs, &count))
            throw Failure("the list does not answer LVM_GETITEMCOUNT");
        std::wstring out;
        for (DWORD_PTR i = 0; i < count; ++i) {
            DWORD_PTR state = 0;
            if (!SendMessageTimeoutW(list, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK, SMTO_ABORTIFHUNG,
                    answerTimeoutMs, &state))
                throw Failure("the list does not answer LVM_GETITEMSTATE");
            out += ((state & LVIS_STATEIMAGEMASK) >> 12) == 2 ? L'1' : L'0';
        }
        return out;
    }

    // The program may be putting it there at this moment: asked again for a while.
    static std::wstring clipboardText()
    {
        if (!waitFor(defaultTimeoutMs, [] { return OpenClipboard(nullptr) != FALSE; }))
            throw Failure("the clipboard stays open");
        std::wstring text;
        if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto *chars = static_cast<const wchar_t *>(GlobalLock(data))) {
                text = chars;
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
        return text;
    }

    HWND messageBox() const
    {
        struct Search
        {
            DWORD pid;
            HWND found;
        } search {processId(), nullptr};
        EnumWindows(
            [](HWND top, LPARAM data) -> BOOL {
                auto *s = reinterpret_cast<Search *>(data);
                DWORD pid = 0;
                GetWindowThreadProcessId(top, &pid);
                if (pid != s->pid || !IsWindowVisible(top) || className(top) != L"#32770")
                    return TRUE;
                s->found = top;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // A message box shows its text in the static control 0xFFFF; other dialogs: the longest static text.
    static std::wstring boxText(HWND box)
    {
        if (const HWND text = GetDlgItem(box, 0xFFFF))
            return textOf(text);
        std::vector<HWND> statics;
        EnumChildWindows(
            box,
            [](HWND child, LPARAM data) -> BOOL {
                if (className(child) == L"Static")
                    reinterpret_cast<std::vector<HWND> *>(data)->push_back(child);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&statics));
        std::wstring longest;
        for (const HWND s : statics) {
            std::wstring text = textOf(s);
            if (text.size() > longest.size())
                longest = std::move(text);
        }
        return longest;
    }

    std::wstring caption_;
};

// Splits a script line into words: blanks separate, "double quotes" group (\" and \\ inside them).
std::vector<std::wstring> words(const std::wstring &line)
{
    std::vector<std::wstring> out;
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && (line[i] == L' ' || line[i] == L'\t' || line[i] == L'\r'))
            ++i;
        if (i == line.size())
            return out;
        std::wstring word;
        if (line[i] == L'"') {
            for (++i; i < line.size() && line[i] != L'"'; ++i) {
                if (line[i] == L'\\' && i + 1 < line.size() && (line[i + 1] == L'"' || line[i + 1] == L'\\'))
                    ++i;
                word += line[i];
            }
            if (i == line.size())
                throw UsageError("unclosed quote");
            ++i;
        } else {
            while (i < line.size() && line[i] != L' ' && line[i] != L'\t' && line[i] != L'\r')
                word += line[i++];
        }
        out.push_back(std::move(word));
    }
}

// One argument as the program's command line parser reads it back (CommandLineToArgvW's rules).
std::wstring quotedArgument(const std::wstring &argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

int runWith(const std::wstring &name, const std::wstring &value, const std::vector<std::wstring> &command)
{
    if (!SetEnvironmentVariableW(name.c_str(), value.c_str()))
        throw Failure("could not set " + utf8(name));
    std::wstring line;
    for (const std::wstring &word : command)
        line += (line.empty() ? L"" : L" ") + quotedArgument(word);
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    // The program's output goes where the driver's would.
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    for (const HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    // The program ends with the driver, as it would if the test had started it itself and ended it.
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!job || !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof(limits)))
        throw Failure("could not make a job for the program");
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(command[0].c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
            nullptr, &startup, &process))
        throw Failure("could not start " + utf8(command[0]));
    AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    return int(status);
}

void printError(const std::string &message)
{
    const std::string line = "ostrevane_driver: " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace

int main()
{
    _setmode(_fileno(stdout), _O_BINARY); // "\n" line ends and UTF-8 bytes as they are
    _setmode(_fileno(stdin), _O_BINARY);

    int argc = 0;
    std::unique_ptr<LPWSTR, decltype(&LocalFree)> argv(
        CommandLineToArgvW(GetCommandLineW(), &argc), &LocalFree);
    std::vector<std::wstring> arguments(argv.get() + 1, argv.get() + argc);
    std::wstring caption = defaultCaption;
    if (arguments.size() >= 2 && arguments[0] == L"--window") {
        caption = arguments[1];
        arguments.erase(arguments.begin(), arguments.begin() + 2);
    }
    Driver driver(caption);
    std::wstring current;
    try {
        if (!arguments.empty() && arguments[0] == L"run") {
            current = arguments[0];
            if (arguments.size() < 4)
                throw UsageError("run needs a variable, its value and a program");
            return runWith(arguments[1], arguments[2], {arguments.begin() + 3, arguments.end()});
        }
        if (!arguments.empty()) {
            current = arguments[0];
            driver.run(arguments);
            return 0;
        }
        std::string line;
        while (std::getline(std::cin, line)) {
            const std::wstring text = utf16(line);
            const std::vector<std::wstring> command = words(text);
            if (command.empty() || command[0][0] == L'#')
                continue;
            current = text;
            driver.run(command);
        }
        return 0;
    } catch (const UsageError &e) {
        printError(utf8(current) + ": " + e.what());
        return 2;
    } catch (const std::exception &e) {
        printError(utf8(current) + ": " + e.what());
        return 1;
    }
}
