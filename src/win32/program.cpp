/*
 * Turns the arguments into a message box or a running main window, and the outcome into an exit
 * status. Errors go to writeError() before the box opens, so the text is out even while the box
 * waits for an answer.
 */
#include "program.h"

#include "interrupt_clock.h"
#include "main_window.h"
#include "text.h"
#include "window/command_line.h"
#include "window/layout.h"

#include <exception>

namespace win32 {

namespace {

// Exit status of a program that failed after it started.
constexpr int kFailed = 1;

// Has no owner window, since it is used before the main window exists and after it is gone.
void showBox(std::string_view text, UINT icon)
{
    MessageBoxW(nullptr, widen(text).c_str(), widen(window::kApplicationTitle).c_str(), MB_OK | icon);
}

} // namespace

int runProgram(HINSTANCE instance, int showCommand, const std::vector<std::string> &arguments,
    const std::function<void(MainWindow &)> &windowCreated)
{
    const window::CommandLine commandLine = window::ParseCommandLine(arguments);
    if (commandLine.action != window::CommandLine::Action::Run) {
        const bool wrong = commandLine.action == window::CommandLine::Action::Wrong;
        if (wrong) {
            writeError(std::string(window::kApplicationTitle) + ": " + commandLine.text);
        }
        showBox(commandLine.text, wrong ? MB_ICONERROR : MB_ICONINFORMATION);
        return commandLine.exitStatus();
    }
    try {
        // Counts the time the machine sleeps, which a countdown must catch up with.
        InterruptClock clock;
        // Declared after the clock it is given, so it is destroyed first and the clock outlives
        // it.
        MainWindow window(instance, clock, showCommand);
        if (windowCreated) {
            windowCreated(window);
        }
        window.start(commandLine.list);
        return window.run();
    } catch (const std::exception &error) {
        // Leaving the try block has already destroyed the window and the clock.
        const std::string text = std::string(window::kApplicationTitle) + ": " + error.what();
        writeError(text);
        showBox(text, MB_ICONERROR);
        return kFailed;
    }
}

} // namespace win32
