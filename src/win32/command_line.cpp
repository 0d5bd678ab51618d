#include "command_line.h"

#include "system_library.h"
#include "text.h"

#include <windows.h>

#include <memory>
#include <string_view>

namespace win32 {

namespace {

struct LocalMemoryFreer
{
    void operator()(void *memory) const { LocalFree(memory); }
};

// Nothing but blanks after the program's name, which runs to the closing quote when it starts with one, else
// to the first blank: the system's rule for the first word.
bool onlyProgramName(std::wstring_view line)
{
    constexpr std::wstring_view kBlanks = L" \t";
    std::size_t end = line.size();
    if (line.starts_with(L'"')) {
        const std::size_t quote = line.find(L'"', 1);
        end = quote == std::wstring_view::npos ? line.size() : quote + 1;
    } else if (const std::size_t blank = line.find_first_of(kBlanks); blank != std::wstring_view::npos) {
        end = blank;
    }
    return line.find_first_not_of(kBlanks, end) == std::wstring_view::npos;
}

} // namespace

std::vector<std::string> commandLineArguments(const wchar_t *commandLine)
{
    // Started from an icon: shell32 is not loaded only to find no arguments.
    if (commandLine == nullptr || onlyProgramName(commandLine)) {
        return {};
    }
    const auto split = shell().splitCommandLine;
    int count = 0;
    const std::unique_ptr<LPWSTR, LocalMemoryFreer> words(
        split == nullptr ? nullptr : split(commandLine, &count));
    std::vector<std::string> arguments;
    for (int i = 1; words && i < count; ++i) {
        arguments.push_back(narrow(words.get()[i]));
    }
    return arguments;
}

} // namespace win32
