// Any content.xml and settings.xml in a well-formed OpenDocument archive read without a crash, within the
// sheet's cell limit however many rows and cells they claim to repeat. Input: a byte of choices (bit 0:
// parts deflated), then content.xml, a NUL byte, settings.xml.
#include "classlist/names.h"
#include "classlist/ods.h"
#include "lots/roster.h"
#include "workbook_builder.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const bool deflated = (data[0] & 1) != 0;
    const std::string_view input(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::size_t split = input.find('\0');
    const std::string content(input.substr(0, split));
    const std::string settings(
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1));
    const std::string archive
        = classlisttest::StoredZip({
                                       {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                       {"content.xml", content, deflated},
                                       {"settings.xml", settings, deflated},
                                   })
              .bytes;
    const classlist::WorkbookRows workbook = classlist::ReadOdsRows(archive);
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
        const classlist::WorkbookRows named = classlist::ReadOdsRows(archive, workbook.sheets[i]);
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
