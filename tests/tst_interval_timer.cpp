/*
 * Tests IntervalTimer against the real clock: a blocked thread must not lose periods, and periods
 * must end on a grid counted from the moment the timer was switched on. The tests count timeout
 * signals in a lambda while they block the thread or run the event loop.
 */
#include "platform/interval_timer.h"

#include <QElapsedTimer>
#include <QTest>

#include <thread>

using namespace std::chrono_literals;
using platform::IntervalTimer;

namespace {

// Keeps the thread busy, as a slow handler would.
void busy(std::chrono::milliseconds duration)
{
    // Sleeping runs no event loop, so periods that end meanwhile can be delivered only once the
    // loop runs again.
    std::this_thread::sleep_for(duration);
}

} // namespace

class TestIntervalTimer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missedPeriodsAreDeliveredAtOnce()
    {
        IntervalTimer timer(100ms);
        int events = 0;
        connect(&timer, &IntervalTimer::timeout, this, [&] { ++events; });
        QElapsedTimer clock;
        clock.start();
        timer.setEnabled(true);
        // Periods end at 100, 200, 300 and 400 ms, so at least four events are due after the
        // sleep.
        busy(450ms);
        // The loop's pass lies between the two clock readings, so both bound the count: with
        // readings of 450 and 503 ms, 4 or 5 events are right.
        const qint64 before = clock.elapsed();
        QCoreApplication::processEvents();
        const qint64 after = clock.elapsed();
        // One event for every period that had ended, all in this one pass of the loop.
        QVERIFY2(events >= before / 100 && events <= after / 100,
            qPrintable(QStringLiteral("%1 events after %2-%3 ms").arg(events).arg(before).arg(after)));
        QVERIFY(events >= 4);
    }

    void switchingOffStopsTheCatchUp()
    {
        IntervalTimer timer(100ms);
        int events = 0;
        connect(&timer, &IntervalTimer::timeout, this, [&] {
            // Five periods have ended by 550 ms. Switching off inside the second handler must drop
            // the other three, and the later wait shows that none follows.
            if (++events == 2) {
                timer.setEnabled(false);
            }
        });
        timer.setEnabled(true);
        busy(550ms);
        QCoreApplication::processEvents();
        QCOMPARE(events, 2);
        QTest::qWait(300);
        QCOMPARE(events, 2);
        QVERIFY(!timer.isEnabled());
    }

    void aLateEventDoesNotPushLaterOnesBack()
    {
        IntervalTimer timer(200ms);
        int events = 0;
        connect(&timer, &IntervalTimer::timeout, this, [&] {
            if (++events == 1) {
                busy(150ms); // a slow first handler
            }
        });
        QElapsedTimer clock;
        clock.start();
        timer.setEnabled(true);
        // The second period still ends 400 ms after the start, not 550 ms.
        QTRY_COMPARE_WITH_TIMEOUT(events, 2, 2000);
        QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));
    }

    void switchingOnWhileOnKeepsThePeriod()
    {
        IntervalTimer timer(300ms);
        int events = 0;
        connect(&timer, &IntervalTimer::timeout, this, [&] { ++events; });
        QElapsedTimer clock;
        clock.start();
        timer.setEnabled(true);
        QTest::qWait(200);
        // Were the period restarted here, the event would come at about 500 ms instead of 300; the
        // limit of 450 tells the two apart.
        timer.setEnabled(true);
        QTRY_COMPARE_WITH_TIMEOUT(events, 1, 2000);
        QVERIFY2(clock.elapsed() < 450, qPrintable(QString::number(clock.elapsed())));
    }

    void switchedOffTimerSendsNothing()
    {
        IntervalTimer timer(20ms);
        int events = 0;
        connect(&timer, &IntervalTimer::timeout, this, [&] { ++events; });
        timer.setEnabled(true);
        timer.setEnabled(false);
        QTest::qWait(100);
        QCOMPARE(events, 0);
    }
};

// This main creates a QCoreApplication, which the event loop calls above need.
QTEST_GUILESS_MAIN(TestIntervalTimer)
#include "tst_interval_timer.moc"
