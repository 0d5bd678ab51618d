// Any sheets and shared strings, packed into a well-formed workbook by the tests' own builder, read without
// a crash: the fuzzer works on the XML while the archive around it stays valid. Input: a byte of choices
// (bit 0: parts deflated; bits 1-2: the active tab; bit 3: the first sheet hidden), then the first sheet,
// a NUL byte, the second sheet, a NUL byte, the shared strings.
#include "classlist/names.h"
#include "classlist/xlsx.h"
#include "lots/roster.h"
#include "workbook_builder.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string_view next(std::string_view &input)
{
    const std::size_t split = input.find('\0');
    const std::string_view piece = input.substr(0, split);
    input = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    return piece;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const auto choices = data[0];
    std::string_view input(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::string_view first = next(input);
    const std::string_view second = next(input);
    const std::string archive = classlisttest::StoredZip(
        classlisttest::WorkbookOfSheets(
            {{(choices & 8) != 0 ? "hidden" : "", std::string(first)}, {"", std::string(second)}}, input,
            (choices >> 1) & 3, (choices & 1) != 0))
                                    .bytes;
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
    // Every worksheet the workbook lists can be asked for by its name.
    for (std::size_t i = 0; i < workbook.sheets.size() && i < 4; ++i) {
        const classlist::WorkbookRows named = classlist::ReadWorkbookRows(archive, workbook.sheets[i]);
        if (named.status == classlist::WorkbookStatus::NoSuchSheet
            || (named.status == classlist::WorkbookStatus::Loaded && named.sheet != workbook.sheets[i])) {
            std::abort();
        }
    }
    const classlist::NamesResult names = classlist::NamesFromRows(workbook.rows);
    if (names.names.size() > static_cast<std::size_t>(lots::kRosterSlots)) {
        std::abort();
    }
    for (const std::string &name : names.names) {
        if (name.size() > classlist::kMaxNameBytes) {
            std::abort();
        }
    }
    return 0;
}
