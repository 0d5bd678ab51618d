#pragma once

#include "sheet.h"

#include <cstddef>
#include <string>
#include <string_view>

// The first sheet of an Excel workbook (.xlsx), as rows of cells.
namespace classlist {

// Cells a sheet may spread over, counting each row and the empty cells before the last filled one in
// each row: a class list needs a few tens of thousands, and this keeps a sheet that places a lone value
// at a far cell from filling memory with empty ones.
inline constexpr std::size_t kMaxSheetCells = 256 * 1024;

enum class WorkbookStatus {
    Loaded,
    // Not a ZIP archive, or one without a workbook in it.
    NotAWorkbook,
    // A damaged, encrypted or unreadable archive, or workbook parts that are not well-formed.
    Broken,
    // Over kMaxArchiveBytes, a part over kMaxPartBytes, all parts over kMaxTotalPartBytes, or a sheet
    // over kMaxSheetCells.
    TooLarge,
};

struct WorkbookRows
{
    WorkbookStatus status = WorkbookStatus::Loaded;
    Sheet rows;
    // What was wrong, in a few words for a log; empty when loaded.
    std::string detail;
};

// Reads the first sheet in the workbook's tab order: xl/workbook.xml names it, xl/_rels/workbook.xml.rels
// gives its part (xl/worksheets/sheet1.xml when either says nothing), with the shared strings from
// the part the relationships name or xl/sharedStrings.xml. Cells and rows go where their references
// (r="B3") put them, a cell without one after the cell before it and a row without one after the row
// before it; rows and cells between stay empty. Cells with nothing in them are left out, so rows that
// are only formatted add nothing. Shared and inline strings are text, their rich text runs joined and
// phonetic guides left out; formula results of type str are text; numbers, dates, truth values and
// errors are numeric, their text the value as stored ("12", "3.5", "45292" for a date, "1" for TRUE).
[[nodiscard]] WorkbookRows ReadWorkbookRows(std::string_view archiveBytes);

} // namespace classlist
