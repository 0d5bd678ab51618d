// Any bytes read as an Excel 97-2003 workbook without a crash or a hang, within the sheet's cell limit;
// the seeds are real files, so the fuzzer starts inside the compound file and its records.
#include "classlist/names.h"
#include "classlist/xls.h"
#include "lots/roster.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const classlist::WorkbookRows workbook = classlist::ReadXlsRows(bytes);
    std::size_t cells = workbook.rows.size();
    for (const classlist::SheetRow &row : workbook.rows) {
        cells += row.size();
    }
    if (cells > classlist::kMaxSheetCells
        || (workbook.status != classlist::WorkbookStatus::Loaded && cells > 0)) {
        std::abort();
    }
    // Every worksheet the workbook lists can be asked for by its name.
    for (std::size_t i = 0; i < workbook.sheets.size() && i < 4; ++i) {
        const classlist::WorkbookRows named = classlist::ReadXlsRows(bytes, workbook.sheets[i]);
        if (named.status == classlist::WorkbookStatus::NoSuchSheet
            || (named.status == classlist::WorkbookStatus::Loaded && named.sheet != workbook.sheets[i])) {
            std::abort();
        }
    }
    const classlist::NamesResult names = classlist::NamesFromRows(workbook.rows);
    if (names.names.size() > static_cast<std::size_t>(lots::kRosterSlots)) {
        std::abort();
    }
    return 0;
}
