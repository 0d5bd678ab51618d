/*
 * Checks how LoadRoster cuts a text into entries and at what length it refuses one. Qt Test runs
 * each test method once per row of the table built by its _data partner, so a new case needs only
 * a new row. The split rows compare count, names and notDrawn flags, while the limit rows probe
 * both sides of 1001 lines.
 */
#include "lots/roster.h"

#include <QTest>

#include <string>
#include <vector>

using namespace lots;
using namespace std::string_literals;

using Entries = std::vector<std::string>;

namespace {

// Ends every line, the last one too: lines(2, "\n") gives "name1\nname2\n". A caller that wants an
// unended last line appends it.
std::string lines(int count, const std::string &end)
{
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "name" + std::to_string(i) + end;
    }
    return text;
}

} // namespace

class TestRoster : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitsLines_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<Entries>("entries");
        QTest::newRow("empty file") << std::string() << Entries {};
        QTest::newRow("two names, no final line end") << "Ann\r\nBob"s << Entries {"Ann"s, "Bob"s};
        QTest::newRow("two names, final CR LF") << "Ann\r\nBob\r\n"s << Entries {"Ann"s, "Bob"s};
        QTest::newRow("LF only") << "Ann\nBob\n"s << Entries {"Ann"s, "Bob"s};
        QTest::newRow("CR only") << "Ann\rBob\r"s << Entries {"Ann"s, "Bob"s};
        QTest::newRow("blank line between") << "Ann\r\n\r\nBob"s << Entries {"Ann"s, ""s, "Bob"s};
        // CR followed by LF is one line end, but here the LF closes "Ann" and the CR closes an
        // empty line.
        QTest::newRow("LF CR is two line ends") << "Ann\n\rBob"s << Entries {"Ann"s, ""s, "Bob"s};
        // A line end closes a line even when nothing precedes it, so this gives one empty entry,
        // whereas empty text gives none.
        QTest::newRow("only a line end") << "\r\n"s << Entries {""s};
        QTest::newRow("duplicates kept") << "Ann\nAnn\n"s << Entries {"Ann"s, "Ann"s};
        QTest::newRow("blanks kept") << " Ann \t\nBob  "s << Entries {" Ann \t"s, "Bob  "s};
        QTest::newRow("Chinese names") << "王小明\r\n李华"s << Entries {"王小明"s, "李华"s};
    }
    void splitsLines()
    {
        QFETCH(std::string, text);
        QFETCH(Entries, entries);
        const LoadResult loaded = LoadRoster(text);
        QCOMPARE(loaded.status, LoadStatus::Loaded);
        // QCOMPARE leaves the method on failure, so the loop runs only once the count matches.
        QCOMPARE(loaded.roster.studentCount, static_cast<int>(entries.size()));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            QCOMPARE(loaded.roster.studentName.at(i), entries.at(i));
            // Blank lines count as entries but are never drawn.
            QCOMPARE(static_cast<bool>(loaded.roster.notDrawn.at(i)), !IsBlankName(entries.at(i)));
        }
        // Slots past the list stay empty and may not be drawn.
        QVERIFY(!loaded.roster.notDrawn.at(entries.size()));
    }

    void lineLimit_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<bool>("loads");
        // 1000 ended lines plus the unended "last" make 1001 entries.
        QTest::newRow("1001 lines, no final line end") << lines(1000, "\r\n") + "last"s << true;
        QTest::newRow("1001 lines, final CR LF") << lines(1001, "\r\n") << true;
        QTest::newRow("1001 lines, final LF") << lines(1001, "\n") << true;
        QTest::newRow("1002 lines") << lines(1002, "\r\n") << false;
        // The extra CR LF closes an empty line number 1002, so blank lines use up the limit too.
        QTest::newRow("1001 lines and one more CR LF") << lines(1001, "\r\n") + "\r\n"s << false;
        QTest::newRow("1001 blank lines") << std::string(1001, '\n') << true;
        QTest::newRow("1002 blank lines") << std::string(1002, '\n') << false;
    }
    void lineLimit()
    {
        QFETCH(std::string, text);
        QFETCH(bool, loads);
        const LoadResult loaded = LoadRoster(text);
        // Compares only loaded or not, so a refusal may carry any other status.
        QCOMPARE(loaded.status == LoadStatus::Loaded, loads);
        if (loads) {
            // A full roster must reach the last slot, index kRosterSlots - 1. In the blank-line
            // row its flag must be false.
            QCOMPARE(loaded.roster.studentCount, kRosterSlots);
            QCOMPARE(static_cast<bool>(loaded.roster.notDrawn.at(kRosterSlots - 1)),
                !IsBlankName(loaded.roster.studentName.at(kRosterSlots - 1)));
        }
    }
};

QTEST_APPLESS_MAIN(TestRoster)
#include "tst_roster.moc"
