#include "fake_host.h"

#include <QTest>

#include <algorithm>
#include <string>

using namespace std::chrono_literals;
using namespace std::string_literals;
using window::Button;
using window::Field;
using window::Label;
using window::Message;
using window::TimerId;

namespace {

std::string joined(const std::vector<std::string> &calls)
{
    std::string text;
    for (const std::string &call : calls) {
        text += (text.empty() ? "" : "|") + call;
    }
    return text;
}

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

class TestWindowLogic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eventsReachTheirOperations_data()
    {
        QTest::addColumn<std::string>("event");
        QTest::addColumn<std::string>("before");
        QTest::addColumn<std::string>("calls");
        QTest::addColumn<std::string>("timersOn");
        QTest::newRow("leaving h caps at 23") << "left h"s
                                              << "99 5 0"s
                                              << "text h 23"s
                                              << ""s;
        QTest::newRow("leaving m caps at 59") << "left m"s
                                              << "0 60 0"s
                                              << "text m 59"s
                                              << ""s;
        QTest::newRow("leaving s caps at 59") << "left s"s
                                              << "0 5 75"s
                                              << "text s 59"s
                                              << ""s;
        QTest::newRow("leaving a field in normal form writes nothing") << "left m"s
                                                                       << "0 5 0"s
                                                                       << ""s
                                                                       << ""s;
        QTest::newRow("start locks the fields and starts the countdown") << "click Command1"s
                                                                         << "0 5 0"s
                                                                         << "lock h|lock m|lock s"s
                                                                         << "1"s;
        QTest::newRow("start at zero does nothing") << "click Command1"s
                                                    << "0 0 0"s
                                                    << ""s
                                                    << ""s;
        QTest::newRow("reset restores the time and the draw")
            << "click Command2"s
            << "1 2 3"s
            << "text h 0|text m 5|text s 0|unlock h|unlock m|unlock s|caption Label3 看谁最幸运？"s
            << ""s;
        QTest::newRow("draw starts the roll and its end") << "click Command4"s
                                                          << "0 5 0"s
                                                          << ""s
                                                          << "34"s;
        QTest::newRow("background double click opens the credits") << "double click"s
                                                                   << "0 5 0"s
                                                                   << "box 程序设计 "s
                                                                   << ""s;
    }
    void eventsReachTheirOperations()
    {
        QFETCH(std::string, event);
        QFETCH(std::string, before);
        QFETCH(std::string, calls);
        QFETCH(std::string, timersOn);
        Rig rig;
        rig.settled();
        rig.setTime(before);
        rig.host.calls.clear();

        if (event == "left h") {
            rig.logic.fieldLeft(Field::H);
        } else if (event == "left m") {
            rig.logic.fieldLeft(Field::M);
        } else if (event == "left s") {
            rig.logic.fieldLeft(Field::S);
        } else if (event == "click Command1") {
            rig.logic.clicked(Button::Command1);
        } else if (event == "click Command2") {
            rig.logic.clicked(Button::Command2);
        } else if (event == "click Command4") {
            rig.logic.clicked(Button::Command4);
        } else if (event == "double click") {
            rig.logic.backgroundDoubleClicked();
        }

        if (calls.ends_with(' ')) {
            QVERIFY2(joined(rig.host.calls).starts_with(calls), joined(rig.host.calls).c_str());
        } else {
            QCOMPARE(joined(rig.host.calls), calls);
        }
        std::string on;
        for (const auto &[timer, digit] : {std::pair {TimerId::Timer1, '1'}, std::pair {TimerId::Timer3, '3'},
                 std::pair {TimerId::Timer4, '4'}}) {
            if (rig.logic.isTimerEnabled(timer)) {
                on += digit;
            }
        }
        QCOMPARE(on, timersOn);
        QVERIFY(rig.logic.isTimerEnabled(TimerId::Timer2));
    }

    void countdownTicksOnEachSecondFromTheStart()
    {
        Rig rig;
        rig.settled();
        rig.host.fields = {"0", "0", "3"};
        rig.run(300ms);
        rig.logic.clicked(Button::Command1);
        rig.run(999ms);
        QCOMPARE(rig.time(), "0 0 3"s);
        rig.run(1ms);
        QCOMPARE(rig.time(), "0 0 2"s);
        rig.run(2s);
        QCOMPARE(rig.time(), "0 0 0"s);
        QVERIFY(rig.host.openBoxes.empty());
    }

    void alarmBeepsThenShowsTheBoxThenUnlocks()
    {
        Rig rig;
        rig.settled();
        rig.host.fields = {"0", "0", "1"};
        rig.logic.clicked(Button::Command1);
        rig.run(1s);
        rig.host.calls.clear();
        rig.run(1s);
        QCOMPARE(joined(rig.host.calls), "beep|box 时间到！"s);
        QVERIFY(!rig.logic.isTimerEnabled(TimerId::Timer1));
        QVERIFY(rig.logic.isLocked(Field::M));
        // Nothing more happens to the countdown while the box is open.
        rig.run(5s);
        QCOMPARE(joined(rig.host.calls), "beep|box 时间到！"s);
        rig.closeBox();
        QCOMPARE(joined(rig.host.calls), "beep|box 时间到！|unlock h|unlock m|unlock s"s);
        QVERIFY(!rig.logic.isLocked(Field::M));
    }

    void startNormalizesTextThatNeverHadFocus_data()
    {
        QTest::addColumn<std::string>("dropped");
        QTest::addColumn<std::string>("started");
        QTest::addColumn<bool>("running");
        QTest::newRow("digits dropped after the minutes") << "0 510 0"s
                                                          << "0 59 0"s << true;
        QTest::newRow("negative hours") << "-1 0 5"s
                                        << "0 0 5"s << true;
        QTest::newRow("letters everywhere") << "x y z"s
                                            << "0 0 0"s << false;
    }
    void startNormalizesTextThatNeverHadFocus()
    {
        QFETCH(std::string, dropped);
        QFETCH(std::string, started);
        QFETCH(bool, running);
        Rig rig;
        rig.settled();
        rig.setTime(dropped);
        rig.logic.clicked(Button::Command1);
        QCOMPARE(rig.time(), started);
        QCOMPARE(rig.logic.isTimerEnabled(TimerId::Timer1), running);
    }

    void aDrawInTheFirstTwoSecondsEndsAtTheStartUpMark_data()
    {
        QTest::addColumn<int>("drawAtMs");
        QTest::addColumn<bool>("winner");
        QTest::newRow("no draw in the first two seconds draws nobody") << -1 << false;
        QTest::newRow("draw pressed at half a second") << 500 << true;
        QTest::newRow("draw pressed just before the mark") << 1999 << true;
    }
    void aDrawInTheFirstTwoSecondsEndsAtTheStartUpMark()
    {
        QFETCH(int, drawAtMs);
        QFETCH(bool, winner);
        Rig rig("Ann\r\n\r\n \u3000\r\nBob\r\n");
        QVERIFY(rig.logic.load());
        rig.logic.random().seed(3);
        if (drawAtMs >= 0) {
            rig.run(std::chrono::milliseconds(drawAtMs));
            rig.logic.clicked(Button::Command4);
        }
        rig.run(1999ms - std::chrono::milliseconds(std::max(drawAtMs, 0)));
        QVERIFY(rig.logic.isTimerEnabled(TimerId::Timer4));
        rig.run(1ms);
        // The end of the draw keeps the period counted from the window's creation.
        QVERIFY(!rig.logic.isTimerEnabled(TimerId::Timer4));
        QVERIFY(!rig.logic.isTimerEnabled(TimerId::Timer3));
        const std::string shown = rig.logic.caption(Label::Label2);
        QCOMPARE(rig.host.painted[1], shown);
        QCOMPARE(shown == "Ann" || shown == "Bob", winner);
        int drawn = 0;
        for (const int i : {0, 3}) {
            drawn += rig.logic.roster().notDrawn.at(i) ? 0 : 1;
        }
        QCOMPARE(drawn, winner ? 1 : 0);
        // Blank lines are never drawable.
        QVERIFY(!rig.logic.roster().notDrawn.at(1));
        QVERIFY(!rig.logic.roster().notDrawn.at(2));
    }

    void aDrawWithNobodyLeftSaysSo_data()
    {
        QTest::addColumn<std::string>("classList");
        QTest::addColumn<int>("draws");
        QTest::addColumn<std::string>("prompt");
        QTest::newRow("every name drawn") << "Ann\nBob\n"s << 3 << "都抽过了，按复位"s;
        QTest::newRow("a list with blank lines only") << "\n \n\t\n"s << 1 << "名单里没有名字"s;
        QTest::newRow("an empty list") << ""s << 1 << "名单里没有名字"s;
    }
    void aDrawWithNobodyLeftSaysSo()
    {
        QFETCH(std::string, classList);
        QFETCH(int, draws);
        QFETCH(std::string, prompt);
        Rig rig(classList);
        rig.settled();
        for (int i = 0; i < draws; ++i) {
            rig.logic.clicked(Button::Command4);
            rig.run(2s);
        }
        QCOMPARE(rig.logic.caption(Label::Label2), ""s);
        QCOMPARE(rig.host.painted[1], ""s);
        QCOMPARE(rig.logic.caption(Label::Label3), prompt);
        QCOMPARE(rig.host.painted[2], prompt);
        rig.logic.clicked(Button::Command2);
        QCOMPARE(rig.host.painted[2], "看谁最幸运？"s);
    }

    void resetDuringADrawLetsItSettleOnTime()
    {
        Rig rig("Ann\r\nBob\r\nCy\r\n");
        rig.settled();
        rig.logic.clicked(Button::Command4);
        rig.run(1s);
        rig.logic.clicked(Button::Command2);
        QCOMPARE(rig.logic.caption(Label::Label2), ""s);
        QCOMPARE(rig.host.painted[1], ""s);
        QVERIFY(rig.logic.isTimerEnabled(TimerId::Timer3));
        rig.run(999ms);
        QVERIFY(rig.logic.isTimerEnabled(TimerId::Timer3));
        rig.run(1ms);
        QVERIFY(!rig.logic.isTimerEnabled(TimerId::Timer3));
        const std::string winner = rig.logic.caption(Label::Label2);
        QVERIFY(!winner.empty());
        int drawn = 0;
        for (int i = 0; i < rig.logic.roster().studentCount; ++i) {
            if (!rig.logic.roster().notDrawn.at(i)) {
                ++drawn;
                QCOMPARE(rig.logic.roster().studentName.at(i), winner);
            }
        }
        QCOMPARE(drawn, 1);
    }

    void theRollPaintsOncePerFrameAndSettlesOnTheLastCaption()
    {
        std::string names;
        for (int i = 0; i < 30; ++i) {
            names += "Name " + std::to_string(i) + "\n";
        }
        Rig rig(names);
        rig.settled();
        rig.host.label2Paints = 0;
        rig.logic.clicked(Button::Command4);
        const auto ticksBefore = rig.logic.rollTicks();
        const int wakes = rig.run(2s);
        QVERIFY(!rig.logic.isTimerEnabled(TimerId::Timer3));
        // A roll tick for every millisecond of the draw, but the logic wakes and paints only as often as
        // a 60 Hz screen shows.
        QCOMPARE(rig.logic.rollTicks() - ticksBefore, std::uint64_t {2000});
        QVERIFY2(wakes <= 2000 / 16 + 4, std::to_string(wakes).c_str());
        QVERIFY2(rig.host.label2Paints <= 2000 / 16 + 2, std::to_string(rig.host.label2Paints).c_str());
        QVERIFY2(rig.host.label2Paints >= 100, std::to_string(rig.host.label2Paints).c_str());
        QCOMPARE(rig.host.painted[1], rig.logic.caption(Label::Label2));
    }

    void aSlowHandlerStarvesNothing_data()
    {
        QTest::addColumn<int>("everyCallUs");
        QTest::addColumn<int>("clockLineUs");
        QTest::newRow("every host call takes 1.2 ms") << 1200 << 0;
        QTest::newRow("the clock line takes longer than its period") << 0 << 1'200'000;
    }
    void aSlowHandlerStarvesNothing()
    {
        QFETCH(int, everyCallUs);
        QFETCH(int, clockLineUs);
        Rig rig;
        rig.settled();
        rig.host.fields = {"0", "0", "10"};
        rig.host.cost = std::chrono::microseconds(everyCallUs);
        rig.host.clockText = "slow";
        const auto start = rig.clock.now();
        rig.logic.clicked(Button::Command1);
        rig.logic.clicked(Button::Command4);
        std::optional<std::chrono::steady_clock::duration> settledAfter;
        // One wake at a time, as an event loop that also has input and painting to do between them.
        while (rig.clock.now() - start < 6s) {
            QVERIFY(rig.host.wakeAt.has_value());
            if (*rig.host.wakeAt > rig.clock.now()) {
                rig.clock.advance(*rig.host.wakeAt - rig.clock.now());
            }
            const int clockLinesBefore = rig.host.clockLines;
            rig.logic.wake();
            if (!settledAfter && !rig.logic.isTimerEnabled(TimerId::Timer3)) {
                settledAfter = rig.clock.now() - start;
            }
            if (rig.host.clockLines > clockLinesBefore) {
                rig.clock.advance(std::chrono::microseconds(clockLineUs));
            }
        }
        // Whatever is still owed comes one wake at a time once the machine keeps up again.
        rig.host.cost = 0us;
        while (rig.host.wakeAt && *rig.host.wakeAt <= rig.clock.now()) {
            rig.logic.wake();
        }
        QVERIFY(settledAfter.has_value());
        QVERIFY2(*settledAfter < 2s + 1300ms,
            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(*settledAfter).count())
                .c_str());
        QVERIFY2(rig.host.clockLines >= 4, std::to_string(rig.host.clockLines).c_str());
        // The countdown owes every second that passed.
        const auto elapsed
            = std::chrono::duration_cast<std::chrono::seconds>(rig.clock.now() - start).count();
        QCOMPARE(rig.time(), "0 0 " + std::to_string(10 - elapsed));
        QCOMPARE(rig.host.painted[3], "slow"s);
    }

    void aSleepDuringADrawIsNotReplayed()
    {
        Rig rig;
        rig.settled();
        rig.logic.clicked(Button::Command4);
        rig.run(500ms);
        rig.host.label2Paints = 0;
        rig.host.clockLines = 0;
        rig.host.calls.clear();
        rig.clock.advance(std::chrono::hours(10));
        rig.logic.wake();
        QVERIFY(!rig.logic.isTimerEnabled(TimerId::Timer3));
        QVERIFY(!rig.logic.isTimerEnabled(TimerId::Timer4));
        QVERIFY(rig.host.label2Paints <= 2);
        QCOMPARE(rig.host.clockLines, 1);
        QVERIFY(rig.host.calls.empty());
    }

    void aStalledCountdownCatchesUpOneTickPerWake()
    {
        Rig rig;
        rig.settled();
        rig.host.fields = {"0", "1", "0"};
        rig.logic.clicked(Button::Command1);
        rig.clock.advance(90s);
        int wakes = 0;
        while (rig.host.openBoxes.empty() && wakes < 1000) {
            rig.logic.wake();
            ++wakes;
            QVERIFY(rig.host.wakeAt.has_value() || !rig.host.openBoxes.empty());
        }
        // 60 ticks to 0 0 0 and the alarm on the 61st: every owed second, one per wake.
        QCOMPARE(rig.time(), "0 0 0"s);
        QVERIFY(wakes >= 61);
        QVERIFY(wakes <= 62);
        QCOMPARE(joined({rig.host.calls.end() - 2, rig.host.calls.end()}), "beep|box 时间到！"s);
    }

    void clockLineShowsAtOnceAndTurnsWithTheWallClock()
    {
        Rig rig;
        rig.host.intoSecond = 300ms;
        const auto start = rig.clock.now();
        QVERIFY(rig.logic.load());
        QCOMPARE(rig.host.painted[3], "2026-12-15 08:00:00"s);
        QVERIFY(rig.host.wakeAt.has_value());
        QCOMPARE(rig.host.clockLines, 1);
        rig.host.intoSecond = 5ms;
        rig.run(704ms);
        QCOMPARE(rig.host.clockLines, 1);
        rig.run(1ms);
        // 5 ms after the wall clock's second turned.
        QCOMPARE(rig.host.clockLines, 2);
        QVERIFY(rig.clock.now() - start == 705ms);
        rig.run(1s);
        QCOMPARE(rig.host.clockLines, 3);
    }

    void loadErrorsNameThePathAndEndTheProgram_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<std::string>("says");
        using S = window::ClassListFile::Status;
        QTest::newRow("missing") << int(S::Missing) << ""s
                                 << "找不到班级名单文件"s;
        QTest::newRow("a folder") << int(S::Folder) << ""s
                                  << "文件夹"s;
        QTest::newRow("not an ordinary file") << int(S::NotRegular) << ""s
                                              << "不是普通的文本文件"s;
        QTest::newRow("too large") << int(S::TooLarge) << ""s
                                   << "太大（5000000 字节）"s;
        QTest::newRow("unreadable says it exists") << int(S::Unreadable) << ""s
                                                   << "存在，但无法读取"s;
        QTest::newRow("1002 lines") << int(S::Read) << std::string(1002, '\n') << "超过 1001 行"s;
    }
    void loadErrorsNameThePathAndEndTheProgram()
    {
        QFETCH(int, status);
        QFETCH(std::string, bytes);
        QFETCH(std::string, says);
        Rig rig(bytes);
        rig.host.file.status = static_cast<window::ClassListFile::Status>(status);
        rig.host.file.size = 5000000;
        QVERIFY(!rig.logic.load());
        QCOMPARE(rig.host.calls.size(), std::size_t {1});
        QVERIFY2(contains(rig.host.calls[0], says), rig.host.calls[0].c_str());
        QVERIFY(contains(rig.host.calls[0], "/class/student.txt"));
        QVERIFY(!rig.host.wakeAt.has_value());
        QVERIFY(!rig.host.quitStatus.has_value());
        rig.closeBox();
        QCOMPARE(rig.host.quitStatus, std::optional<int>(1));
    }

    void creditsChangeNeitherTool()
    {
        Rig rig;
        rig.settled();
        rig.host.fields = {"0", "0", "5"};
        rig.logic.clicked(Button::Command1);
        rig.logic.clicked(Button::Command4);
        rig.logic.backgroundDoubleClicked();
        rig.run(3s);
        // The countdown and the draw go on behind the box.
        QCOMPARE(rig.time(), "0 0 2"s);
        QVERIFY(!rig.logic.caption(Label::Label2).empty());
        rig.closeBox();
        QVERIFY(rig.logic.isLocked(Field::H));
        QVERIFY(rig.logic.isTimerEnabled(TimerId::Timer1));
    }
};

QTEST_APPLESS_MAIN(TestWindowLogic)
#include "tst_window_logic.moc"
