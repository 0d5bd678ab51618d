/*
 * Checks the text of a clock line and the behaviour of the clock that times it. Formatting is
 * tested on one fixed wall time. The clock sources are run live against Sleep and GetTickCount64,
 * so those results depend on the machine and allow some slack. The arithmetic that refines a
 * coarse tick count with a fast counter is tested apart, on invented readings, and gives the same
 * result on each run.
 */
#include "clock_text.h"
#include "interrupt_clock.h"
#include "window/clock_line.h"

#include <QTest>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using namespace std::string_literals;
using Source = win32::InterruptClock::Source;

class TestWin32Clock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clockLineForms_data()
    {
        // An index into window::kClockForms, so reordering that array means renumbering these
        // rows.
        QTest::addColumn<int>("form");
        // The whole line where the program writes it; else pieces the user's formats always hold.
        QTest::addColumn<std::string>("exact");
        QTest::addColumn<std::string>("holds");
        QTest::newRow("ISO date, 24-hour time") << 2 << "2026-03-07 21:05:04"s
                                                << ""s;
        QTest::newRow("ISO date in Latin digits") << 3 << "2026-03-07 21:05:04"s
                                                  << ""s;
        QTest::newRow("the user's date, 24-hour time") << 1 << ""s
                                                       << "2026"s;
        QTest::newRow("the user's date and time") << 0 << ""s
                                                  << "2026"s;
    }
    void clockLineForms()
    {
        QFETCH(int, form);
        QFETCH(std::string, exact);
        QFETCH(std::string, holds);
        // The quarter second must not show: the exact rows expect the line to end in 04.
        const window::WallTime when {2026, 3, 7, 21, 5, 4, 250ms};
        const window::ClockForm clockForm = window::kClockForms.at(static_cast<std::size_t>(form));
        const std::string line = win32::formatClock(when, clockForm);
        // An empty exact marks a form that depends on the user's regional settings, where only
        // parts of the line can be checked.
        if (!exact.empty()) {
            QCOMPARE(line, exact);
            return;
        }
        QVERIFY2(line.find(holds) != std::string::npos, line.c_str());
        // The date and the time, joined by one blank, the time with its seconds.
        QVERIFY2(line.find(' ') != std::string::npos && line.find("04") != std::string::npos, line.c_str());
        // A numeric time stays fixed even when the date follows the user's settings.
        if (clockForm.time == window::TimeForm::Numeric) {
            QVERIFY2(line.ends_with(" 21:05:04"), line.c_str());
        }
    }

    void sleepProofClockKeepsTime_data()
    {
        QTest::addColumn<int>("source");
        QTest::newRow("precise interrupt time") << int(Source::InterruptTimePrecise);
        QTest::newRow("tick count refined") << int(Source::RefinedTickCount);
    }
    void sleepProofClockKeepsTime()
    {
        QFETCH(int, source);
        const auto clock = win32::InterruptClock::from(static_cast<Source>(source));
        // A source the system lacks comes back empty, and its row is skipped rather than failed.
        if (!clock) {
            QSKIP("not on this system");
        }
        // Never backwards, and fine: the roll's ticks are a millisecond apart, and a clock line rewritten
        // on a coarse clock could come before its second.
        auto last = clock->now();
        // Starts at the maximum so that a clock that never advances fails the check below.
        auto finestStep = std::chrono::steady_clock::duration::max();
        // The loop is bounded by the system's tick count, not by the clock under test, so a stuck
        // clock cannot hang it.
        const ULONGLONG spinUntil = GetTickCount64() + 100;
        while (GetTickCount64() < spinUntil) {
            const auto now = clock->now();
            QVERIFY(now >= last);
            // Equal readings are allowed but are not steps; counting them would make the finest
            // step zero.
            if (now > last) {
                finestStep = std::min(finestStep, now - last);
            }
            last = now;
        }
        QVERIFY(finestStep < 1ms);
        // At least the time slept, and no further than the system's tick count went around it, whatever the
        // machine's load; the bounds allow for the coarse tick (up to 16 ms a reading).
        const ULONGLONG ticksBefore = GetTickCount64();
        const auto before = clock->now();
        Sleep(300);
        const auto after = clock->now();
        const ULONGLONG ticksAfter = GetTickCount64();
        const auto measured = std::chrono::duration_cast<std::chrono::milliseconds>(after - before);
        const std::chrono::milliseconds ticked(ticksAfter - ticksBefore);
        std::printf("   %lld ms measured, %lld ms on the tick count\n",
            static_cast<long long>(measured.count()), static_cast<long long>(ticked.count()));
        QVERIFY(measured >= 250ms);
        QVERIFY(measured <= ticked + 40ms);
    }

    void finestSourceIsChosen()
    {
        const win32::InterruptClock clock;
        const bool precise = win32::InterruptClock::from(Source::InterruptTimePrecise).has_value();
        // Holds both ways: the precise source is chosen if it is available, and not reported if it
        // is absent.
        QCOMPARE(clock.source() == Source::InterruptTimePrecise, precise);
    }

    void tickCountRefinedByTheCounter_data()
    {
        // Readings of the tick count (ms) and of a 10 MHz counter, and the time each gives (µs).
        QTest::addColumn<std::vector<std::int64_t>>("ticks");
        QTest::addColumn<std::vector<std::int64_t>>("counts");
        QTest::addColumn<std::vector<std::int64_t>>("micros");
        using Values = std::vector<std::int64_t>;
        // At 10 MHz, 2'500 counts are 250 µs, added to the unchanged tick of 1000 ms.
        QTest::newRow("fine between ticks") << Values {1000, 1000, 1016} << Values {0, 2'500, 160'000}
                                            << Values {1'000'000, 1'000'250, 1'016'000};
        // The ticks jump an hour while the counter moves 1 ms, so the ticks win; the next 10'000
        // counts add 1'000 µs from there.
        QTest::newRow("a sleep the counter did not count") << Values {1000, 3'601'000,
            3'601'000} << Values {0, 10'000, 20'000} << Values {1'000'000, 3'601'000'000, 3'601'001'000};
        // At 400'000 counts the time is 1040 ms, 24 ms ahead of the tick, and stands. At 700'000
        // it would be 1070 ms, 54 ms ahead, which is too far; going back to 1016 would run
        // backwards, so the last time is repeated.
        QTest::newRow("a counter ahead of the ticks is tied again, never backwards") << Values {
            1000, 1016, 1016} << Values {0, 400'000, 700'000} << Values {1'000'000, 1'040'000, 1'040'000};
        // The counter gives 1001 ms against a tick of 1100, so the time jumps to the tick and
        // counts on from it.
        QTest::newRow("a counter behind the ticks catches up at once") << Values {
            1000, 1100, 1100} << Values {0, 10'000, 20'000} << Values {1'000'000, 1'100'000, 1'101'000};
    }
    void tickCountRefinedByTheCounter()
    {
        QFETCH(std::vector<std::int64_t>, ticks);
        QFETCH(std::vector<std::int64_t>, counts);
        QFETCH(std::vector<std::int64_t>, micros);
        // One object takes a row's readings in order, since each result depends on the earlier
        // ones; every row starts afresh.
        win32::RefinedTickCount refined;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            const auto time = refined.at(static_cast<std::uint64_t>(ticks[i]), counts[i], 10'000'000);
            QCOMPARE(std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count(),
                static_cast<long long>(micros[i]));
        }
    }
};

QTEST_APPLESS_MAIN(TestWin32Clock)
#include "tst_win32_clock.moc"
