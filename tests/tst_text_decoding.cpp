/*
 * Tests the way from the bytes of a class list file to names. decodeClassList is checked directly
 * with several encodings and with damaged input; RosterFile is then run on a real student.txt in a
 * temporary folder, and its text goes on through LoadRoster to the first name. RosterFile takes no
 * path, so these tests change the process's current folder and put it back.
 */
#include "lots/roster.h"
#include "platform/roster_file.h"
#include "platform/text_decoding.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The encoder writes a byte order mark only when asked by WriteBom; the UTF-16 rows rely on it.
QByteArray utf16(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

} // namespace

class TestTextDecoding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        const QString names = QStringLiteral("王小明\r\n李华\r\n");
        QTest::newRow("UTF-8 without BOM") << names.toUtf8() << names;
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + names.toUtf8() << names;
        QTest::newRow("UTF-16 LE with BOM") << utf16(names, QStringConverter::Utf16LE) << names;
        QTest::newRow("UTF-16 BE with BOM") << utf16(names, QStringConverter::Utf16BE) << names;
        // 王小明 CR LF 李华 CR LF, as Notepad on Chinese Windows saves it.
        QTest::newRow("GBK") << QByteArray("\xCD\xF5\xD0\xA1\xC3\xF7\r\n\xC0\xEE\xBB\xAA\r\n") << names;
        QTest::newRow("GB18030 with its own BOM")
            << QByteArray("\x84\x31\x95\x33\xC0\xEE\xBB\xAA") << QStringLiteral("李华");
        QTest::newRow("plain ASCII") << QByteArray("Ann\nBob") << QStringLiteral("Ann\nBob");
        QTest::newRow("BOM alone") << QByteArray("\xEF\xBB\xBF") << QString();
        // A hex escape goes on as long as hex digits follow, and A and B are such digits, so the
        // literal is split around them. The bad byte becomes U+FFFD and the text after it is kept.
        QTest::newRow("invalid UTF-8 after BOM") << QByteArray("\xEF\xBB\xBF"
                                                               "A\xFF"
                                                               "B")
                                                 << QStringLiteral("A\uFFFDB");
        // The length is given because the text holds a zero byte, at which QByteArray would
        // otherwise stop after three bytes. Behind the mark, A and the zero form one unit; the
        // lone B has no second byte and becomes U+FFFD.
        QTest::newRow("odd byte in UTF-16") << QByteArray("\xFF\xFE"
                                                          "A\x00"
                                                          "B",
            5) << QStringLiteral("A\uFFFD");
        // The first two bytes form one character; the third begins another that never ends, and it
        // must show as U+FFFD instead of vanishing.
        QTest::newRow("GBK with a truncated last character")
            << QByteArray("\xCD\xF5\xD0") << QStringLiteral("王\uFFFD");
    }
    void decodes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(platform::decodeClassList(bytes)), expected);
    }

    void readsTheFileFromTheCurrentFolder_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("asFolder");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("firstEntry");
        using Status = platform::RosterFile::Status;
        QTest::newRow("UTF-8 with BOM, first entry has no BOM") << QByteArray("\xEF\xBB\xBF"
                                                                              "Ann\r\nBob")
                                                                << false << int(Status::Read) << "Ann";
        QTest::newRow("GBK") << QByteArray("\xC0\xEE\xBB\xAA\r\n") << false << int(Status::Read) << "李华";
        QTest::newRow("UTF-16 LE") << utf16(QStringLiteral("李华\r\n"), QStringConverter::Utf16LE) << false
                                   << int(Status::Read) << "李华";
        // An empty file is still Read, not an error. Its roster has no entries, so slot 0 compares
        // as an empty name.
        QTest::newRow("empty") << QByteArray() << false << int(Status::Read) << "";
        QTest::newRow("a folder of that name") << QByteArray() << true << int(Status::Folder) << "";
    }
    void readsTheFileFromTheCurrentFolder()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, asFolder);
        QFETCH(int, status);
        QFETCH(QString, firstEntry);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The current folder belongs to the whole process, so it is remembered here for the tests
        // that follow.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        if (asFolder) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("student.txt")));
        } else {
            // The file object ends with this block, which closes the file and writes out its
            // content before RosterFile reads it.
            QFile file(dir.filePath(QStringLiteral("student.txt")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        platform::RosterFile rosterFile;
        const auto result = rosterFile.read();
        // Restored before the comparisons, since a failing QCOMPARE returns at once and would skip
        // it. The temporary folder is removed when dir goes out of scope, and Windows does not
        // remove a folder that is current.
        QDir::setCurrent(previous);
        QCOMPARE(int(result.status), status);
        const auto roster = lots::LoadRoster(result.text).roster;
        // A byte order mark left in the text would be part of this first name and make the
        // comparison fail.
        QCOMPARE(QString::fromStdString(roster.studentName.at(0)), firstEntry);
    }

    void missingFileIsReportedWithItsFullPath()
    {
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        platform::RosterFile rosterFile;
        const auto status = rosterFile.read().status;
        // Asked for while the temporary folder is still current, because the expected path lies in
        // it.
        const QString path = platform::RosterFile::absolutePath();
        QDir::setCurrent(previous);
        QCOMPARE(status, platform::RosterFile::Status::Missing);
        QCOMPARE(path, QDir(dir.path()).absoluteFilePath(QStringLiteral("student.txt")));
    }
};

QTEST_GUILESS_MAIN(TestTextDecoding)
#include "tst_text_decoding.moc"
