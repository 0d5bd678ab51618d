// Runs the program named by OSTREVANE_EXECUTABLE (the ostrevane executable) where no display can be
// opened, and checks the guard that turns Qt's abort into one clear line.
#include "display_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {

// Holds its own copies of what the handler was given. The context hands over a plain char pointer
// that need not outlive the call, so the category is copied into a QByteArray.
struct Captured
{
    QtMsgType type;
    QByteArray category;
    int line;
    QString text;
};

// Lives outside the test class because a Qt message handler is a plain function and cannot carry
// an object with it. The test that installs capture() clears it first, or one row's messages would
// be counted in the next.
std::vector<Captured> captured;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    captured.push_back({type, QByteArray(context.category), context.line, text});
}

// A display number with no X server: no socket file, no lock file, no abstract socket.
int displayWithoutServer()
{
    // Abstract sockets leave no file, so the kernel's list of Unix sockets is searched as well. If
    // it cannot be opened the text is empty, and the two file checks decide alone.
    QFile sockets(QStringLiteral("/proc/net/unix"));
    const QByteArray listening = sockets.open(QIODevice::ReadOnly) ? sockets.readAll() : QByteArray();
    for (int number = 99; number < 200; ++number) {
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        // The kernel shows an abstract name with a leading @, and the name ends its line. The
        // newline in the search keeps X100 from matching a socket named X1000.
        if (!QFileInfo::exists(socket) && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))
            && !listening.contains(QByteArray("@") + socket.toUtf8() + '\n')) {
            return number;
        }
    }
    // A negative number means no candidate was left; the data function turns it into a failure
    // instead of making a row for display ":-1".
    return -1;
}

// The environment of a session with no graphical desktop: Qt picks its platform by itself.
QProcessEnvironment withoutDesktop()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child would otherwise inherit what this test runs under. With QT_QPA_PLATFORM=offscreen,
    // for instance, it would start happily without a display and the missing-display rows would
    // prove nothing.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"}) {
        environment.remove(QString::fromLatin1(name));
    }
    return environment;
}

} // namespace

class TestDisplayCheck : public QObject
{
    Q_OBJECT

private:
    QString m_program;
    QTemporaryDir m_workingDirectory; // no class list here: the program finds nothing to load

private Q_SLOTS:
    void initTestCase()
    {
        // An unset variable reads as an empty string, which names no executable, so the check
        // below stops the run here instead of letting each test fail to start its process.
        m_program = qEnvironmentVariable("OSTREVANE_EXECUTABLE");
        QVERIFY2(QFileInfo(m_program).isExecutable(),
            qPrintable(
                QStringLiteral("OSTREVANE_EXECUTABLE must name the program, not \"%1\"").arg(m_program)));
        QVERIFY(m_workingDirectory.isValid());
    }

    void noDisplayEndsWithOneClearLine_data()
    {
        // "set" is a column of its own because a null QString stands in the display column both
        // for a variable that is absent and for one that is present but empty.
        QTest::addColumn<bool>("set");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("hint");
        const int free = displayWithoutServer();
        QVERIFY2(free >= 0, "every display from :99 to :199 has a server");
        const QString unreachable = QStringLiteral(":%1").arg(free);
        QTest::newRow("DISPLAY unset") << false << QString() << QStringLiteral("DISPLAY 未设置");
        QTest::newRow("DISPLAY empty") << true << QString() << QStringLiteral("DISPLAY 未设置");
        // With 99 free, the program gets DISPLAY=:99 and its message must contain "DISPLAY=:99",
        // so the user sees which value failed.
        QTest::newRow("DISPLAY with no server")
            << true << unreachable << QStringLiteral("DISPLAY=") + unreachable;
    }
    void noDisplayEndsWithOneClearLine()
    {
        QFETCH(bool, set);
        QFETCH(QString, display);
        QFETCH(QString, hint);
        QProcessEnvironment environment = withoutDesktop();
        if (set) {
            environment.insert(QStringLiteral("DISPLAY"), display);
        }
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(m_workingDirectory.path());
        program.start(m_program, {});
        // A failed check returns from the function at once, so the clean-up has to be a scope
        // guard. It is declared after the process and therefore runs before the process object is
        // destroyed.
        const auto stop = qScopeGuard([&program] {
            program.kill();
            program.waitForFinished();
        });
        QVERIFY2(program.waitForFinished(30000), "still running without a display");

        const QString errors = QString::fromUtf8(program.readAllStandardError());
        // An abort ends the process by a signal, which QProcess reports as CrashExit. This comes
        // before the exit code, which means something only after a normal exit.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit); // not Qt's abort
        QCOMPARE(program.exitCode(), 1);
        // One newline, and that at the very end: "a\n" passes, while "a", "a\nb\n" and empty
        // output all fail.
        QVERIFY2(
            errors.endsWith(QLatin1Char('\n')) && errors.count(QLatin1Char('\n')) == 1, qPrintable(errors));
        QVERIFY2(errors.startsWith(QStringLiteral("ostrevane: 无法打开图形显示（")), qPrintable(errors));
        QVERIFY2(errors.contains(hint), qPrintable(errors));
        // Qt's own complaint speaks of the platform plugin. The line count alone would not notice
        // that wording folded into the single line.
        QVERIFY2(!errors.contains(QStringLiteral("platform plugin")), qPrintable(errors));
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
    }

    // The whole command line is answered before a display is needed: a wrong one is not a missing display.
    void theCommandLineNeedsNoDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Status 2 goes with a refused command line and 0 with an answered one. An empty "out" or
        // "err" is a demand too: that stream must stay silent.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("an unknown option") << QStringList {QStringLiteral("--bogus")} << 2 << QString()
                                           << QStringLiteral("ostrevane: 未知选项“--bogus”");
        // The expected text names the second file, the one too many, and may stand anywhere in the
        // message, which is why the test also searches with contains().
        QTest::newRow("two lists") << QStringList {QStringLiteral("a.txt"), QStringLiteral("b.txt")} << 2
                                   << QString() << QStringLiteral("多出的是“b.txt”");
        QTest::newRow("help") << QStringList {QStringLiteral("--help")} << 0
                              << QStringLiteral("用法：ostrevane") << QString();
        QTest::newRow("version") << QStringList {QStringLiteral("-v")} << 0 << QStringLiteral("ostrevane ")
                                 << QString();
    }
    void theCommandLineNeedsNoDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess program;
        program.setProcessEnvironment(withoutDesktop());
        program.setWorkingDirectory(m_workingDirectory.path());
        program.start(m_program, arguments);
        QVERIFY2(program.waitForFinished(30000), "still running");
        QCOMPARE(program.exitCode(), status);
        const QString output = QString::fromUtf8(program.readAllStandardOutput());
        const QString errors = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(out.isEmpty() ? output.isEmpty() : output.startsWith(out), qPrintable(output));
        QVERIFY2(err.isEmpty() ? errors.isEmpty() : errors.startsWith(err) || errors.contains(err),
            qPrintable(errors));
        QVERIFY2(!errors.contains(QStringLiteral("无法打开图形显示")), qPrintable(errors));
    }

    // Tests and screenshots run the program on the offscreen platform: the guard stays out of the way.
    void offscreenStartsWithoutADisplay()
    {
        QProcessEnvironment environment = withoutDesktop();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(m_workingDirectory.path());
        program.start(m_program, {});
        QVERIFY(program.waitForStarted());
        // It either keeps running (its window open) or ends for reasons of its own, never for the display.
        const bool ended = program.waitForFinished(3000);
        // Still running after three seconds counts as a good start. The process is ended before
        // its errors are read, so the text is complete; QProcess keeps it readable after the exit.
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        const QString errors = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(!errors.contains(QStringLiteral("无法打开图形显示")), qPrintable(errors));
        // Checked only when the program ended by itself, since the kill above would be reported as
        // a crash.
        if (ended) {
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        }
    }

    // Qt's messages while the application is built reach the handler that was there, in order, only once
    // it exists: held back, not lost.
    void heldMessagesArePassedOnAfterwards_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<bool>("byDestructor");
        QTest::newRow("warning") << int(QtWarningMsg) << QByteArray("default") << false;
        QTest::newRow("debug with a category") << int(QtDebugMsg) << QByteArray("qt.qpa.xcb") << false;
        QTest::newRow("critical, passed on by the destructor")
            << int(QtCriticalMsg) << QByteArray("qt.qpa.plugin") << true;
    }
    void heldMessagesArePassedOnAfterwards()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, category);
        QFETCH(bool, byDestructor);
        captured.clear();
        // Installed before the guard is made, because the guard passes its messages to the handler
        // it finds. The scope guard stands outside the inner block, so the test's own handler
        // returns only after the guard's destructor has run, and also when a check fails.
        const QtMessageHandler testHandler = qInstallMessageHandler(capture);
        const auto restore = qScopeGuard([testHandler] { qInstallMessageHandler(testHandler); });
        {
            qtfront::DisplayStartGuard guard("ostrevane");
            const QMessageLogger logger(__FILE__, 42, Q_FUNC_INFO, category.constData());
            switch (static_cast<QtMsgType>(type)) {
            case QtDebugMsg:
                logger.debug("first");
                break;
            case QtCriticalMsg:
                logger.critical("first");
                break;
            default:
                logger.warning("first");
                break;
            }
            qWarning("second");
            // Both messages have been sent, yet nothing may have arrived while the guard is still
            // holding them.
            QVERIFY(captured.empty());
            if (!byDestructor) {
                // Passing on happens inside this call: the count goes from 0 to 2 at once, and
                // "third" then arrives directly as number 3.
                guard.applicationCreated();
                QCOMPARE(captured.size(), std::size_t(2));
                qWarning("third"); // the guard's handler is gone
                QCOMPARE(captured.size(), std::size_t(3));
            }
        }
        // The destructor row has 2 messages here, released as the block closed, and the other rows
        // have 3. The check also protects the indexing below.
        QVERIFY(captured.size() >= 2);
        QCOMPARE(int(captured[0].type), type);
        QCOMPARE(captured[0].category, category);
        QCOMPARE(captured[0].line, 42);
        QCOMPARE(captured[0].text, QStringLiteral("first"));
        QCOMPARE(captured[1].text, QStringLiteral("second"));
    }
};

QTEST_MAIN(TestDisplayCheck)
#include "tst_display_check.moc"
