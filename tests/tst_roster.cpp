/*
 * Tests how LoadRoster turns the text of a class list into a Roster: where lines end, which
 * entries are kept as they are, and how many fit. Each row feeds bytes in as a std::string; the
 * slots then check the status before they look at the roster, because a failed QCOMPARE leaves the
 * slot at once.
 */
#include "lots/roster.h"

#include <QTest>

using namespace lots;

namespace {

// Puts the line end after the last line as well, so rows that need an open last line add it
// themselves.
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
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("empty file") << QByteArray() << QStringList {};
        // A line end closes an entry and does not open a new one, so this text and the next row's,
        // which has a final CR LF, both give two entries.
        QTest::newRow("two names, no final line end")
            << QByteArray("Ann\r\nBob") << QStringList {"Ann", "Bob"};
        QTest::newRow("two names, final CR LF") << QByteArray("Ann\r\nBob\r\n") << QStringList {"Ann", "Bob"};
        QTest::newRow("LF only") << QByteArray("Ann\nBob\n") << QStringList {"Ann", "Bob"};
        QTest::newRow("CR only") << QByteArray("Ann\rBob\r") << QStringList {"Ann", "Bob"};
        QTest::newRow("blank line between") << QByteArray("Ann\r\n\r\nBob") << QStringList {"Ann", "", "Bob"};
        // CR LF counts as one line end only in that order. Here LF closes "Ann", CR closes an
        // empty entry, and "Bob" follows.
        QTest::newRow("LF CR is two line ends") << QByteArray("Ann\n\rBob") << QStringList {"Ann", "", "Bob"};
        // One blank entry, unlike the empty file, which has none.
        QTest::newRow("only a line end") << QByteArray("\r\n") << QStringList {""};
        QTest::newRow("duplicates kept") << QByteArray("Ann\nAnn\n") << QStringList {"Ann", "Ann"};
        QTest::newRow("blanks kept") << QByteArray(" Ann \t\nBob  ") << QStringList {" Ann \t", "Bob  "};
        QTest::newRow("Chinese names") << QByteArray("王小明\r\n李华") << QStringList {"王小明", "李华"};
    }
    void splitsLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, entries);
        const LoadResult loaded = LoadRoster(text.toStdString());
        QCOMPARE(loaded.status, LoadStatus::Loaded);
        QCOMPARE(loaded.roster.studentCount, entries.size());
        for (int i = 0; i < entries.size(); ++i) {
            QCOMPARE(QString::fromStdString(loaded.roster.studentName.at(i)), entries.at(i));
            // Every loaded entry starts out drawable, blank ones and duplicates included.
            QVERIFY(loaded.roster.notDrawn.at(i));
        }
        // Slots past the list stay empty and may not be drawn.
        QVERIFY(!loaded.roster.notDrawn.at(entries.size()));
    }

    void lineLimit_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("loads");
        // 1000 closed lines and an open one make 1001, the most that loads.
        QTest::newRow("1001 lines, no final line end")
            << QByteArray::fromStdString(lines(1000, "\r\n") + "last") << true;
        QTest::newRow("1001 lines, final CR LF") << QByteArray::fromStdString(lines(1001, "\r\n")) << true;
        QTest::newRow("1001 lines, final LF") << QByteArray::fromStdString(lines(1001, "\n")) << true;
        QTest::newRow("1002 lines") << QByteArray::fromStdString(lines(1002, "\r\n")) << false;
        // The extra CR LF closes a blank line of its own, which makes 1002 and is refused; a final
        // line end alone would not count.
        QTest::newRow("1001 lines and one more CR LF")
            << QByteArray::fromStdString(lines(1001, "\r\n") + "\r\n") << false;
        QTest::newRow("1001 blank lines") << QByteArray(1001, '\n') << true;
        QTest::newRow("1002 blank lines") << QByteArray(1002, '\n') << false;
    }
    void lineLimit()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, loads);
        const LoadResult loaded = LoadRoster(text.toStdString());
        QCOMPARE(loaded.status == LoadStatus::Loaded, loads);
        if (loads) {
            // A full list uses every slot, so the last index, kRosterSlots - 1, must be drawable
            // too.
            QCOMPARE(loaded.roster.studentCount, kRosterSlots);
            QVERIFY(loaded.roster.notDrawn.at(kRosterSlots - 1));
        }
    }
};

QTEST_APPLESS_MAIN(TestRoster)
#include "tst_roster.moc"
