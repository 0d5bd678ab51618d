#pragma once

#include "xlsx.h"

#include <string_view>

// The class list sheet of an OpenDocument spreadsheet (.ods, as LibreOffice and WPS save it).
namespace classlist {

// Reads one table of content.xml: the visible one named SHEET when one is named (NoSuchSheet when there is
// none), else the one settings.xml names as active when it is visible, else the first
// visible table; a table whose style has table:display="false" is hidden. Repeated rows and cells
// (number-rows-repeated, number-columns-repeated) are placed as often as they repeat while the sheet stays
// within kMaxSheetCells and a spreadsheet's 1,048,576 rows and 16,384 columns, bounded by both before
// any is expanded (work and memory go with the file's size, not with the repeats it claims); empty
// ones only move the place of the next. String cells are the text of
// their paragraphs (joined by line breaks, with text:s spaces and tabs, notes left out); floats,
// percentages, currencies, dates, times and truth values are numeric, their text the stored value. The
// limits and statuses are those of ReadWorkbookRows; an archive that is another kind of OpenDocument
// file, or has no content.xml, is NotAWorkbook.
[[nodiscard]] WorkbookRows ReadOdsRows(std::string_view archiveBytes, std::string_view sheet = {});

} // namespace classlist
