/*
 * Feeds small CSV texts to the separator detection and to the parser and compares what comes back.
 * The two are tested apart: DetectSeparator returns one character, and ParseCsv gets the text
 * alone and has to split the semicolon and tab rows properly without being told the separator. The
 * rows settle how ties, quotes, line ends and empty fields are treated.
 */
#include "classlist/csv.h"

#include <QTest>

#include <string>

using namespace classlist;
using namespace std::string_literals;

class TestCsv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void detectsSeparator_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<char>("separator");
        QTest::newRow("comma") << "学号,姓名\n1,王小明\n2,李华\n"s << ',';
        QTest::newRow("semicolon, commas inside names")
            << "Nr;Name\n1;Müller, Hans\n2;Meier, Eva\n3;Schmidt, Jan\n"s << ';';
        // Commas and semicolons each appear once in both data lines but not in the header, while
        // the tab splits all three lines.
        QTest::newRow("tab, commas and semicolons inside names")
            << "Nr\tName\n1\tA, B; C\n2\tD, E; F\n"s << '\t';
        QTest::newRow("separators inside quotes do not count")
            << "Nr;Name\n1;\"Li, Ming, Jr\"\n2;\"Wang, Hua, Sr\"\n"s << ';';
        QTest::newRow("leading empty lines skipped") << "\n\nNr;Name\n1;Ann\n\n2;Bob\n"s << ';';
        QTest::newRow("commas in the header only lose to semicolons everywhere")
            << "Nr;Name, first;Name, last\n1;Ann;Li\n2;Bob;Wu\n"s << ';';
        // On this single line the semicolon gives three fields and the comma two, so the field
        // count decides.
        QTest::newRow("equal scores: more fields wins") << "a;b;c,d\n"s << ';';
        // Both separators give two fields here, so nothing in the text decides and the fixed
        // preference for the comma does.
        QTest::newRow("equal scores and fields: comma first") << "a;b,c\n"s << ',';
        QTest::newRow("one column") << "王小明\n李华\n"s << ',';
        QTest::newRow("empty text") << ""s << ',';
    }
    void detectsSeparator()
    {
        QFETCH(std::string, text);
        QFETCH(char, separator);
        QCOMPARE(DetectSeparator(text), separator);
    }

    void parses_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<CsvRows>("rows");
        QTest::newRow("empty text") << ""s << CsvRows {};
        QTest::newRow("CR LF records") << "a,b\r\nc,d\r\n"s << CsvRows {{"a", "b"}, {"c", "d"}};
        QTest::newRow("LF and lone CR records")
            << "a,b\nc,d\re,f"s << CsvRows {{"a", "b"}, {"c", "d"}, {"e", "f"}};
        QTest::newRow("no line end at the end") << "a,b\nc"s << CsvRows {{"a", "b"}, {"c"}};
        // A line end closes a record even if nothing came before it, so this is one record with
        // one empty field, whereas empty text has no record.
        QTest::newRow("only a line end") << "\r\n"s << CsvRows {{""}};
        QTest::newRow("empty line between") << "a\n\nb\n"s << CsvRows {{"a"}, {""}, {"b"}};
        QTest::newRow("empty fields") << ",a,\n"s << CsvRows {{"", "a", ""}};
        // A separator opens the next field at once, so the text ending there still yields an empty
        // second field.
        QTest::newRow("separator at the very end") << "a,"s << CsvRows {{"a", ""}};
        QTest::newRow("blanks kept") << " a , b \n"s << CsvRows {{" a ", " b "}};
        QTest::newRow("quoted separator") << "\"Li, Ming\",2\n"s << CsvRows {{"Li, Ming", "2"}};
        QTest::newRow("doubled quotes") << "\"Anna \"\"Ann\"\" Li\"\n"s << CsvRows {{"Anna \"Ann\" Li"}};
        QTest::newRow("quoted empty field") << "\"\",x\n"s << CsvRows {{"", "x"}};
        QTest::newRow("line breaks inside quotes") << "1,\"two\r\nlines\",x\r\n2,\"a\rb\nc\"\r\n"s
                                                   << CsvRows {{"1", "two\r\nlines", "x"}, {"2", "a\rb\nc"}};
        // A quote opens a quoted field only at the field's start; later in the field it is kept as
        // text.
        QTest::newRow("quote inside an unquoted field is a character")
            << "Ann \"A\" Li,2\n"s << CsvRows {{"Ann \"A\" Li", "2"}};
        QTest::newRow("text after a closing quote kept") << "\"Ann\" Li,2\n"s << CsvRows {{"Ann Li", "2"}};
        // Inside the open quote the comma and the final line end lose their meaning and become
        // part of the name.
        QTest::newRow("unclosed quote runs to the end")
            << "1,\"Ann\nBob,3\n"s << CsvRows {{"1", "Ann\nBob,3\n"}};
        QTest::newRow("quote as the last character") << "1,\""s << CsvRows {{"1", ""}};
        QTest::newRow("Chinese names, semicolons")
            << "学号;姓名\n1;王小明\n"s << CsvRows {{"学号", "姓名"}, {"1", "王小明"}};
        QTest::newRow("tabs") << "1\t王小明\t男\n"s << CsvRows {{"1", "王小明", "男"}};
    }
    void parses()
    {
        QFETCH(std::string, text);
        QFETCH(CsvRows, rows);
        QCOMPARE(ParseCsv(text), rows);
    }
};

QTEST_APPLESS_MAIN(TestCsv)
#include "tst_csv.moc"
