#include "file_store.h"
#include "window/records.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace std::string_literals;

class TestFileStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void documentsAreKeptInFiles_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("kept");
        // The state folder's place inside the test's folder; "file/…": under a file, so never a folder.
        QTest::newRow("a folder made on the first write")
            << QStringLiteral("state/ostrevane") << QByteArray() << true;
        QTest::newRow("a document replaced whole")
            << QStringLiteral("state")
            << QByteArray("ostrevane history 1\nold, much longer than the new one\n") << true;
        QTest::newRow("a folder that cannot be made")
            << QStringLiteral("file/ostrevane") << QByteArray() << false;
    }
    void documentsAreKeptInFiles()
    {
        QFETCH(QString, state);
        QFETCH(QByteArray, before);
        QFETCH(bool, kept);
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString folder = dir.filePath(state);
        if (!before.isEmpty()) {
            QVERIFY(QDir().mkpath(folder));
            QFile file(folder + QStringLiteral("/history"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        qtfront::FileStore store(folder);
        const std::string text = "ostrevane history 1\nnew\n";
        QCOMPARE(store.write("history", text) == window::Store::Written::Kept, kept);
        QCOMPARE(store.read("history"), kept ? std::optional(text) : std::nullopt);
        if (kept) {
            // Nothing but the document is left beside it: the temporary file was renamed over it.
            QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList {QStringLiteral("history")});
        }
    }

    void aDamagedFileIsSetAsideAndStartedAfresh()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("history")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x00\xff half a line", 14);
        file.close();
        qtfront::FileStore store(dir.path());
        window::Records records(store);
        records.setNow({2026, 12, 15, 8, 30, 0});
        QVERIFY(records.history("/c/1.txt").empty());
        records.recordDraw({"2026-12-15 08:30:00", "/c/1.txt", "王小明"});
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
            QStringList({QStringLiteral("history"), QStringLiteral("history.damaged-20261215-083000")}));
        QVERIFY(records.takeNotice());
        QCOMPARE(window::Records(store).history("/c/1.txt").size(), 1u);
    }

    // A file that is there but cannot be opened is told from one that is not there, so it is never
    // taken for missing and written over.
    void aFileThatCannotBeReadIsNotMissing()
    {
        QTemporaryDir dir;
        qtfront::FileStore store(dir.path());
        QCOMPARE(store.fetch("history").found, window::Store::Found::Missing);
        // A folder where the file should be: it is there, and no open for reading succeeds.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("history")));
        QCOMPARE(store.fetch("history").found, window::Store::Found::Unreadable);
        QVERIFY(!store.read("history"));
    }

    // Two copies of the program append their draws to one file: both are kept, the header once.
    void twoWritersAppendTheirOwnLines()
    {
        QTemporaryDir dir;
        qtfront::FileStore first(dir.path());
        qtfront::FileStore second(dir.path());
        QCOMPARE(first.append("history", "head\n", "a\n").written, window::Store::Written::Kept);
        QCOMPARE(second.append("history", "head\n", "b\n").written, window::Store::Written::Kept);
        const auto last = first.append("history", "head\n", "c\n");
        QCOMPARE(last.size, std::uint64_t(11));
        QCOMPARE(*second.read("history"), "head\na\nb\nc\n"s);
    }

    void thePortableFolderBesideTheProgramComesFirst()
    {
        QTemporaryDir state;
        qputenv("XDG_STATE_HOME", state.path().toUtf8());
        QCOMPARE(qtfront::storeFolder(), state.filePath(QStringLiteral("ostrevane")));
        const QString portable = QCoreApplication::applicationDirPath() + QStringLiteral("/ostrevane-data");
        QVERIFY(QDir().mkpath(portable));
        const QString chosen = qtfront::storeFolder();
        QDir(portable).removeRecursively();
        QCOMPARE(chosen, portable);
    }
};

QTEST_MAIN(TestFileStore)
#include "tst_file_store.moc"
