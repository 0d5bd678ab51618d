#pragma once

#include "xlsx.h"

#include <string_view>

// The class list sheet of an Excel 97-2003 workbook (.xls: BIFF8 records in an OLE2 compound file).
namespace classlist {

// Reads the Workbook stream of the compound file, every sector chain checked against the file's size and
// for loops, then one sheet: the visible worksheet named SHEET when one is named (NoSuchSheet when there
// is none), else WINDOW1's active tab when that is a visible worksheet, else the first visible
// worksheet in BOUNDSHEET order; hidden sheets, chart sheets and macro sheets never. Shared strings
// (LABELSST, the SST read across its CONTINUE records) and LABEL cells are text, kept once however many
// cells use them; NUMBER, RK, MULRK, BOOLERR and FORMULA results are numeric, their text the number
// written shortest (formula strings are text). Cells past kMaxSheetCells are left out. A compound file
// without a Workbook stream (a Word document) is NotAWorkbook; an encrypted workbook, one of Excel 95 or
// older, or a damaged file is Broken; a file over kMaxArchiveBytes is TooLarge.
[[nodiscard]] WorkbookRows ReadXlsRows(std::string_view fileBytes, std::string_view sheet = {});

} // namespace classlist
