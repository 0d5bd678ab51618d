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
    // A workbook over the size limits (kMaxArchiveBytes and those of zip.h and xlsx.h): a zip bomb or
    // far more than a class list.
    WorkbookTooLarge,
    // A file named .xlsx that is no Excel workbook: another kind of file, or an old .xls renamed.
    NotAWorkbook,
};

struct ListFileResult
{
    ListStatus status = ListStatus::Loaded;
    // One entry per student in file order; blank entries stay, and are never drawn.
    std::vector<std::string> names;
    // What was wrong with a workbook, in a few words for a log; empty otherwise.
    std::string detail;
};

// The names in a class list file, read by the file name's extension in any ASCII case: .xlsx as a
// workbook (ReadWorkbookRows), .csv as CSV (DecodeClassList, then ParseCsv), each through
// NamesFromRows; any other file as text with one name a line, as lots::LoadRoster splits it.
// legacyDecode turns text in the Chinese code page into UTF-8 (see runtime::DecodeClassList).
[[nodiscard]] ListFileResult ReadListFile(
    std::string_view fileName, std::string_view bytes, const runtime::LegacyDecoder &legacyDecode);

} // namespace classlist
