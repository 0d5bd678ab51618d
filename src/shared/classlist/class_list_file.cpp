/*
 * Turns a file's name and bytes into a list of names or a status saying why there is none.
 * ReadListFile tests the content first, then the extension, and takes what is left as text; the
 * order matters, since each test relies on the earlier ones having failed. Workbooks, CSV and tab
 * tables all become rows and meet in FromNames, while plain text goes through lots::LoadRoster
 * instead. Nothing is kept between calls.
 */
#include "class_list_file.h"

#include "csv.h"
#include "lots/roster.h"
#include "names.h"
#include "ods.h"
#include "xls.h"
#include "xlsx.h"
#include "zip.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace classlist {

namespace {

// The extension must be given in lower case, as only the file name's letters are folded. The
// length test comes first because the comparison would otherwise start before the name's
// beginning.
[[nodiscard]] bool HasExtension(std::string_view fileName, std::string_view extension)
{
    return fileName.size() >= extension.size()
        && std::equal(extension.begin(), extension.end(),
            fileName.end() - static_cast<std::ptrdiff_t>(extension.size()), [](char wanted, char c) {
                return wanted == (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
            });
}

constexpr std::string_view kZipSignature = "PK\x03\x04";
// An archive with no entries begins with its end record, so it needs a signature of its own.
constexpr std::string_view kEmptyZipSignature = "PK\x05\x06";
constexpr std::string_view kCompoundFileSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

struct Signature
{
    // The view's length is taken up to the literal's first zero byte, so a signature containing
    // one would be cut short.
    std::string_view start;
    std::string_view kind;
};

// Files people keep beside their lists and pick by mistake.
constexpr std::array<Signature, 6> kNotLists {{
    {"\x89PNG\r\n\x1A\n", "a PNG image"},
    {"\xFF\xD8\xFF", "a JPEG image"},
    {"GIF87a", "a GIF image"},
    {"GIF89a", "a GIF image"},
    {"BM", "a BMP image"},
    {"%PDF-", "a PDF document"},
}};

[[nodiscard]] ListFileResult NotAList(std::string detail)
{
    ListFileResult result;
    result.status = ListStatus::NotAClassList;
    result.detail = std::move(detail);
    return result;
}

[[nodiscard]] bool IsBmp(std::string_view bytes)
{
    // "BM" alone starts many a name; the file's own size must follow it.
    if (bytes.size() < 14 || !bytes.starts_with("BM")) {
        return false;
    }
    // The size is stored low byte first in bytes 2 to 5, so the loop runs backwards: 36 00 0C 00
    // gives 0x000C0036, or 786486, and the file must be exactly that long.
    std::uint32_t size = 0;
    for (int i = 5; i >= 2; --i) {
        size = (size << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    }
    return size == bytes.size();
}

[[nodiscard]] ListFileResult FromNames(NamesResult &&names)
{
    // The result starts out as Loaded, so a status without a case here would pass for a loaded
    // list with no names.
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
    case NamesStatus::UnclearNameColumn:
        result.status = ListStatus::UnclearNameColumn;
        break;
    }
    return result;
}

[[nodiscard]] ListFileResult FromWorkbook(WorkbookRows &&workbook)
{
    ListFileResult result;
    switch (workbook.status) {
    case WorkbookStatus::Loaded:
        // FromNames replaces the whole result, so the sheets are filled in after it. They are kept
        // even when this sheet's names fail.
        result = FromNames(NamesFromRows(workbook.rows));
        result.sheets = std::move(workbook.sheets);
        result.sheet = std::move(workbook.sheet);
        return result;
    case WorkbookStatus::NotAWorkbook:
        result.status = ListStatus::NotAClassList;
        break;
    case WorkbookStatus::Broken:
        result.status = ListStatus::BrokenWorkbook;
        break;
    case WorkbookStatus::TooLarge:
        result.status = ListStatus::WorkbookTooLarge;
        break;
    case WorkbookStatus::NoSuchSheet:
        result.status = ListStatus::NoSuchSheet;
        break;
    }
    result.detail = std::move(workbook.detail);
    return result;
}

[[nodiscard]] ListFileResult FromCsvText(std::string_view text, char separator)
{
    std::optional<CsvRows> rows = ParseCsvWithin(text, separator, kMaxSheetCells);
    if (!rows) {
        ListFileResult result;
        result.status = ListStatus::WorkbookTooLarge;
        result.detail = "the table has more cells than a class list";
        return result;
    }
    return FromNames(NamesFromRows(SheetFromCsv(*rows)));
}

} // namespace

bool IsTabTable(std::string_view text)
{
    // CR LF counts as two line ends with an empty line between. With three filled lines, two split
    // ones make a table (4 >= 3) and one does not (2 < 3).
    std::size_t lines = 0;
    std::size_t split = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (lots::IsBlankName(line)) {
            continue;
        }
        ++lines;
        // Something, a tab, something: the cells of a row, not a name's stray tab.
        const std::size_t firstFilled = line.find_first_not_of(" \t");
        const std::size_t lastFilled = line.find_last_not_of(" \t");
        const std::size_t tab = line.find('\t', firstFilled);
        // In "Ann", tab, "Lee" the tab at 3 lies before the last filled place, 6, and counts;
        // after "Ann" alone it lies beyond the last, 2, and does not.
        split += tab != std::string_view::npos && tab < lastFilled ? 1 : 0;
    }
    return split > 0 && split * 2 >= lines;
}

ListFileResult ReadListFile(std::string_view fileName, std::string_view bytes,
    const runtime::LegacyDecoder &legacyDecode, std::string_view sheet)
{
    if (bytes.starts_with(kZipSignature) || bytes.starts_with(kEmptyZipSignature)) {
        // Opened only to see which entries it holds. The look is capped at kMaxArchiveBytes, but
        // the readers below are given all the bytes.
        const ZipArchive archive
            = ZipArchive::Open(bytes.substr(0, std::min(bytes.size(), kMaxArchiveBytes)));
        const bool openDocument = archive.contains("content.xml") && !archive.contains("xl/workbook.xml");
        ListFileResult result
            = FromWorkbook(openDocument ? ReadOdsRows(bytes, sheet) : ReadWorkbookRows(bytes, sheet));
        // It starts as an archive does, so one without a directory was cut short.
        if (result.status == ListStatus::NotAClassList && archive.status() == ZipStatus::NotAZip) {
            result.status = ListStatus::BrokenWorkbook;
        }
        return result;
    }
    if (bytes.starts_with(kCompoundFileSignature)) {
        return FromWorkbook(ReadXlsRows(bytes, sheet));
    }
    // Comes before the image and extension tests, so a sheet asked of a PNG file gives
    // NoSuchSheet, not NotAClassList.
    if (!sheet.empty()) {
        ListFileResult result;
        result.status = ListStatus::NoSuchSheet;
        result.detail = "not a workbook";
        return result;
    }
    for (const Signature &signature : kNotLists) {
        if (bytes.starts_with(signature.start) && (signature.start != "BM" || IsBmp(bytes))) {
            return NotAList(std::string(signature.kind));
        }
    }
    // Real workbooks have returned by now. Without this stop, the bytes of a misnamed file would
    // be decoded as text and read as names.
    for (const std::string_view workbook : {".xlsx", ".xlsm", ".xls", ".ods"}) {
        if (HasExtension(fileName, workbook)) {
            return NotAList("named " + std::string(workbook) + " but no workbook");
        }
    }
    const std::string text = runtime::DecodeClassList(bytes, legacyDecode);
    if (HasExtension(fileName, ".csv")) {
        return FromCsvText(text, DetectSeparator(text));
    }
    if (IsTabTable(text)) {
        // The tab is passed on as already known; DetectSeparator could pick the comma, which wins
        // ties.
        return FromCsvText(text, '\t');
    }
    const lots::LoadResult loaded = lots::LoadRoster(text);
    ListFileResult result;
    // Any status but Loaded is reported as too many names.
    if (loaded.status != lots::LoadStatus::Loaded) {
        result.status = ListStatus::TooManyNames;
        return result;
    }
    const auto &entries = loaded.roster.studentName;
    // Only the first studentCount entries belong to the list.
    result.names.assign(entries.begin(), entries.begin() + loaded.roster.studentCount);
    return result;
}

} // namespace classlist
