#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The program closed while its sound library hangs in a call ends at once, rather than waiting on the call.
class SoundExit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closedDuringASoundEndsPromptly_data()
    {
        QTest::addColumn<QString>("sound");
        QTest::newRow("the bell of the sound theme") << QStringLiteral("beep");
        QTest::newRow("a sound of the program's own, from its file") << QStringLiteral("bell");
    }
    void closedDuringASoundEndsPromptly()
    {
        QFETCH(QString, sound);
        QTemporaryDir cache;
        QVERIFY(cache.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(
            QStringLiteral("LD_LIBRARY_PATH"), qEnvironmentVariable("OSTREVANE_HANGING_CANBERRA"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(qEnvironmentVariable("OSTREVANE_SOUND_HELPER"), {sound});
        QVERIFY(program.waitForStarted());
        // The program returns from main within moments of the sound starting; a hang lasts forever.
        constexpr int kGenerousMs = 15000;
        const bool ended = program.waitForFinished(kGenerousMs);
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        QVERIFY2(ended, "still running after the window closed");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(SoundExit)
#include "tst_sound_exit.moc"
