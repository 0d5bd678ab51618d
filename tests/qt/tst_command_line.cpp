/*
 * Checks how parseCommandLine turns an argument list into either a run on one class list or an
 * exit with a status, and which stream it writes to. A test function takes its rows from the
 * function of the same name ending in _data, and parse captures both streams as strings for it to
 * compare. initTestCase must come first, as Qt Test ensures, because some rows name a folder or
 * file that it creates on disk.
 */
#include "command_line.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using qtfront::CommandLine;
using qtfront::parseCommandLine;

Q_DECLARE_METATYPE(CommandLine::Action)

namespace {

// What a call returned, with the text it wrote to each stream kept apart, so a message on the
// wrong stream shows up.
struct Parsed
{
    CommandLine line;
    QString out;
    QString err;
};

Parsed parse(const QStringList &arguments)
{
    Parsed parsed;
    QTextStream out(&parsed.out);
    QTextStream err(&parsed.err);
    parsed.line = parseCommandLine(arguments, out, err);
    // The streams write into the strings of the value returned below, so anything still buffered
    // has to be in them by then.
    out.flush();
    err.flush();
    return parsed;
}

// One ideograph from U+4E00 to U+9FFF is enough. The curly quotes around a wrong argument lie
// outside that range, so they do not count as Chinese.
bool hasChinese(const QString &text)
{
    static const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    return text.contains(han);
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("高一 (3) 班")));
        // A folder whose name ends in ".txt" is still a folder.
        QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("old.txt")));
        // The file closes when this function ends; the folder around it stays until the test
        // object goes.
        QFile list(m_root.filePath(QStringLiteral("名单 2026 秋.txt")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        QVERIFY(list.write("张伟\n李华\n") > 0);
    }

    // Arguments that start the program: which class list it reads, and nothing printed.
    void runsOnTheList_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("listPath");
        const QString folder = m_root.filePath(QStringLiteral("高一 (3) 班"));
        const QString file = m_root.filePath(QStringLiteral("名单 2026 秋.txt"));

        QTest::newRow("no argument") << QStringList {"ostrevane"} << "student.txt";
        // Not even the program's name is there, so the parser may not assume a first element.
        QTest::newRow("an empty argument list") << QStringList {} << "student.txt";
        QTest::newRow("a relative file")
            << QStringList {"ostrevane", "lists/class1.txt"} << "lists/class1.txt";
        // A missing file is no error of the command line: the path passes through unchanged and
        // the action is still Run.
        QTest::newRow("a file that does not exist")
            << QStringList {"ostrevane", "/nowhere/名单.txt"} << "/nowhere/名单.txt";
        QTest::newRow("Chinese and spaces in the name") << QStringList {"ostrevane", file} << file;
        QTest::newRow("a folder") << QStringList {"ostrevane", folder} << folder + "/student.txt";
        // The slash already there must not be doubled: "x/" gives "x/student.txt", the same as
        // "x".
        QTest::newRow("a folder with a slash")
            << QStringList {"ostrevane", folder + "/"} << folder + "/student.txt";
        // What is on disk decides, not the ending of the name.
        QTest::newRow("a folder named like a file") << QStringList {"ostrevane", m_root.filePath("old.txt")}
                                                    << m_root.filePath("old.txt/student.txt");
        // After "--" a leading dash no longer marks an option, and the "--" itself is not taken
        // for the list.
        QTest::newRow("a name that starts with a dash, after --")
            << QStringList {"ostrevane", "--", "-名单.txt"} << "-名单.txt";
        QTest::newRow("a lone dash is a file name") << QStringList {"ostrevane", "-"} << "-";
    }
    void runsOnTheList()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, listPath);
        const Parsed parsed = parse(arguments);
        QCOMPARE(parsed.line.action, CommandLine::Action::Run);
        QCOMPARE(parsed.line.listPath, listPath);
        QCOMPARE(parsed.out, QString());
        QCOMPARE(parsed.err, QString());
    }

    void helpOnStandardOutput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--help") << QStringList {"ostrevane", "--help"};
        QTest::newRow("-h") << QStringList {"ostrevane", "-h"};
        QTest::newRow("before a list") << QStringList {"ostrevane", "-h", "a.txt"};
        QTest::newRow("after a list") << QStringList {"ostrevane", "a.txt", "--help"};
        // Two lists alone exit with 2, as a row further down shows; a request for help outranks
        // that error.
        QTest::newRow("wins over two lists") << QStringList {"ostrevane", "a.txt", "b.txt", "--help"};
        QTest::newRow("wins over --version") << QStringList {"ostrevane", "--version", "--help"};
    }
    void helpOnStandardOutput()
    {
        QFETCH(QStringList, arguments);
        const Parsed parsed = parse(arguments);
        QCOMPARE(parsed.line.action, CommandLine::Action::Exit);
        QCOMPARE(parsed.line.exitCode, 0);
        // The usage line must match exactly and come first; the rest is looked for piece by piece,
        // so its order and spacing are free to change.
        QVERIFY2(parsed.out.startsWith(QStringLiteral("用法: ostrevane [名单]\n")), qPrintable(parsed.out));
        for (const QString &line :
            {QStringLiteral("-h, --help"), QStringLiteral("显示帮助"), QStringLiteral("-v, --version"),
                QStringLiteral("显示版本"), QStringLiteral("student.txt")}) {
            QVERIFY2(parsed.out.contains(line), qPrintable(line));
        }
        // Qt's own parser heads its help with the English "Usage:", which must not come through.
        QVERIFY2(!parsed.out.contains(QStringLiteral("Usage")), qPrintable(parsed.out));
        QCOMPARE(parsed.err, QString());
    }

    void versionOnStandardOutput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--version") << QStringList {"ostrevane", "--version"};
        QTest::newRow("-v") << QStringList {"ostrevane", "-v"};
        QTest::newRow("with a list") << QStringList {"ostrevane", "a.txt", "-v"};
    }
    void versionOnStandardOutput()
    {
        QFETCH(QStringList, arguments);
        const Parsed parsed = parse(arguments);
        QCOMPARE(parsed.line.action, CommandLine::Action::Exit);
        QCOMPARE(parsed.line.exitCode, 0);
        // The macro has to be a string literal, since it is joined to its neighbours at compile
        // time.
        QCOMPARE(parsed.out, QStringLiteral("ostrevane " OSTREVANE_VERSION "\n"));
        // The build passes the project's version, three numbers.
        static const QRegularExpression shape(QStringLiteral("^ostrevane \\d+\\.\\d+\\.\\d+\n$"));
        QVERIFY2(shape.match(parsed.out).hasMatch(), qPrintable(parsed.out));
        QCOMPARE(parsed.err, QString());
    }

    // A wrong command line: exit status 2, nothing on standard output, and a message in Chinese that
    // names the wrong argument, quoted, and points at --help.
    void wrongArgumentsExitWithTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("unknown long option") << QStringList {"ostrevane", "--colour"} << "“--colour”";
        QTest::newRow("unknown short option") << QStringList {"ostrevane", "-x"} << "“-x”";
        QTest::newRow("unknown one-letter long option") << QStringList {"ostrevane", "--x"} << "“--x”";
        // Short options may be run together, so this reads as -h and -q. The known -h does not
        // hide the unknown -q, and the message names just that letter, not "-hq".
        QTest::newRow("unknown among short options") << QStringList {"ostrevane", "-hq"} << "“-q”";
        // The name reported stops at the equals sign: "--list=b.txt" is called "--list".
        QTest::newRow("unknown option after a list")
            << QStringList {"ostrevane", "a.txt", "--list=b.txt"} << "“--list”";
        // Help outranks a surplus list but not an unknown option, so this exits with 2 and prints
        // no help.
        QTest::newRow("unknown option beside --help")
            << QStringList {"ostrevane", "--help", "--nope"} << "“--nope”";
        QTest::newRow("two lists") << QStringList {"ostrevane", "a.txt", "b.txt"} << "“b.txt”";
        // The first list too many is the one named: "b 班.txt", not "c.txt".
        QTest::newRow("three lists") << QStringList {"ostrevane", "a.txt", "b 班.txt", "c.txt"}
                                     << "“b 班.txt”";
        // The option is known but takes no value, so giving it one is an error and no version is
        // printed.
        QTest::newRow("a value given to --version")
            << QStringList {"ostrevane", "--version=2"} << "“--version”";
        // There is no text to quote here, so the message is only required to speak of the list.
        QTest::newRow("an empty list path") << QStringList {"ostrevane", ""} << "名单";
    }
    void wrongArgumentsExitWithTwo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, mentions);
        const Parsed parsed = parse(arguments);
        QCOMPARE(parsed.line.action, CommandLine::Action::Exit);
        QCOMPARE(parsed.line.exitCode, 2);
        QCOMPARE(parsed.out, QString());
        QVERIFY2(parsed.err.startsWith(QStringLiteral("ostrevane: ")), qPrintable(parsed.err));
        QVERIFY2(parsed.err.contains(mentions), qPrintable(parsed.err));
        QVERIFY2(parsed.err.contains(QStringLiteral("ostrevane --help")), qPrintable(parsed.err));
        QVERIFY2(hasChinese(parsed.err), qPrintable(parsed.err));
        // Guards against an English message, such as Qt's parser gives for an unknown option,
        // reaching the user beside the Chinese one.
        QVERIFY2(!parsed.err.contains(QStringLiteral("Unknown")), qPrintable(parsed.err));
        QVERIFY2(parsed.err.endsWith(QLatin1Char('\n')), qPrintable(parsed.err));
    }

private:
    // Created with the test object and deleted with it, so the paths in the rows stay valid
    // through all the tests.
    QTemporaryDir m_root;
};

// Starts a core application without a GUI, so the test needs no display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
