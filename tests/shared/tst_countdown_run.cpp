/*
 * Runs the countdown rules over tables of times and checks the fields they leave behind. A Time
 * holds hours, minutes and seconds as strings, so at() builds one from numbers and show() joins
 * the three with blanks for comparison. CountdownTick changes the Time it is given and returns an
 * outcome, so a test can call it repeatedly on one object, while StartStop takes the fields and
 * the timer's state and returns the new state.
 */
#include "countdown/countdown_run.h"

#include <QTest>

#include <string>
#include <vector>

using namespace countdown;
using namespace std::string_literals;

namespace {

Time at(int h, int m, int s)
{
    return {std::to_string(h), std::to_string(m), std::to_string(s)};
}

std::string show(const Time &time)
{
    return time.h + " " + time.m + " " + time.s;
}

// Starts with one empty part so that parts.back() exists before the first character. A blank opens
// a new part, so two blanks in a row would leave an empty one between them.
std::vector<std::string> splitAtBlanks(const std::string &text)
{
    std::vector<std::string> parts {""};
    for (const char c : text) {
        if (c == ' ') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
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
        QTest::addColumn<std::string>("after");
        QTest::newRow("start time") << 0 << 5 << 0 << "0 4 59"s;
        QTest::newRow("one hour") << 1 << 0 << 0 << "0 59 59"s;
        QTest::newRow("one second") << 0 << 0 << 1 << "0 0 0"s;
        QTest::newRow("ten seconds, no leading zero") << 0 << 0 << 10 << "0 0 9"s;
        QTest::newRow("minute borrow keeps hours") << 2 << 1 << 0 << "2 0 59"s;
        QTest::newRow("longest time") << 23 << 59 << 59 << "23 59 58"s;
    }
    void firstTick()
    {
        QFETCH(int, h);
        QFETCH(int, m);
        QFETCH(int, s);
        QFETCH(std::string, after);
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
        const int ticks = h * 3600 + m * 60 + s;
        for (int k = 1; k <= ticks; ++k) {
            QCOMPARE(CountdownTick(time), TickOutcome::Counted);
            const int left = ticks - k;
            // The expected fields come from the seconds left, independent of any borrowing. From 1
            // 2 3, which is 3723 ticks, the first tick leaves 3722: 1 hour, 3722 / 60 % 60 = 2
            // minutes and 2 seconds.
            QCOMPARE(time, at(left / 3600, left / 60 % 60, left % 60));
        }
        QCOMPARE(show(time), "0 0 0"s);
        // The tick that reaches zero still returns Counted. The alarm comes from the call after
        // it, which must leave the fields at zero and not wrap below.
        QCOMPARE(CountdownTick(time), TickOutcome::TimeUp);
        QCOMPARE(show(time), "0 0 0"s);
    }

    void startStop_data()
    {
        QTest::addColumn<std::string>("time");
        QTest::addColumn<bool>("timerOn");
        QTest::addColumn<bool>("onAfter");
        QTest::newRow("idle starts") << "0 5 0"s << false << true;
        QTest::newRow("running pauses") << "0 4 59"s << true << false;
        QTest::newRow("paused restarts") << "0 4 59"s << false << true;
        QTest::newRow("idle at zero stays off") << "0 0 0"s << false << false;
        QTest::newRow("running at zero stops without alarm") << "0 0 0"s << true << false;
        QTest::newRow("seconds only") << "0 0 1"s << false << true;
        QTest::newRow("hours only") << "1 0 0"s << false << true;
    }
    void startStop()
    {
        QFETCH(std::string, time);
        QFETCH(bool, timerOn);
        QFETCH(bool, onAfter);
        const std::vector<std::string> parts = splitAtBlanks(time);
        // QCOMPARE returns from the test when it fails, so the indexes below are not reached with
        // fewer than three parts.
        QCOMPARE(parts.size(), std::size_t {3});
        const Time fields {parts[0], parts[1], parts[2]};
        QCOMPARE(StartStop(fields, timerOn), onAfter);
    }

    void resetShowsStartTime()
    {
        QCOMPARE(show(ResetCountdown()), "0 5 0"s);
        QCOMPARE(ResetCountdown(), StartTime());
    }
};

QTEST_APPLESS_MAIN(TestCountdownRun)
#include "tst_countdown_run.moc"
