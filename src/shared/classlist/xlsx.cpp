#include "xlsx.h"

#include "runtime/text_encoding.h"
#include "xml.h"
#include "zip.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace classlist {

namespace {

constexpr std::string_view kWorkbookPart = "xl/workbook.xml";
constexpr std::string_view kWorkbookRelationsPart = "xl/_rels/workbook.xml.rels";
constexpr std::string_view kFirstSheetPart = "xl/worksheets/sheet1.xml";
constexpr std::string_view kSharedStringsPart = "xl/sharedStrings.xml";
constexpr std::size_t kMaxColumns = 16384;
constexpr std::size_t kMaxRows = 1048576;

[[nodiscard]] std::optional<std::string_view> Attribute(
    std::span<const XmlAttribute> attributes, std::string_view name)
{
    const auto found = std::find_if(
        attributes.begin(), attributes.end(), [name](const XmlAttribute &a) { return a.name == name; });
    return found == attributes.end() ? std::nullopt : std::optional<std::string_view>(found->value);
}

[[nodiscard]] std::optional<std::size_t> Decimal(std::string_view digits, std::size_t max)
{
    if (digits.empty()) {
        return std::nullopt;
    }
    std::size_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::size_t>(c - '0');
        if (value > max) {
            return std::nullopt;
        }
    }
    return value;
}

[[nodiscard]] int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Workbook strings write characters XML cannot hold as _xHHHH_, and a literal "_x" as _x005F_x.
[[nodiscard]] std::string Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text.substr(at, 2) == "_x" && text.size() - at >= 7 && text[at + 6] == '_') {
            char32_t value = 0;
            bool hex = true;
            for (std::size_t i = 2; i < 6; ++i) {
                const int digit = HexDigit(text[at + i]);
                hex = hex && digit >= 0;
                value = value * 16 + static_cast<char32_t>(std::max(digit, 0));
            }
            if (hex && (value < 0xD800 || value > 0xDFFF)) {
                runtime::AppendUtf8(out, value);
                at += 6;
                continue;
            }
        }
        out += text[at];
    }
    return out;
}

// "B3" gives column 1 (from zero); the row part is checked but the row element decides the row.
[[nodiscard]] std::optional<std::size_t> ColumnOf(std::string_view reference)
{
    std::size_t column = 0;
    std::size_t letters = 0;
    while (letters < reference.size() && letters < 4) {
        char c = reference[letters];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c < 'A' || c > 'Z') {
            break;
        }
        column = column * 26 + static_cast<std::size_t>(c - 'A' + 1);
        ++letters;
    }
    if (letters == 0 || column > kMaxColumns || !Decimal(reference.substr(letters), kMaxRows)) {
        return std::nullopt;
    }
    return column - 1;
}

// A part name from a relationship's target, which is relative to the xl folder unless it starts at the
// archive's root.
[[nodiscard]] std::string ResolveTarget(std::string_view target)
{
    std::vector<std::string_view> segments;
    std::string_view rest = target;
    if (rest.starts_with('/')) {
        rest.remove_prefix(1);
    } else {
        segments.push_back("xl");
    }
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (segment == "..") {
            if (!segments.empty()) {
                segments.pop_back();
            }
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
    }
    std::string name;
    for (const std::string_view segment : segments) {
        if (!name.empty()) {
            name += '/';
        }
        name += segment;
    }
    return name;
}

class WorkbookHandler : public XmlHandler
{
public:
    void startElement(std::string_view name, std::span<const XmlAttribute> attributes) override
    {
        if (name == "sheet" && !firstSheet) {
            firstSheet = std::string(Attribute(attributes, "id").value_or(""));
        }
    }
    void endElement(std::string_view) override { }
    void text(std::string_view) override { }

    std::optional<std::string> firstSheet;
};

class RelationsHandler : public XmlHandler
{
public:
    explicit RelationsHandler(std::string sheetId)
        : m_sheetId(std::move(sheetId))
    {
    }

    void startElement(std::string_view name, std::span<const XmlAttribute> attributes) override
    {
        if (name != "Relationship" || Attribute(attributes, "TargetMode") == "External") {
            return;
        }
        const std::string_view target = Attribute(attributes, "Target").value_or("");
        if (!m_sheetId.empty() && Attribute(attributes, "Id") == m_sheetId) {
            sheet = ResolveTarget(target);
        }
        if (Attribute(attributes, "Type").value_or("").ends_with("/sharedStrings")) {
            sharedStrings = ResolveTarget(target);
        }
    }
    void endElement(std::string_view) override { }
    void text(std::string_view) override { }

    std::optional<std::string> sheet;
    std::optional<std::string> sharedStrings;

private:
    std::string m_sheetId;
};

// Collects the text of <t> elements, leaving out those in phonetic guides (<rPh>).
class StringText
{
public:
    void start(std::string_view name)
    {
        if (name == "rPh") {
            ++m_phonetic;
        } else if (name == "t" && m_phonetic == 0) {
            m_inText = true;
        }
    }
    void end(std::string_view name)
    {
        if (name == "rPh" && m_phonetic > 0) {
            --m_phonetic;
        } else if (name == "t") {
            m_inText = false;
        }
    }
    void add(std::string_view text)
    {
        if (m_inText) {
            m_text += text;
        }
    }
    [[nodiscard]] std::string take()
    {
        std::string text = Unescape(m_text);
        m_text.clear();
        return text;
    }

private:
    std::string m_text;
    int m_phonetic = 0;
    bool m_inText = false;
};

class SharedStringsHandler : public XmlHandler
{
public:
    void startElement(std::string_view name, std::span<const XmlAttribute>) override
    {
        if (name == "si") {
            m_inItem = true;
            (void)m_item.take();
        } else if (m_inItem) {
            m_item.start(name);
        }
    }
    void endElement(std::string_view name) override
    {
        if (name == "si" && m_inItem) {
            m_inItem = false;
            strings.push_back(m_item.take());
        } else if (m_inItem) {
            m_item.end(name);
        }
    }
    void text(std::string_view text) override { m_item.add(text); }

    std::vector<std::string> strings;

private:
    bool m_inItem = false;
    StringText m_item;
};

class SheetHandler : public XmlHandler
{
public:
    explicit SheetHandler(const std::vector<std::string> &strings)
        : m_strings(strings)
    {
    }

    void startElement(std::string_view name, std::span<const XmlAttribute> attributes) override
    {
        if (error) {
            return;
        }
        if (name == "sheetData") {
            m_inData = true;
        } else if (!m_inData) {
            return;
        } else if (name == "row") {
            startRow(Attribute(attributes, "r"));
        } else if (name == "c") {
            startCell(Attribute(attributes, "r"), Attribute(attributes, "t").value_or("n"));
        } else if (!m_inCell) {
            return;
        } else if (name == "v") {
            m_inValue = true;
        } else if (name == "is") {
            m_inInline = true;
        } else if (m_inInline) {
            m_inline.start(name);
        }
    }

    void endElement(std::string_view name) override
    {
        if (error || !m_inData) {
            return;
        }
        if (name == "sheetData") {
            m_inData = false;
        } else if (name == "c" && m_inCell) {
            endCell();
        } else if (name == "v") {
            m_inValue = false;
        } else if (name == "is") {
            m_inInline = false;
            m_value += m_inline.take();
        } else if (m_inInline) {
            m_inline.end(name);
        }
    }

    void text(std::string_view text) override
    {
        if (m_inValue) {
            m_value += text;
        } else if (m_inInline) {
            m_inline.add(text);
        }
    }

    Sheet rows;
    std::optional<std::pair<WorkbookStatus, std::string>> error;

private:
    void startRow(std::optional<std::string_view> reference)
    {
        if (reference) {
            const std::optional<std::size_t> number = Decimal(*reference, kMaxRows);
            if (!number || *number == 0) {
                error = {WorkbookStatus::Broken, "bad row number " + std::string(*reference)};
                return;
            }
            m_row = *number - 1;
        } else {
            m_row = m_nextRow;
        }
        if (m_row >= kMaxRows) {
            error = {WorkbookStatus::Broken, "rows past the last row a sheet can have"};
            return;
        }
        m_nextRow = m_row + 1;
        m_nextColumn = 0;
    }

    void startCell(std::optional<std::string_view> reference, std::string_view type)
    {
        if (reference) {
            const std::optional<std::size_t> column = ColumnOf(*reference);
            if (!column) {
                error = {WorkbookStatus::Broken, "bad cell reference " + std::string(*reference)};
                return;
            }
            m_column = *column;
        } else {
            m_column = m_nextColumn;
        }
        if (m_column >= kMaxColumns) {
            error = {WorkbookStatus::Broken, "cells past the last column a sheet can have"};
            return;
        }
        m_nextColumn = m_column + 1;
        m_type = std::string(type);
        m_value.clear();
        m_inCell = true;
        m_inValue = false;
        m_inInline = false;
    }

    void endCell()
    {
        m_inCell = false;
        m_inValue = false;
        m_inInline = false;
        Cell cell;
        if (m_type == "s") {
            const std::optional<std::size_t> index = Decimal(m_value, m_strings.size());
            if (m_value.empty()) {
                return;
            }
            if (!index || *index >= m_strings.size()) {
                error = {WorkbookStatus::Broken, "shared string " + m_value + " missing"};
                return;
            }
            cell.text = m_strings[*index];
        } else if (m_type == "inlineStr") {
            cell.text = m_value;
        } else if (m_type == "str") {
            cell.text = Unescape(m_value);
        } else {
            cell.text = m_value;
            cell.numeric = true;
        }
        if (cell.text.empty()) {
            return;
        }
        place(std::move(cell));
    }

    void place(Cell cell)
    {
        const std::size_t newRows = m_row >= rows.size() ? m_row + 1 - rows.size() : 0;
        const std::size_t rowSize = m_row < rows.size() ? rows[m_row].size() : 0;
        const std::size_t newCells = m_column >= rowSize ? m_column + 1 - rowSize : 0;
        if (newRows + newCells > kMaxSheetCells - m_cells) {
            error = {WorkbookStatus::TooLarge, "the sheet spreads over too many cells"};
            return;
        }
        m_cells += newRows + newCells;
        if (newRows > 0) {
            rows.resize(m_row + 1);
        }
        SheetRow &row = rows[m_row];
        if (newCells > 0) {
            row.resize(m_column + 1);
        }
        row[m_column] = std::move(cell);
    }

    const std::vector<std::string> &m_strings;
    bool m_inData = false;
    bool m_inCell = false;
    bool m_inValue = false;
    bool m_inInline = false;
    std::size_t m_row = 0;
    std::size_t m_nextRow = 0;
    std::size_t m_column = 0;
    std::size_t m_nextColumn = 0;
    std::size_t m_cells = 0;
    std::string m_type;
    std::string m_value;
    StringText m_inline;
};

[[nodiscard]] WorkbookRows Failed(WorkbookStatus status, std::string detail)
{
    WorkbookRows result;
    result.status = status;
    result.detail = std::move(detail);
    return result;
}

[[nodiscard]] WorkbookRows FromZip(const ZipPart &part)
{
    switch (part.status) {
    case ZipStatus::NotAZip:
        return Failed(WorkbookStatus::NotAWorkbook, part.detail);
    case ZipStatus::TooLarge:
        return Failed(WorkbookStatus::TooLarge, part.detail);
    default:
        return Failed(WorkbookStatus::Broken, part.detail);
    }
}

[[nodiscard]] std::optional<WorkbookRows> ParseFailure(XmlStatus status, std::string_view part)
{
    switch (status) {
    case XmlStatus::Ok:
        return std::nullopt;
    case XmlStatus::DoctypeRefused:
        return Failed(WorkbookStatus::Broken, std::string(part) + " declares a document type");
    case XmlStatus::TooDeep:
        return Failed(WorkbookStatus::Broken, std::string(part) + " nests too deep");
    case XmlStatus::Malformed:
        break;
    }
    return Failed(WorkbookStatus::Broken, std::string(part) + " is not well-formed XML");
}

} // namespace

WorkbookRows ReadWorkbookRows(std::string_view archiveBytes)
{
    if (archiveBytes.size() > kMaxArchiveBytes) {
        return Failed(WorkbookStatus::TooLarge, "the file is over the size limit");
    }
    ZipArchive archive = ZipArchive::Open(archiveBytes);
    if (archive.status() != ZipStatus::Ok) {
        return FromZip({archive.status(), {}, archive.detail()});
    }
    if (!archive.contains(kWorkbookPart) && !archive.contains(kFirstSheetPart)) {
        return Failed(WorkbookStatus::NotAWorkbook, "no workbook in the archive");
    }

    std::string sheetPart(kFirstSheetPart);
    std::string stringsPart(kSharedStringsPart);
    if (archive.contains(kWorkbookPart)) {
        const ZipPart workbook = archive.read(kWorkbookPart);
        if (workbook.status != ZipStatus::Ok) {
            return FromZip(workbook);
        }
        WorkbookHandler sheets;
        if (auto failure = ParseFailure(ParseXml(workbook.data, sheets), kWorkbookPart)) {
            return std::move(*failure);
        }
        if (archive.contains(kWorkbookRelationsPart)) {
            const ZipPart relations = archive.read(kWorkbookRelationsPart);
            if (relations.status != ZipStatus::Ok) {
                return FromZip(relations);
            }
            RelationsHandler targets(sheets.firstSheet.value_or(""));
            if (auto failure = ParseFailure(ParseXml(relations.data, targets), kWorkbookRelationsPart)) {
                return std::move(*failure);
            }
            if (targets.sheet && archive.contains(*targets.sheet)) {
                sheetPart = *targets.sheet;
            }
            if (targets.sharedStrings && archive.contains(*targets.sharedStrings)) {
                stringsPart = *targets.sharedStrings;
            }
        }
    }

    SharedStringsHandler strings;
    if (archive.contains(stringsPart)) {
        const ZipPart part = archive.read(stringsPart);
        if (part.status != ZipStatus::Ok) {
            return FromZip(part);
        }
        if (auto failure = ParseFailure(ParseXml(part.data, strings), stringsPart)) {
            return std::move(*failure);
        }
    }

    const ZipPart sheet = archive.read(sheetPart);
    if (sheet.status != ZipStatus::Ok) {
        return FromZip(sheet);
    }
    SheetHandler cells(strings.strings);
    if (auto failure = ParseFailure(ParseXml(sheet.data, cells), sheetPart)) {
        return std::move(*failure);
    }
    if (cells.error) {
        return Failed(cells.error->first, sheetPart + ": " + cells.error->second);
    }
    WorkbookRows result;
    result.rows = std::move(cells.rows);
    return result;
}

} // namespace classlist
