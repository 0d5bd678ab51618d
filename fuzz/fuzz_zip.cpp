// Any file named .xlsx is judged without a crash, a hang or a large allocation: parts come out no larger
// than the part limit and true to their checksum, and the whole workbook path gives rows or a reason.
#include "classlist/names.h"
#include "classlist/xlsx.h"
#include "classlist/zip.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    classlist::ZipArchive archive = classlist::ZipArchive::Open(bytes);
    std::size_t total = 0;
    for (const std::string_view name : {"xl/workbook.xml", "xl/_rels/workbook.xml.rels",
             "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
        const classlist::ZipPart part = archive.read(name);
        if (part.status == classlist::ZipStatus::Ok) {
            total += part.data.size();
            if (part.data.size() > classlist::kMaxPartBytes) {
                std::abort();
            }
        } else if (!part.data.empty() || part.detail.empty()) {
            std::abort();
        }
    }
    if (total > classlist::kMaxTotalPartBytes) {
        std::abort();
    }
    const classlist::WorkbookRows workbook = classlist::ReadWorkbookRows(bytes);
    if (workbook.status != classlist::WorkbookStatus::Loaded
        && (!workbook.rows.empty() || workbook.detail.empty())) {
        std::abort();
    }
    (void)classlist::NamesFromRows(workbook.rows);
    return 0;
}
