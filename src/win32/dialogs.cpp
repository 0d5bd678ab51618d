#include "dialogs.h"

#include "text.h"
#include "window/layout.h"
#include "window/records.h"

#include <commctrl.h>
#include <commdlg.h>

#include <cwchar>
#include <vector>

namespace win32 {

namespace {

// As long as a path the system accepts, with room for its null.
constexpr std::size_t kLongestPath = 32768;

using TaskDialogIndirectFunction = decltype(&TaskDialogIndirect);

// Only Common Controls 6 has it, and the manifest loads that one; looked up so that the program still
// starts with the older one.
TaskDialogIndirectFunction taskDialogIndirect()
{
    const HMODULE controls = GetModuleHandleW(L"comctl32.dll");
    if (controls == nullptr) {
        return nullptr;
    }
    // Through void (*)(), the one function type GCC lets any other be cast from without a warning.
    return reinterpret_cast<TaskDialogIndirectFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(controls, "TaskDialogIndirect")));
}

using GetOpenFileNameFunction = decltype(&GetOpenFileNameW);

// The common dialogs are loaded when a list is first chosen, from the system folder only: most lessons
// never open the chooser, and they are the largest library the program would otherwise load at start.
HMODULE commonDialogs()
{
    static const HMODULE module = []() -> HMODULE {
        // By its full path: a file of that name in the program's or the list's folder is never loaded.
        std::wstring path(MAX_PATH, L'\0');
        path.resize(GetSystemDirectoryW(path.data(), MAX_PATH));
        if (path.empty() || path.size() >= MAX_PATH) {
            return nullptr;
        }
        return LoadLibraryW((path + L"\\comdlg32.dll").c_str());
    }();
    return module;
}

GetOpenFileNameFunction commonDialog(const char *name)
{
    const HMODULE dialogs = commonDialogs();
    if (dialogs == nullptr) {
        return nullptr;
    }
    // GetSaveFileNameW has the same type as GetOpenFileNameW.
    return reinterpret_cast<GetOpenFileNameFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(dialogs, name)));
}

GetOpenFileNameFunction getOpenFileName()
{
    static const GetOpenFileNameFunction function = commonDialog("GetOpenFileNameW");
    return function;
}

bool isError(window::Message message)
{
    return message == window::Message::LoadError;
}

std::optional<window::Answer> askInTaskDialog(
    HWND owner, window::Message message, const std::wstring &title, const std::wstring &content)
{
    const TaskDialogIndirectFunction taskDialog = taskDialogIndirect();
    if (taskDialog == nullptr) {
        return std::nullopt;
    }
    const auto choices = window::answers(message);
    std::vector<std::wstring> labels;
    std::vector<TASKDIALOG_BUTTON> buttons;
    for (const window::AnswerSpec &choice : choices) {
        labels.push_back(widen(choice.label));
    }
    for (std::size_t i = 0; i < choices.size(); ++i) {
        buttons.push_back({answerButtonId(i), labels[i].c_str()});
    }
    TASKDIALOGCONFIG config {};
    config.cbSize = sizeof(config);
    config.hwndParent = owner;
    // Escape and the close box give the last answer, as the box promises.
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
    config.pszWindowTitle = title.c_str();
    config.pszMainIcon = isError(message) ? TD_ERROR_ICON : nullptr;
    config.pszContent = content.c_str();
    config.cButtons = static_cast<UINT>(buttons.size());
    config.pButtons = buttons.data();
    config.nDefaultButton = answerButtonId(0);
    int pressed = 0;
    if (FAILED(taskDialog(&config, &pressed, nullptr, nullptr))) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (pressed == answerButtonId(i)) {
            return choices[i].answer;
        }
    }
    return choices.back().answer;
}

} // namespace

window::Answer askMessage(HWND owner, window::Message message, std::string_view text)
{
    const auto choices = window::answers(message);
    const std::wstring title = widen(window::kApplicationTitle);
    // One answer needs no task dialog: a message box has the system's own "OK" in the user's language.
    if (choices.size() > 1) {
        if (const auto answer = askInTaskDialog(owner, message, title, widen(text))) {
            return *answer;
        }
    }
    const UINT icon = isError(message) ? MB_ICONERROR : 0;
    if (choices.size() == 1) {
        MessageBoxW(owner, widen(text).c_str(), title.c_str(), MB_OK | icon);
        return choices.front().answer;
    }
    // Without the task dialog, OK and Cancel stand for the first and the last answer and say so.
    const std::string hint = std::string(text) + "\n\n按“确定”：" + std::string(choices.front().label)
        + "\n按“取消”：" + std::string(choices.back().label);
    const int pressed = MessageBoxW(owner, widen(hint).c_str(), title.c_str(), MB_OKCANCEL | icon);
    return pressed == IDOK ? choices.front().answer : choices.back().answer;
}

void tellProblem(HWND owner, std::string_view text)
{
    MessageBoxW(owner, widen(text).c_str(), widen(window::kApplicationTitle).c_str(), MB_OK | MB_ICONWARNING);
}

std::optional<std::string> chooseClassListFile(HWND owner, std::string_view folder)
{
    const std::wstring title = widen(window::kChooseListTitle);
    // Pairs of a description and its patterns, each closed by a null, and one more null at the end.
    std::wstring filter;
    for (const window::FileFilter &entry : window::kClassListFilters) {
        filter += widen(entry.label) + L'\0' + widen(entry.patterns) + L'\0';
    }
    filter += L'\0';
    const std::wstring initialFolder = widen(folder);
    std::wstring file(kLongestPath, L'\0');
    OPENFILENAMEW dialog {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    // Cancelled, or the dialog failed: either way no list was chosen.
    const GetOpenFileNameFunction open = getOpenFileName();
    if (open == nullptr || !open(&dialog)) {
        return std::nullopt;
    }
    file.resize(std::wcslen(file.c_str()));
    return narrow(file);
}

std::optional<std::string> chooseExportFile(HWND owner, std::string_view fileName)
{
    // Titled as the window whose 导出… opened it: the history, the draw's names or the groups.
    std::wstring title(static_cast<std::size_t>(GetWindowTextLengthW(owner)) + 1, L'\0');
    title.resize(
        static_cast<std::size_t>(GetWindowTextW(owner, title.data(), static_cast<int>(title.size()))));
    if (title.empty()) {
        title = widen(window::kHistoryTitle);
    }
    const std::wstring filter = std::wstring(L"CSV (*.csv)") + L'\0' + L"*.csv" + L'\0' + L'\0';
    std::wstring file = widen(fileName);
    file.resize(kLongestPath, L'\0');
    OPENFILENAMEW dialog {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = L"csv";
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    static const GetOpenFileNameFunction save = commonDialog("GetSaveFileNameW");
    if (save == nullptr || !save(&dialog)) {
        return std::nullopt;
    }
    file.resize(std::wcslen(file.c_str()));
    return narrow(file);
}

} // namespace win32
