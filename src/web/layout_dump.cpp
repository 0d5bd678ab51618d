#include "page_layout.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

// Run by the build under node: writes the page's shell with the window's layout in it, as JSON, and the
// page's own script, so that the window is drawn before the WebAssembly's script is even compiled.
int main(int argc, char **argv)
{
    if (argc != 4) {
        std::cerr << "usage: layout_dump SHELL-IN PAGE-SCRIPT SHELL-OUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string shell((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ifstream pageIn(argv[2], std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(pageIn)), std::istreambuf_iterator<char>());
    if (!in || !pageIn) {
        std::cerr << "layout_dump: cannot read " << (in ? argv[2] : argv[1]) << "\n";
        return 1;
    }
    // The page's script goes inline as it is: it must not end its own element early.
    if (page.find("</script") != std::string::npos) {
        std::cerr << "layout_dump: " << argv[2] << " holds \"</script\"\n";
        return 1;
    }
    const std::string layout = webfront::layoutJson();
    for (const auto &[placeholder, text] :
        {std::pair<std::string_view, const std::string *> {"{{{ LAYOUT }}}", &layout},
            std::pair<std::string_view, const std::string *> {"{{{ PAGE }}}", &page}}) {
        const auto at = shell.find(placeholder);
        if (at == std::string::npos) {
            std::cerr << "layout_dump: no " << placeholder << " in " << argv[1] << "\n";
            return 1;
        }
        shell.replace(at, placeholder.size(), *text);
    }
    std::ofstream out(argv[3], std::ios::binary);
    out << shell;
    return out ? 0 : 1;
}
