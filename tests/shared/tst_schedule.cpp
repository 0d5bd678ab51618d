/*
 * Drives IntervalSchedule with invented time points instead of a real clock, so hours of delay
 * cost no waiting. The tests switch a schedule on at a start time, ask takeDue about a later
 * moment and compare the resulting deadline. Together they require deadlines to stay on the grid
 * of start plus whole periods, whatever the policy for missed ones.
 */
#include "runtime/schedule.h"

#include <QTest>

using namespace std::chrono_literals;
using runtime::IntervalSchedule;
using runtime::MissedPeriods;

class TestSchedule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missedPeriods_data()
    {
        QTest::addColumn<int>("policy");
        // Lateness counts from the first deadline, 1000 ms after start, while nextDueMs counts
        // from start itself.
        QTest::addColumn<int>("lateMs");
        QTest::addColumn<int>("events");
        QTest::addColumn<int>("nextDueMs");
        QTest::newRow("on time, catch up") << int(MissedPeriods::CatchUp) << 0 << 1 << 2000;
        // Now is 4500 ms, so the deadlines at 1000, 2000, 3000 and 4000 each yield an event and
        // 5000 is next.
        QTest::newRow("three periods late, catch up") << int(MissedPeriods::CatchUp) << 3500 << 4 << 5000;
        QTest::newRow("on time, collapse") << int(MissedPeriods::Collapse) << 0 << 1 << 2000;
        QTest::newRow("three periods late, collapse") << int(MissedPeriods::Collapse) << 3500 << 1 << 5000;
        // Now is 3000 ms, itself a deadline. It counts as reached and is folded into the single
        // event, leaving 4000 next.
        QTest::newRow("exactly on a later deadline, collapse")
            << int(MissedPeriods::Collapse) << 2000 << 1 << 4000;
        QTest::newRow("ten hours late, collapse")
            << int(MissedPeriods::Collapse) << 36'000'000 << 1 << 36'002'000;
    }
    void missedPeriods()
    {
        QFETCH(int, policy);
        QFETCH(int, lateMs);
        QFETCH(int, events);
        QFETCH(int, nextDueMs);
        const runtime::SteadyTime start {};
        IntervalSchedule schedule(1000ms, static_cast<MissedPeriods>(policy));
        schedule.setEnabled(true, start);
        const auto now = start + 1000ms + std::chrono::milliseconds(lateMs);
        int taken = 0;
        // Each true result is one event and moves the deadline on, so the loop ends once the
        // deadline lies after now.
        while (schedule.takeDue(now)) {
            ++taken;
        }
        QCOMPARE(taken, events);
        QVERIFY(*schedule.deadline() == start + std::chrono::milliseconds(nextDueMs));
    }

    void skippingMissedPeriodsKeepsThePhase()
    {
        const runtime::SteadyTime start {};
        IntervalSchedule schedule(1ms, MissedPeriods::CatchUp);
        schedule.setEnabled(true, start);
        // The moment lies between two ticks. Counting a fresh period from it would give 10h +
        // 1.5ms, but the grid gives 10h + 1ms.
        schedule.skipMissed(start + 10h + 500us);
        QVERIFY(*schedule.deadline() == start + 10h + 1ms);
        QVERIFY(!schedule.takeDue(start + 10h + 999us));
    }

    void switchingOnAgainKeepsThePeriod()
    {
        const runtime::SteadyTime start {};
        IntervalSchedule schedule(2000ms, MissedPeriods::Collapse);
        schedule.setEnabled(true, start);
        // Enabling a running schedule must not restart it, which would move the deadline to 3500
        // ms.
        schedule.setEnabled(true, start + 1500ms);
        QVERIFY(*schedule.deadline() == start + 2000ms);
        QVERIFY(!schedule.takeDue(start + 1999ms));
        QVERIFY(schedule.takeDue(start + 2000ms));
    }

    void offMeansNoFurtherEvent()
    {
        const runtime::SteadyTime start {};
        IntervalSchedule schedule(1ms, MissedPeriods::CatchUp);
        schedule.setEnabled(true, start);
        schedule.setEnabled(false, start);
        QVERIFY(!schedule.takeDue(start + 1h));
        QVERIFY(!schedule.deadline().has_value());
        // After being off, the period counts from the new switch-on time: 10 ms + 1 ms = 11 ms.
        schedule.setEnabled(true, start + 10ms);
        QVERIFY(!schedule.takeDue(start + 10ms));
        QVERIFY(schedule.takeDue(start + 11ms));
    }
};

QTEST_APPLESS_MAIN(TestSchedule)
#include "tst_schedule.moc"
