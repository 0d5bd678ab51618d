#include "command_line.h"
#include "main_window.h"
#include "text.h"
#include "window/layout.h"

#include <windows.h>

#include <commctrl.h>

#include <exception>
#include <string>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    // The themed buttons of Common Controls 6, which the manifest asks for.
    INITCOMMONCONTROLSEX controls {};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);

    const win32::CommandLine commandLine = win32::parseCommandLine(win32::commandLineArguments());
    if (commandLine.action != win32::CommandLine::Action::Run) {
        const bool wrong = commandLine.action == win32::CommandLine::Action::Wrong;
        if (wrong) {
            win32::writeError(std::string(window::kApplicationTitle) + ": " + commandLine.text);
        }
        MessageBoxW(nullptr, win32::widen(commandLine.text).c_str(),
            win32::widen(window::kApplicationTitle).c_str(),
            MB_OK | (wrong ? MB_ICONERROR : MB_ICONINFORMATION));
        return commandLine.exitStatus();
    }

    try {
        runtime::SteadyClock clock;
        win32::MainWindow window(instance, clock, commandLine.listPath);
        if (window.load()) {
            window.show(showCommand);
        }
        // Without a class list the error box is open; the program ends with status 1 once it is closed,
        // unless the teacher picks a list there.
        return window.run();
    } catch (const std::exception &error) {
        const std::string text = std::string(window::kApplicationTitle) + ": " + error.what();
        win32::writeError(text);
        MessageBoxW(nullptr, win32::widen(text).c_str(), win32::widen(window::kApplicationTitle).c_str(),
            MB_OK | MB_ICONERROR);
        return 2;
    }
}
