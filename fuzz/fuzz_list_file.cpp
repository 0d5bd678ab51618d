// Any file, under any of the names a list has, read through the one entry point the program uses: the
// content picks the reader, so every reader is reached from here. Input: a byte picking the extension,
// then the file.
#include "classlist/class_list_file.h"
#include "lots/roster.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    constexpr std::array<std::string_view, 6> kNames
        = {"名单.txt", "名单.csv", "名单.xlsx", "名单.xls", "名单.ods", "名单"};
    const std::string_view name = kNames[data[0] % kNames.size()];
    const std::string_view bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
    const classlist::ListFileResult read = classlist::ReadListFile(name, bytes, [](std::string_view legacy) {
        std::string out;
        for (const char c : legacy) {
            out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
        }
        return out;
    });
    if (read.names.size() > static_cast<std::size_t>(lots::kRosterSlots)
        || (read.status != classlist::ListStatus::Loaded && !read.names.empty())) {
        std::abort();
    }
    return 0;
}
