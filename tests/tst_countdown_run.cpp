/*
 * Tests the countdown rules as plain function calls, with no clock and no window. CountdownTick
 * takes one second off a Time in place and tells whether it counted or the time is up, StartStop
 * answers whether the timer is on afterwards, and ResetCountdown gives the start time. A Time
 * keeps its fields as text, so at() builds one from numbers and show() joins the fields into one
 * string to compare. A slot ending in _data fills the table of rows for the slot it is named
 * after.
 */
#include "countdown/countdown_run.h"

#include <QTest>

using namespace countdown;

namespace {

// to_string pads nothing, so at(0, 0, 9) holds "0", "0" and "9"; comparing with it also checks
// that a tick writes no leading zeros.
Time at(int h, int m, int s)
{
    return {std::to_string(h), std::to_string(m), std::to_string(s)};
}

QString show(const Time &time)
{
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromStdString(time.h), QString::fromStdString(time.m), QString::fromStdString(time.s));
}

} // namespace

class TestCountdownRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstTick_data()
    {
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("s");
        QTest::addColumn<QString>("after");
        QTest::newRow("start time") << 0 << 5 << 0 << "0 4 59";
        QTest::newRow("one hour") << 1 << 0 << 0 << "0 59 59";
        QTest::newRow("one second") << 0 << 0 << 1 << "0 0 0";
        QTest::newRow("ten seconds, no leading zero") << 0 << 0 << 10 << "0 0 9";
        QTest::newRow("minute borrow keeps hours") << 2 << 1 << 0 << "2 0 59";
        QTest::newRow("longest time") << 23 << 59 << 59 << "23 59 58";
    }
    void firstTick()
    {
        QFETCH(int, h);
        QFETCH(int, m);
        QFETCH(int, s);
        QFETCH(QString, after);
        Time time = at(h, m, s);
        QCOMPARE(CountdownTick(time), TickOutcome::Counted);
        QCOMPARE(show(time), after);
    }

    void countsEveryValueDownToTheAlarm_data()
    {
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("s");
        QTest::newRow("three seconds") << 0 << 0 << 3;
        QTest::newRow("start time") << 0 << 5 << 0;
        QTest::newRow("an hour and a bit") << 1 << 2 << 3;
        QTest::newRow("longest time") << 23 << 59 << 59;
    }
    void countsEveryValueDownToTheAlarm()
    {
        QFETCH(int, h);
        QFETCH(int, m);
        QFETCH(int, s);
        Time time = at(h, m, s);
        // One tick a second: 1 2 3 makes 3723 ticks. After tick 124, 3599 seconds are left, which
        // split into 3599 / 3600 = 0, 3599 / 60 % 60 = 59 and 3599 % 60 = 59.
        const int ticks = h * 3600 + m * 60 + s;
        for (int k = 1; k <= ticks; ++k) {
            QCOMPARE(CountdownTick(time), TickOutcome::Counted);
            const int left = ticks - k;
            QCOMPARE(time, at(left / 3600, left / 60 % 60, left % 60));
        }
        QCOMPARE(show(time), QStringLiteral("0 0 0"));
        // The tick that reaches zero is still Counted and the one after it reports TimeUp, so 3
        // seconds take 4 ticks to the alarm. That last tick must leave the fields at zero, not
        // borrow below it.
        QCOMPARE(CountdownTick(time), TickOutcome::TimeUp);
        QCOMPARE(show(time), QStringLiteral("0 0 0"));
    }

    void startStop_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("timerOn");
        QTest::addColumn<bool>("onAfter");
        QTest::newRow("idle starts") << "0 5 0" << false << true;
        QTest::newRow("running pauses") << "0 4 59" << true << false;
        QTest::newRow("paused restarts") << "0 4 59" << false << true;
        QTest::newRow("idle at zero stays off") << "0 0 0" << false << false;
        QTest::newRow("running at zero stops without alarm") << "0 0 0" << true << false;
        QTest::newRow("seconds only") << "0 0 1" << false << true;
        QTest::newRow("hours only") << "1 0 0" << false << true;
    }
    void startStop()
    {
        QFETCH(QString, time);
        QFETCH(bool, timerOn);
        QFETCH(bool, onAfter);
        const QStringList parts = time.split(QLatin1Char(' '));
        // The row's text needs three fields with one blank between them, or these indexes miss.
        const Time fields {parts[0].toStdString(), parts[1].toStdString(), parts[2].toStdString()};
        QCOMPARE(StartStop(fields, timerOn), onAfter);
    }

    void resetShowsStartTime()
    {
        QCOMPARE(show(ResetCountdown()), QStringLiteral("0 5 0"));
        QCOMPARE(ResetCountdown(), StartTime());
    }
};

QTEST_APPLESS_MAIN(TestCountdownRun)
#include "tst_countdown_run.moc"
