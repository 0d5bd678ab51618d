#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace window {

// What "ostrevane [LIST]" asks for, on every front end alike.
struct CommandLine
{
    enum class Action {
        Run,
        Help,
        Version,
        Wrong,
    };
    Action action = Action::Run;
    // For Run: LIST as given; nothing: the class list of the start folder.
    std::optional<std::string> list;
    // For the others: the text to show, in UTF-8, without a final line end.
    std::string text;

    // The program's exit status when it ends at once: 0 after help or version, 2 after a wrong argument.
    [[nodiscard]] int exitStatus() const { return action == Action::Wrong ? 2 : 0; }
};

inline constexpr std::string_view kUsage = "用法：ostrevane [名单]";

// Reads the arguments after the program's name, as GNU programs do: "--" ends the options and a lone
// "-" is a name; short options may be grouped ("-hv"); long ones may be shortened while they stay
// unambiguous ("--vers"); "/?" asks for help too. Options take effect in order, so the first of help
// and version answers, and a wrong option before it is an error. At most one LIST, not empty.
[[nodiscard]] CommandLine ParseCommandLine(const std::vector<std::string> &arguments);

} // namespace window
