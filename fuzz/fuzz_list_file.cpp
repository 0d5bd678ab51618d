// Any file, under any of the names a list has, read through the one entry point the program uses: the
// content picks the reader, so every reader is reached from here. Text that is no table of tabs reads
// exactly as one name a line, as lots::LoadRoster has it. Input: a byte picking the extension, then the
// file.
#include "classlist/class_list_file.h"
#include "lots/roster.h"

#include <algorithm>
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
    const auto legacy = [](std::string_view legacy) {
        std::string out;
        for (const char c : legacy) {
            out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
        }
        return out;
    };
    const classlist::ListFileResult read = classlist::ReadListFile(name, bytes, legacy);
    if (read.names.size() > static_cast<std::size_t>(lots::kRosterSlots)
        || (read.status != classlist::ListStatus::Loaded && !read.names.empty())) {
        std::abort();
    }
    // Workbooks start with PK or the compound file's D0 CF; anything else named .txt is text.
    if (name == "名单.txt" && read.status == classlist::ListStatus::Loaded && !bytes.starts_with("PK")
        && !bytes.starts_with("\xD0\xCF")) {
        const std::string text = runtime::DecodeClassList(bytes, legacy);
        if (!classlist::IsTabTable(text)) {
            const lots::LoadResult lines = lots::LoadRoster(text);
            const auto &entries = lines.roster.studentName;
            if (!std::equal(read.names.begin(), read.names.end(), entries.begin(),
                    entries.begin() + lines.roster.studentCount)
                || read.names.size() != static_cast<std::size_t>(lines.roster.studentCount)) {
                std::abort();
            }
        }
    }
    return 0;
}
