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
// named .csv is CSV (DecodeClassList, then ParseCsvWithin kMaxSheetCells); the rest is text with one name
// a line, as lots::LoadRoster splits it. Workbooks and CSV go through NamesFromRows. legacyDecode turns
// text in the Chinese code page into UTF-8 (see runtime::DecodeClassList). A SHEET named is the worksheet
// read from a workbook; any other file has none, and is NoSuchSheet then.
[[nodiscard]] ListFileResult ReadListFile(std::string_view fileName, std::string_view bytes,
    const runtime::LegacyDecoder &legacyDecode, std::string_view sheet = {});

} // namespace classlist
