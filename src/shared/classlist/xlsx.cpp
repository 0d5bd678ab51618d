/*
 * Turns the bytes of an .xlsx archive into the rows of one worksheet. ReadWorkbookRows opens the
 * zip, parses the workbook part and its relationships to pick a sheet, loads the shared strings,
 * then streams the sheet's XML through SheetHandler, which places cells in a SheetBuilder. The
 * order matters: a shared string cell holds only an index, so the string table has to be filled
 * and finished before the sheet is parsed. The XML handlers keep their position in flags between
 * callbacks, and a failure comes back as a WorkbookRows carrying a status and a detail.
 */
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
// This name and the next are defaults; the workbook's relationships can replace either with
// another part.
constexpr std::string_view kFirstSheetPart = "xl/worksheets/sheet1.xml";
constexpr std::string_view kSharedStringsPart = "xl/sharedStrings.xml";
// Column XFD, the last one: X=24, F=6, D=4 gives 24*676 + 6*26 + 4 = 16384.
constexpr std::size_t kMaxColumns = 16384;
constexpr std::size_t kMaxRows = 1048576;

[[nodiscard]] std::optional<std::string_view> Attribute(
    std::span<const XmlAttribute> attributes, std::string_view name)
{
    return FindAttribute(attributes, name);
}

// Accepts plain digits up to and including max; an empty string, a sign, a space or a larger
// number gives nullopt. Testing max after each digit stops a long run of digits before the value
// can wrap.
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

// Gives -1 for a character that is not a hex digit, which callers must test before using the
// value.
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
void UnescapeInto(std::string &out, std::string_view text)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        // An escape takes seven characters, so the size test keeps the reads at offsets 2 to 6
        // inside the text. A shorter or malformed "_x" is copied as it stands.
        if (text.substr(at, 2) == "_x" && text.size() - at >= 7 && text[at + 6] == '_') {
            char32_t value = 0;
            bool hex = true;
            for (std::size_t i = 2; i < 6; ++i) {
                const int digit = HexDigit(text[at + i]);
                hex = hex && digit >= 0;
                // The clamp keeps -1 out of the unsigned sum; hex is already false then, so the
                // value is dropped.
                value = value * 16 + static_cast<char32_t>(std::max(digit, 0));
            }
            // Surrogate code points have no UTF-8 form, so such an escape stays as literal text.
            if (hex && (value < 0xD800 || value > 0xDFFF)) {
                runtime::AppendUtf8(out, value);
                // The loop's own increment skips the seventh character. In "_x005F_x000D_" the
                // first escape gives "_" and scanning resumes at "x000D_", which no longer starts
                // an escape, so the result is the literal "_x000D_".
                at += 6;
                continue;
            }
        }
        out += text[at];
    }
}

[[nodiscard]] std::string Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    UnescapeInto(out, text);
    return out;
}

// "B3" gives column 1 (from zero); the row part is checked but the row element decides the row.
[[nodiscard]] std::optional<std::size_t> ColumnOf(std::string_view reference)
{
    std::size_t column = 0;
    std::size_t letters = 0;
    // Four letters are enough to detect a column that is too far right: AAAA is 18279, already
    // over kMaxColumns. A fifth letter is left for Decimal, which refuses it.
    while (letters < reference.size() && letters < 4) {
        char c = reference[letters];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c < 'A' || c > 'Z') {
            break;
        }
        // Base 26 with digits from 1 to 26: "AB12" gives 1, then 1*26 + 2 = 28, returned as 27.
        column = column * 26 + static_cast<std::size_t>(c - 'A' + 1);
        ++letters;
    }
    // A reference without a row, such as "B", fails here because Decimal refuses the empty rest.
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
        // A ".." with nothing left to remove is dropped, so a name cannot climb above the
        // archive's root. "../customXml/a.xml" becomes "customXml/a.xml", while
        // "worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml".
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

// A sheet as the workbook lists it; relationId is matched against Relationship::id to find the
// part that holds its cells.
struct SheetEntry
{
    std::string name;
    std::string relationId;
    bool hidden = false;
};

// Collects the sheets in document order, hidden ones included, because activeTab is an index into
// that full list.
class WorkbookHandler : public XmlHandler
{
public:
    void startElement(std::string_view name, std::span<const XmlAttribute> attributes) override
    {
        if (name == "sheet") {
            // A missing state means visible; any other value than "visible", such as "veryHidden",
            // counts as hidden.
            const std::string_view state = Attribute(attributes, "state").value_or("visible");
            sheets.push_back({std::string(Attribute(attributes, "name").value_or("")),
                std::string(Attribute(attributes, "id").value_or("")), state != "visible"});
        } else if (name == "workbookView" && !activeTab) {
            // The first workbookView decides. An unreadable or oversized number falls back to tab
            // 0 and does not fail the workbook.
            activeTab = Decimal(Attribute(attributes, "activeTab").value_or("0"), kMaxRows).value_or(0);
        }
    }
    void endElement(std::string_view) override { }
    void text(std::string_view) override { }

    std::vector<SheetEntry> sheets;
    std::optional<std::size_t> activeTab;
};

struct Relationship
{
    std::string id;
    std::string type;
    std::string target;
};

// Keeps the relationships that point inside the archive, with targets already resolved to part
// names.
class RelationsHandler : public XmlHandler
{
public:
    void startElement(std::string_view name, std::span<const XmlAttribute> attributes) override
    {
        // An external target names something outside the archive, so it can never be read as a
        // part.
        if (name != "Relationship" || Attribute(attributes, "TargetMode") == "External") {
            return;
        }
        const std::string_view type = Attribute(attributes, "Type").value_or("");
        const std::string target = ResolveTarget(Attribute(attributes, "Target").value_or(""));
        // Only the end of the type is compared, since the transitional and strict forms of the
        // format use different prefixes.
        if (type.ends_with("/sharedStrings")) {
            sharedStrings = target;
        }
        relationships.push_back(
            {std::string(Attribute(attributes, "Id").value_or("")), std::string(type), target});
    }
    void endElement(std::string_view) override { }
    void text(std::string_view) override { }

    // Returns the first match or nullptr. The pointer refers into the vector, so it holds only
    // while no relationship is added.
    [[nodiscard]] const Relationship *find(std::string_view id) const
    {
        const auto found = std::find_if(relationships.begin(), relationships.end(),
            [id](const Relationship &relationship) { return relationship.id == id; });
        return found == relationships.end() ? nullptr : &*found;
    }

    std::vector<Relationship> relationships;
    std::optional<std::string> sharedStrings;
};

// Collects the text of <t> elements, leaving out those in phonetic guides (<rPh>).
class StringText
{
public:
    void start(std::string_view name)
    {
        if (name == "rPh") {
            // Counted, not flagged, so that text stays excluded until the outermost guide closes.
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
        std::string text;
        takeInto(text);
        return text;
    }
    // Appends the decoded text to out and empties the collector. Decoding waits until here so that
    // an escape split across two add calls is still recognised.
    void takeInto(std::string &out)
    {
        UnescapeInto(out, m_text);
        // A long string's room is given back, not kept for the next one.
        m_text = std::string();
    }

private:
    std::string m_text;
    int m_phonetic = 0;
    bool m_inText = false;
};

// Builds the shared string table in the order of the <si> items, which is the numbering that cells
// use. Rich text runs within one item are joined into one string.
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
            // Done for an empty item too, since skipping one would shift the index of every later
            // string.
            strings.start();
            m_item.takeInto(strings.store());
            strings.end();
        } else if (m_inItem) {
            m_item.end(name);
        }
    }
    void text(std::string_view text) override { m_item.add(text); }

    SharedStrings strings;

private:
    bool m_inItem = false;
    StringText m_item;
};

// Follows the sheet's elements and places a cell when its </c> arrives. It keeps a reference to
// the shared strings, so they must outlive it.
class SheetHandler : public XmlHandler
{
public:
    explicit SheetHandler(const SharedStrings &strings)
        : m_strings(strings)
    {
    }

    void startElement(std::string_view name, std::span<const XmlAttribute> attributes) override
    {
        // After a failure the parser may go on, but the remaining elements are ignored, so the
        // first error is the one kept.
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
            // A cell without a type is a number, "n".
            startCell(Attribute(attributes, "r"), Attribute(attributes, "t").value_or("n"));
        } else if (!m_inCell) {
            return;
        } else if (name == "v") {
            // Text is gathered only inside <v> and <is>, so a formula's own <f> text never mixes
            // with its result.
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
            // take has already decoded the escapes, so m_value holds final text for an inline
            // string.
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

    SheetBuilder rows;
    std::optional<std::pair<WorkbookStatus, std::string>> error;

private:
    // Sets the current row from its one-based number, or from the row before when it has none:
    // after r="5" (index 4), an unnumbered row gets index 5.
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
        // Reached by an unnumbered row that follows the last allowed one; a numbered row is
        // already limited by Decimal.
        if (m_row >= kMaxRows) {
            error = {WorkbookStatus::Broken, "rows past the last row a sheet can have"};
            return;
        }
        m_nextRow = m_row + 1;
        m_nextColumn = 0;
    }

    // Works like startRow for columns, then clears what the previous cell left behind. The row in
    // the reference does not move the cell.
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

    // Turns the gathered value into a Cell according to its type. Empty cells are not placed.
    void endCell()
    {
        m_inCell = false;
        m_inValue = false;
        m_inInline = false;
        Cell cell;
        if (m_type == "s") {
            const std::optional<std::size_t> index = Decimal(m_value, m_strings.size());
            // An empty value is a blank cell, not a bad index, so it is tested before the missing
            // index is reported.
            if (m_value.empty()) {
                return;
            }
            // Decimal lets an index equal to the size through, so the second test is needed: with
            // an empty table, index 0 fails here.
            if (!index || *index >= m_strings.size()) {
                error = {WorkbookStatus::Broken, "shared string " + m_value + " missing"};
                return;
            }
            cell = m_strings.cell(*index);
        } else if (m_type == "inlineStr") {
            // Not unescaped again: a literal "_x000D_" that was decoded once would otherwise turn
            // into a carriage return.
            cell = Cell(m_value);
        } else if (m_type == "str") {
            cell = Cell(Unescape(m_value));
        } else {
            // Numbers, booleans, errors and unknown types keep the text of <v> as written, so a
            // true boolean reads "1".
            cell = Cell(m_value, true);
        }
        if (cell.text().empty()) {
            return;
        }
        (void)rows.place(m_row, m_column, std::move(cell));
    }

    const SharedStrings &m_strings;
    bool m_inData = false;
    bool m_inCell = false;
    bool m_inValue = false;
    bool m_inInline = false;
    // Positions count from zero; the next ones serve rows and cells that carry no reference.
    std::size_t m_row = 0;
    std::size_t m_nextRow = 0;
    std::size_t m_column = 0;
    std::size_t m_nextColumn = 0;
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

// Maps a failed zip status to a workbook status. Call it only when the status is not Ok, as Ok
// would come out as Broken.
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

// Returns nullopt when parsing succeeded, so callers return early only when there is a value.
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

WorkbookRows ReadWorkbookRows(std::string_view archiveBytes, std::string_view sheetName)
{
    if (archiveBytes.size() > kMaxArchiveBytes) {
        return Failed(WorkbookStatus::TooLarge, "the file is over the size limit");
    }
    ZipArchive archive = ZipArchive::Open(archiveBytes);
    if (archive.status() != ZipStatus::Ok) {
        return FromZip({archive.status(), {}, archive.detail()});
    }
    // Either part is enough: an archive with only sheet1.xml is still read, with no sheet names to
    // report.
    if (!archive.contains(kWorkbookPart) && !archive.contains(kFirstSheetPart)) {
        return Failed(WorkbookStatus::NotAWorkbook, "no workbook in the archive");
    }

    std::string sheetPart(kFirstSheetPart);
    std::string stringsPart(kSharedStringsPart);
    std::vector<std::string> sheetNames;
    std::string chosenName;
    if (archive.contains(kWorkbookPart)) {
        const ZipPart workbook = archive.read(kWorkbookPart);
        if (workbook.status != ZipStatus::Ok) {
            return FromZip(workbook);
        }
        WorkbookHandler book;
        if (auto failure = ParseFailure(ParseXml(workbook.data, book), kWorkbookPart)) {
            return std::move(*failure);
        }
        RelationsHandler targets;
        if (archive.contains(kWorkbookRelationsPart)) {
            const ZipPart relations = archive.read(kWorkbookRelationsPart);
            if (relations.status != ZipStatus::Ok) {
                return FromZip(relations);
            }
            if (auto failure = ParseFailure(ParseXml(relations.data, targets), kWorkbookRelationsPart)) {
                return std::move(*failure);
            }
        }
        // A sheet counts when it is visible and its relationship makes it a worksheet (not a chart
        // sheet); without relationships, the first sheet goes to sheet1.xml.
        const auto worksheet = [&](std::size_t index) -> std::optional<std::string> {
            // The range test is needed because activeTab comes from the file and can lie past the
            // last sheet.
            if (index >= book.sheets.size() || book.sheets[index].hidden) {
                return std::nullopt;
            }
            if (targets.relationships.empty()) {
                // sheetPart is captured by reference and still holds the default name while sheets
                // are being chosen.
                return index == 0 ? std::optional<std::string>(sheetPart) : std::nullopt;
            }
            const Relationship *relationship = targets.find(book.sheets[index].relationId);
            if (relationship == nullptr || !relationship->type.ends_with("/worksheet")) {
                return std::nullopt;
            }
            return relationship->target;
        };
        std::optional<std::size_t> chosen;
        for (std::size_t index = 0; index < book.sheets.size(); ++index) {
            // A sheet without a name cannot be asked for again, so it is never offered as a class.
            if (worksheet(index) && !book.sheets[index].name.empty()) {
                sheetNames.push_back(book.sheets[index].name);
                // If two sheets share the name, the first one is taken.
                if (!sheetName.empty() && !chosen && book.sheets[index].name == sheetName) {
                    chosen = index;
                }
            }
        }
        // A name that was asked for never falls back to another sheet.
        if (!sheetName.empty() && !chosen) {
            return Failed(WorkbookStatus::NoSuchSheet, "no visible worksheet of that name");
        }
        // When the active tab is hidden or a chart sheet, the loop below takes the first usable
        // sheet instead. With three sheets and a hidden active tab 1, that is sheet 0 if it
        // qualifies.
        if (!chosen && worksheet(book.activeTab.value_or(0))) {
            chosen = book.activeTab.value_or(0);
        }
        for (std::size_t index = 0; !chosen && index < book.sheets.size(); ++index) {
            if (worksheet(index)) {
                chosen = index;
            }
        }
        // A workbook part that lists no sheets leaves the default sheet1.xml in place and the
        // chosen name empty.
        if (!book.sheets.empty()) {
            if (!chosen) {
                return Failed(WorkbookStatus::NotAWorkbook, "no visible worksheet in the workbook");
            }
            // Dereferencing is sound because chosen is only set to an index for which worksheet
            // gave a part.
            sheetPart = *worksheet(*chosen);
            chosenName = book.sheets[*chosen].name;
        }
        if (targets.sharedStrings && archive.contains(*targets.sharedStrings)) {
            stringsPart = *targets.sharedStrings;
        }
    }

    SharedStringsHandler strings;
    // A workbook without this part is not an error in itself; it fails only if a cell then refers
    // to a shared string.
    if (archive.contains(stringsPart)) {
        const ZipPart part = archive.read(stringsPart);
        if (part.status != ZipStatus::Ok) {
            return FromZip(part);
        }
        if (auto failure = ParseFailure(ParseXml(part.data, strings), stringsPart)) {
            return std::move(*failure);
        }
    }
    // Runs even when no strings were read, and before SheetHandler looks any up.
    strings.strings.finish();

    const ZipPart sheet = archive.read(sheetPart);
    if (sheet.status != ZipStatus::Ok) {
        return FromZip(sheet);
    }
    SheetHandler cells(strings.strings);
    if (auto failure = ParseFailure(ParseXml(sheet.data, cells), sheetPart)) {
        return std::move(*failure);
    }
    // Well-formed XML can still hold bad row numbers, references or string indexes, which the
    // handler records itself because ParseXml's status does not carry them.
    if (cells.error) {
        return Failed(cells.error->first, sheetPart + ": " + cells.error->second);
    }
    WorkbookRows result;
    result.rows = cells.rows.take();
    result.sheets = std::move(sheetNames);
    result.sheet = std::move(chosenName);
    return result;
}

} // namespace classlist
