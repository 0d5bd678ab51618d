#include "class_list_file.h"

#include "csv.h"
#include "lots/roster.h"
#include "names.h"
#include "xlsx.h"

#include <algorithm>

namespace classlist {

namespace {

[[nodiscard]] bool HasExtension(std::string_view fileName, std::string_view extension)
{
    return fileName.size() >= extension.size()
        && std::equal(extension.begin(), extension.end(),
            fileName.end() - static_cast<std::ptrdiff_t>(extension.size()), [](char wanted, char c) {
                return wanted == (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
            });
}

[[nodiscard]] ListFileResult FromNames(NamesResult &&names)
{
    ListFileResult result;
    switch (names.status) {
    case NamesStatus::Loaded:
        result.names = std::move(names.names);
        break;
    case NamesStatus::TooManyNames:
        result.status = ListStatus::TooManyNames;
        break;
    case NamesStatus::NoNameColumn:
        result.status = ListStatus::NoNameColumn;
        break;
    }
    return result;
}

[[nodiscard]] ListFileResult FromWorkbook(WorkbookRows &&workbook)
{
    ListFileResult result;
    switch (workbook.status) {
    case WorkbookStatus::Loaded:
        return FromNames(NamesFromRows(workbook.rows));
    case WorkbookStatus::NotAWorkbook:
        result.status = ListStatus::NotAWorkbook;
        break;
    case WorkbookStatus::Broken:
        result.status = ListStatus::BrokenWorkbook;
        break;
    case WorkbookStatus::TooLarge:
        result.status = ListStatus::WorkbookTooLarge;
        break;
    }
    result.detail = std::move(workbook.detail);
    return result;
}

} // namespace

ListFileResult ReadListFile(
    std::string_view fileName, std::string_view bytes, const runtime::LegacyDecoder &legacyDecode)
{
    if (HasExtension(fileName, ".xlsx")) {
        return FromWorkbook(ReadWorkbookRows(bytes));
    }
    const std::string text = runtime::DecodeClassList(bytes, legacyDecode);
    if (HasExtension(fileName, ".csv")) {
        return FromNames(NamesFromRows(SheetFromCsv(ParseCsv(text))));
    }
    const lots::LoadResult loaded = lots::LoadRoster(text);
    ListFileResult result;
    if (loaded.status != lots::LoadStatus::Loaded) {
        result.status = ListStatus::TooManyNames;
        return result;
    }
    const auto &entries = loaded.roster.studentName;
    result.names.assign(entries.begin(), entries.begin() + loaded.roster.studentCount);
    return result;
}

} // namespace classlist
