#pragma once

#include <string>
#include <vector>

namespace win32 {

// The arguments after the program's name in a command line, as the system splits it, in UTF-8. Read from
// the UTF-16 command line: main's argv would be in the ANSI code page, which cannot hold every name.
[[nodiscard]] std::vector<std::string> commandLineArguments(const wchar_t *commandLine);

} // namespace win32
