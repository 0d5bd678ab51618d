#include "class_list_dialogs.h"

#include "class_list_file.h"
#include "text.h"
#include "window/layout.h"

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include <array>
#include <cwchar>

namespace win32 {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kChooseText = "选择名单…";
constexpr std::string_view kQuitText = "退出";
// Only where the task dialog is missing: OK and Cancel need saying what they do.
constexpr std::string_view kOkCancelHint = "\n\n按“确定”选择名单，按“取消”退出。";
constexpr std::string_view kOpenTitle = "选择班级名单";
// Pairs of a description and its patterns, each closed by a null, and one more null at the end.
constexpr std::string_view kFilter = "文本文件 (*.txt)\0*.txt\0所有文件 (*.*)\0*.*\0\0"sv;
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

std::wstring folderOf(const std::wstring &file)
{
    const std::wstring full = fullPath(file);
    const std::size_t separator = full.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring {} : full.substr(0, separator + 1);
}

} // namespace

bool offerClassListChoice(std::string_view text)
{
    const std::wstring title = widen(window::kApplicationTitle);
    if (const TaskDialogIndirectFunction taskDialog = taskDialogIndirect()) {
        const std::wstring content = widen(text);
        const std::wstring choose = widen(kChooseText);
        const std::wstring quit = widen(kQuitText);
        const std::array<TASKDIALOG_BUTTON, 2> buttons {
            {{kChooseClassListButton, choose.c_str()}, {kQuitButton, quit.c_str()}}};
        TASKDIALOGCONFIG config {};
        config.cbSize = sizeof(config);
        // Escape and the close box quit, as "退出" does.
        config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
        config.pszWindowTitle = title.c_str();
        config.pszMainIcon = TD_ERROR_ICON;
        config.pszContent = content.c_str();
        config.cButtons = static_cast<UINT>(buttons.size());
        config.pButtons = buttons.data();
        config.nDefaultButton = kChooseClassListButton;
        int pressed = 0;
        if (SUCCEEDED(taskDialog(&config, &pressed, nullptr, nullptr))) {
            return pressed == kChooseClassListButton;
        }
    }
    const std::wstring content = widen(std::string(text) + std::string(kOkCancelHint));
    return MessageBoxW(nullptr, content.c_str(), title.c_str(), MB_OKCANCEL | MB_ICONERROR) == IDOK;
}

std::optional<std::wstring> chooseClassListFile(const std::wstring &failedList)
{
    const std::wstring title = widen(kOpenTitle);
    const std::wstring filter = widen(kFilter);
    const std::wstring folder = folderOf(failedList);
    std::wstring file(kLongestPath, L'\0');
    OPENFILENAMEW dialog {};
    dialog.lStructSize = sizeof(dialog);
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    // Cancelled, or the dialog failed: either way no list was chosen.
    if (!GetOpenFileNameW(&dialog)) {
        return std::nullopt;
    }
    file.resize(std::wcslen(file.c_str()));
    return file;
}

} // namespace win32
