/*
 * Checks how settings are read from and written to the text document "settings", one key=value on
 * each line. The reading test puts raw text into a memory store, loads it and asks for one number.
 * The writing tests go through the setters and then look at the same Settings, a second one on the
 * same store, or the store itself. Values count as read only after load, so the tests call it
 * before the first look.
 */
#include "window/settings.h"
#include "window/store.h"

#include <QTest>

#include <string>

using namespace std::string_literals;

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedTextIsRead_data()
    {
        QTest::addColumn<std::string>("stored");
        QTest::addColumn<std::string>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("a number") << "warning=30\n"s
                                  << "warning"s << 30;
        // A carriage return left on the value would make it "2\r", which is no number, and give
        // the default.
        QTest::newRow("Windows line ends") << "warning=60\r\nsound=2\r\n"s
                                           << "sound"s << 2;
        QTest::newRow("the last of a key twice") << "warning=30\nwarning=120\n"s
                                                 << "warning"s << 120;
        QTest::newRow("a damaged value gives the default") << "warning=3x\n"s
                                                           << "warning"s << -1;
        // The s suffix keeps the NUL byte, where a plain C string would end. The second line has
        // an empty key.
        QTest::newRow("binary garbage gives the default") << "\x01\xff\x00=\n=5\n"s
                                                          << "warning"s << -1;
        QTest::newRow("a line without = is left out") << "warning\nsound=1\n"s
                                                      << "warning"s << -1;
        QTest::newRow("nothing stored") << ""s
                                        << "warning"s << -1;
    }

    void storedTextIsRead()
    {
        QFETCH(std::string, stored);
        QFETCH(std::string, key);
        QFETCH(int, expected);
        window::MemoryStore store;
        store.documents["settings"] = stored;
        window::Settings settings(store);
        settings.load();
        // No row stores -1, so that result can only be the default.
        QCOMPARE(settings.number(key, -1), expected);
    }

    void twoCopiesKeepEachOthersChanges()
    {
        window::MemoryStore store;
        window::Settings first(store);
        window::Settings second(store);
        first.load();
        second.load();
        QVERIFY(first.setFlag("overtime", true));
        // The second copy loaded before the first one wrote, so it must take in the stored text
        // again when it writes; writing just what it had loaded would lose overtime.
        QVERIFY(second.setNumber("warning", 60));
        window::Settings later(store);
        later.load();
        QCOMPARE(later.flag("overtime", false), true);
        QCOMPARE(later.number("warning", 0), 60);
        // The second copy sees the first's change once it has written its own.
        QCOMPARE(second.flag("overtime", false), true);
    }

    void aRefusingStoreKeepsTheSettingForTheSession()
    {
        window::MemoryStore store;
        store.refuse = true;
        window::Settings settings(store);
        settings.load();
        // False reports that nothing was stored, yet the value counts from now on in this object.
        QVERIFY(!settings.setNumber("warning", 30));
        QCOMPARE(settings.number("warning", 0), 30);
        QVERIFY(store.documents.empty());
    }

    void aValueThatWouldBreakTheLineIsRefused()
    {
        window::MemoryStore store;
        window::Settings settings(store);
        // Stored as it is, the line break would start a second line and set warning to 5. In the
        // next call, the = would end the key after "a".
        QVERIFY(!settings.set("class", "a\nwarning=5"));
        QVERIFY(!settings.set("a=b", "1"));
        settings.load();
        QCOMPARE(settings.number("warning", 0), 0);
    }
};

QTEST_APPLESS_MAIN(TestSettings)
#include "tst_settings.moc"
