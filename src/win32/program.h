#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace win32 {

class MainWindow;

// The whole program, from its arguments (after its own name, UTF-8) to its exit status: a box for help,
// version or a wrong argument; else the window over its class list until it is closed. A failure once
// the window exists is shown in a box that waits for the teacher, and ends with status 1.
// windowCreated runs once the window exists and before the list is read (tests script its boxes there).
[[nodiscard]] int runProgram(HINSTANCE instance, int showCommand, const std::vector<std::string> &arguments,
    const std::function<void(MainWindow &)> &windowCreated = {});

} // namespace win32
