#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace win32 {

// The class list error box, which offers to choose another list or to quit; true: choose. A task dialog
// with the two buttons where Common Controls 6 is loaded, an OK/Cancel message box where it is not.
[[nodiscard]] bool offerClassListChoice(std::string_view text);

// The Open dialog for a class list, in the folder of the list that failed; nothing when cancelled.
[[nodiscard]] std::optional<std::wstring> chooseClassListFile(const std::wstring &failedList);

// The button IDs of the error box's task dialog.
inline constexpr int kChooseClassListButton = 100;
inline constexpr int kQuitButton = 101;

// What the window opens when the class list cannot be used: these two, or scripted ones in tests.
struct ClassListDialogs
{
    std::function<bool(std::string_view text)> offerChoice = offerClassListChoice;
    std::function<std::optional<std::wstring>(const std::wstring &failedList)> chooseFile
        = chooseClassListFile;
};

} // namespace win32
