/*
 * Checks the two halves of loading a class list: turning its bytes into text, and deciding whether
 * a path may be read at all. The decoding rows go through runtime::DecodeClassList with Qt's
 * Chinese code page decoder handed in as a callback. The reading tests put something real at a
 * path in a temporary folder, then call window::ReadClassListFile through qtfront::Files and
 * compare the status, and where it matters the path, size or bytes. The two halves do not meet
 * here: the reading tests look at raw bytes only.
 */
#include "files.h"
#include "lots/roster.h"
#include "runtime/text_encoding.h"
#include "text_decoding.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using Status = window::ClassListFile::Status;

namespace {

// The byte order mark comes first in the result: 李 (U+674E) becomes FF FE 4E 67 in little endian
// and FE FF 67 4E in big endian.
QByteArray utf16(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

QString decoded(const QByteArray &bytes)
{
    return QString::fromStdString(runtime::DecodeClassList(
        bytes.toStdString(), [](std::string_view legacy) { return qtfront::decodeChineseCodePage(legacy); }));
}

} // namespace

class TestFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesAsTeachersSaveIt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // The line ends are part of the expected text, so decoding must leave CR LF alone.
        const QString names = QStringLiteral("王小明\r\n李华\r\n");
        QTest::newRow("UTF-8 without BOM") << names.toUtf8() << names;
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + names.toUtf8() << names;
        QTest::newRow("UTF-16 LE with BOM") << utf16(names, QStringConverter::Utf16LE) << names;
        QTest::newRow("UTF-16 BE with BOM") << utf16(names, QStringConverter::Utf16BE) << names;
        // 王小明 CR LF 李华 CR LF, as Notepad on Chinese Windows saves it.
        QTest::newRow("GBK") << QByteArray("\xCD\xF5\xD0\xA1\xC3\xF7\r\n\xC0\xEE\xBB\xAA\r\n") << names;
        QTest::newRow("GB18030 with its own BOM")
            << QByteArray("\x84\x31\x95\x33\xC0\xEE\xBB\xAA") << QStringLiteral("李华");
        // D0 is the first half of a two-byte character, as in D0 A1 for 小 above. The half must
        // show up as one replacement character, not vanish.
        QTest::newRow("GBK with a truncated last character")
            << QByteArray("\xCD\xF5\xD0") << QStringLiteral("王\uFFFD");
        // 王A is E7 8E 8B 41 in UTF-8, which also splits into the well-formed GBK pairs E7 8E and
        // 8B 41. Forming valid GBK is therefore no proof of GBK.
        QTest::newRow("UTF-8 names followed by Latin letters")
            << QStringLiteral("王A\r\n李B\r\n").toUtf8() << QStringLiteral("王A\r\n李B\r\n");
        QTest::newRow("an English class with one Chinese name")
            << QStringLiteral("Tom\nAmy\n王Li\nSam\n").toUtf8() << QStringLiteral("Tom\nAmy\n王Li\nSam\n");
        // E9 opens a three-byte UTF-8 sequence that the CR breaks off. Only that byte is replaced;
        // falling back to the code page for the whole file would garble the other names.
        QTest::newRow("UTF-8 with one stray Latin-1 byte keeps every Chinese name")
            << QByteArray("李四\r\n张三\r\nJos\xE9\r\n王小明\r\n")
            << QStringLiteral("李四\r\n张三\r\nJos\uFFFD\r\n王小明\r\n");
    }
    void decodesAsTeachersSaveIt()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(decoded(bytes), expected);
    }

    void readsOnlyAnOrdinaryFileOfAClassListsSize_data()
    {
        // Chooses what the test puts at the path; "missing" matches no branch there, so nothing is
        // created.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::newRow("a list") << "list" << int(Status::Read);
        QTest::newRow("missing") << "missing" << int(Status::Missing);
        QTest::newRow("a folder of that name") << "folder" << int(Status::Folder);
        QTest::newRow("a FIFO does not hang") << "fifo" << int(Status::NotRegular);
        QTest::newRow("a link to /dev/zero does not grow forever") << "zero" << int(Status::NotRegular);
        QTest::newRow("a file far larger than a class list") << "huge" << int(Status::TooLarge);
        QTest::newRow("exactly the largest size") << "cap" << int(Status::Read);
    }
    void readsOnlyAnOrdinaryFileOfAClassListsSize()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("student.txt"));
        if (kind == QLatin1String("list") || kind == QLatin1String("huge") || kind == QLatin1String("cap")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Ann\r\nBob\r\n");
            if (kind != QLatin1String("list")) {
                // Growing the file by resize avoids writing the content. The limit is inclusive:
                // exactly kClassListMaxBytes is read, one byte more is too large.
                QVERIFY(file.resize(static_cast<qint64>(window::kClassListMaxBytes)
                    + (kind == QLatin1String("huge") ? 1 : 0)));
            }
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("student.txt")));
        } else if (kind == QLatin1String("fifo")) {
            // Opening a FIFO for reading normally blocks until a writer comes, and none ever does
            // here, so a plain open would hang the test.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        }
        qtfront::Files files;
        const window::ClassListFile result = window::ReadClassListFile(files, path.toStdString());
        QCOMPARE(int(result.status), status);
        // The path is reported for each kind, also when nothing could be read.
        QCOMPARE(QString::fromStdString(result.path), QDir::toNativeSeparators(path));
        if (kind == QLatin1String("huge")) {
            QCOMPARE(result.size, window::kClassListMaxBytes + 1);
        }
        if (kind == QLatin1String("list")) {
            QCOMPARE(result.bytes, std::string("Ann\r\nBob\r\n"));
        }
    }

    void aRelativeNameIsLookedForInTheCurrentFolder()
    {
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        qtfront::Files files;
        const window::ClassListFile result = window::ReadClassListFile(files, "student.txt");
        // The current folder belongs to the whole process, so it is put back before any comparison
        // can return early.
        QDir::setCurrent(previous);
        QCOMPARE(result.status, Status::Missing);
        QCOMPARE(QString::fromStdString(result.path),
            QDir(dir.path()).absoluteFilePath(QStringLiteral("student.txt")));
    }

    void anUnreadableFileSaysSo()
    {
        // Permission bits do not stop root, so the file below would be read and the expected
        // status could not occur.
        if (::geteuid() == 0) {
            QSKIP("root reads every file");
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("student.txt"));
        QFile make(path);
        QVERIFY(make.open(QIODevice::WriteOnly));
        make.close();
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        qtfront::Files files;
        QCOMPARE(window::ReadClassListFile(files, path.toStdString()).status, Status::Unreadable);
    }
};

// No window is involved, so a core application is enough and these tests need no display.
QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
