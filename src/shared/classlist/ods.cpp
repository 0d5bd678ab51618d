/*
 * Turns an OpenDocument spreadsheet archive into the rows of one table by parsing its content.xml
 * twice. The first pass lists the outermost tables and marks the hidden ones; the choice then
 * falls on an index in that list, with the active table's name from settings.xml read beforehand.
 * The second pass counts outermost tables in the same way, so the index picks the same one, and
 * collects a row's cells before placing them as often as the row repeats. Archive, content and
 * sheet-choice failures return early with a status and a detail.
 */
#include "ods.h"

#include "xml.h"
#include "zip.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace classlist {

namespace {

constexpr std::string_view kContentPart = "content.xml";
constexpr std::string_view kSettingsPart = "settings.xml";
constexpr std::string_view kMimetypePart = "mimetype";
constexpr std::string_view kSpreadsheetType = "application/vnd.oasis.opendocument.spreadsheet";
// Far beyond any sheet; keeps counts of repeated rows and cells from overflowing.
constexpr std::size_t kMaxPlace = std::size_t {1} << 30;
// A spreadsheet's own limits (LibreOffice's and Excel's): nothing is placed past them.
constexpr std::size_t kSheetRows = 1048576;
constexpr std::size_t kSheetColumns = 16384;

// Gives 1 for a missing attribute, for text with a character that is no digit, and for "0" or
// empty text, so a row or cell takes at least one place. The value is capped after each digit:
// "300" grows 3, 30, 300, while a very long number stays at kMaxPlace.
[[nodiscard]] std::size_t Repeats(std::optional<std::string_view> text)
{
    if (!text) {
        return 1;
    }
    std::size_t value = 0;
    for (const char c : *text) {
        if (c < '0' || c > '9') {
            return 1;
        }
        value = std::min(value * 10 + static_cast<std::size_t>(c - '0'), kMaxPlace);
    }
    return std::max<std::size_t>(value, 1);
}

class SettingsHandler : public XmlHandler
{
public:
    void startElement(std::string_view name, std::span<const XmlAttribute> attributes) override
    {
        // The test on activeTable keeps the first such item; later ones are ignored. Any other
        // start tag also ends the collecting.
        m_inActive
            = name == "config-item" && FindAttribute(attributes, "name") == "ActiveTable" && !activeTable;
        if (m_inActive) {
            // Set before text arrives, since the text is appended piece by piece, and an item with
            // no text still counts as found.
            activeTable = std::string();
        }
    }
    void endElement(std::string_view) override { m_inActive = false; }
    void text(std::string_view text) override
    {
        if (m_inActive) {
            *activeTable += text;
        }
    }

    std::optional<std::string> activeTable;

private:
    bool m_inActive = false;
};

// The first pass: which tables there are, and which are hidden.
class TablesHandler : public XmlHandler
{
public:
    // Relies on styles standing before the tables that use them, as OpenDocument orders
    // content.xml: a table is judged by the hidden styles gathered so far.
    void startElement(std::string_view name, std::span<const XmlAttribute> attributes) override
    {
        if (name == "style") {
            // Styles of other families clear m_style, so a display="false" in their properties
            // hides no table.
            m_style = FindAttribute(attributes, "family") == "table"
                ? std::optional<std::string>(FindAttribute(attributes, "name").value_or(""))
                : std::nullopt;
        } else if (name == "table-properties" && m_style && FindAttribute(attributes, "display") == "false") {
            m_hiddenStyles.insert(*m_style);
        } else if (name == "table" && m_tableDepth++ == 0) {
            // Only an outermost table gets here, but the condition counts nested ones too, so that
            // their end tags bring the depth back correctly.
            const std::string style(FindAttribute(attributes, "style-name").value_or(""));
            tables.emplace_back(
                std::string(FindAttribute(attributes, "name").value_or("")), m_hiddenStyles.contains(style));
        }
    }
    void endElement(std::string_view name) override
    {
        if (name == "style") {
            m_style.reset();
        } else if (name == "table" && m_tableDepth > 0) {
            --m_tableDepth;
        }
    }
    void text(std::string_view) override { }

    // Name and hidden, in document order.
    std::vector<std::pair<std::string, bool>> tables;

private:
    // The table style being read; empty outside one and inside styles of other families.
    std::optional<std::string> m_style;
    std::set<std::string, std::less<>> m_hiddenStyles;
    int m_tableDepth = 0;
};

// The second pass: the cells of one table.
class CellsHandler : public XmlHandler
{
public:
    // The index counts outermost tables from zero in document order, hidden ones included, as
    // TablesHandler::tables does.
    explicit CellsHandler(std::size_t table)
        : m_table(table)
    {
    }

    void startElement(std::string_view name, std::span<const XmlAttribute> attributes) override
    {
        if (name == "table") {
            // A table inside a cell belongs to that cell, not to the sheet.
            if (m_tableDepth++ == 0) {
                // Compares before counting on: with m_table at 2, the third outermost table is the
                // one that matches.
                m_inTable = m_tables++ == m_table;
            }
            return;
        }
        if (!m_inTable || m_tableDepth != 1) {
            return;
        }
        if (m_annotation > 0 || name == "annotation") {
            // Once an annotation is open each start tag counts up and each end tag down, so its
            // own end brings the count to 0. An annotation with one paragraph goes 1, 2, 1, 0, and
            // that paragraph does not reach the cell's text.
            ++m_annotation;
        } else if (name == "table-row") {
            m_rowRepeats = Repeats(FindAttribute(attributes, "number-rows-repeated"));
            m_column = 0;
            m_cells.clear();
        } else if (name == "table-cell" || name == "covered-table-cell") {
            startCell(attributes);
        } else if (m_inCell && name == "p") {
            // The break goes in front of the second and later paragraphs, so the text has none at
            // its end.
            if (m_paragraphs++ > 0) {
                m_text += '\n';
            }
        } else if (m_inCell && name == "s") {
            // The cap keeps one short element from claiming millions of blanks.
            m_text.append(std::min<std::size_t>(Repeats(FindAttribute(attributes, "c")), 1024), ' ');
        } else if (m_inCell && name == "tab") {
            m_text += '\t';
        } else if (m_inCell && name == "line-break") {
            m_text += '\n';
        }
    }

    void endElement(std::string_view name) override
    {
        if (name == "table") {
            m_tableDepth = std::max(m_tableDepth - 1, 0);
            // Closing a nested table leaves the depth above zero and the sheet open; closing the
            // outermost one ends the reading of cells.
            m_inTable = m_inTable && m_tableDepth > 0;
            return;
        }
        if (!m_inTable || m_tableDepth != 1) {
            return;
        }
        if (m_annotation > 0) {
            --m_annotation;
        } else if (name == "table-cell" || name == "covered-table-cell") {
            endCell();
        } else if (name == "table-row") {
            endRow();
        }
    }

    void text(std::string_view text) override
    {
        // Text before the cell's first paragraph is dropped, such as the white space that indents
        // the XML.
        if (m_inTable && m_inCell && m_annotation == 0 && m_paragraphs > 0) {
            m_text += text;
        }
    }

    SheetBuilder rows;

private:
    void startCell(std::span<const XmlAttribute> attributes)
    {
        m_inCell = true;
        m_paragraphs = 0;
        m_text.clear();
        m_columnRepeats = Repeats(FindAttribute(attributes, "number-columns-repeated"));
        const std::string_view type = FindAttribute(attributes, "value-type").value_or("");
        // Left empty for strings and unknown types, which makes endCell() use the paragraphs' text
        // and mark the cell as not numeric.
        m_value.reset();
        if (type == "float" || type == "percentage" || type == "currency") {
            m_value = FindAttribute(attributes, "value").value_or("");
        } else if (type == "date") {
            m_value = FindAttribute(attributes, "date-value").value_or("");
        } else if (type == "time") {
            m_value = FindAttribute(attributes, "time-value").value_or("");
        } else if (type == "boolean") {
            m_value = FindAttribute(attributes, "boolean-value").value_or("");
        }
    }

    void endCell()
    {
        m_inCell = false;
        const std::size_t column = m_column;
        // Moved on before the exit for empty cells, because blanks push later cells along too: a
        // blank at column 2 repeated 3 times puts the next cell at column 5.
        m_column = std::min(m_column + m_columnRepeats, kMaxPlace);
        Cell cell = m_value ? Cell(*m_value, true) : Cell(m_text);
        if (cell.text().empty() || m_row >= kSheetRows) {
            return;
        }
        // Bounded before anything is expanded: by the sheet's last column, and by the cells the sheet can
        // still take (a row of more could not be placed once). Rows of a cell repeated 300,000 times are
        // then each a few steps, not 300,000.
        const std::size_t room = rows.room() > m_cells.size() ? rows.room() - m_cells.size() : 0;
        const std::size_t columns = column < kSheetColumns ? kSheetColumns - column : 0;
        // A cell at column 16380 repeated 300,000 times has 4 columns left, so it is stored 4
        // times at most, fewer if the sheet's room is smaller.
        const std::size_t repeats = std::min({m_columnRepeats, columns, room});
        for (std::size_t i = 0; i < repeats; ++i) {
            m_cells.emplace_back(column + i, cell);
        }
    }

    void endRow()
    {
        const std::size_t row = m_row;
        m_row = std::min(m_row + m_rowRepeats, kMaxPlace);
        // Clipped at the last row: a row at 1,048,570 repeated 100 times is placed 6 times at
        // most. m_row has already moved by the full count, so empty rows keep the distance to the
        // next filled one.
        const std::size_t repeats = row < kSheetRows ? std::min(m_rowRepeats, kSheetRows - row) : 0;
        // A copy of the row that cannot be placed whole ends the repeats: the next would not fit either.
        for (std::size_t i = 0; i < repeats && !m_cells.empty(); ++i) {
            bool placed = true;
            for (const auto &[column, cell] : m_cells) {
                // After the first refusal the short circuit skips the rest of this copy; cells
                // already placed from it stay.
                placed = placed && rows.place(row + i, column, cell);
            }
            if (!placed) {
                break;
            }
        }
        m_cells.clear();
    }

    std::size_t m_table;
    std::size_t m_tables = 0;
    int m_tableDepth = 0;
    bool m_inTable = false;
    // Open elements from the annotation inwards, zero outside one.
    int m_annotation = 0;
    bool m_inCell = false;
    std::size_t m_paragraphs = 0;
    std::size_t m_row = 0;
    std::size_t m_rowRepeats = 1;
    std::size_t m_column = 0;
    std::size_t m_columnRepeats = 1;
    // The stored value of a numeric cell. An empty one gives no cell, even where a paragraph shows
    // text.
    std::optional<std::string> m_value;
    std::string m_text;
    // The current row's filled cells with their columns, column repeats already expanded; blank
    // cells are absent.
    std::vector<std::pair<std::size_t, Cell>> m_cells;
};

[[nodiscard]] WorkbookRows Failed(WorkbookStatus status, std::string detail)
{
    WorkbookRows result;
    result.status = status;
    result.detail = std::move(detail);
    return result;
}

// Statuses without a case of their own count as a broken workbook.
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

// Empty on success, so a caller can test and return the failure in one step.
[[nodiscard]] std::optional<WorkbookRows> ParseFailure(XmlStatus status, std::string_view part)
{
    if (status == XmlStatus::Ok) {
        return std::nullopt;
    }
    return Failed(WorkbookStatus::Broken, std::string(part) + " is not well-formed XML, or too deep");
}

} // namespace

WorkbookRows ReadOdsRows(std::string_view archiveBytes, std::string_view sheetName)
{
    if (archiveBytes.size() > kMaxArchiveBytes) {
        return Failed(WorkbookStatus::TooLarge, "the file is over the size limit");
    }
    ZipArchive archive = ZipArchive::Open(archiveBytes);
    if (archive.status() != ZipStatus::Ok) {
        // Wrapped as a part without data, so that opening and reading share one mapping of
        // statuses.
        return FromZip({archive.status(), {}, archive.detail()});
    }
    if (!archive.contains(kContentPart)) {
        return Failed(WorkbookStatus::NotAWorkbook, "no content.xml in the archive");
    }
    // The mimetype part is optional: without it, content.xml alone lets the archive through.
    if (archive.contains(kMimetypePart)) {
        const ZipPart mimetype = archive.read(kMimetypePart);
        if (mimetype.status != ZipStatus::Ok) {
            return FromZip(mimetype);
        }
        // Compared whole, so a spreadsheet template, whose type has a longer ending, is refused as
        // well.
        if (mimetype.data != kSpreadsheetType) {
            return Failed(WorkbookStatus::NotAWorkbook, "an OpenDocument file that is no spreadsheet");
        }
    }
    SettingsHandler settings;
    if (archive.contains(kSettingsPart)) {
        const ZipPart part = archive.read(kSettingsPart);
        if (part.status != ZipStatus::Ok) {
            return FromZip(part);
        }
        // Only a hint: a settings part that cannot be read leaves the first visible table.
        (void)ParseXml(part.data, settings);
    }
    const ZipPart content = archive.read(kContentPart);
    if (content.status != ZipStatus::Ok) {
        return FromZip(content);
    }
    TablesHandler tables;
    if (auto failure = ParseFailure(ParseXml(content.data, tables), kContentPart)) {
        return std::move(*failure);
    }
    std::vector<std::string> names;
    std::optional<std::size_t> chosen;
    std::optional<std::size_t> named;
    for (std::size_t i = 0; i < tables.tables.size(); ++i) {
        const auto &[name, hidden] = tables.tables[i];
        if (hidden) {
            continue;
        }
        // A table without a name cannot be asked for again, so it is never offered as a class.
        if (!name.empty()) {
            names.push_back(name);
        }
        // The first visible table of that name wins when several share it.
        if (!sheetName.empty() && !named && name == sheetName) {
            named = i;
        }
        // The first visible table is taken at once and gives way to the active one. With A hidden,
        // B visible and C visible and active, chosen goes from 1 to 2.
        if (!chosen || (settings.activeTable && name == *settings.activeTable)) {
            chosen = i;
        }
    }
    // A requested name overrides both defaults, and a miss is an error, so the caller does not get
    // another class's rows unawares.
    if (!sheetName.empty()) {
        if (!named) {
            return Failed(WorkbookStatus::NoSuchSheet, "no visible table of that name");
        }
        chosen = named;
    }
    if (!chosen) {
        return Failed(WorkbookStatus::NotAWorkbook, "no visible table in the spreadsheet");
    }
    // The same bytes are parsed again, which keeps the index from the first pass valid.
    CellsHandler cells(*chosen);
    if (auto failure = ParseFailure(ParseXml(content.data, cells), kContentPart)) {
        return std::move(*failure);
    }
    WorkbookRows result;
    result.rows = cells.rows.take();
    result.sheets = std::move(names);
    result.sheet = tables.tables[*chosen].first;
    return result;
}

} // namespace classlist
