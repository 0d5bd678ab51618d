// Any sheet and shared strings, packed into a well-formed workbook, read without a crash: the fuzzer works
// on the XML while the archive around it stays valid. Input: the sheet, a NUL byte, the shared strings.
#include "classlist/names.h"
#include "classlist/xlsx.h"
#include "classlist/zip.h"
#include "lots/roster.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void append(std::string &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

std::string storedZip(const std::vector<std::pair<std::string, std::string_view>> &parts)
{
    std::string out;
    std::string directory;
    for (const auto &[name, data] : parts) {
        const auto offset = static_cast<std::uint32_t>(out.size());
        const std::uint32_t crc = classlist::Crc32(data);
        const auto length = static_cast<std::uint32_t>(data.size());
        out += "PK\x03\x04";
        append(out, 20, 2);
        append(out, 0, 2 + 2 + 4);
        append(out, crc, 4);
        append(out, length, 4);
        append(out, length, 4);
        append(out, static_cast<std::uint32_t>(name.size()), 2);
        append(out, 0, 2);
        out += name;
        out += data;
        directory += "PK\x01\x02";
        append(directory, 20, 2);
        append(directory, 20, 2);
        append(directory, 0, 2 + 2 + 4);
        append(directory, crc, 4);
        append(directory, length, 4);
        append(directory, length, 4);
        append(directory, static_cast<std::uint32_t>(name.size()), 2);
        append(directory, 0, 2 + 2 + 2 + 2 + 4);
        append(directory, offset, 4);
        directory += name;
    }
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    out += directory;
    out += "PK\x05\x06";
    append(out, 0, 4);
    append(out, static_cast<std::uint32_t>(parts.size()), 2);
    append(out, static_cast<std::uint32_t>(parts.size()), 2);
    append(out, static_cast<std::uint32_t>(directory.size()), 4);
    append(out, directoryOffset, 4);
    append(out, 0, 2);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view sheet = input.substr(0, split);
    const std::string_view strings
        = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    const std::string archive
        = storedZip({{"xl/worksheets/sheet1.xml", sheet}, {"xl/sharedStrings.xml", strings}});
    const classlist::WorkbookRows workbook = classlist::ReadWorkbookRows(archive);
    if (workbook.status == classlist::WorkbookStatus::NotAWorkbook) {
        std::abort();
    }
    std::size_t cells = workbook.rows.size();
    for (const classlist::SheetRow &row : workbook.rows) {
        cells += row.size();
    }
    if (cells > classlist::kMaxSheetCells) {
        std::abort();
    }
    const classlist::NamesResult names = classlist::NamesFromRows(workbook.rows);
    if (names.names.size() > static_cast<std::size_t>(lots::kRosterSlots)) {
        std::abort();
    }
    return 0;
}
