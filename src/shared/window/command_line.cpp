/*
 * Turns the arguments into one CommandLine: a run with an optional list, or a text to show before
 * ending. Arguments are taken in order, and the first option that asks for help or the version, or
 * is wrong, returns at once. Names are only collected on the way and checked after the loop, so "a
 * b --help" still gives help, not the error about two lists.
 */
#include "command_line.h"

#include <array>

#ifndef OSTREVANE_VERSION
#error "OSTREVANE_VERSION must be defined by the build (the CMake project version)"
#endif

namespace window {

namespace {

constexpr std::string_view kHelp
    = "\n"
      "课堂倒计时与抽签。\n"
      "\n"
      "名单：班级名单文件（每行一个名字，文件名不限），或存有 student.txt 的文件夹；\n"
      "      不给出时读取当前文件夹中的 student.txt。\n"
      "\n"
      "选项：\n"
      "  -h, --help, /?    显示帮助\n"
      "  -v, --version     显示版本";

CommandLine ending(CommandLine::Action action, std::string text)
{
    CommandLine line;
    line.action = action;
    line.text = std::move(text);
    return line;
}

CommandLine wrong(const std::string &message)
{
    return ending(CommandLine::Action::Wrong,
        message + "\n" + std::string(kUsage) + "\n运行“ostrevane --help”查看帮助。");
}

CommandLine help()
{
    return ending(CommandLine::Action::Help, std::string(kUsage) + std::string(kHelp));
}

CommandLine version()
{
    return ending(CommandLine::Action::Version, "ostrevane " OSTREVANE_VERSION);
}

// Pairs a long option's full name with the function that makes its answer.
struct LongOption
{
    std::string_view name;
    CommandLine (*answer)();
};

constexpr std::array<LongOption, 2> kLongOptions {{{"help", help}, {"version", version}}};

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string> &arguments)
{
    std::vector<std::string> lists;
    bool optionsEnded = false;
    for (const std::string &argument : arguments) {
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            // Counts only as a whole argument and before "--"; after that it is a list's name like
            // any other.
            if (!optionsEnded && argument == "/?") {
                return help();
            }
            lists.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument.starts_with("--")) {
            const std::string_view spelled = std::string_view(argument).substr(2);
            // Without "=", find gives npos and the name is all of the text. For "--vers=1" the
            // name is "vers".
            const std::string_view name = spelled.substr(0, spelled.find('='));
            const LongOption *found = nullptr;
            for (const LongOption &option : kLongOptions) {
                // Each option starts with its own letter, so any prefix names at most one.
                if (!name.empty() && option.name.starts_with(name)) {
                    found = &option;
                }
            }
            if (found == nullptr) {
                return wrong("未知选项“" + argument + "”。");
            }
            // A longer spelling means that "=" was written: "vers" has 4 characters and "vers=1"
            // has 6, so it is refused, even when nothing follows the "=".
            if (name.size() != spelled.size()) {
                return wrong(
                    "选项“--" + std::string(found->name) + "”不接受值（写的是“" + argument + "”）。");
            }
            return found->answer();
        } else {
            // Starts at 1 to skip the dash; "-hv" answers help at the h.
            for (std::size_t i = 1; i < argument.size(); ++i) {
                switch (argument[i]) {
                case 'h':
                    return help();
                case 'v':
                    return version();
                default: {
                    // Show the whole character, not one byte of it.
                    std::size_t end = i + 1;
                    while (
                        end < argument.size() && (static_cast<unsigned char>(argument[end]) & 0xC0) == 0x80) {
                        ++end;
                    }
                    return wrong("未知选项“-" + argument.substr(i, end - i) + "”。");
                }
                }
            }
        }
    }
    if (lists.size() > 1) {
        return wrong("只能给出一个名单，多出的是“" + lists[1] + "”。");
    }
    CommandLine line;
    if (!lists.empty()) {
        // An empty argument reaches this point as a name, since it does not start with a dash.
        if (lists.front().empty()) {
            return wrong("名单的路径是空的。");
        }
        line.list = lists.front();
    }
    return line;
}

} // namespace window
