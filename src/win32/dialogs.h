#pragma once

#include "window/host.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace win32 {

// A box with the text and the message's answers (window::answers), titled with the application's title;
// the answer pressed, the last one when the box is closed. A task dialog where Common Controls 6 is
// loaded, a message box where it is not.
[[nodiscard]] window::Answer askMessage(HWND owner, window::Message message, std::string_view text);
// A warning with OK only, for a problem the host meets on its own.
void tellProblem(HWND owner, std::string_view text);

// The Open dialog for a class list, starting in the folder; the file chosen, nothing when cancelled.
[[nodiscard]] std::optional<std::string> chooseClassListFile(HWND owner, std::string_view folder);

// The Save dialog for the exported history, offering the file name in the user's documents; the file
// chosen, nothing when cancelled.
[[nodiscard]] std::optional<std::string> chooseExportFile(HWND owner, std::string_view fileName);

// The task dialog's button for the answer at this place in window::answers.
[[nodiscard]] constexpr int answerButtonId(std::size_t index)
{
    return 100 + static_cast<int>(index);
}

// The boxes the window opens for its logic: these, or scripted ones in tests. Each runs from the
// message loop once the logic's call has returned, and may run a modal loop of its own.
struct Dialogs
{
    std::function<window::Answer(HWND owner, window::Message message, std::string_view text)> ask
        = askMessage;
    std::function<std::optional<std::string>(HWND owner, std::string_view folder)> chooseClassList
        = chooseClassListFile;
    std::function<std::optional<std::string>(HWND owner, std::string_view fileName)> chooseExport
        = chooseExportFile;
    std::function<void(HWND owner, std::string_view text)> tell = tellProblem;
};

} // namespace win32
