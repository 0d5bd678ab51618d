#pragma once

#include "sheet.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The class list sheet of an Excel workbook (.xlsx), as rows of cells.
namespace classlist {

enum class WorkbookStatus {
    Loaded,
    // Not a ZIP archive (or for .xls, no compound file), or one without a workbook in it.
    NotAWorkbook,
    // A damaged, encrypted or unreadable archive, or workbook parts that are not well-formed.
    Broken,
    // Over kMaxArchiveBytes, a part over kMaxPartBytes, or all parts over kMaxTotalPartBytes.
    TooLarge,
    // The sheet asked for by name is not a visible worksheet of the workbook (renamed, hidden, deleted).
    NoSuchSheet,
};

struct WorkbookRows
{
    WorkbookStatus status = WorkbookStatus::Loaded;
    Sheet rows;
    // The names of the workbook's visible worksheets in tab order, and the one read; empty for a CSV
    // file, and for a workbook whose one sheet has no name.
    std::vector<std::string> sheets;
    std::string sheet;
    // What was wrong, in a few words for a log; empty when loaded.
    std::string detail;
};

// Reads one sheet: the visible worksheet named SHEET when one is named (NoSuchSheet when there is none),
// else the workbook's active tab (xl/workbook.xml's first workbookView) when that is a visible
// worksheet, else the first visible worksheet in tab order; hidden and very hidden sheets, chart sheets
// and other kinds of sheet never. xl/_rels/workbook.xml.rels gives its part (xl/worksheets/sheet1.xml
// when either says nothing), with the shared strings from the part the relationships name or
// xl/sharedStrings.xml. Cells and rows go where their references (r="B3") put them, a cell without one
// after the cell before it and a row without one after the row before it; rows and cells between stay
// empty, and cells that would take the sheet past kMaxSheetCells are left out. Cells with nothing in
// them are left out, so rows that are only formatted add nothing. Shared and inline strings are text,
// their rich text runs joined and phonetic guides left out (a shared string is kept once, however many
// cells use it); formula results of type str are text; numbers, dates, truth values and errors are
// numeric, their text the value as stored ("12", "3.5", "45292" for a date, "1" for TRUE).
[[nodiscard]] WorkbookRows ReadWorkbookRows(std::string_view archiveBytes, std::string_view sheet = {});

} // namespace classlist
