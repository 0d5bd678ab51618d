#pragma once

#include "runtime/text_encoding.h"

#include <string>
#include <string_view>
#include <vector>

// Reading a class list from a file's name and bytes, whatever kind of file it is.
namespace classlist {

enum class ListStatus {
    Loaded,
    // More than lots::kRosterSlots names (lines, for a text file).
    TooManyNames,
    // A CSV file or workbook with only numbers in it.
    NoNameColumn,
    // A table where no column is plainly the names, or two are alike (see NamesFromRows).
    UnclearNameColumn,
    // A damaged, encrypted or unreadable workbook.
    BrokenWorkbook,
    // A workbook over the size limits (kMaxArchiveBytes and those of zip.h), or a CSV file over
    // kMaxSheetCells: a zip bomb or far more than a class list.
    WorkbookTooLarge,
    // No class list at all: an image, a PDF or Word document, an archive or compound file without a
    // workbook, a workbook without a visible worksheet, or a file named as a workbook that is none.
    NotAClassList,
    // The worksheet asked for by name is not (or no longer) a visible worksheet of the file.
    NoSuchSheet,
};

struct ListFileResult
{
    ListStatus status = ListStatus::Loaded;
    // One entry per student in file order; blank entries stay, and are never drawn.
    std::vector<std::string> names;
    // A workbook's visible worksheets by name in tab order, and the one read (see WorkbookRows).
    std::vector<std::string> sheets;
    std::string sheet;
    // What was wrong with a workbook, in a few words for a log; empty otherwise.
    std::string detail;
};

// The names in a class list file. The content decides before the name: a ZIP archive is read as a
// workbook (ReadOdsRows when it holds content.xml and no xl/workbook.xml, else ReadWorkbookRows), an OLE2
// compound file as an Excel 97-2003 workbook (ReadXlsRows), PNG, JPEG, GIF, BMP and PDF files are
// NotAClassList. Any other file named .xlsx, .xlsm, .xls or .ods (in any ASCII case) is NotAClassList; one
// named .csv is CSV (DecodeClassList, then ParseCsvWithin kMaxSheetCells). The rest is text: a table
// when IsTabTable (as a spreadsheet saves one as text), read as tab-separated CSV; else one name a line,
// as lots::LoadRoster splits it, and nothing in a line is a cell. Workbooks, CSV and tables go through
// NamesFromRows. legacyDecode turns
// text in the Chinese code page into UTF-8 (see runtime::DecodeClassList). A SHEET named is the worksheet
// read from a workbook; any other file has none, and is NoSuchSheet then.
// Text saved from a spreadsheet's table: at least half of the lines that are not blank hold a tab with
// something other than blanks on both sides of it. A list of one name a line with a stray tab (at a
// line's end, or in a line or two) is no table.
[[nodiscard]] bool IsTabTable(std::string_view text);

[[nodiscard]] ListFileResult ReadListFile(std::string_view fileName, std::string_view bytes,
    const runtime::LegacyDecoder &legacyDecode, std::string_view sheet = {});

} // namespace classlist
