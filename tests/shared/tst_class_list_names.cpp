/*
 * Checks how a class list gets from a file's bytes to pupils' names. The lowest layer judges
 * single texts (LooksLikeNumber, LooksLikeName), the next picks names out of in-memory rows
 * (NamesFromRows), and the last hands a file name and bytes to ReadListFile. Qt Test runs the slot
 * ending in _data first; its partner then fetches one row at a time by column name. The file tests
 * pass fakeGbk as the decoder for the Chinese code page, so their results do not depend on the
 * code pages of the machine.
 */
#include "classlist/class_list_file.h"
#include "classlist/names.h"
#include "lots/roster.h"

#include "classlist_test_support.h"

#include <QTest>

#include <map>
#include <string>
#include <vector>

using namespace classlist;
using namespace classlisttest;
using namespace std::string_literals;

using Names = std::vector<std::string>;

namespace {

// A cell marked as text. The mark alone does not settle what the cell is: T("2023001") still has
// to count as a number when a column of names is looked for.
Cell T(std::string text)
{
    return {std::move(text), false};
}

// A cell marked as a number, with its digits still held as text. Under a known heading it can
// become a name: N("12") below 姓名 gives "12".
Cell N(std::string text)
{
    return {std::move(text), true};
}

// The Chinese code page for just the characters of gbk_no_bom.csv and excel_gbk.txt; anything else shows
// as '?'.
std::string fakeGbk(std::string_view bytes)
{
    // Built once, at the first call. std::less<> lets find() take the string_view from substr()
    // directly; with the map's default comparison that lookup would not compile.
    static const std::map<std::string, std::string, std::less<>> characters = {
        {"\xD1\xA7", "学"},
        {"\xBA\xC5", "号"},
        {"\xD0\xD5", "姓"},
        {"\xC3\xFB", "名"},
        {"\xD0\xD4", "性"},
        {"\xB1\xF0", "别"},
        {"\xCD\xF5", "王"},
        {"\xD0\xA1", "小"},
        {"\xC3\xF7", "明"},
        {"\xC0\xEE", "李"},
        {"\xBB\xAA", "华"},
        {"\xC4\xD0", "男"},
        {"\xC5\xAE", "女"},
        {"\xBF\xBC", "考"},
        {"\xC9\xFA", "生"},
        {"\xD5\xC5", "张"},
        {"\xC8\xFD", "三"},
        {"\xCB\xC4", "四"},
        {"\xC5\xB7", "欧"},
        {"\xD1\xF4", "阳"},
        {"\xC4\xC8", "娜"},
        {"\xD5\xD4", "赵"},
        {"\xC3\xF4", "敏"},
        {"\xC1\xAA", "联"},
        {"\xCF\xB5", "系"},
        {"\xB5\xE7", "电"},
        {"\xBB\xB0", "话"},
        {"\xBA\xCF", "合"},
        {"\xBC\xC6", "计"},
        {"\xC8\xCB", "人"},
    };
    std::string text;
    // ASCII takes one byte and anything else two. For "1\xC0\xEE" the 1 is copied, then the pair
    // at index 1 becomes 李 and the index moves on by two, past the end.
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative there, pass
        // as ASCII and be copied undecoded.
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            text += bytes[at];
            continue;
        }
        // At the last byte substr() gives just that one byte, which matches no pair, so a lead
        // byte without its partner becomes '?'.
        const auto found = characters.find(bytes.substr(at, 2));
        text += found == characters.end() ? "?" : found->second;
        ++at;
    }
    return text;
}

// count rows, the first holding a header when one is given, the rest a name each.
Sheet column(int count, std::string header = {})
{
    // The header comes on top of count: column(2, "姓名") gives three rows, the heading and then
    // name1 and name2. Without a header there are exactly count rows, which the tests of the upper
    // limit rely on.
    Sheet rows;
    if (!header.empty()) {
        rows.push_back({T("学号"), T(header)});
    }
    for (int i = 1; i <= count; ++i) {
        // The running number is a number cell, so without a header the second column is the one
        // that holds text and gives the names.
        rows.push_back({N(std::to_string(i)), T("name" + std::to_string(i))});
    }
    return rows;
}

// Lines as a Windows text file has them, the last one ended too: lines(2) is "name1\r\nname2\r\n".
std::string lines(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "name" + std::to_string(i) + "\r\n";
    }
    return text;
}

} // namespace

// Qt Test finds the tests through the private slots, so a new test needs a slot here and, for its
// table, a second slot with the same name plus _data. The two parts of readsListFile stand far
// apart but still belong together by name.
class TestClassListNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void looksLikeNumber_data()
    {
        // The values streamed into a row must match these columns in order and type. That is why
        // the texts carry the s suffix: Qt Test turns a plain literal into a QString, which does
        // not fit a std::string column.
        QTest::addColumn<std::string>("text");
        QTest::addColumn<bool>("number");
        QTest::newRow("whole number") << "12"s << true;
        QTest::newRow("student number") << "2023001"s << true;
        QTest::newRow("decimal") << "3.5"s << true;
        QTest::newRow("signs") << "-0.5"s << true;
        QTest::newRow("plus sign") << "+3"s << true;
        QTest::newRow("no digits before the point") << ".5"s << true;
        QTest::newRow("no digits after the point") << "5."s << true;
        // A long student number can reach the reader in this form, so the exponent has to count as
        // part of a number. It needs digits on both sides: "1e" and "e5" are refused below.
        QTest::newRow("exponent, as spreadsheets write long numbers") << "2.02301E+11"s << true;
        QTest::newRow("blanks around") << " \t12 "s << true;
        QTest::newRow("empty") << ""s << false;
        QTest::newRow("blanks only") << "  "s << false;
        QTest::newRow("point only") << "."s << false;
        QTest::newRow("sign only") << "-"s << false;
        QTest::newRow("exponent without digits") << "1e"s << false;
        QTest::newRow("exponent without mantissa") << "e5"s << false;
        QTest::newRow("letters after digits") << "12a"s << false;
        QTest::newRow("two points") << "1.2.3"s << false;
        // A comma makes the text no number, whether it is meant to part thousands or decimals.
        QTest::newRow("thousands separator") << "1,234"s << false;
        // Digits outside ASCII do not count, though they look the same to a reader of the list.
        QTest::newRow("full-width digits") << "１２"s << false;
        QTest::newRow("a name") << "王小明"s << false;
    }
    void looksLikeNumber()
    {
        QFETCH(std::string, text);
        QFETCH(bool, number);
        QCOMPARE(LooksLikeNumber(text), number);
    }

    // The rows come in pairs that differ in one point, so a change to the rules shows which limit
    // moved. Chinese names have two to four characters; Latin names, dots, digits and brackets
    // have rules of their own.
    void looksLikeName_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<bool>("name");
        QTest::newRow("two characters") << "李华"s << true;
        QTest::newRow("four characters, a compound surname") << "欧阳娜娜"s << true;
        QTest::newRow("aligned with an ideographic space") << "张　三"s << true;
        QTest::newRow("blanks around") << " 王小明 "s << true;
        // The name dot lifts the limit of four: there are five characters around it here, while
        // 欧阳娜娜娜 without a dot is refused.
        QTest::newRow("joined by a name dot") << "买买提·艾力"s << true;
        // One digit at the end is allowed and three are not, as 王小明123 shows. After a Latin name
        // even one digit is refused, as with Ann2.
        QTest::newRow("a digit telling two pupils apart") << "王小明2"s << true;
        QTest::newRow("a bracketed part") << "王小明（大）"s << true;
        QTest::newRow("accented Latin name") << "Zoë Müller"s << true;
        QTest::newRow("apostrophe and hyphen") << "Anne-Marie O'Brien"s << true;
        QTest::newRow("surname first, with a comma") << "Müller, Hans"s << true;
        QTest::newRow("one character") << "王"s << false;
        QTest::newRow("five characters") << "欧阳娜娜娜"s << false;
        QTest::newRow("three digits after the name") << "王小明123"s << false;
        QTest::newRow("a dot first") << "·艾力"s << false;
        QTest::newRow("sex") << "男"s << false;
        // From here to the heading word stand texts that are mostly as long as a name. Length
        // cannot tell them apart, so the words themselves have to rule them out.
        QTest::newRow("sex, two characters") << "女生"s << false;
        QTest::newRow("ethnic group") << "汉族"s << false;
        QTest::newRow("class") << "高一(3)班"s << false;
        QTest::newRow("class in words") << "高一三班"s << false;
        QTest::newRow("grade") << "初二年级"s << false;
        QTest::newRow("total") << "合计"s << false;
        // Two characters and a digit would pass as a name with a digit behind it; the word 备注 is
        // what must stop it.
        QTest::newRow("note with a number") << "备注1"s << false;
        QTest::newRow("teacher") << "李老师"s << false;
        QTest::newRow("signature with a colon") << "班主任签名："s << false;
        QTest::newRow("list title") << "学生名单"s << false;
        QTest::newRow("group") << "第一组"s << false;
        QTest::newRow("heading word") << "姓　名"s << false;
        QTest::newRow("student number") << "2023001"s << false;
        QTest::newRow("code") << "C01"s << false;
        QTest::newRow("phone number") << "138-0000-0001"s << false;
        QTest::newRow("Chinese and Latin mixed") << "王Tom"s << false;
        QTest::newRow("one Latin letter") << "M"s << false;
        QTest::newRow("English sex") << "Female"s << false;
        QTest::newRow("English total") << "TOTAL"s << false;
        QTest::newRow("six words") << "a b c d e f"s << false;
        QTest::newRow("Latin with a digit") << "Ann2"s << false;
        QTest::newRow("markup") << "Tom & Jerry"s << false;
        QTest::newRow("empty") << ""s << false;
    }
    void looksLikeName()
    {
        QFETCH(std::string, text);
        QFETCH(bool, name);
        QCOMPARE(LooksLikeName(text), name);
    }

    // Each row gives a sheet, the status expected and the names expected. With a status other than
    // Loaded the names must be empty, so a caller never gets half a list along with an error.
    void choosesNames_data()
    {
        QTest::addColumn<Sheet>("rows");
        QTest::addColumn<NamesStatus>("status");
        QTest::addColumn<Names>("names");
        const auto loaded = NamesStatus::Loaded;
        QTest::newRow("姓名 header in the second column") << Sheet {{T("学号"), T("姓名"), T("性别")},
            {N("1"), T("王小明"), T("男")}, {N("2"), T("李华"), T("女")}}
                                                          << loaded << Names {"王小明", "李华"};
        QTest::newRow("名字 header") << Sheet {{T("名字")}, {T("王小明")}} << loaded << Names {"王小明"};
        QTest::newRow("学生 header") << Sheet {{T("备注"), T("学生")}, {T("x"), T("王小明")}} << loaded
                                     << Names {"王小明"};
        QTest::newRow("学生姓名 header")
            << Sheet {{T("学生姓名")}, {T("王小明")}} << loaded << Names {"王小明"};
        // The heading is compared without regard to case and to blanks around it, the ideographic
        // space U+3000 among them.
        QTest::newRow("Name header in capitals, blanks around")
            << Sheet {{T("Nr"), T(" \tNAME\u3000 ")}, {N("1"), T("Ann")}} << loaded << Names {"Ann"};
        QTest::newRow("header after empty rows")
            << Sheet {{}, {T(""), T(" ")}, {T("姓名")}, {T("王小明")}} << loaded << Names {"王小明"};
        // Both columns have a known heading, and the one further left is taken.
        QTest::newRow("first matching header wins")
            << Sheet {{T("姓名"), T("Name")}, {T("王小明"), T("Wang")}} << loaded << Names {"王小明"};
        // The whole cell has to be the heading word. 学生名单 merely contains 学生, so there is no
        // heading here and the text comes back as the first name.
        QTest::newRow("header word inside a longer text is no header") << Sheet {
            {N("1"), T("学生名单")}, {N("2"), T("王小明")}} << loaded << Names {"学生名单", "王小明"};
        QTest::newRow("title above the header is no name")
            << Sheet {{T("高一(3)班")}, {T("姓名")}, {T("王小明")}} << loaded << Names {"王小明"};
        // Blank rows do not use up the search for a heading. Nine notes, each with an empty row
        // after it, put 姓名 in row 19 of the sheet, yet it is the tenth row with content and still
        // counts.
        QTest::newRow("header in the tenth row that is not blank") << [] {
            Sheet rows;
            for (int i = 1; i <= 9; ++i) {
                rows.push_back({T("备注" + std::to_string(i))});
                rows.push_back({});
            }
            rows.push_back({N("0"), T("姓名")});
            rows.push_back({N("1"), T("王小明")});
            return rows;
        }() << loaded << Names {"王小明"};
        // One note more than above, and the search ends before it reaches 姓名. The only column with
        // text is then taken whole, so the eleven texts come back, the unused heading last.
        QTest::newRow("header in the eleventh row that is not blank is no header")
            <<
            [] {
                Sheet rows;
                for (int i = 1; i <= 10; ++i) {
                    rows.push_back({T("备注" + std::to_string(i))});
                }
                rows.push_back({T("姓名")});
                return rows;
            }()
            << loaded
            << Names {"备注1", "备注2", "备注3", "备注4", "备注5", "备注6", "备注7", "备注8", "备注9",
                   "备注10", "姓名"};
        QTest::newRow("header with an ideographic space inside")
            << Sheet {{T("学　号"), T("姓　名")}, {N("1"), T("王小明")}} << loaded << Names {"王小明"};
        QTest::newRow("header with ASCII blanks inside")
            << Sheet {{T("学号"), T(" 姓 \t名 ")}, {N("1"), T("王小明")}} << loaded << Names {"王小明"};
        // With its blanks taken out this reads 姓名表, which is not a heading word. Dropping blanks
        // must not turn into matching a part of the text.
        QTest::newRow("header word with other text is still no header")
            << Sheet {{T("姓 名 表")}, {T("王小明")}} << loaded << Names {"姓 名 表", "王小明"};
        // A known heading settles the column, and what stands below it is not judged again.
        QTest::newRow("numbers under a header are names")
            << Sheet {{T("姓名")}, {N("12")}} << loaded << Names {"12"};
        QTest::newRow("no header: first column with text") << Sheet {{N("1"), T("王小明"), T("男")},
            {N("2"), T("李华"), T("女")}} << loaded << Names {"王小明", "李华"};
        // The first column is chosen for its single text cell 缺, and then it is taken whole: the
        // numbers 1 and 3 become names as well, so the positions in the list stay as in the sheet.
        QTest::newRow("no header: one text cell makes a column") << Sheet {{N("1"), N("5")},
            {T("缺"), N("6")}, {N("3"), N("7")}} << loaded << Names {"1", "缺", "3"};
        QTest::newRow("no header: numbers stored as text are numbers") << Sheet {{T("2023001"), T("王小明")},
            {T(" 2023002"), T("李华")}} << loaded << Names {"王小明", "李华"};
        // The column is found through the second row. The first row has no cell there and gives an
        // empty name instead of being skipped.
        QTest::newRow("no header: text only in a lower row")
            << Sheet {{N("1")}, {N("2"), T("李华")}} << loaded << Names {"", "李华"};
        QTest::newRow("no header: blank text does not make a column")
            << Sheet {{T(" "), T("王小明")}, {T("\u3000"), T("李华")}} << loaded << Names {"王小明", "李华"};
        // Blank rows between names keep their place, and a cell with one space stays a space.
        // Leaving them out would move the pupils after them to other positions.
        QTest::newRow("blank names in between stay") << Sheet {{T("姓名")}, {T("王小明")}, {}, {T(" ")},
            {T("李华")}} << loaded << Names {"王小明", "", " ", "李华"};
        QTest::newRow("rows shorter than the name column")
            << Sheet {{T("学号"), T("姓名")}, {N("1")}, {N("2"), T("李华")}} << loaded << Names {"", "李华"};
        // Here just the name column decides: the row with "note" beside an empty name is dropped
        // from the end along with the blank ones.
        QTest::newRow("blank rows at the end left out") << Sheet {{T("姓名"), T("备注")}, {T("王小明")},
            {T(""), T("note")}, {}, {T(" ")}} << loaded << Names {"王小明"};
        QTest::newRow("names kept as they stand")
            << Sheet {{T("姓名")}, {T(" 王小明 ")}} << loaded << Names {" 王小明 "};
        // The leading a shifts the three-byte characters, so a limit divisible by three falls
        // inside one. With a limit of 9 the input would be a and three 王, 10 bytes, and the result
        // a and two 王, 7 bytes. Cutting at byte 9 would leave broken UTF-8.
        QTest::newRow("long name cut at a character's start") << Sheet {{T("姓名")},
            {T("a" +
                [] {
                    std::string name;
                    for (std::size_t i = 0; i < kMaxNameBytes; i += 3) {
                        name += "王";
                    }
                    return name;
                }())}} << loaded <<
            [] {
                std::string name = "a";
                while (name.size() + 3 <= kMaxNameBytes) {
                    name += "王";
                }
                return Names {name};
            }();
        // A sheet with nothing to read is loaded with no names, and so are the next two. An error
        // is given when there is content but none of it can be a name, as with only numbers.
        QTest::newRow("header only") << Sheet {{T("姓名")}} << loaded << Names {};
        QTest::newRow("empty table") << Sheet {} << loaded << Names {};
        QTest::newRow("only blank cells") << Sheet {{T(" ")}, {}} << loaded << Names {};
        QTest::newRow("only numbers")
            << Sheet {{N("1"), N("2")}, {N("3")}} << NamesStatus::NoNameColumn << Names {};
        const auto unclear = NamesStatus::UnclearNameColumn;
        // Shared by the plain exam list and the one with a second table below. 考生姓名 is not a known
        // heading word by itself, so the cells under it have to help in finding the column.
        const Sheet exam = {{T("考号"), T("考生姓名"), T("性别")}, {N("101"), T("王小明"), T("男")},
            {N("102"), T("李华"), T("女")}, {N("103"), T("张三"), T("男")}};
        QTest::newRow("heading of other words: 考号/考生姓名/性别")
            << exam << loaded << Names {"王小明", "李华", "张三"};
        QTest::newRow("English heading over names without numbers") << Sheet {{T("Student"), T("Gender")},
            {T("Ann Li"), T("F")}, {T("Bob Wu"), T("M")}} << loaded << Names {"Ann Li", "Bob Wu"};
        // Three things must fall away: the title, the heading row, and the columns beside it,
        // whose codes and dates are neither plain numbers nor names.
        QTest::newRow("heading under a title, codes and dates beside") << Sheet {{T("高一(3)班")},
            {T("编号"), T("学员"), T("生日")}, {T("C01"), T("王小明"), T("2010-03-01")},
            {T("C02"), T("李华"), T("2010-07-15")}} << loaded << Names {"王小明", "李华"};
        QTest::newRow("names right of a column of class names")
            << Sheet {{T("高一(3)班"), T("王小明")}, {T("高一(3)班"), T("李华")}, {T("高一(3)班"), T("张三")}}
            << loaded << Names {"王小明", "李华", "张三"};
        // 北京 has two characters, as a name may have. What gives it away is that it stands in all
        // four rows, while the names differ from row to row.
        QTest::newRow("a column repeating one word is no names") << Sheet {{T("汉"), T("王小明"), T("北京")},
            {T("汉"), T("李华"), T("北京")}, {T("回"), T("张三"), T("北京")},
            {T("汉"), T("赵敏"), T("北京")}} << loaded << Names {"王小明", "李华", "张三", "赵敏"};
        // The title sits in the name column itself and there is no heading to mark where the names
        // start, so it has to be recognised by its text.
        QTest::newRow("title without a heading") << Sheet {{T("高一(3)班学生名单")}, {T("王小明"), T("男")},
            {T("李华"), T("女")}} << loaded << Names {"王小明", "李华"};
        // The end of the list is cut after the last pupil, so total, signature and maker go. The
        // empty row between the two pupils is inside the list and stays as an empty name.
        QTest::newRow("note, signature and total under the names") << Sheet {{T("姓名"), T("性别")},
            {T("王小明"), T("男")}, {}, {T("李华"), T("女")}, {T("合计"), T("2人")}, {T("班主任签名：")},
            {T("制表：李老师")}} << loaded << Names {"王小明", "", "李华"};
        QTest::newRow("a note in a column beside is no row")
            << Sheet {{T("学号"), T("姓名")}, {N("1"), T("王小明")}, {T("注：请核对"), T("")}} << loaded
            << Names {"王小明"};
        // The repeated heading ends the list, so 赵敏 from the second table is missing from the
        // result, and so is the empty row before it. The lambda is called on the spot, which keeps
        // the reference to exam valid.
        QTest::newRow("second table headed by the same heading") << [&exam] {
            Sheet rows = exam;
            rows.push_back({});
            rows.push_back({T("考号"), T("考生姓名"), T("性别")});
            rows.push_back({N("201"), T("赵敏"), T("女")});
            return rows;
        }() << loaded << Names {"王小明", "李华", "张三"};
        // The known word 姓名 must not win here just by being known: it heads the second table, and
        // taking it would lose the first one.
        QTest::newRow("second table with a known heading word under one without") << Sheet {
            {T("序号"), T("学生名称")}, {N("1"), T("王小明")}, {N("2"), T("李华")}, {},
            {T("序号"), T("姓名")}, {N("1"), T("张建国")}} << loaded << Names {"王小明", "李华"};
        // No heading parts the two tables, so the blank row followed by a title has to end the
        // first.
        QTest::newRow("second table after a blank row and its title") << Sheet {{T("王小明"), T("男")},
            {T("李华"), T("女")}, {}, {T("高一(4)班")}, {T("张三"), T("男")}}
                                                                      << loaded << Names {"王小明", "李华"};
        // 缺考 does not look like a name, but the number beside it marks the row as a pupil's.
        // Dropped like a title, it would move 王小明 up to the first position.
        QTest::newRow("a pupil's row with a number stays above the first name")
            << Sheet {{T("考号"), T("考生")}, {N("1"), T("缺考")}, {N("2"), T("王小明")}, {N("3"), T("李华")}}
            << loaded << Names {"缺考", "王小明", "李华"};
        // The cells of both columns look like names, so they cannot decide. The heading has to,
        // and 考生姓名 goes before 家长姓名.
        QTest::newRow("pupils beside parents: the heading decides")
            << Sheet {{T("家长姓名"), T("考生姓名")}, {T("张建国"), T("张三")}, {T("李伟"), T("李四")}}
            << loaded << Names {"张三", "李四"};
        // Neither heading is better than the other. A tie gives an error and no names; picking the
        // left column would load half of each name unnoticed.
        QTest::newRow("first and last names: a tie")
            << Sheet {{T("First name"), T("Last name")}, {T("Ann"), T("Li")}, {T("Bob"), T("Wu")}} << unclear
            << Names {};
        QTest::newRow("two columns of names, no heading: a tie")
            << Sheet {{T("王小明"), T("张建国")}, {T("李华"), T("李伟")}} << unclear << Names {};
        QTest::newRow("codes and notes, nothing like names")
            << Sheet {{T("编码"), T("说明")}, {T("C01"), T("Tom & Jerry")}, {T("C02"), T("<b>")}} << unclear
            << Names {};
        // The third column has text in two of five rows. That is too little for it to compete with
        // the second column, so this is no tie.
        QTest::newRow("a stray note is not a column of names")
            << Sheet {{N("1"), T("王小明"), T("")}, {N("2"), T("李华"), T("转")}, {N("3"), T("张三"), T("")},
                   {N("4"), T("赵敏"), T("")}, {N("5"), T("欧阳娜娜"), T("请假")}}
            << loaded << Names {"王小明", "李华", "张三", "赵敏", "欧阳娜娜"};
        // A list may hold exactly kRosterSlots names, and the heading does not count towards them.
        // The next two rows go one over the limit, with and without a heading.
        QTest::newRow("1001 names under a header") << column(lots::kRosterSlots, "姓名") << loaded << [] {
            Names names;
            for (int i = 1; i <= lots::kRosterSlots; ++i) {
                names.push_back("name" + std::to_string(i));
            }
            return names;
        }();
        QTest::newRow("1002 names under a header")
            << column(lots::kRosterSlots + 1, "姓名") << NamesStatus::TooManyNames << Names {};
        QTest::newRow("1002 names without a header")
            << column(lots::kRosterSlots + 1) << NamesStatus::TooManyNames << Names {};
        // The five rows added have a number but no name. They must be cut before the names are
        // counted, or a full list would be refused as too long.
        QTest::newRow("1001 names and blank rows after them") <<
            [] {
                Sheet rows = column(lots::kRosterSlots);
                rows.resize(rows.size() + 5, SheetRow {N("0"), T("")});
                return rows;
            }() << loaded <<
            [] {
                Names names;
                for (int i = 1; i <= lots::kRosterSlots; ++i) {
                    names.push_back("name" + std::to_string(i));
                }
                return names;
            }();
    }
    void choosesNames()
    {
        QFETCH(Sheet, rows);
        QFETCH(NamesStatus, status);
        QFETCH(Names, names);
        // The status is compared first, and QCOMPARE leaves the slot on a mismatch, so a wrong
        // status is reported as such and not as a wrong list of names.
        const NamesResult chosen = NamesFromRows(rows);
        QCOMPARE(chosen.status, status);
        QCOMPARE(chosen.names, names);
    }

    // These rows run from bytes to names, so they also cover how the format is told, by extension
    // and by content, and which status each kind of unreadable file gets. The slot that uses them
    // is the last one in the class.
    void readsListFile_data()
    {
        QTest::addColumn<std::string>("fileName");
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<ListStatus>("status");
        QTest::addColumn<Names>("names");
        const auto loaded = ListStatus::Loaded;
        // The same table saved by two programs has to give the same names, the empty one in the
        // middle included.
        const Names headerChinese = {"王小明", "李华", "", "Zoë Müller"};
        QTest::newRow("CSV in the Chinese code page, no mark")
            << "名单.csv"s << FixtureBytes("gbk_no_bom.csv") << loaded << Names {"王小明", "李华"};
        QTest::newRow("CSV with a mark, semicolons and quoted line breaks")
            << "liste.csv"s << FixtureBytes("semicolon_bom.csv") << loaded
            << Names {"Müller, Hans", "Anna \"Ann\" Li", "Zoë"};
        QTest::newRow("CSV extension in capitals") << "LIST.CSV"s
                                                   << "Nr,Name\n1,Ann\n"s << loaded << Names {"Ann"};
        QTest::newRow("CSV of numbers only") << "scores.csv"s
                                             << "1,2\n3,4\n"s << ListStatus::NoNameColumn << Names {};
        QTest::newRow("workbook by openpyxl")
            << "名单.xlsx"s << FixtureBytes("header_chinese.openpyxl.xlsx") << loaded << headerChinese;
        // The name may be a whole Windows path, and the extension counts in capitals too.
        QTest::newRow("workbook by LibreOffice, extension in capitals")
            << "C:\\班级\\名单.XLSX"s << FixtureBytes("header_chinese.libreoffice.xlsx") << loaded
            << headerChinese;
        QTest::newRow("workbook without a header") << "a.xlsx"s << FixtureBytes("no_header.libreoffice.xlsx")
                                                   << loaded << Names {"张三", "李四", "", "王五"};
        QTest::newRow("workbook with rich text") << "a.xlsx"s << FixtureBytes("rich_text.libreoffice.xlsx")
                                                 << loaded << Names {"王小明", "Tom & Jerry <A>", "", "赵六"};
        // The extension promises a workbook but the bytes are text. That is no class list at all,
        // unlike the next rows, where a zip is there but damaged.
        QTest::newRow("workbook that is a CSV file")
            << "a.xlsx"s << FixtureBytes("semicolon_bom.csv") << ListStatus::NotAClassList << Names {};
        // A zip keeps its directory at the end, so the first 3000 bytes still start like a
        // workbook but cannot be listed.
        QTest::newRow("workbook cut short: no directory to read")
            << "a.xlsx"s << FixtureBytes("header_chinese.openpyxl.xlsx").substr(0, 3000)
            << ListStatus::BrokenWorkbook << Names {};
        QTest::newRow("workbook with a bad part") << "a.xlsx"s << StoredZip(WorkbookParts("<row><c>")).bytes
                                                  << ListStatus::BrokenWorkbook << Names {};
        QTest::newRow("zip bomb") << "a.xlsx"s << FixtureBytes("zip_bomb_declared.xlsx")
                                  << ListStatus::WorkbookTooLarge << Names {};
        // Here the declared size is too small, so it passes a check of the size alone. The file
        // has to be refused as broken when the data turn out not to fit it.
        QTest::newRow("zip bomb claiming a small size")
            << "a.xlsx"s << FixtureBytes("zip_bomb_lying.xlsx") << ListStatus::BrokenWorkbook << Names {};
        // In a text file commas part nothing and no heading is looked for. The empty last line is
        // kept, whereas a sheet loses the blank rows at its end.
        QTest::newRow("text file: one name a line, commas and all")
            << "names.txt"s
            << "学号,姓名\r\nAnn\r\n\r\n"s << loaded << Names {"学号,姓名", "Ann", ""};
        // The same bytes as in the first row of this table. Under .txt the commas stay in the text
        // and each line is one name.
        QTest::newRow("text file in the Chinese code page")
            << "names.txt"s << FixtureBytes("gbk_no_bom.csv") << loaded
            << Names {"学号,姓名,性别", "2023001,王小明,男", "2023002,李华,女"};
        QTest::newRow("text file: a name with a blank inside stays whole")
            << "names.txt"s
            << "王 小明\r\nAnn Li\r\n"s << loaded << Names {"王 小明", "Ann Li"};
        QTest::newRow("text file: a stray tab at a line's end is kept")
            << "names.txt"s
            << "王小明\t\r\n李华\r\n"s << loaded << Names {"王小明\t", "李华"};
        // A tab in one line of three does not make a table. With a tab in both lines, as in the
        // next row, it is one, and its two columns of names end in a tie.
        QTest::newRow("text file: a tab inside one line of three is no table")
            << "names.txt"s
            << "王小明\r\n李\t华\r\n张三\r\n"s << loaded << Names {"王小明", "李\t华", "张三"};
        QTest::newRow("text file that is a table: two columns of names")
            << "names.txt"s
            << "王小明\t张建国\r\n李华\t李伟\r\n"s << ListStatus::UnclearNameColumn << Names {};
        // Each line takes four bytes and holds two cells, so the text comes to 1,048,576 rows and
        // 2,097,152 cells. The limit on cells has to apply to text tables as well as to workbooks.
        QTest::newRow("text table of 4 MiB of cells") << "names.txt"s << [] {
            std::string text;
            while (text.size() < (4u << 20)) {
                text += "a\tb\n";
            }
            return text;
        }() << ListStatus::WorkbookTooLarge << Names {};
        QTest::newRow("file without an extension") << "names"s
                                                   << "Ann\nBob"s << loaded << Names {"Ann", "Bob"};
        QTest::newRow("extension only in the middle") << "list.csv.txt"s
                                                      << "1,Ann\n"s << loaded << Names {"1,Ann"};
        QTest::newRow("text file of 1002 lines")
            << "names.txt"s << lines(lots::kRosterSlots + 1) << ListStatus::TooManyNames << Names {};
        QTest::newRow("CSV of 4 MiB of commas")
            << "a.csv"s << std::string(4 << 20, ',') << ListStatus::WorkbookTooLarge << Names {};
        // Rows without any content must count towards the limit too; these lines hold no
        // separators at all.
        QTest::newRow("CSV of 4 MiB of empty lines")
            << "a.csv"s << std::string(4 << 20, '\n') << ListStatus::WorkbookTooLarge << Names {};
        // The s suffix also keeps the zero bytes inside the literal. As a plain C string the data
        // would end at the first of them.
        QTest::newRow("PNG image named .txt")
            << "名单.txt"s
            << "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s << ListStatus::NotAClassList << Names {};
        QTest::newRow("JPEG image named .csv")
            << "名单.csv"s
            << "\xFF\xD8\xFF\xE0\0\x10JFIF"s << ListStatus::NotAClassList << Names {};
        QTest::newRow("GIF image") << "名单.gif"s
                                   << "GIF89a\x01\0\x01\0"s << ListStatus::NotAClassList << Names {};
        // A BMP header holds the file's size from its third byte on. The data are 62 bytes long
        // and say so there, which sets them apart from a list that merely begins with BM, like BMW
        // Li below.
        QTest::newRow("BMP image") << "名单.bmp"s <<
            [] {
                std::string bmp = "BM"s + std::string(60, '\0');
                bmp[2] = static_cast<char>(bmp.size());
                return bmp;
            }() << ListStatus::NotAClassList
                                   << Names {};
        QTest::newRow("text starting with BM is still a list")
            << "names.txt"s
            << "BMW Li\nAnn\n"s << loaded << Names {"BMW Li", "Ann"};
        QTest::newRow("PDF document")
            << "名单.pdf"s
            << "%PDF-1.7\n%\xE2\xE3\n1 0 obj"s << ListStatus::NotAClassList << Names {};
        QTest::newRow("Word document (a zip without a workbook)")
            << "名单.docx"s
            << StoredZip({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", "<document/>"}}).bytes
            << ListStatus::NotAClassList << Names {};
        QTest::newRow("compound file without a workbook (a Word 97 document)")
            << "名单.xls"s << FixtureBytes("word_like.xls") << ListStatus::NotAClassList << Names {};
        // Plain text under a spreadsheet's extension is refused, while the same text without an
        // extension would be read as a list.
        QTest::newRow("text named .ods") << "名单.ods"s
                                         << "Ann\n"s << ListStatus::NotAClassList << Names {};
        QTest::newRow("text named .xls") << "名单.XLS"s
                                         << "Ann\n"s << ListStatus::NotAClassList << Names {};
        // The last part is in the zip twice under one name, so it is not clear which of them holds
        // the data. The file is refused instead of one being picked.
        QTest::newRow("zip with two parts of one name") << "a.xlsx"s << [] {
            std::vector<ZipItem> parts
                = WorkbookParts(R"(<row><c t="inlineStr"><is><t>Ann</t></is></c></row>)");
            parts.push_back(parts.back());
            return StoredZip(parts).bytes;
        }() << ListStatus::BrokenWorkbook << Names {};
    }
    // Lists as school offices and teachers make them, through the reader the program uses: each gives
    // exactly the five pupils.
    void readsRealLists_data()
    {
        QTest::addColumn<std::string>("fileName");
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<Names>("names");
        // One result for the whole table: a row differs in the file's format and in what surrounds
        // the pupils, never in the names expected.
        const Names pupils = {"张三", "李四", "王小明", "欧阳娜娜", "赵敏"};
        QTest::newRow("title merged over A1:C1, then 学号/姓名/性别")
            << "名单.xlsx"s << FixtureBytes("title_row.openpyxl.xlsx") << pupils;
        QTest::newRow("heading 姓　名")
            << "名单.xlsx"s << FixtureBytes("spaced_heading.openpyxl.xlsx") << pupils;
        QTest::newRow("no heading, student numbers stored as text")
            << "名单.xlsx"s << FixtureBytes("numbers_as_text.openpyxl.xlsx") << pupils;
        QTest::newRow("hidden first sheet as the active tab, a chart sheet, then the class")
            << "名单.xlsx"s << FixtureBytes("hidden_sheets.openpyxl.xlsx") << pupils;
        QTest::newRow("the workbook opens on its second sheet")
            << "名单.xlsx"s << FixtureBytes("active_tab.openpyxl.xlsx") << pupils;
        QTest::newRow("Excel 97-2003 (.xls) with a hidden sheet and a title row")
            << "名单.xls"s << FixtureBytes("title_row.xlwt.xls") << pupils;
        QTest::newRow("OpenDocument (.ods) with a hidden table, a title and 姓　名")
            << "名单.ods"s << FixtureBytes("title_row.odfpy.ods") << pupils;
        // In this row and the next two the content goes before the extension, so a renamed
        // workbook is still opened as what it is.
        QTest::newRow(".xlsx saved under a .txt name")
            << "名单.txt"s << FixtureBytes("title_row.openpyxl.xlsx") << pupils;
        QTest::newRow(".xls saved under an .xlsx name")
            << "名单.xlsx"s << FixtureBytes("title_row.xlwt.xls") << pupils;
        QTest::newRow(".ods saved under an .xlsx name")
            << "名单.xlsx"s << FixtureBytes("title_row.odfpy.ods") << pupils;
        // The title row is filled up with empty cells by its commas, and the heading has an
        // ideographic space inside. Both have to be dealt with before the column is found.
        QTest::newRow("CSV with a title row and 姓　名")
            << "名单.csv"s
            << "高一(3)班学生名单,,\r\n学号,姓　名,性别\r\n2023001,张三,男\r\n2023002,李四,男\r\n"
               "2023003,王小明,男\r\n2023004,欧阳娜娜,女\r\n2023005,赵敏,女\r\n"s
            << pupils;
        QTest::newRow("exam list: 考生姓名 under a title, a signature and a note under the table")
            << "名单.xlsx"s << FixtureBytes("exam_heading.openpyxl.xlsx") << pupils;
        QTest::newRow("English headings, phone numbers, dates, a total and a maker under the table")
            << "名单.xls"s << FixtureBytes("english_heading.xlwt.xls") << pupils;
        QTest::newRow("school export: 学生名称 beside 家长姓名 and 汉族, next class's table under it")
            << "名单.ods"s << FixtureBytes("school_export.odfpy.ods") << pupils;
        QTest::newRow("Excel's Unicode text: UTF-16, a title, 姓名, a note under the table")
            << "student.txt"s << FixtureBytes("excel_unicode.txt") << pupils;
        // This file is decoded by fakeGbk, so a character new to the file has to be added to its
        // table as well; otherwise it shows up as '?'.
        QTest::newRow("Excel's text in the code page: 考号/考生, a total under the table")
            << "student.txt"s << FixtureBytes("excel_gbk.txt") << pupils;
        QTest::newRow("WPS text in UTF-8 without a heading")
            << "student.txt"s << FixtureBytes("wps_utf8_no_heading.txt") << pupils;
        // The quotes make the student numbers text, yet they must not turn the first column into
        // the names.
        QTest::newRow("CSV without a heading, numbers in quotes")
            << "名单.csv"s
            << "\"2023001\",张三\n\"2023002\",李四\n\"2023003\",王小明\n\"2023004\",欧阳娜娜\n"
               "\"2023005\",赵敏\n"s
            << pupils;
    }
    void readsRealLists()
    {
        QFETCH(std::string, fileName);
        QFETCH(std::string, bytes);
        QFETCH(Names, names);
        // An empty fixture stops the test here, before it can look like a fault of the reader.
        QVERIFY(!bytes.empty());
        const ListFileResult read = ReadListFile(fileName, bytes, fakeGbk);
        // The detail comes before the status, so a read that failed with a reason stops at that
        // reason.
        QCOMPARE(read.detail, std::string());
        QCOMPARE(read.status, ListStatus::Loaded);
        QCOMPARE(read.names, names);
    }

    // A grade's workbook, one class a sheet, as each writer makes it: the sheet named is read, none
    // named gives the one the workbook opens on, and a hidden or missing one is refused.
    void readsTheWorksheetAskedFor_data()
    {
        QTest::addColumn<std::string>("fileName");
        QTest::addColumn<std::string>("sheet");
        QTest::addColumn<ListStatus>("status");
        // The sheet that was really read, as against the one asked for in the column "sheet". It
        // differs when none was named and is empty when the request was refused.
        QTest::addColumn<std::string>("read");
        QTest::addColumn<Names>("names");
        const Names first = {"张三", "李四", "王小明"};
        const Names second = {"欧阳娜娜", "赵敏"};
        for (const std::string fileName : {"grade.openpyxl.xlsx", "grade.xlwt.xls", "grade.odfpy.ods"}) {
            // Starts a row and fills in its file name; the caller streams the other four values.
            // It returns a reference so that they land in the row Qt Test keeps.
            const auto row = [&fileName](const char *what) -> QTestData & {
                return QTest::newRow((fileName + ": " + what).c_str()) << fileName;
            };
            row("none named: the active sheet") << ""s << ListStatus::Loaded << "高一2班"s << second;
            row("the first class") << "高一1班"s << ListStatus::Loaded << "高一1班"s << first;
            row("the second class") << "高一2班"s << ListStatus::Loaded << "高一2班"s << second;
            // A hidden sheet gets the same answer as one that does not exist, so its names cannot
            // be loaded by asking for it.
            row("a hidden sheet") << "代码"s << ListStatus::NoSuchSheet << ""s << Names {};
            row("a sheet renamed since") << "高一9班"s << ListStatus::NoSuchSheet << ""s << Names {};
        }
        // A text list has no worksheets. Naming one is an error and is not passed over, even
        // though the text itself could be read.
        QTest::newRow("a sheet asked of a text list")
            << "名单.txt"s
            << "高一1班"s << ListStatus::NoSuchSheet << ""s << Names {};
    }
    void readsTheWorksheetAskedFor()
    {
        QFETCH(std::string, fileName);
        QFETCH(std::string, sheet);
        QFETCH(ListStatus, status);
        QFETCH(std::string, read);
        QFETCH(Names, names);
        // Fixture names begin with "grade"; the one other row is the text list, whose bytes are
        // made here.
        const std::string bytes = fileName.starts_with("grade") ? FixtureBytes(fileName) : "张三\n"s;
        QVERIFY(!bytes.empty());
        // An empty sheet name means none was asked for. The other file tests leave this argument
        // out.
        const ListFileResult result = ReadListFile(fileName, bytes, fakeGbk, sheet);
        QCOMPARE(result.status, status);
        QCOMPARE(result.names, names);
        QCOMPARE(result.sheet, read);
        if (status == ListStatus::Loaded) {
            // Just the two visible sheets are offered, in the workbook's order. The parentheses
            // around the list keep the macro from splitting it at the comma.
            QCOMPARE(result.sheets, (Names {"高一1班", "高一2班"}));
        }
    }

    void readsListFile()
    {
        QFETCH(std::string, fileName);
        QFETCH(std::string, bytes);
        QFETCH(ListStatus, status);
        QFETCH(Names, names);
        const ListFileResult read = ReadListFile(fileName, bytes, fakeGbk);
        QCOMPARE(read.status, status);
        QCOMPARE(read.names, names);
        // The detail must be filled for these three statuses and empty for the others, such as
        // TooManyNames or NoNameColumn, where the status says enough. A new status has to be put
        // on one side or the other here.
        const bool workbookError = status == ListStatus::NotAClassList || status == ListStatus::BrokenWorkbook
            || status == ListStatus::WorkbookTooLarge;
        QCOMPARE(!read.detail.empty(), workbookError);
    }
};

QTEST_APPLESS_MAIN(TestClassListNames)
#include "tst_class_list_names.moc"
