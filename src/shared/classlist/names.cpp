/*
 * Turns the rows of a spreadsheet or CSV table into a list of names, finding by itself which
 * column holds them and where the list starts and ends. NamesFromRows first looks for an exact
 * name heading near the top. Failing that, it takes the only column with text, or lets
 * ChosenByContent weigh several columns by the kind of their cells. KindOf sorts each cell once
 * into blank, number, name or other text, and the later steps read that table by the same row and
 * column numbers as the sheet. Text is handled as UTF-8, and limits on length count bytes, not
 * characters.
 */
#include "names.h"

#include "lots/roster.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <utility>

namespace classlist {

namespace {

constexpr std::string_view kIdeographicSpace = "\u3000";
constexpr std::array<std::string_view, 4> kChineseHeaders = {"姓名", "名字", "学生", "学生姓名"};
// In bytes: a Chinese character here takes three, so this leaves room for about 21 of them.
constexpr std::size_t kLongestHeader = 64;

// Blanks anywhere in a heading are left out: offices align "姓　名" with an ideographic space.
[[nodiscard]] std::string WithoutBlanks(std::string_view text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == ' ' || text[at] == '\t') {
            continue;
        }
        if (text.substr(at).starts_with(kIdeographicSpace)) {
            // One less than the blank's three bytes, since the loop's own step adds the last one.
            at += kIdeographicSpace.size() - 1;
            continue;
        }
        out += text[at];
    }
    return out;
}

[[nodiscard]] bool IsNameHeader(std::string_view text)
{
    // No heading is long: a long cell is never copied to be looked at.
    if (text.size() > kLongestHeader) {
        return false;
    }
    const std::string bare = WithoutBlanks(text);
    if (std::find(kChineseHeaders.begin(), kChineseHeaders.end(), bare) != kChineseHeaders.end()) {
        return true;
    }
    constexpr std::string_view kName = "name";
    // The sizes are compared first because std::equal reads as many characters of kName as bare
    // has.
    return bare.size() == kName.size()
        && std::equal(bare.begin(), bare.end(), kName.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

[[nodiscard]] bool IsBlankRow(const SheetRow &row)
{
    // A row without cells is blank too, as all_of holds for an empty range.
    return std::all_of(
        row.begin(), row.end(), [](const Cell &cell) { return lots::IsBlankName(cell.text()); });
}

// A name is cut, at a character's start, where no label could show more of it.
[[nodiscard]] std::string_view Clipped(std::string_view text)
{
    if (text.size() <= kMaxNameBytes) {
        return text;
    }
    std::size_t end = kMaxNameBytes;
    // Bytes of the form 10xxxxxx continue a character. If the cut would fall on the second or
    // third byte of one, it moves back to the first byte, and that character is left out whole.
    // Reading text[end] is in range because the text is longer than the limit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

[[nodiscard]] bool IsBlankCell(const SheetRow &row, std::size_t column)
{
    return column >= row.size() || lots::IsBlankName(row[column].text());
}

[[nodiscard]] bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Longer texts are never a name nor a heading: a huge cell is never looked through.
constexpr std::size_t kLongestName = 96;

// One character of UTF-8, U+FFFD for a malformed one.
[[nodiscard]] char32_t NextChar(std::string_view text, std::size_t &at)
{
    // Needs at to be inside the text, and moves it on by at least one byte, so loops over a text
    // end even on malformed input.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at++);
    if (lead < 0x80) {
        return lead;
    }
    // The number of bytes that must follow the lead byte. A stray continuation byte gives 0 and is
    // malformed, as is a lead whose character would run past the end of the text; both use up one
    // byte only.
    const std::size_t length = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (length == 0 || lead > 0xF4 || at + length > text.size()) {
        return 0xFFFD;
    }
    // The mask keeps the lead's payload bits. For 王, bytes E7 8E 8B, length is 2 and the mask
    // 0x0F, so c goes 0x7, 0x1CE, 0x738B.
    char32_t c = lead & (0x3F >> length);
    for (std::size_t i = 0; i < length; ++i) {
        // The offending byte is not consumed: the next call reads it as the start of a character.
        if ((byte(at) & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        c = (c << 6) | (byte(at++) & 0x3F);
    }
    return c;
}

[[nodiscard]] bool IsHan(char32_t c)
{
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0x20000 && c <= 0x3FFFF);
}

[[nodiscard]] bool IsLatinLetter(char32_t c)
{
    // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the accented
    // letters.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
        || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x1E00 && c <= 0x1EFF);
}

[[nodiscard]] bool IsBlankChar(char32_t c)
{
    return c == ' ' || c == '\t' || c == 0xA0 || c == 0x3000;
}

[[nodiscard]] bool IsNameDot(char32_t c)
{
    // Several look-alike dots are accepted, since input methods differ in which one they put
    // between the parts of a transcribed name.
    return c == 0xB7 || c == 0x2022 || c == 0x30FB || c == 0x2027 || c == 0xFF65;
}

[[nodiscard]] std::string AsciiLower(std::string_view text)
{
    std::string out(text);
    for (char &c : out) {
        // Only A to Z change, so the bytes of multi-byte characters stay as they are and the
        // length is kept.
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

// Words a list holds beside its names: sexes, yes and no, totals, notes and signatures, states.
constexpr std::array<std::string_view, 30> kChineseNotNames = {"男生", "女生", "男性", "女性", "是", "否",
    "有", "无", "合计", "总计", "小计", "共计", "总数", "人数", "备注", "说明", "签名", "签字", "日期",
    "制表", "审核", "缺席", "请假", "转学", "休学", "住校", "走读", "团员", "党员", "群众"};
// Matched anywhere in the text, unlike the list above, which must match the whole. The array size
// has to equal the number of words: a spare slot would be an empty string, which is found in any
// text, and no Chinese name would pass.
constexpr std::array<std::string_view, 9> kChineseNotNameParts
    = {"年级", "班级", "学校", "制表", "审核", "签名", "签字", "名单", "名册"};
// Matched at the end only: 汉族 and 李老师 have the length of a name but are none.
constexpr std::array<std::string_view, 4> kChineseNotNameEnds = {"班", "级", "族", "老师"};
// Words of English notes and columns, never in a name: "Made by Ms Li", "Total", "Female".
constexpr std::array<std::string_view, 23> kLatinNotNameWords
    = {"male", "female", "boy", "girl", "yes", "no", "true", "false", "none", "total", "sum", "note", "notes",
        "remark", "remarks", "signature", "signed", "teacher", "date", "by", "made", "class", "grade"};
// Words only a heading holds: a row of cells with these over names is a heading, even when the names
// are all it heads.
constexpr std::array<std::string_view, 12> kHeadingParts = {
    "姓名", "名字", "名称", "学生", "考生", "学员", "家长", "监护人", "name", "student", "pupil", "parent"};

[[nodiscard]] bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

[[nodiscard]] std::string_view Trimmed(std::string_view text)
{
    // Loops because ordinary and ideographic blanks may be mixed at either end; each turn removes
    // one.
    for (;;) {
        if (text.starts_with(' ') || text.starts_with('\t')) {
            text.remove_prefix(1);
        } else if (text.starts_with(kIdeographicSpace)) {
            text.remove_prefix(kIdeographicSpace.size());
        } else if (text.ends_with(' ') || text.ends_with('\t')) {
            text.remove_suffix(1);
        } else if (text.ends_with(kIdeographicSpace)) {
            text.remove_suffix(kIdeographicSpace.size());
        } else {
            return text;
        }
    }
}

// "王小明（大）" is 王小明 as far as its shape goes.
[[nodiscard]] std::string_view WithoutBracketedEnd(std::string_view text)
{
    for (const auto &[open, close] :
        {std::pair<std::string_view, std::string_view> {"(", ")"}, {"（", "）"}}) {
        if (text.ends_with(close)) {
            const std::size_t at = text.rfind(open);
            // With nothing before the bracket the text stays whole, and LooksLikeName then refuses
            // it for its brackets. The opening bracket must be of the same width as the closing
            // one.
            if (at != std::string_view::npos && at > 0) {
                return Trimmed(text.substr(0, at));
            }
        }
    }
    return text;
}

// The values index the counters in ColumnKinds, so a new kind needs a larger array there.
enum class Kind {
    Blank,
    Number,
    Name,
    Text,
};

// Mostly digits: student and phone numbers, dates, codes (C01, 2010-03-01, 2010年3月1日).
[[nodiscard]] bool IsHeadingWords(std::string_view text)
{
    // Looser than IsNameHeader: the word may stand anywhere in the cell, so 学生姓名（必填） and "Student
    // Name" both count.
    if (text.size() > kLongestHeader) {
        return false;
    }
    const std::string bare = AsciiLower(WithoutBlanks(text));
    return IsNameHeader(text)
        || std::any_of(kHeadingParts.begin(), kHeadingParts.end(),
            [&bare](std::string_view part) { return Contains(bare, part); });
}

[[nodiscard]] bool IsMostlyDigits(std::string_view text)
{
    if (text.size() > kLongestName) {
        return false;
    }
    std::size_t digits = 0;
    std::size_t others = 0;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = NextChar(text, at);
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (!IsBlankChar(c)) {
            ++others;
        }
    }
    // Blanks count for neither side, and a tie is a number: 2班 has one digit against one other
    // character, 2010年3月1日 has six against three, while 王小明2 has one against three and is none.
    return digits > 0 && digits >= others;
}

[[nodiscard]] Kind KindOf(const Cell &cell)
{
    if (lots::IsBlankName(cell.text())) {
        return Kind::Blank;
    }
    // Numbers are tested before names because a text can pass for both: 小明12 has two digits
    // against two characters, so it is a Number here although LooksLikeName would accept it.
    if (cell.numeric || LooksLikeNumber(cell.text()) || IsMostlyDigits(cell.text())) {
        return Kind::Number;
    }
    return LooksLikeName(cell.text()) ? Kind::Name : Kind::Text;
}

// How plainly a heading says whose names its column holds, when two columns hold names alike.
[[nodiscard]] int HeadingRank(std::string_view heading)
{
    if (heading.size() > kLongestHeader) {
        return 0;
    }
    const std::string bare = AsciiLower(WithoutBlanks(heading));
    const auto any = [&bare](std::initializer_list<std::string_view> words) {
        return std::any_of(
            words.begin(), words.end(), [&bare](std::string_view word) { return Contains(bare, word); });
    };
    // Tested before the pupils' words, since a heading can hold both: 学生家长姓名 contains 学生 but heads
    // the parents' names, so it gets -1. 学生姓名 gets 2, and a plain 姓名 gets 1.
    if (any({"家长", "监护人", "父", "母", "联系人", "老师", "教师", "parent", "guardian", "mother", "father",
            "teacher", "contact"})) {
        return -1;
    }
    if (any({"学生", "考生", "学员", "同学", "student", "pupil"})) {
        return 2;
    }
    return any({"姓名", "名", "name"}) ? 1 : 0;
}

} // namespace

// Accepts an optional sign, digits with at most one point, and an optional exponent, with blanks
// around them. So "-1.5e3", ".5" and "5." are numbers; "1,000", "1e" and an empty text are not.
bool LooksLikeNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    std::size_t at = 0;
    // Moves the shared position past a run of digits and returns the length of the run, which may
    // be 0.
    const auto digits = [&] {
        const std::size_t start = at;
        while (at < text.size() && IsDigit(text[at])) {
            ++at;
        }
        return at - start;
    };
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    std::size_t mantissa = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa += digits();
    }
    // Digits on both sides of the point are added up, so one side may be empty but a lone "." or
    // "+" fails.
    if (mantissa == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        if (digits() == 0) {
            return false;
        }
    }
    return at == text.size();
}

Sheet SheetFromCsv(const CsvRows &rows)
{
    Sheet sheet;
    sheet.reserve(rows.size());
    for (const auto &record : rows) {
        SheetRow &row = sheet.emplace_back();
        row.reserve(record.size());
        for (const std::string &field : record) {
            // CSV fields carry no type, so the numeric flag is worked out from the text.
            row.emplace_back(field, LooksLikeNumber(field));
        }
    }
    return sheet;
}

// Judges by shape alone: it counts the sorts of characters in one pass, then applies separate
// limits to texts with Chinese characters and to purely Latin ones. A character of no expected
// sort ends the test at once, as does U+FFFD from malformed text. An empty text fails for want of
// letters.
bool LooksLikeName(std::string_view text)
{
    if (text.size() > kLongestName || IsNameHeader(text)) {
        return false;
    }
    text = WithoutBracketedEnd(Trimmed(text));
    std::string bare;
    std::size_t han = 0;
    std::size_t latin = 0;
    std::size_t dots = 0;
    std::size_t marks = 0;
    std::size_t commas = 0;
    std::size_t digits = 0;
    std::size_t words = 0;
    bool inWord = false;
    bool dotAtEnd = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t from = at;
        const char32_t c = NextChar(text, at);
        if (IsBlankChar(c)) {
            inWord = false;
            continue;
        }
        words += inWord ? 0 : 1;
        inWord = true;
        // Digits only at the end: 王小明2, never 2班 or C01.
        if (digits > 0 && !(c >= '0' && c <= '9')) {
            return false;
        }
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (IsHan(c)) {
            ++han;
        } else if (IsLatinLetter(c)) {
            ++latin;
        } else if (IsNameDot(c)) {
            // The dot joins parts of a Chinese-script name, so a Han character must come before
            // it; this also keeps it out of Latin names.
            if (han == 0) {
                return false;
            }
            ++dots;
        } else if (c == '-' || c == '\'' || c == 0x2019 || c == '.') {
            ++marks;
        } else if (c == ',') {
            ++commas;
        } else {
            return false;
        }
        dotAtEnd = IsNameDot(c);
        // Collects the text without its blanks, so that 王 小明 is compared with the word lists as
        // 王小明.
        bare.append(text.substr(from, at - from));
    }
    if (han > 0) {
        // Digits are one byte each and can only stand at the end, so dropping that many bytes
        // drops just them: 王小明2 is ten bytes and leaves nine.
        const std::string_view chinese = std::string_view(bare).substr(0, bare.size() - digits);
        // Without a dot a name has two to four Han characters, as in 王明 or 欧阳小明. With one it may
        // have up to 20, as in 阿依古丽·买买提. Up to two digits may follow, to tell namesakes apart.
        if (latin > 0 || marks > 0 || commas > 0 || digits > 2 || dotAtEnd
            || (dots == 0 ? han < 2 || han > 4 : han > 20)) {
            return false;
        }
        const auto is = [&chinese](std::string_view word) { return chinese == word; };
        const auto holds = [&chinese](std::string_view part) { return Contains(chinese, part); };
        const auto ends = [&chinese](std::string_view end) { return chinese.ends_with(end); };
        return std::none_of(kChineseNotNames.begin(), kChineseNotNames.end(), is)
            && std::none_of(kChineseNotNameParts.begin(), kChineseNotNameParts.end(), holds)
            && std::none_of(kChineseNotNameEnds.begin(), kChineseNotNameEnds.end(), ends)
            && !chinese.starts_with("第") && !chinese.starts_with("注");
    }
    // One comma allows "Li, Ming"; more suggest a list. Words are counted by the blanks between
    // them, and more than five read as a sentence.
    if (latin < 2 || digits > 0 || commas > 1 || words > 5) {
        return false;
    }
    const std::string lower = AsciiLower(text);
    for (std::size_t at = 0; at < lower.size();) {
        // Whole words are compared, so "Noel" is not caught by "no". Hyphens and apostrophes do
        // not split a word. Neighbouring separators give an empty word, which matches nothing in
        // the list.
        const std::size_t end = std::min(lower.find_first_of(" \t.,", at), lower.size());
        const std::string_view word = std::string_view(lower).substr(at, end - at);
        if (std::find(kLatinNotNameWords.begin(), kLatinNotNameWords.end(), word)
            != kLatinNotNameWords.end()) {
            return false;
        }
        at = end + 1;
    }
    return true;
}

namespace {

// The kind of every cell, worked out once: row by row, from the table's first row.
using Kinds = std::vector<std::vector<Kind>>;

struct NameColumn
{
    std::optional<std::size_t> column;
    // The first row under the heading (or the table's first).
    std::size_t start = 0;
    // The heading's cell in the name column, when there is a heading.
    std::optional<std::string_view> heading;
};

[[nodiscard]] Kind KindAt(const Kinds &kinds, std::size_t row, std::size_t column)
{
    // Rows may differ in length: a cell past the end of its row counts as blank. The row itself
    // must exist.
    return column < kinds[row].size() ? kinds[row][column] : Kind::Blank;
}

[[nodiscard]] bool HasNumber(const std::vector<Kind> &row)
{
    return std::find(row.begin(), row.end(), Kind::Number) != row.end();
}

[[nodiscard]] std::size_t Filled(const std::vector<Kind> &row)
{
    return row.size() - static_cast<std::size_t>(std::count(row.begin(), row.end(), Kind::Blank));
}

// The kind most cells of each column have, blank ones aside.
[[nodiscard]] std::vector<Kind> ColumnKinds(const Kinds &kinds, std::size_t from, std::size_t width)
{
    // The width must be at least that of the longest row, as the cells are counted without a range
    // check.
    std::vector<std::array<std::size_t, 4>> counts(width);
    for (std::size_t row = from; row < kinds.size(); ++row) {
        for (std::size_t column = 0; column < kinds[row].size(); ++column) {
            ++counts[column][static_cast<std::size_t>(kinds[row][column])];
        }
    }
    std::vector<Kind> most(width, Kind::Blank);
    for (std::size_t column = 0; column < width; ++column) {
        std::size_t count = 0;
        for (const Kind kind : {Kind::Number, Kind::Name, Kind::Text}) {
            // Only a larger count replaces the choice, so in a tie Number goes before Name and
            // Name before Text. A column with blank cells only stays Blank.
            if (counts[column][static_cast<std::size_t>(kind)] > count) {
                count = counts[column][static_cast<std::size_t>(kind)];
                most[column] = kind;
            }
        }
    }
    return most;
}

// A row of words at least half unlike the columns below them, or holding words only headings hold: a
// heading, whatever its wording.
[[nodiscard]] bool IsHeadingOver(
    const SheetRow &cells, const std::vector<Kind> &row, const std::vector<Kind> &below)
{
    // A number marks a pupil's row, and a row with a single filled cell is more likely a title.
    if (HasNumber(row) || Filled(row) < 2) {
        return false;
    }
    std::size_t unlike = 0;
    for (std::size_t column = 0; column < row.size(); ++column) {
        const Kind under = column < below.size() ? below[column] : Kind::Blank;
        unlike += row[column] != Kind::Blank
                && ((under != Kind::Blank && under != row[column]) || IsHeadingWords(cells[column].text()))
            ? 1
            : 0;
    }
    // Take 编号, 称呼, 性别 over numbers, names and 男 or 女. All three have the shape of a name; the
    // first and last differ from the Number and Text below, the middle one does not. Two of three
    // are unlike, and 4 >= 3 makes it a heading.
    return unlike * 2 >= Filled(row);
}

// Several columns hold text: the heading and the column are found by what the cells hold.
[[nodiscard]] NameColumn ChosenByContent(
    const Sheet &rows, const Kinds &kinds, std::size_t first, std::size_t width)
{
    // A start equal to first also means that no heading was found, as a heading moves it at least
    // one row down. A result without a column tells the caller that the choice is unclear.
    NameColumn chosen {std::nullopt, first, std::nullopt};
    std::size_t searched = 0;
    bool titlesOnly = true;
    for (std::size_t row = first; row < rows.size() && searched < kHeaderSearchRows && titlesOnly; ++row) {
        if (Filled(kinds[row]) == 0) {
            continue;
        }
        ++searched;
        if (IsHeadingOver(rows[row], kinds[row], ColumnKinds(kinds, row + 1, width))) {
            chosen.start = row + 1;
            break;
        }
        // Only titles may stand above the heading, so the search ends after the first row with two
        // or more filled cells, heading or not.
        titlesOnly = Filled(kinds[row]) <= 1;
    }
    struct Tally
    {
        std::size_t names = 0;
        std::size_t filled = 0;
        std::size_t filledAfterLastName = 0;
        std::set<std::string_view> distinct;
    };
    std::vector<Tally> tallies(width);
    // Stands in for the heading row when there is none, and has to outlive the reference bound to
    // it below.
    const SheetRow noHeading;
    const SheetRow &heading = chosen.start == first ? noHeading : rows[chosen.start - 1];
    for (std::size_t row = chosen.start; row < rows.size(); ++row) {
        for (std::size_t column = 0; column < kinds[row].size(); ++column) {
            Tally &tally = tallies[column];
            // A second table's heading is no cell of the column's.
            const std::string_view text = rows[row][column].text();
            if (IsHeadingWords(text) || (column < heading.size() && text == heading[column].text())) {
                continue;
            }
            if (kinds[row][column] == Kind::Name) {
                ++tally.names;
                // Filled cells after a name are held back until another name follows. Notes and
                // signatures under the list, like text above its first name, thus do not count
                // against the column. Name, text, name, text, text gives two names out of three
                // filled.
                tally.filled += tally.filledAfterLastName + 1;
                tally.filledAfterLastName = 0;
                tally.distinct.insert(Trimmed(rows[row][column].text()));
            } else if (kinds[row][column] != Kind::Blank && tally.names > 0) {
                ++tally.filledAfterLastName;
            }
        }
    }
    std::size_t most = 0;
    for (const Tally &tally : tallies) {
        most = std::max(most, tally.names);
    }
    std::vector<std::size_t> names;
    for (std::size_t column = 0; column < width; ++column) {
        const Tally &tally = tallies[column];
        // A column qualifies with at least half as many names as the fullest one and with names in
        // two thirds of its counted cells. From four names on, three quarters must be distinct,
        // which rules out columns repeating a few words: four names need three different ones.
        if (tally.names > 0 && tally.names * 2 >= most && tally.names * 3 >= tally.filled * 2
            && (tally.names < 4 || tally.distinct.size() * 4 >= tally.names * 3)) {
            names.push_back(column);
        }
    }
    const auto headingOf = [&](std::size_t column) -> std::optional<std::string_view> {
        if (chosen.start == first) {
            return std::nullopt;
        }
        // A heading row too short to reach the column gives an empty heading, which is distinct
        // from having no heading row at all.
        return column < heading.size() ? heading[column].text() : std::string_view();
    };
    if (names.size() > 1) {
        // Pupils' names beside their parents' or in two halves: only the heading can tell them apart.
        std::vector<int> ranks;
        for (const std::size_t column : names) {
            ranks.push_back(HeadingRank(headingOf(column).value_or("")));
        }
        const auto best = std::max_element(ranks.begin(), ranks.end());
        // Two columns both headed 姓名 tie at 1, and without a heading row all rank 0. Either way
        // the column is left unset rather than guessed. 学生姓名 beside 家长姓名 gives 2 against -1 and
        // settles it.
        if (std::count(ranks.begin(), ranks.end(), *best) > 1) {
            return chosen;
        }
        names = {names[static_cast<std::size_t>(best - ranks.begin())]};
    }
    if (names.size() == 1) {
        chosen.column = names.front();
        chosen.heading = headingOf(names.front());
    }
    return chosen;
}

[[nodiscard]] bool IsText(const Cell &cell)
{
    // Narrower about numbers than KindOf: a code such as C01 is a Number there but text here, so a
    // column of codes beside the names makes two text columns.
    return !lots::IsBlankName(cell.text()) && !cell.numeric && !LooksLikeNumber(cell.text());
}

} // namespace

// Works in four steps: find the heading, sort the cells, settle the column, then narrow the rows
// from start up to but not including end. Each failure sets a status and returns before any name
// is added.
NamesResult NamesFromRows(const Sheet &rows)
{
    NamesResult result;
    const auto firstRow = std::find_if_not(rows.begin(), rows.end(), IsBlankRow);
    if (firstRow == rows.end()) {
        return result;
    }
    const auto first = static_cast<std::size_t>(firstRow - rows.begin());
    NameColumn chosen {std::nullopt, first, std::nullopt};
    std::size_t searched = 0;
    bool tableRow = false;
    for (std::size_t row = first; row < rows.size() && searched < kHeaderSearchRows && !chosen.column;
         ++row) {
        if (IsBlankRow(rows[row])) {
            // A heading word under a blank row that ends a table is a second table's heading.
            if (tableRow) {
                break;
            }
            continue;
        }
        ++searched;
        const auto header = std::find_if(
            rows[row].begin(), rows[row].end(), [](const Cell &cell) { return IsNameHeader(cell.text()); });
        // Recorded before the check for numbers below, so a heading that shares its row with a
        // number still counts.
        if (header != rows[row].end()) {
            chosen = {static_cast<std::size_t>(header - rows[row].begin()), row + 1, header->text()};
        }
        const auto filled = std::count_if(rows[row].begin(), rows[row].end(),
            [](const Cell &cell) { return !lots::IsBlankName(cell.text()); });
        const bool number = std::any_of(rows[row].begin(), rows[row].end(),
            [](const Cell &cell) { return cell.numeric || LooksLikeNumber(cell.text()); });
        // A pupil's row: the table has begun, so no heading is below it.
        if (number) {
            break;
        }
        tableRow = tableRow
            || (filled >= 2 && std::any_of(rows[row].begin(), rows[row].end(), [](const Cell &cell) {
                   return LooksLikeName(cell.text());
               }));
    }
    // Sized for the whole sheet so that row numbers agree with rows; the blank rows above first
    // keep empty entries.
    Kinds kinds(rows.size());
    // The columns with text: numbers stored as text are numbers here, as spreadsheets keep long student
    // numbers.
    std::vector<bool> text;
    for (std::size_t row = first; row < rows.size(); ++row) {
        kinds[row].reserve(rows[row].size());
        // Grows to the widest row seen, and its final size is the width given to ChosenByContent.
        text.resize(std::max(text.size(), rows[row].size()));
        for (std::size_t column = 0; column < rows[row].size(); ++column) {
            kinds[row].push_back(KindOf(rows[row][column]));
            text[column] = text[column] || IsText(rows[row][column]);
        }
    }
    if (!chosen.column) {
        const auto texts = std::count(text.begin(), text.end(), true);
        if (texts == 0) {
            result.status = NamesStatus::NoNameColumn;
            return result;
        }
        // A single text column needs no heading. Any title in it is dropped further down, where
        // the list is moved to its first name.
        if (texts == 1) {
            chosen.column
                = static_cast<std::size_t>(std::find(text.begin(), text.end(), true) - text.begin());
        } else {
            chosen = ChosenByContent(rows, kinds, first, text.size());
            if (!chosen.column) {
                result.status = NamesStatus::UnclearNameColumn;
                return result;
            }
        }
    }
    const std::size_t column = *chosen.column;
    std::size_t start = chosen.start;
    std::size_t end = rows.size();
    std::size_t firstName = start;
    while (firstName < end && KindAt(kinds, firstName, column) != Kind::Name) {
        ++firstName;
    }
    if (firstName < end) {
        // A second table under the first ends the list: its heading, or what follows a blank row and
        // is no pupil's row.
        for (std::size_t row = firstName + 1; row < end; ++row) {
            const std::string_view cell
                = column < rows[row].size() ? rows[row][column].text() : std::string_view();
            const Kind kind = KindAt(kinds, row, column);
            // The row above exists, since the loop starts one below firstName.
            const bool afterBlank = Filled(kinds[row - 1]) == 0;
            // Requiring a filled cell keeps an empty heading from matching the first gap in the
            // column. After a blank row, a 备注 with no number beside it ends the list, while
            // another name carries it on.
            if (IsNameHeader(cell) || (chosen.heading && kind != Kind::Blank && cell == *chosen.heading)
                || (afterBlank && kind != Kind::Blank && kind != Kind::Name && !HasNumber(kinds[row]))) {
                end = row;
                break;
            }
        }
        // Cuts the list back to its last name. The loop needs no lower bound, as firstName is a
        // Name and lies before end.
        while (KindAt(kinds, end - 1, column) != Kind::Name) {
            --end;
        }
        // Titles above the names; a row with a number is a pupil's, even without a name.
        if (std::none_of(kinds.begin() + static_cast<std::ptrdiff_t>(start),
                kinds.begin() + static_cast<std::ptrdiff_t>(firstName),
                [](const std::vector<Kind> &row) { return HasNumber(row); })) {
            start = firstName;
        }
    } else {
        // No cell looks like a name, so the column is taken as it is, less the blank cells at its
        // end. That can leave nothing, and the result is then an empty list.
        while (end != start && IsBlankCell(rows[end - 1], column)) {
            --end;
        }
    }
    // Counts rows, not names: gaps inside the list take up slots too.
    if (end - start > static_cast<std::size_t>(lots::kRosterSlots)) {
        result.status = NamesStatus::TooManyNames;
        return result;
    }
    for (std::size_t row = start; row < end; ++row) {
        // One entry per row, so a gap becomes an empty name and those after it keep their
        // positions. A row too short to reach the column is such a gap.
        result.names.emplace_back(
            column < rows[row].size() ? Clipped(rows[row][column].text()) : std::string_view());
    }
    return result;
}

} // namespace classlist
