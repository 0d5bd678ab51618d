#include "page_layout.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

// Run by the build under node: writes the page's shell with the window's layout in it, as JSON, so that
// the page's script draws the window before the WebAssembly has started.
int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: layout_dump SHELL-IN SHELL-OUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string shell((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr std::string_view placeholder = "{{{ LAYOUT }}}";
    const auto at = shell.find(placeholder);
    if (!in || at == std::string::npos) {
        std::cerr << "layout_dump: no " << placeholder << " in " << argv[1] << "\n";
        return 1;
    }
    shell.replace(at, placeholder.size(), webfront::layoutJson());
    std::ofstream out(argv[2], std::ios::binary);
    out << shell;
    return out ? 0 : 1;
}
