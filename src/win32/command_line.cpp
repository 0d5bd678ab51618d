#include "command_line.h"

#include "text.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>

namespace win32 {

namespace {

struct LocalMemoryFreer
{
    void operator()(void *memory) const { LocalFree(memory); }
};

} // namespace

std::vector<std::string> commandLineArguments(const wchar_t *commandLine)
{
    int count = 0;
    const std::unique_ptr<LPWSTR, LocalMemoryFreer> words(CommandLineToArgvW(commandLine, &count));
    std::vector<std::string> arguments;
    for (int i = 1; words && i < count; ++i) {
        arguments.push_back(narrow(words.get()[i]));
    }
    return arguments;
}

} // namespace win32
