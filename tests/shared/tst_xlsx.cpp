/*
 * Runs ReadWorkbookRows over small .xlsx archives and checks the rows, sheet names and status it
 * returns. The helpers at the top turn fragments of sheet XML into the bytes of a zip archive in
 * memory, while files written by real spreadsheet programs come in through FixtureBytes. Data
 * functions pair an archive with what is expected, and the test function of the same name reads it
 * back and compares. Expected rows are positional: the index in a Sheet is the sheet's row number
 * less one, and blank cells are filled in so that later cells keep their column.
 */
#include "classlist/xlsx.h"
#include "classlist/xml.h"
#include "classlist/zip.h"

#include "classlist_test_support.h"

#include <QTest>

#include <string>

using namespace classlist;
using namespace classlisttest;
using namespace std::string_literals;

namespace {

// A cell expected as text, marked by the false flag. T("") also stands for a blank that only holds
// a column's place.
Cell T(std::string text)
{
    return {std::move(text), false};
}

// A cell expected with the number flag set. The value stays the string written in the file, so
// N("-1E-3") is not normalised, and truth values and errors carry this flag too.
Cell N(std::string text)
{
    return {std::move(text), true};
}

// Callers pass bare row elements and bare si items, without the worksheet or sst around them.
// Leaving out the second argument gives a workbook without shared strings.
std::string workbook(std::string sheetXml, std::string sharedStringsXml = {})
{
    return StoredZip(WorkbookParts(std::move(sheetXml), std::move(sharedStringsXml))).bytes;
}

std::string inlineCell(std::string_view reference, std::string_view text)
{
    // The text goes into the XML unescaped, so callers must pass text that is already valid there.
    return "<c r=\"" + std::string(reference) + "\" t=\"inlineStr\"><is><t>" + std::string(text)
        + "</t></is></c>";
}

// The workbook's own parts naming the sheet and the shared strings, beside a decoy sheet1.xml.
std::string routedWorkbook(std::string_view sheetTarget, std::string_view sheetPart)
{
    // The only cell is shared string 0, so the expected name comes out only if both the sheet and
    // the strings part were found through their relationships.
    const std::string sheet
        = R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c></row></sheetData></worksheet>)";
    // Sheet B is listed first though its sheetId is 2, so taking the lowest sheetId or rId1 would
    // lead to the decoy. The strings part also has an unusual path, which only the rId9
    // relationship gives.
    return StoredZip(
        {
            {"xl/workbook.xml",
                R"(<workbook xmlns:r="r"><sheets><sheet name="B" sheetId="2" r:id="rId7"/>)"
                R"(<sheet name="A" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
            {"xl/_rels/workbook.xml.rels",
                R"(<Relationships><Relationship Id="rId1" Type="t/worksheet" Target="worksheets/sheet1.xml"/>)"
                R"(<Relationship Id="rId9" Type="t/sharedStrings" Target="strings/names.xml"/>)"
                R"(<Relationship Id="rId7" Type="t/worksheet" Target=")"
                    + std::string(sheetTarget) + R"("/></Relationships>)"},
            {"xl/worksheets/sheet1.xml", inlineCell("A1", "decoy")},
            {std::string(sheetPart), sheet},
            {"xl/strings/names.xml", "<sst><si><t>王小明</t></si></sst>"},
        })
        .bytes;
}

// Sheets named "sheet N" holding that text, each with its attributes in workbook.xml, or "chart" for a
// chart sheet; workbookView gets viewAttributes. Names, where given, replace "SN".
std::string sheetsWorkbook(std::string_view viewAttributes, const std::vector<std::string> &sheets,
    const std::vector<std::string> &names = {})
{
    std::string book = "<workbook xmlns:r=\"r\"><bookViews><workbookView " + std::string(viewAttributes)
        + "/></bookViews><sheets>";
    std::string relations = "<Relationships>";
    std::vector<ZipItem> parts;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        // "chart" is a marker and not an attribute, so it is kept out of the sheet element below.
        const bool chart = sheets[i] == "chart";
        const std::string part = (chart ? "chartsheets/sheet" : "worksheets/sheet") + number + ".xml";
        // An empty name that is given is used as it is, which is how a test makes a sheet without
        // a name. Only indexes past the end of names fall back to "S1", "S2" and so on.
        const std::string name = i < names.size() ? names[i] : "S" + number;
        book += "<sheet name=\"" + name + "\" sheetId=\"" + number + "\" r:id=\"rId" + number + "\" "
            + (chart ? "" : sheets[i]) + "/>";
        relations += "<Relationship Id=\"rId" + number + "\" Type=\"t/" + (chart ? "chartsheet" : "worksheet")
            + "\" Target=\"" + part + "\"/>";
        parts.push_back({"xl/" + part,
            chart ? "<chartsheet/>"
                  : "<worksheet><sheetData><row>" + inlineCell("A1", "sheet " + number)
                    + "</row></sheetData></worksheet>"});
    }
    // The workbook part and its relationships go in after the sheets, because the loop has to
    // finish both strings first.
    parts.push_back({"xl/workbook.xml", book + "</sheets></workbook>"});
    parts.push_back({"xl/_rels/workbook.xml.rels", relations + "</Relationships>"});
    return StoredZip(parts).bytes;
}

// Birthdays are expected as the raw day numbers stored in the cells: 40238 is 1 March 2010 in the
// 1900 date system. The blank name in the third data row must stay, or the columns after it would
// shift left.
const Sheet kHeaderChinese = {
    {T("学号"), T("姓名"), T("性别"), T("生日")},
    {N("2023001"), T("王小明"), T("男"), N("40238")},
    {N("2023002"), T("李华"), T("女"), N("40374")},
    {N("2023003"), T(""), T("男"), N("40178")},
    {N("2023004"), T("Zoë Müller"), T("女"), N("40187")},
};

// Blank rows at the top and in the middle keep their place, so a row's index still tells its row
// in the sheet.
const Sheet kNoHeader = {
    {},
    {N("1"), T("张三"), N("95.5")},
    {N("2"), T("李四"), N("88")},
    {},
    {N("3"), T("王五"), N("79.25")},
};

} // namespace

// Qt Test calls a slot ending in _data first, then runs the slot without that ending once for each
// row added there.
class TestXlsx : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsRows_data()
    {
        // Column names and types here must match the QFETCH lines in readsRows, as Qt checks them
        // only at run time.
        QTest::addColumn<std::string>("archive");
        QTest::addColumn<Sheet>("rows");
        QTest::newRow("header and dates, by openpyxl (inline strings)")
            << FixtureBytes("header_chinese.openpyxl.xlsx") << kHeaderChinese;
        QTest::newRow("header and dates, by LibreOffice (shared strings)")
            << FixtureBytes("header_chinese.libreoffice.xlsx") << kHeaderChinese;
        QTest::newRow("empty rows, by openpyxl") << FixtureBytes("no_header.openpyxl.xlsx") << kNoHeader;
        QTest::newRow("empty rows, by LibreOffice")
            << FixtureBytes("no_header.libreoffice.xlsx") << kNoHeader;
        // The ideographic space in front of Name and the plain space after it are both expected,
        // so text is not trimmed.
        QTest::newRow("rich text, markup characters and a formula, by LibreOffice")
            << FixtureBytes("rich_text.libreoffice.xlsx")
            << Sheet {{N("0"), T("\u3000Name ")}, {N("1"), T("王小明")}, {N("2"), T("Tom & Jerry <A>")},
                   {N("3")}, {N("4"), T("赵六")}};

        // The two runs are joined with the leading space of the second kept, and the reading in
        // rPh is left out of the text.
        QTest::newRow("shared string with a phonetic guide")
            << workbook(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)",
                   "<si><r><rPr><b/></rPr><t>山田</t></r><r><t xml:space=\"preserve\"> 太郎</t></r>"
                   "<rPh sb=\"0\" eb=\"2\"><t>ヤマダ</t></rPh><phoneticPr fontId=\"1\"/></si>")
            << Sheet {{T("山田 太郎")}};
        QTest::newRow("inline rich text with a phonetic guide") << workbook(
            R"(<row r="1"><c r="A1" t="inlineStr"><is><r><t>王</t></r><r><t>小明</t></r>)"
            R"(<rPh><t>xiao</t></rPh></is></c></row>)") << Sheet {{T("王小明")}};
        // B2 in row 2 leaves row 1 empty and A2 blank. The cell after it has no reference and
        // becomes C2, and the row without a number becomes row 3 with its cell in column A.
        QTest::newRow("cells and rows without references follow the ones before")
            << workbook(R"(<row r="2">)" + inlineCell("B2", "a")
                   + R"(<c t="inlineStr"><is><t>b</t></is></c></row><row><c><v>7</v></c></row>)")
            << Sheet {{}, {T(""), T("a"), T("b")}, {N("7")}};
        // Rows are placed by their number and not by their order in the XML: row 3 comes first,
        // yet "c" ends up at index 2, with an empty row 2 between.
        QTest::newRow("rows out of order") << workbook(R"(<row r="3">)" + inlineCell("A3", "c")
            + R"(</row><row r="1">)" + inlineCell("B1", "a") + "</row>")
                                           << Sheet {{T(""), T("a")}, {}, {T("c")}};
        // Only the formula result of type str is text here, and it comes from v, not from the
        // formula in f.
        QTest::newRow("truth values, errors, formula text and numbers")
            << workbook(R"(<row r="1"><c r="A1" t="b"><v>1</v></c><c r="B1" t="e"><v>#N/A</v></c>)"
                        R"(<c r="C1" t="str"><f>"x"</f><v>x</v></c><c r="D1"><v>3.5</v></c>)"
                        R"(<c r="E1" t="n"><v>-1E-3</v></c></row>)")
            << Sheet {{N("1"), N("#N/A"), T("x"), N("3.5"), N("-1E-3")}};
        // An escape is _x, four hex digits and an underscore. _x005F_ yields an underscore, and
        // the result _x0041_ must not be decoded a second time into "A". _x00_ has too few digits
        // and stays as written.
        QTest::newRow("escaped characters in strings") << workbook(R"(<row r="1">)"
            + inlineCell("A1", "a_x000D_b") + inlineCell("B1", "_x005F_x0041_") + inlineCell("C1", "_x00_")
            + "</row>") << Sheet {{T("a\rb"), T("_x0041_"), T("_x00_")}};
        // A styled cell, an empty string and an empty value count as nothing, and a formatted row
        // 900 does not stretch the result. The workbook still loads, with no rows.
        QTest::newRow("cells with nothing in them left out")
            << workbook(R"(<row r="1"><c r="A1" s="1"/><c r="B1" t="inlineStr"><is><t></t></is></c>)"
                        R"(<c r="C1"><v></v></c></row><row r="900" s="3" customFormat="1"/>)")
            << Sheet {};
        QTest::newRow("lower-case cell references")
            << workbook(R"(<row r="1">)" + inlineCell("c1", "x") + "</row>")
            << Sheet {{T(""), T(""), T("x")}};
        // XFD is 24*676 + 6*26 + 4 = 16384, so the value sits at index 16383 after blank cells.
        QTest::newRow("last column a sheet can have")
            << workbook(R"(<row r="1"><c r="XFD1"><v>1</v></c></row>)") << Sheet {[] {
                   SheetRow row(16384);
                   row.back() = N("1");
                   return row;
               }()};
        // This position is within the sheet's limits, so the workbook loads without the value,
        // unlike row 1048577, which refuses_data expects to be Broken.
        QTest::newRow("lone value in the last cell of the sheet left out")
            << workbook(R"(<row r="1048576"><c r="XFD1048576"><v>1</v></c></row>)") << Sheet {};
        QTest::newRow("stray far cell left out, the list kept") << workbook(R"(<row r="1">)"
            + inlineCell("A1", "王小明") + R"(</row><row r="1048576"><c r="Z1048576"><v>1</v></c></row>)")
                                                                << Sheet {{T("王小明")}};
        QTest::newRow("deflated parts, the hidden active tab passed over")
            << StoredZip(WorkbookOfSheets({{"hidden", "<row>" + inlineCell("A1", "codes") + "</row>"},
                                              {"", R"(<row><c t="s"><v>0</v></c></row>)"}},
                             "<si><t>王小明</t></si>", 0, true))
                   .bytes
            << Sheet {{T("王小明")}};
        // activeTab counts from zero, so 1 means the second sheet.
        QTest::newRow("active tab") << sheetsWorkbook("activeTab=\"1\"", {"", ""}) << Sheet {{T("sheet 2")}};
        // The choice falls back to the start of the tab order, not to the next tab after the
        // hidden one, which would give sheet 3.
        QTest::newRow("active tab hidden: the first visible sheet")
            << sheetsWorkbook("activeTab=\"1\"", {"", "state=\"hidden\"", ""}) << Sheet {{T("sheet 1")}};
        QTest::newRow("hidden and very hidden first sheets")
            << sheetsWorkbook("", {"state=\"hidden\"", "state=\"veryHidden\"", ""}) << Sheet {{T("sheet 3")}};
        // Without activeTab the first tab counts as active. A chart sheet has no cells to read, so
        // it is passed over like a hidden one.
        QTest::newRow("chart sheet first and active")
            << sheetsWorkbook("", {"chart", ""}) << Sheet {{T("sheet 2")}};
        QTest::newRow("active tab past the last sheet")
            << sheetsWorkbook("activeTab=\"9\"", {"", ""}) << Sheet {{T("sheet 1")}};
        QTest::newRow("first sheet in tab order, through its relationship")
            << routedWorkbook("worksheets/sheet2.xml", "xl/worksheets/sheet2.xml") << Sheet {{T("王小明")}};
        // A leading slash counts from the archive's root. Without one, the target is taken from
        // the folder of workbook.xml, so the case above resolves to xl/worksheets/sheet2.xml, and
        // ".." in the case below steps out of xl.
        QTest::newRow("relationship target from the archive's root")
            << routedWorkbook("/xl/data/first.xml", "xl/data/first.xml") << Sheet {{T("王小明")}};
        QTest::newRow("relationship target going up a folder")
            << routedWorkbook("../sheets/first.xml", "sheets/first.xml") << Sheet {{T("王小明")}};
        // With no workbook part to name a sheet, the reader falls back to this usual path.
        QTest::newRow("only a sheet1.xml") << StoredZip(
            {{"xl/worksheets/sheet1.xml",
                "<worksheet><sheetData><row>" + inlineCell("A1", "x") + "</row></sheetData></worksheet>"}})
                                                  .bytes
                                           << Sheet {{T("x")}};
    }
    void readsRows()
    {
        QFETCH(std::string, archive);
        QFETCH(Sheet, rows);
        QVERIFY(!archive.empty());
        const WorkbookRows read = ReadWorkbookRows(archive);
        // Compared before the status, since QCOMPARE leaves the function at the first mismatch and
        // the detail says more about a failure than the status does.
        QCOMPARE(read.detail, std::string());
        QCOMPARE(read.status, WorkbookStatus::Loaded);
        QCOMPARE(read.rows, rows);
    }

    // Every sheet offered as a class must be readable again by its name; one without a name cannot be.
    void offersOnlySheetsThatCanBeNamed_data()
    {
        // view holds the attributes of workbookView and asked the sheet name passed to the reader,
        // empty to leave the choice to the workbook. read and text are the sheet name and the cell
        // expected back.
        QTest::addColumn<std::string>("view");
        QTest::addColumn<std::string>("asked");
        QTest::addColumn<std::string>("read");
        QTest::addColumn<std::string>("text");
        // The s suffix matters: Qt stores a plain literal as a QString, which would not match the
        // std::string columns.
        QTest::newRow("the named sheet shown") << "activeTab=\"1\""s
                                               << ""s
                                               << "S2"s
                                               << "sheet 2"s;
        // The unnamed sheet is still read when it is the one shown. It reports an empty name and
        // is missing from the sheets on offer.
        QTest::newRow("the unnamed sheet shown") << ""s
                                                 << ""s
                                                 << ""s
                                                 << "sheet 1"s;
        QTest::newRow("the named sheet asked for") << ""s
                                                   << "S2"s
                                                   << "S2"s
                                                   << "sheet 2"s;
    }
    void offersOnlySheetsThatCanBeNamed()
    {
        QFETCH(std::string, view);
        QFETCH(std::string, asked);
        QFETCH(std::string, read);
        QFETCH(std::string, text);
        // The names are fixed for these cases: the first sheet has none and the second is S2, so
        // the list of sheets is the same whichever one is read.
        const WorkbookRows book = ReadWorkbookRows(sheetsWorkbook(view, {"", ""}, {"", "S2"}), asked);
        QCOMPARE(book.status, WorkbookStatus::Loaded);
        QCOMPARE(book.sheets, std::vector<std::string> {"S2"});
        QCOMPARE(book.sheet, read);
        QCOMPARE(book.rows, (Sheet {{T(text)}}));
    }

    // The bomb of the issue in small: one long shared string used by many cells is held once.
    void keepsASharedStringOnce()
    {
        std::string cells;
        // The cells have no reference, so each lands in column A of its row, and all point at
        // string 0. A copy per cell would come to 100 * 100000 = 10 million bytes.
        for (int row = 1; row <= 100; ++row) {
            cells += "<row r=\"" + std::to_string(row) + "\"><c t=\"s\"><v>0</v></c></row>";
        }
        const WorkbookRows read
            = ReadWorkbookRows(workbook(cells, "<si><t>" + std::string(100000, 'x') + "</t></si>"));
        QCOMPARE(read.status, WorkbookStatus::Loaded);
        QCOMPARE(read.rows.size(), std::size_t {100});
        QCOMPARE(read.rows.front().front().text().size(), std::size_t {100000});
        QCOMPARE(read.rows.back().front().text().data(), read.rows.front().front().text().data());
    }

    void refuses_data()
    {
        QTest::addColumn<std::string>("archive");
        QTest::addColumn<WorkbookStatus>("status");
        const auto broken = WorkbookStatus::Broken;
        QTest::newRow("text file") << "学号,姓名\r\n1,王小明\r\n"s << WorkbookStatus::NotAWorkbook;
        QTest::newRow("archive without a workbook")
            << StoredZip({{"word/document.xml", "<document/>"}}).bytes << WorkbookStatus::NotAWorkbook;
        // One byte over the limit, and zeros are no zip archive either, so the size has to be
        // judged before the format for TooLarge to come out.
        QTest::newRow("file over the size limit")
            << std::string(kMaxArchiveBytes + 1, '\0') << WorkbookStatus::TooLarge;
        // A size admitted in the archive gives TooLarge, while one that turns out to be false, as
        // in the next case, makes the archive Broken.
        QTest::newRow("zip bomb declaring its size")
            << FixtureBytes("zip_bomb_declared.xlsx") << WorkbookStatus::TooLarge;
        QTest::newRow("zip bomb claiming a small size") << FixtureBytes("zip_bomb_lying.xlsx") << broken;
        // XFE is column 16385, one past XFD.
        QTest::newRow("cell past the last column")
            << workbook(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)") << broken;
        QTest::newRow("cell reference without a row")
            << workbook(R"(<row r="1"><c r="A"><v>1</v></c></row>)") << broken;
        QTest::newRow("row 0") << workbook(R"(<row r="0"><c r="A1"><v>1</v></c></row>)") << broken;
        QTest::newRow("row past the last a sheet can have")
            << workbook(R"(<row r="1048577"><c r="A1"><v>1</v></c></row>)") << broken;
        // Indexes count from zero, so 1 is already past a list of one string.
        QTest::newRow("shared string past the list")
            << workbook(R"(<row r="1"><c r="A1" t="s"><v>1</v></c></row>)", "<si><t>a</t></si>") << broken;
        QTest::newRow("shared string without shared strings")
            << workbook(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)") << broken;
        // Entity b would expand to only 8 * 10 = 80 characters, so the refusal comes from the
        // document type and not from the size of the text.
        QTest::newRow("sheet with a document type") << StoredZip(
            {{"xl/worksheets/sheet1.xml",
                R"(<!DOCTYPE w [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]>)"
                R"(<worksheet><sheetData><row><c t="inlineStr"><is><t>&b;</t></is></c></row></sheetData></worksheet>)"}})
                                                           .bytes
                                                    << broken;
        // The loop alone nests kMaxXmlDepth elements, and those the sheet has around its rows take
        // the depth over the limit.
        QTest::newRow("sheet nested too deep") << [] {
            std::string deep;
            for (int i = 0; i < kMaxXmlDepth; ++i) {
                deep = "<x>" + deep + "</x>";
            }
            return workbook(deep);
        }() << broken;
        QTest::newRow("sheet that is not XML") << workbook("<row><c></row>") << broken;
        QTest::newRow("workbook part that is not XML") << [] {
            std::vector<ZipItem> parts = WorkbookParts("");
            // Relies on WorkbookParts putting the workbook part first. A change to that order
            // would damage some other part instead.
            parts[0].data = "<workbook><sheets>";
            return StoredZip(parts).bytes;
        }() << broken;
        // The archive is well formed but has no sheet to show, so it is NotAWorkbook and not
        // Broken.
        QTest::newRow("only hidden sheets and chart sheets")
            << sheetsWorkbook("", {"state=\"hidden\"", "chart"}) << WorkbookStatus::NotAWorkbook;
        QTest::newRow("sheet named but missing") << [] {
            std::vector<ZipItem> parts = WorkbookParts("");
            // Relies on the sheet being the last item when there are no shared strings, so that
            // the workbook still names a part that is gone.
            parts.pop_back();
            return StoredZip(parts).bytes;
        }() << broken;
    }
    void refuses()
    {
        QFETCH(std::string, archive);
        QFETCH(WorkbookStatus, status);
        const WorkbookRows read = ReadWorkbookRows(archive);
        QCOMPARE(read.status, status);
        // The detail must be empty exactly when the status is Loaded. As no row here expects
        // Loaded, each refusal has to give a reason.
        QCOMPARE(read.detail.empty(), status == WorkbookStatus::Loaded);
        // A refused workbook hands over no rows, not even those read before the fault was met.
        QVERIFY(read.rows.empty());
    }
};

// Runs the tests without creating an application object. The moc include has to follow the class,
// as Q_OBJECT in a .cpp file needs its generated code compiled in the same file.
QTEST_APPLESS_MAIN(TestXlsx)
#include "tst_xlsx.moc"
