#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace win32 {

// What the command line "ostrevane [LIST]" asks for.
struct CommandLine
{
    enum class Action { Run, Help, Version, Wrong };
    Action action = Action::Run;
    // For Run: LIST, LIST\student.txt for a folder, or "student.txt" (in the current folder) without LIST.
    // Whether it can be read is left to start-up, which shows its own errors. UTF-16 from the command line
    // to the file system: a name the system allows need not survive a trip through UTF-8.
    std::wstring listPath;
    // For the others: the box's text, in UTF-8.
    std::string text;

    // The program's exit status when it ends at once: 0 after help or version, 2 after a wrong argument.
    [[nodiscard]] int exitStatus() const { return action == Action::Wrong ? 2 : 0; }
};

// The usage line that help and every wrong argument show.
inline constexpr std::string_view kUsage = "用法：ostrevane [名单]";

// Reads the arguments after the program's name: one LIST at most; "-h", "--help" and "/?"; "-v" and
// "--version"; "--" ends the options. Anything else starting with "-" or "/" is a wrong option.
[[nodiscard]] CommandLine parseCommandLine(const std::vector<std::wstring> &arguments);

// The program's arguments after its own name, as the system splits them, in UTF-16: main's argv would be
// in the ANSI code page, which cannot hold every name.
[[nodiscard]] std::vector<std::wstring> commandLineArguments();

} // namespace win32
