#include "command_line.h"

#include "text.h"
#include "version.h"
#include "window/layout.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>

namespace win32 {

namespace {

struct LocalMemoryFreer
{
    void operator()(void *memory) const { LocalFree(memory); }
};

// Written by hand, in the words of the interface.
constexpr std::string_view kHelp
    = "\n"
      "课堂倒计时与抽签。\n"
      "\n"
      "名单：班级名单文件（每行一个名字，文件名不限），或存有 student.txt 的文件夹；"
      "不给出时读取当前文件夹中的 student.txt。\n"
      "\n"
      "选项：\n"
      "  -h, --help, /?    显示帮助\n"
      "  -v, --version     显示版本";

bool isOption(const std::wstring &argument)
{
    return argument.starts_with(L'-') || argument.starts_with(L'/');
}

bool isFolder(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// "C:" stands for the current folder of drive C, so it takes the name without a separator.
std::wstring inFolder(const std::wstring &folder, const std::wstring &name)
{
    if (folder.ends_with(L'\\') || folder.ends_with(L'/') || folder.ends_with(L':')) {
        return folder + name;
    }
    return folder + L'\\' + name;
}

CommandLine ending(CommandLine::Action action, std::string text)
{
    CommandLine line;
    line.action = action;
    line.text = std::move(text);
    return line;
}

CommandLine wrong(const std::string &message)
{
    return ending(CommandLine::Action::Wrong, message + "\n\n" + std::string(kUsage));
}

CommandLine run(std::wstring listPath)
{
    CommandLine line;
    line.listPath = std::move(listPath);
    return line;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::wstring> &arguments)
{
    std::vector<std::wstring> lists;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    for (const std::wstring &argument : arguments) {
        if (optionsEnded || !isOption(argument)) {
            lists.push_back(argument);
        } else if (argument == L"--") {
            optionsEnded = true;
        } else if (argument == L"-h" || argument == L"--help" || argument == L"/?") {
            help = true;
        } else if (argument == L"-v" || argument == L"--version") {
            version = true;
        } else {
            return wrong("未知选项“" + narrow(argument) + "”。");
        }
    }
    if (help) {
        return ending(CommandLine::Action::Help, std::string(kUsage) + std::string(kHelp));
    }
    if (version) {
        return ending(CommandLine::Action::Version, "ostrevane " OSTREVANE_VERSION_TEXT);
    }
    if (lists.size() > 1) {
        return wrong("只能给出一个名单，多出的是“" + narrow(lists[1]) + "”。");
    }
    const std::wstring defaultName = widen(window::kClassListName);
    if (lists.empty()) {
        return run(defaultName);
    }
    if (lists.front().empty()) {
        return wrong("名单的路径是空的。");
    }
    if (isFolder(lists.front())) {
        return run(inFolder(lists.front(), defaultName));
    }
    return run(lists.front());
}

std::vector<std::wstring> commandLineArguments()
{
    int count = 0;
    const std::unique_ptr<LPWSTR, LocalMemoryFreer> words(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!words || count < 1) {
        return {};
    }
    return {words.get() + 1, words.get() + count};
}

} // namespace win32
