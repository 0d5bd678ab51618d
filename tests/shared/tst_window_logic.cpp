/*
 * Drives the window's logic through a fake host and a clock moved by hand, so that countdowns,
 * draws and even hours of sleep pass without waiting. A typical test builds a Rig, lets it load a
 * list and settle, sends clicks, keys, drops or wakes to rig.logic, and then reads what the host
 * recorded: calls, painted labels, open boxes and the time of the next wake. Order matters: the
 * host's records are emptied after settling and before the event under test, or earlier calls
 * would be counted with it. Tables supply the cases, and several hold small scripts of steps that
 * the test cuts apart and plays in turn.
 */
#include "fake_host.h"
#include "window/layout.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <string>

using namespace std::chrono_literals;
using namespace std::string_literals;
using window::Button;
using window::Field;
using window::Label;
using window::Message;
using window::TimerId;

namespace {

// Turns a record of calls into one string, so that a single comparison covers content, order and
// count. The bar goes in front of a call only once there is text before it: beep and box give
// "beep|box", and an empty record gives an empty string, which is how a table says that nothing
// was called.
std::string joined(const std::vector<std::string> &calls)
{
    std::string text;
    for (const std::string &call : calls) {
        text += (text.empty() ? "" : "|") + call;
    }
    return text;
}

// Serves messages that carry more than a test pins down, such as a path next to the reason. An
// empty part is found in any text, so a table row has to give a real piece of the message for the
// check to mean something.
bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

// Qt pairs a slot with the one of the same name ending in _data and runs it once per row of that
// table, so the two names must stay in step when one is renamed. The class has no fields, so
// nothing carries over from one row or test to the next.
class TestWindowLogic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The before column holds hours, minutes and seconds. The calls column is what the host should
    // have recorded after the event, joined with bars, and timersOn lists the digits of the timers
    // then running.
    void eventsReachTheirOperations_data()
    {
        QTest::addColumn<std::string>("event");
        QTest::addColumn<std::string>("before");
        QTest::addColumn<std::string>("calls");
        QTest::addColumn<std::string>("timersOn");
        // Only the field that was left is rewritten: the 99 becomes 23, while the 5 and the 0
        // cause no call. The same holds for the next two rows, where 60 and 75 both come down to
        // 59.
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
        // The 5 is already within range and plainly written, so even writing the same text again
        // would count as a failure here: it would show up as a text call.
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
        // The order is part of the expectation: the three texts first, then the three unlocks,
        // then the prompt. The time goes back to 0 5 0 whatever was typed before.
        QTest::newRow("reset restores the time and the draw")
            << "click Command2"s
            << "1 2 3"s
            << "text h 0|text m 5|text s 0|unlock h|unlock m|unlock s|caption Label3 看谁最幸运？"s
            << ""s;
        // Two timers come on together: Timer3 rolls the names and Timer4 ends the roll. The click
        // by itself causes no recorded call.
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
        // Drops whatever loading and settling recorded. The comparison below is exact, so a single
        // leftover call would make it fail.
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

        // An expected text that ends in a space is only a beginning: the credits row gives the
        // start of the box call and leaves the rest of its text open. An empty expected text does
        // not end in a space, so it takes the exact branch and demands that nothing was called.
        if (calls.ends_with(' ')) {
            QVERIFY2(joined(rig.host.calls).starts_with(calls), joined(rig.host.calls).c_str());
        } else {
            QCOMPARE(joined(rig.host.calls), calls);
        }
        // The digits are added in the fixed order 1, 3, 4, so a started draw reads "34" and
        // compares directly with the column. Timer2 is left out of the list because it has to be
        // running after every one of these events, which the last line checks separately.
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

    // Seconds count from the click and not from some shared beat: the click comes 300 ms after
    // settling, yet the first tick falls exactly 1000 ms after the click. At 999 ms the fields
    // still show 0 0 3, one millisecond later 0 0 2, and two seconds after that 0 0 0. Reaching
    // zero opens no box yet, since the alarm takes one more tick.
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

    // A countdown from one second needs two ticks. The first brings the time to 0 0 0 and the
    // second raises the alarm, so the record is cleared between them to leave only what the alarm
    // itself does.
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
        // The fields stay locked for as long as the box is open, and closing it is what unlocks
        // them. A change that unlocked them with the beep would already fail at the comparison
        // above.
        rig.closeBox();
        QCOMPARE(joined(rig.host.calls), "beep|box 时间到！|unlock h|unlock m|unlock s"s);
        QVERIFY(!rig.logic.isLocked(Field::M));
    }

    // The second column says how many seconds after the start the alarm should be readied. From 0
    // 0 10 three seconds are left after 7; 0 1 2 is 62 seconds, so three are left after 59. A
    // start with three seconds or fewer has no such moment ahead of it, so the click readies the
    // alarm, written as 0.
    void theAlarmIsPreparedAFewSecondsBeforeTheTimeIsUp_data()
    {
        QTest::addColumn<std::string>("start");
        QTest::addColumn<int>("preparedAfterSeconds");
        QTest::newRow("ten seconds: when three are left") << "0 0 10"s << 7;
        QTest::newRow("across a minute: when three are left") << "0 1 2"s << 59;
        QTest::newRow("three seconds: at the start") << "0 0 3"s << 0;
        QTest::newRow("one second: at the start") << "0 0 1"s << 0;
    }
    void theAlarmIsPreparedAFewSecondsBeforeTheTimeIsUp()
    {
        QFETCH(std::string, start);
        QFETCH(int, preparedAfterSeconds);
        Rig rig;
        rig.settled();
        rig.setTime(start);
        rig.logic.clicked(Button::Command1);
        // Running to 1 ms before the moment and then over it ties the preparation to that very
        // tick. The rows with 0 skip this, because their count is already 1 once the click
        // returns.
        if (preparedAfterSeconds > 0) {
            QCOMPARE(rig.host.alarmsPrepared, 0);
            rig.run(std::chrono::seconds(preparedAfterSeconds) - 1ms);
            QCOMPARE(rig.host.alarmsPrepared, 0);
            rig.run(1ms);
        }
        QCOMPARE(rig.host.alarmsPrepared, 1);
        // Once a run: the beep and the box come after it, and nothing readies them again.
        rig.run(5s);
        // With three seconds left, three ticks lead to zero and a fourth raises the alarm, so the
        // five seconds are enough for every row. The single open box proves that the run got to
        // its end while the count stayed at 1.
        QCOMPARE(rig.host.openBoxes, std::vector {Message::TimeUp});
        QCOMPARE(rig.host.alarmsPrepared, 1);
    }

    // Text that is put into a field without the field being left has not been brought into range,
    // so the start has to do it. 510 minutes become 59, -1 becomes 0 and letters become 0. The
    // check for zero comes after that: x y z turns into 0 0 0, and the countdown does not start.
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

    // A drawAtMs of -1 stands for no press at all. The other rows press inside the first two
    // seconds, and the draw is then expected to end 2000 ms after loading rather than two seconds
    // after the press: pressed at 1999 ms, it rolls for a single millisecond.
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
        // The list has four lines: Ann at index 0, an empty line at 1, a plain space and a wide
        // space at 2, and Bob at 3. The rig is loaded but not settled, because the test needs the
        // two seconds after loading for itself.
        Rig rig("Ann\r\n\r\n \u3000\r\nBob\r\n");
        QVERIFY(rig.load());
        rig.logic.random().seed(3);
        if (drawAtMs >= 0) {
            rig.run(std::chrono::milliseconds(drawAtMs));
            rig.logic.clicked(Button::Command4);
        }
        // Both runs together come to 1999 ms in each row. A press at 500 leaves 1499 here, one at
        // 1999 leaves nothing, and the -1 is raised to 0 so that it does not lengthen the run by a
        // millisecond.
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
        // An entry of notDrawn is true while its line can still be picked, so a false one counts
        // as drawn. Only 0 and 3 are looked at: the blank lines at 1 and 2 are false without any
        // draw and would spoil the count.
        for (const int i : {0, 3}) {
            drawn += rig.logic.roster().notDrawn.at(i) ? 0 : 1;
        }
        QCOMPARE(drawn, winner ? 1 : 0);
        // Blank lines are never drawable.
        QVERIFY(!rig.logic.roster().notDrawn.at(1));
        QVERIFY(!rig.logic.roster().notDrawn.at(2));
    }

    // Two names take two draws, and the third finds nobody; that prompt asks for a reset. A list
    // without names says so at its first draw with another prompt, because a reset would not help
    // there.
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
        // Each draw gets its full two seconds before the next click, so the name is settled and
        // marked as drawn by then. Clicking sooner would not use up the names one by one.
        for (int i = 0; i < draws; ++i) {
            rig.logic.clicked(Button::Command4);
            rig.run(2s);
        }
        // The draw that finds nobody also takes away the name left by the draw before it, in the
        // caption and on the painted label alike. Otherwise the old name would stand beside the
        // prompt as if it had just been drawn.
        QCOMPARE(rig.logic.caption(Label::Label2), ""s);
        QCOMPARE(rig.host.painted[1], ""s);
        QCOMPARE(rig.logic.caption(Label::Label3), prompt);
        QCOMPARE(rig.host.painted[2], prompt);
        // Reset brings the usual prompt back in all three cases, even when the list has no name to
        // draw.
        rig.logic.clicked(Button::Command2);
        QCOMPARE(rig.host.painted[2], "看谁最幸运？"s);
    }

    // A reset halfway through a roll blanks the label at once but stops neither the roll nor its
    // end. The draw began two seconds before the last check and was reset after one, and it still
    // settles at its own time: running at 1999 ms, over at 2000.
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
        // Exactly one line may be marked as drawn, and its name must be the one on the label. The
        // names that merely rolled past, before or after the reset, must leave no mark.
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
        // Thirty different names make it likely that one frame differs from the next, so that
        // paints can be counted. With very few names the roll would often land on the same one
        // twice in a row.
        std::string names;
        for (int i = 0; i < 30; ++i) {
            names += "Name " + std::to_string(i) + "\n";
        }
        Rig rig(names);
        rig.settled();
        rig.host.label2Paints = 0;
        rig.logic.clicked(Button::Command4);
        // The tick count is taken as a difference, so ticks from before this click do not enter
        // the comparison with 2000.
        const auto ticksBefore = rig.logic.rollTicks();
        const int wakes = rig.run(2s);
        QVERIFY(!rig.logic.isTimerEnabled(TimerId::Timer3));
        // A roll tick for every millisecond of the draw, but the logic wakes and paints only as often as
        // a 60 Hz screen shows.
        QCOMPARE(rig.logic.rollTicks() - ticksBefore, std::uint64_t {2000});
        // 2000 / 16 is 125 in whole numbers, which allows at most 129 wakes and 127 paints for
        // 2000 roll ticks. One wake therefore has to work off about sixteen ticks and paint only
        // the last name.
        QVERIFY2(wakes <= 2000 / 16 + 4, std::to_string(wakes).c_str());
        QVERIFY2(rig.host.label2Paints <= 2000 / 16 + 2, std::to_string(rig.host.label2Paints).c_str());
        // The lower bound guards the other side: a roll that painted nothing but its final name
        // would pass both upper bounds.
        QVERIFY2(rig.host.label2Paints >= 100, std::to_string(rig.host.label2Paints).c_str());
        // Since ticks are skipped on the label, the last paint has to be checked on its own. If
        // the final tick fell between two frames and was not painted, the label would show a name
        // other than the one drawn.
        QCOMPARE(rig.host.painted[1], rig.logic.caption(Label::Label2));
    }

    // Both costs are in microseconds, and each row sets only one. 1200 is 1.2 ms for every host
    // call; 1'200'000 is 1.2 s for a clock line, which is longer than the second between two
    // lines, so the next is already due when one ends.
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
        // The start is noted before both clicks, as the clicks may take time themselves in the row
        // where host calls have a cost.
        const auto start = rig.clock.now();
        rig.logic.clicked(Button::Command1);
        rig.logic.clicked(Button::Command4);
        std::optional<std::chrono::steady_clock::duration> settledAfter;
        // One wake at a time, as an event loop that also has input and painting to do between them.
        while (rig.clock.now() - start < 6s) {
            QVERIFY(rig.host.wakeAt.has_value());
            // If the wake lies ahead, the clock jumps to it. If the handlers have already run past
            // it, the wake is simply due and the clock stays where it is, which is how delay is
            // allowed to pile up as it would on a slow machine.
            if (*rig.host.wakeAt > rig.clock.now()) {
                rig.clock.advance(*rig.host.wakeAt - rig.clock.now());
            }
            const int clockLinesBefore = rig.host.clockLines;
            rig.logic.wake();
            // Records the first wake that finds the roll switched off. Without the test for an
            // existing value, each later wake would overwrite it and the limit below would measure
            // the end of the loop instead.
            if (!settledAfter && !rig.logic.isTimerEnabled(TimerId::Timer3)) {
                settledAfter = rig.clock.now() - start;
            }
            // The long clock line is charged after the wake that wrote it, found by comparing the
            // count before and after. Wakes that wrote none cost nothing extra.
            if (rig.host.clockLines > clockLinesBefore) {
                rig.clock.advance(std::chrono::microseconds(clockLineUs));
            }
        }
        // Whatever is still owed comes one wake at a time once the machine keeps up again.
        rig.host.cost = 0us;
        // With the cost at zero the clock no longer moves by itself, so this loop works through
        // the wakes already due and ends at the first one set for later.
        while (rig.host.wakeAt && *rig.host.wakeAt <= rig.clock.now()) {
            rig.logic.wake();
        }
        QVERIFY(settledAfter.has_value());
        // The draw is due after 2 s. The further 1300 ms leave room for one clock line of 1.2 s
        // that is under way just when the draw should end; a second one in front of it would break
        // the limit.
        QVERIFY2(*settledAfter < 2s + 1300ms,
            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(*settledAfter).count())
                .c_str());
        // Six seconds hold five clock lines of 1.2 s each, so asking for four leaves a little
        // slack and still fails if the countdown and the roll crowd the clock out.
        QVERIFY2(rig.host.clockLines >= 4, std::to_string(rig.host.clockLines).c_str());
        // The countdown owes every second that passed.
        const auto elapsed
            = std::chrono::duration_cast<std::chrono::seconds>(rig.clock.now() - start).count();
        // The cast above drops the fraction, just as the countdown moves only on whole seconds:
        // 6.4 s gone means six ticks and 0 0 4. The start of ten seconds is long enough that the
        // time cannot reach zero within the loop.
        QCOMPARE(rig.time(), "0 0 " + std::to_string(10 - elapsed));
        QCOMPARE(rig.host.painted[3], "slow"s);
    }

    // Ten hours pass in one jump, followed by a single wake. Replaying them would mean some 36,000
    // clock lines and the remaining roll of the draw frame by frame. Instead the draw ends in that
    // one wake with at most two paints, and one clock line shows the present time.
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

    // Unlike the roll and the clock line, the countdown must not drop what it missed. 90 s pass
    // without a wake and are then worked off one tick at a time, so that an event loop can do
    // other things in between.
    void aStalledCountdownCatchesUpOneTickPerWake()
    {
        Rig rig;
        rig.settled();
        rig.host.fields = {"0", "1", "0"};
        rig.logic.clicked(Button::Command1);
        rig.clock.advance(90s);
        int wakes = 0;
        // The limit of 1000 only keeps the test from hanging if the box never opens. Nothing moves
        // the clock in this loop, so the ticks come from the time already owed.
        while (rig.host.openBoxes.empty() && wakes < 1000) {
            rig.logic.wake();
            ++wakes;
            // As long as seconds are owed, each wake must ask for another. If it did not, no timer
            // would fire and the countdown would stop halfway.
            QVERIFY(rig.host.wakeAt.has_value() || !rig.host.openBoxes.empty());
        }
        // 60 ticks to 0 0 0 and the alarm on the 61st: every owed second, one per wake.
        QCOMPARE(rig.time(), "0 0 0"s);
        QVERIFY(wakes >= 61);
        // One wake more than the 61 ticks is allowed, for a wake that finds something other than
        // the countdown to do. Two ticks in one wake would fall below the lower bound.
        QVERIFY(wakes <= 62);
        // The braces build a list from the last two recorded calls, leaving out those of the
        // start. There are always two to take, because the start alone records three locks.
        QCOMPARE(joined({rig.host.calls.end() - 2, rig.host.calls.end()}), "beep|box 时间到！"s);
    }

    // The wall clock is 300 ms into its second when the window loads, so the second turns 700 ms
    // later and the new line is due 5 ms after that, at 705. The line shown at loading does not
    // wait for the turn.
    void clockLineShowsAtOnceAndTurnsWithTheWallClock()
    {
        Rig rig;
        rig.host.clockText = "2026-12-15 08:00:00";
        rig.host.wall.intoSecond = 300ms;
        const auto start = rig.clock.now();
        QVERIFY(rig.load());
        QCOMPARE(rig.host.painted[3], "2026-12-15 08:00:00"s);
        QVERIFY(rig.host.wakeAt.has_value());
        QCOMPARE(rig.host.clockLines, 1);
        // Sets the fake wall clock to what it should read when the second line is due. From 5 ms
        // into a second, the next turn is 995 ms away and the line follows 5 ms later, which gives
        // the full second of the last run.
        rig.host.wall.intoSecond = 5ms;
        rig.run(704ms);
        QCOMPARE(rig.host.clockLines, 1);
        rig.run(1ms);
        // 5 ms after the wall clock's second turned.
        QCOMPARE(rig.host.clockLines, 2);
        QVERIFY(rig.clock.now() - start == 705ms);
        rig.run(1s);
        QCOMPARE(rig.host.clockLines, 3);
    }

    // Loading has two stages: kind is what a look at the path finds, and opened is what the read
    // then reports. In the first three rows the look alone decides, so opened stays at Read. The
    // says column is a part of the message, not all of it.
    void loadErrorsNameThePathAndOfferAnotherList_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("opened");
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<std::string>("says");
        using K = window::FileLook::Kind;
        using O = window::FileRead::Outcome;
        QTest::newRow("missing") << int(K::Missing) << int(O::Read) << ""s
                                 << "找不到班级名单文件"s;
        QTest::newRow("a folder") << int(K::Folder) << int(O::Read) << ""s
                                  << "文件夹"s;
        QTest::newRow("not an ordinary file") << int(K::Other) << int(O::Read) << ""s
                                              << "不是普通的文本文件"s;
        QTest::newRow("a disk file that opens as a device") << int(K::Regular) << int(O::NotRegular) << ""s
                                                            << "不是普通的文本文件"s;
        // 4194305 is 4 × 1024 × 1024 plus one, and the message has to give that very number.
        QTest::newRow("too large by its size")
            << int(K::Regular) << int(O::Read) << std::string(4194305, 'x') << "太大（4194305 字节）"s;
        QTest::newRow("unreadable says it exists") << int(K::Regular) << int(O::Unreadable) << ""s
                                                   << "存在，但无法读取"s;
        QTest::newRow("gone between the look and the read") << int(K::Regular) << int(O::Missing) << ""s
                                                            << "找不到班级名单文件"s;
        // 1002 line ends make one line more than the 1001 that the message names. The file is
        // tiny, so its size cannot be what gets it refused.
        QTest::newRow("1002 lines") << int(K::Regular) << int(O::Read) << std::string(1002, '\n')
                                    << "超过 1001 行"s;
    }
    void loadErrorsNameThePathAndOfferAnotherList()
    {
        QFETCH(int, kind);
        QFETCH(int, opened);
        QFETCH(std::string, bytes);
        QFETCH(std::string, says);
        Rig rig(bytes);
        rig.classList().kind = static_cast<window::FileLook::Kind>(kind);
        rig.classList().opened = static_cast<window::FileRead::Outcome>(opened);
        // The rig starts with a list in place, so for this row the entry is taken out as well and
        // the path really has nothing behind it.
        if (rig.classList().kind == window::FileLook::Kind::Missing) {
            rig.host.fakeFiles.entries.clear();
        }
        QVERIFY(!rig.load());
        // The box is the only call, and the same reason goes once to the errors. After that
        // nothing is scheduled and the program has not quit: it waits for an answer to the box.
        QCOMPARE(rig.host.calls.size(), std::size_t {1});
        QVERIFY2(contains(rig.host.calls[0], says), rig.host.calls[0].c_str());
        QVERIFY(contains(rig.host.calls[0], "/class/student.txt"));
        QCOMPARE(rig.host.errors.size(), std::size_t {1});
        QVERIFY(contains(rig.host.errors[0], says));
        QVERIFY(!rig.host.wakeAt.has_value());
        QVERIFY(!rig.host.quitStatus.has_value());
        // The box is closed by hand so that the test can choose the answer. Quit has to end the
        // program with status 1 without the window having been shown.
        rig.host.openBoxes.pop_back();
        rig.logic.messageClosed(Message::LoadError, window::Answer::Quit);
        QCOMPARE(rig.host.quitStatus, std::optional<int>(1));
        QVERIFY(!rig.host.shown);
    }

    // A list that grows between the look and the read is caught by the read, and named by the size read.
    void aListThatGrowsWhileReadIsTooLarge()
    {
        Rig rig(std::string(5'000'000, 'x'));
        // The look is told 10 bytes, far too few to refuse, while the read brings 5,000,000. The
        // number in the message shows which of the two stages noticed.
        rig.classList().size = 10;
        QVERIFY(!rig.load());
        QVERIFY2(contains(rig.host.calls[0], "太大（5000000 字节）"), rig.host.calls[0].c_str());
    }

    // A step of quit, close or choose answers the error box; cancel or a bare path answers the
    // file chooser; drop: lets a path fall on the window or box. In the calls, a box stands
    // without its text. A quitStatus of -1 means that the program goes on.
    void theErrorBoxLeadsToAnotherList_data()
    {
        QTest::addColumn<std::string>("steps");
        QTest::addColumn<std::string>("calls");
        QTest::addColumn<int>("quitStatus");
        QTest::newRow("quit ends with status 1") << "quit"s
                                                 << "box|quit 1"s << 1;
        QTest::newRow("closing the box quits") << "close"s
                                               << "box|quit 1"s << 1;
        QTest::newRow("a chooser cancelled ends with status 1") << "choose|cancel"s
                                                                << "box|choose in /class|quit 1"s << 1;
        QTest::newRow("a good list shows the window") << "choose|/lists/good.txt"s
                                                      << "box|choose in /class|show"s << -1;
        // The second chooser opens in /lists/bad and no longer in /class: the folder follows the
        // list that failed last, not the one from the start.
        QTest::newRow("a bad list opens the box again, in its own folder")
            << "choose|/lists/bad/student.txt|choose|/lists/good.txt"s
            << "box|choose in /class|box|choose in /lists/bad|show"s << -1;
        QTest::newRow("a good list dropped on the box closes it and shows the window")
            << "drop:/lists/good.txt"s
            << "box|close box|show"s << -1;
        QTest::newRow("a bad list dropped on the box opens it again")
            << "drop:/lists/bad/student.txt|drop:/lists/good.txt"s
            << "box|close box|box|close box|show"s << -1;
        // Cancelling the chooser ends the program when no list is in use, as in an earlier row.
        // Here the dropped list is in use, so the cancel must not add "quit 1".
        QTest::newRow("a list dropped while the chooser is open outlives its cancelling")
            << "choose|drop:/lists/good.txt|cancel"s
            << "box|choose in /class|show"s << -1;
        // The chooser stays open throughout. The bad drop opens a second box, the good one closes
        // it and shows the window, and the path then chosen replaces a list already in use. That
        // is why it ends with the note of two names read and not with another show.
        QTest::newRow("a list dropped while the chooser is open, then one chosen in it")
            << "choose|drop:/lists/bad/student.txt|drop:/lists/good.txt|/lists/good.txt"s
            << "box|choose in /class|box|close box|show|caption Label3 已读入 2 个名字"s << -1;
    }
    void theErrorBoxLeadsToAnotherList()
    {
        QFETCH(std::string, steps);
        QFETCH(std::string, calls);
        QFETCH(int, quitStatus);
        Rig rig;
        // With all entries gone there is no list in /class, so the load fails and opens the first
        // box. The bad list is made bad by being a folder at the path where a file is expected.
        rig.host.fakeFiles.entries.clear();
        rig.host.fakeFiles.entries["/lists/good.txt"].bytes = "Dee\nEve\n";
        rig.host.fakeFiles.entries["/lists/bad/student.txt"].kind = window::FileLook::Kind::Folder;
        QVERIFY(!rig.load());
        std::size_t from = 0;
        while (from <= steps.size()) {
            // When no bar is left, find returns npos, which is larger than any size, so the end is
            // pulled back to the length of the text. Then from becomes size + 1 and the loop ends
            // after the last step.
            const std::size_t to = std::min(steps.find('|', from), steps.size());
            const std::string step = steps.substr(from, to - from);
            from = to + 1;
            if (step == "quit" || step == "close" || step == "choose") {
                rig.host.openBoxes.pop_back();
                // Quit and close both send the last answer the box offers, taken from
                // window::answers, so closing the box must mean the same as its last button.
                rig.logic.messageClosed(Message::LoadError,
                    step == "choose" ? window::Answer::ChooseList
                                     : window::answers(Message::LoadError).back().answer);
            } else if (step.starts_with("drop:")) {
                rig.logic.listDropped(step.substr(5));
            } else if (step == "cancel") {
                rig.logic.classListChosen(std::nullopt);
            } else {
                rig.logic.classListChosen(step);
            }
        }
        // A box call carries the whole message, which the table leaves out, so it is cut to its
        // first three letters. "close box" does not begin with "box " and stays whole.
        std::string seen;
        for (const std::string &call : rig.host.calls) {
            seen += (seen.empty() ? "" : "|")
                + call.substr(0, call.starts_with("box ") ? 3 : std::string::npos);
        }
        QCOMPARE(seen, calls);
        QCOMPARE(rig.host.quitStatus.value_or(-1), quitStatus);
        // Rows that end with a window all end on good.txt, whose two lines are Dee and Eve, so Eve
        // at index 1 shows that its content is in use and not only its path.
        if (rig.host.shown) {
            QCOMPARE(rig.logic.roster().studentCount, 2);
            QCOMPARE(rig.logic.roster().studentName[1], "Eve"s);
            // The window's timers start once it shows.
            QVERIFY(rig.host.wakeAt.has_value());
        }
    }

    // The read column is the one path that should be read. An argument that names a folder gets
    // student.txt added, and a relative name is put behind the start folder, so "-" is an ordinary
    // file name, /class/-.
    void theListArgumentNamesAFileOrAFolder_data()
    {
        QTest::addColumn<std::string>("list");
        QTest::addColumn<std::string>("read");
        QTest::newRow("no argument: the start folder's list") << ""s
                                                              << "/class/student.txt"s;
        QTest::newRow("a file of any name") << "/lists/3班.txt"s
                                            << "/lists/3班.txt"s;
        QTest::newRow("a folder: its student.txt") << "/lists"s
                                                   << "/lists/student.txt"s;
        QTest::newRow("a relative name: in the start folder") << "-"s
                                                              << "/class/-"s;
    }
    void theListArgumentNamesAFileOrAFolder()
    {
        QFETCH(std::string, list);
        QFETCH(std::string, read);
        Rig rig;
        rig.host.fakeFiles.entries.clear();
        rig.host.fakeFiles.entries["/lists"].kind = window::FileLook::Kind::Folder;
        rig.host.fakeFiles.entries[read].bytes = "Ann\n";
        // An empty list column is passed as no argument at all, which is not the same as an
        // argument that is empty.
        QVERIFY(rig.load(list.empty() ? std::nullopt : std::optional<std::string>(list)));
        // The comparison covers the full list of reads, so trying another path first would fail
        // even if the right file was read in the end.
        QCOMPARE(rig.host.fakeFiles.reads, std::vector<std::string> {read});
    }

    // A host's timer is one-shot and keeps no time of its own: a browser's or a coarse clock's fires a
    // little early or late, and a machine that slept wakes it minutes late.
    void everyToolRunsWhateverTheTimerFiresLike_data()
    {
        QTest::addColumn<int>("skewUs");
        QTest::newRow("on time") << 0;
        QTest::newRow("3 ms early") << -3000;
        QTest::newRow("half a millisecond early") << -500;
        QTest::newRow("7 ms late") << 7000;
    }
    // The skew shifts the moment each timer fires. A wake that comes early must not count as a
    // tick, and must ask for another; a late one must not push back the ticks after it, or the
    // delays would add up.
    void everyToolRunsWhateverTheTimerFiresLike()
    {
        QFETCH(int, skewUs);
        Rig rig;
        rig.timerSkew = std::chrono::microseconds(skewUs);
        rig.settled();
        rig.setTime("0 0 5");
        const int clockLines = rig.host.clockLines;
        rig.logic.clicked(Button::Command1);
        rig.logic.clicked(Button::Command4);
        // 3.5 s lies midway between two ticks, so a few milliseconds of skew cannot change the
        // count: three ticks take 0 0 5 to 0 0 2. The draw ended at 2 s, well before this.
        rig.run(3500ms);
        QCOMPARE(rig.time(), "0 0 2"s);
        QVERIFY(!rig.logic.isTimerEnabled(TimerId::Timer3));
        QVERIFY(!rig.logic.caption(Label::Label2).empty());
        QVERIFY2(rig.host.clockLines >= clockLines + 3, std::to_string(rig.host.clockLines).c_str());
        // At 6.5 s the countdown has reached zero, after 5 s, and raised the alarm one tick later,
        // after 6 s.
        rig.run(3s);
        QCOMPARE(rig.host.openBoxes, std::vector<Message> {Message::TimeUp});
    }

    // The countdown follows elapsed time, not the number of wakes: five minutes asleep take 0 9 58
    // down to 0 4 58.
    void aCountdownCountsTheTimeTheMachineSlept()
    {
        Rig rig;
        rig.settled();
        rig.setTime("0 10 0");
        rig.logic.clicked(Button::Command1);
        rig.run(2s);
        QCOMPARE(rig.time(), "0 9 58"s);
        // The lid closes for five minutes; the timer fires once the machine is back.
        rig.clock.advance(std::chrono::minutes(5));
        // These two short runs let the overdue timer fire, as it does when the machine comes back.
        // The loop then works off what is still owed: 300 ticks at one per wake stay well within
        // its limit of 1000.
        rig.run(0us);
        rig.run(1ms);
        int wakes = 0;
        while (rig.host.wakeAt && *rig.host.wakeAt <= rig.clock.now() && wakes < 1000) {
            // The wake time is cleared before the call, so a wake that sets no new one ends the
            // loop instead of being repeated on the old value.
            rig.host.wakeAt.reset();
            rig.logic.wake();
            ++wakes;
        }
        QCOMPARE(rig.time(), "0 4 58"s);
    }

    // The name has 63 characters, too many for the label even at its smallest size. The painted
    // text loses its middle and keeps both ends, 欧阳 at the front and x娜 at the back, because a cut
    // at the end could make two long names look alike. The caption and the text for screen readers
    // keep the whole name.
    void aNameTooLongForTheLabelIsStillWholeForScreenReaders()
    {
        const std::string longName = "欧阳" + std::string(60, 'x') + "娜";
        Rig rig(longName + "\n");
        rig.settled();
        rig.logic.clicked(Button::Command4);
        rig.run(2s);
        QCOMPARE(rig.logic.caption(Label::Label2), longName);
        QVERIFY2(contains(rig.host.painted[1], "…"), rig.host.painted[1].c_str());
        QVERIFY(rig.host.painted[1].starts_with("欧阳"));
        QVERIFY(rig.host.painted[1].ends_with("x娜"));
        QCOMPARE(rig.host.wholes[1], longName);
        // At the floor size of the layout table, not below it.
        QCOMPARE(rig.host.paintedSizes[1], rig.host.pixelSize(21));
        // Measured at the size it was painted in, the shortened text has to fit the label. The
        // ellipsis takes room as well, so it must be counted in when the text is cut.
        QVERIFY(rig.host.measureText(Label::Label2, rig.host.painted[1], rig.host.paintedSizes[1])
            <= rig.host.widths[1]);
    }

    void onlyTheLabelsOfTheLayoutTableShrink_data()
    {
        QTest::addColumn<int>("label");
        QTest::addColumn<bool>("shrinks");
        QTest::newRow("the draw label") << int(Label::Label2) << true;
        QTest::newRow("the prompt") << int(Label::Label3) << true;
        QTest::newRow("the unit line") << int(Label::Label1) << false;
    }
    void onlyTheLabelsOfTheLayoutTableShrink()
    {
        QFETCH(int, label);
        QFETCH(bool, shrinks);
        Rig rig;
        rig.settled();
        // The draw puts a name on the draw label. Without it the label would be empty, and an
        // empty text fits any width and gives no reason to shrink.
        rig.logic.clicked(Button::Command4);
        rig.run(2s);
        rig.logic.layoutChanged();
        const auto i = static_cast<std::size_t>(label);
        // The size painted at the usual width is kept as the measure. The label is then narrowed
        // to 20 and laid out again, and only those the table marks may come out smaller. The whole
        // caption has to reach the host in both cases.
        const int full = rig.host.paintedSizes[i];
        QVERIFY(full > 0);
        rig.host.widths[i] = 20;
        rig.logic.layoutChanged();
        QCOMPARE(rig.host.paintedSizes[i] < full, shrinks);
        QCOMPARE(rig.host.wholes[i], rig.logic.caption(static_cast<Label>(label)));
    }

    // The widths step down through the forms: 400 fits the long one, 3855 / 15 is 257 and fits the
    // 24-hour one, and 200 only the ISO date. At 50 nothing fits, and the shortest form is shown
    // all the same instead of an empty line.
    void theClockLineTakesTheLongestFormThatFits_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<std::string>("shown");
        QTest::newRow("roomy: the system's formats") << 400 << "2026年12月15日 上午8:00:00"s;
        QTest::newRow("the layout's width: a 24-hour time") << 3855 / 15 << "2026年12月15日 08:00:00"s;
        QTest::newRow("narrower: an ISO date") << 200 << "2026-12-15 08:00:00"s;
        QTest::newRow("nothing fits: the last form all the same") << 50 << "2026-12-15 08:00:00"s;
    }
    void theClockLineTakesTheLongestFormThatFits()
    {
        QFETCH(int, width);
        QFETCH(std::string, shown);
        Rig rig;
        rig.host.widths[3] = width;
        QVERIFY(rig.load());
        QCOMPARE(rig.host.painted[3], shown);
    }

    // A form that fits this morning must still fit on a December afternoon, or the line would change its
    // form, or be cut, as the clock runs.
    void theClockLineFormHoldsForTheWholeYear()
    {
        Rig rig;
        rig.host.wall = {2026, 1, 1, 8, 0, 0};
        // Wide enough for this morning's long form, not for "12月28日 下午11:58:48".
        rig.host.widths[3] = rig.host.measureText(Label::Label4, "2026年1月1日 上午8:00:00", 21);
        QVERIFY(rig.load());
        // The width is exactly that of the long form on this date, so comparing with today's text
        // alone would accept it. The month, day and hour each gain a digit later in the year, so
        // the shorter 24-hour form is chosen from the beginning.
        QCOMPARE(rig.host.painted[3], "2026年1月1日 08:00:00"s);
    }

    // The display is held awake from the start of a countdown to its pause, reset, alarm or the end of the
    // program, and at no other time.
    void theScreenStaysAwakeWhileTheCountdownRuns_data()
    {
        // The holds column lists only the holding and releasing of the screen. Each wait is one
        // second, and start is always the same button, so a second start pauses and a third goes
        // on.
        QTest::addColumn<std::string>("time");
        QTest::addColumn<std::string>("steps");
        QTest::addColumn<std::string>("holds");
        QTest::newRow("start") << "0 5 0"s
                               << "start"s
                               << "hold screen"s;
        QTest::newRow("pause") << "0 5 0"s
                               << "start|wait|start"s
                               << "hold screen|release screen"s;
        QTest::newRow("restart") << "0 5 0"s
                                 << "start|start|start"s
                                 << "hold screen|release screen|hold screen"s;
        QTest::newRow("reset") << "0 5 0"s
                               << "start|reset"s
                               << "hold screen|release screen"s;
        // Two waits bring 0 0 2 to zero and the third raises the alarm. The release comes with the
        // alarm; no one has to close the box first.
        QTest::newRow("the alarm") << "0 0 2"s
                                   << "start|wait|wait|wait"s
                                   << "hold screen|release screen"s;
        QTest::newRow("a start at 0 0 0 holds nothing") << "0 0 0"s
                                                        << "start"s
                                                        << ""s;
        QTest::newRow("quitting while running") << "0 5 0"s
                                                << "start|quit"s
                                                << "hold screen|release screen"s;
        // Closing the window while nothing is held must not release anything: a release belongs to
        // a hold that came before it.
        QTest::newRow("quitting while idle") << "0 5 0"s
                                             << "quit"s
                                             << ""s;
        QTest::newRow("a draw holds nothing") << "0 5 0"s
                                              << "draw|wait|wait"s
                                              << ""s;
    }
    void theScreenStaysAwakeWhileTheCountdownRuns()
    {
        QFETCH(std::string, time);
        QFETCH(std::string, steps);
        QFETCH(std::string, holds);
        Rig rig;
        rig.settled();
        rig.setTime(time);
        std::size_t from = 0;
        // Takes one step per round. With no bar left the end is pulled back to the length of the
        // text, and from then passes it, which ends the loop.
        while (from < steps.size()) {
            const std::size_t to = std::min(steps.find('|', from), steps.size());
            const std::string step = steps.substr(from, to - from);
            from = to + 1;
            if (step == "start") {
                rig.logic.clicked(Button::Command1);
            } else if (step == "reset") {
                rig.logic.clicked(Button::Command2);
            } else if (step == "draw") {
                rig.logic.clicked(Button::Command4);
            } else if (step == "wait") {
                rig.run(1s);
            } else if (step == "quit") {
                rig.logic.closing();
            }
        }
        QCOMPARE(joined(rig.host.holds), holds);
    }

    // One field is set, turned or stepped, and read back. Up and down move by one and the page
    // keys by ten; the result stops at the ends of the range and never carries into the next
    // field.
    void theWheelAndTheKeysSetTheTime_data()
    {
        QTest::addColumn<std::string>("field");
        QTest::addColumn<std::string>("before");
        QTest::addColumn<std::string>("input");
        QTest::addColumn<std::string>("after");
        QTest::newRow("up adds one") << "m"s
                                     << "5"s
                                     << "up"s
                                     << "6"s;
        QTest::newRow("down takes one") << "m"s
                                        << "5"s
                                        << "down"s
                                        << "4"s;
        QTest::newRow("page up adds ten") << "s"s
                                          << "5"s
                                          << "page up"s
                                          << "15"s;
        QTest::newRow("page down takes ten") << "s"s
                                             << "15"s
                                             << "page down"s
                                             << "5"s;
        // 3 less 10 stops at 0. It neither wraps round to the top nor borrows from the hours.
        QTest::newRow("no wrapping below 0") << "m"s
                                             << "3"s
                                             << "page down"s
                                             << "0"s;
        QTest::newRow("hours stop at 23") << "h"s
                                          << "23"s
                                          << "up"s
                                          << "23"s;
        QTest::newRow("minutes stop at 59") << "m"s
                                            << "55"s
                                            << "page up"s
                                            << "59"s;
        QTest::newRow("two notches of the wheel") << "s"s
                                                  << "0"s
                                                  << "wheel 2"s
                                                  << "2"s;
        QTest::newRow("a notch down") << "s"s
                                      << "10"s
                                      << "wheel -1"s
                                      << "9"s;
        // The text is brought into range before the step, not after it: 7.9 becomes 7 and then 8.
        // The last row shows why the order counts: 99 becomes 23 and then 22, whereas stepping
        // first would give 98 and end at 23.
        QTest::newRow("a field holding 7.9 first becomes 7") << "m"s
                                                             << "7.9"s
                                                             << "up"s
                                                             << "8"s;
        QTest::newRow("letters read as 0") << "s"s
                                           << "abc"s
                                           << "up"s
                                           << "1"s;
        QTest::newRow("above the range first becomes the top") << "h"s
                                                               << "99"s
                                                               << "down"s
                                                               << "22"s;
    }
    void theWheelAndTheKeysSetTheTime()
    {
        QFETCH(std::string, field);
        QFETCH(std::string, before);
        QFETCH(std::string, input);
        QFETCH(std::string, after);
        Rig rig;
        rig.settled();
        const Field id = field == "h" ? Field::H : field == "m" ? Field::M : Field::S;
        // The text goes straight into the field without the field being left, so the key or the
        // wheel is the first to meet it in its raw form.
        rig.host.fields.at(static_cast<std::size_t>(id)) = before;
        if (input.starts_with("wheel ")) {
            // Everything after the six characters of "wheel " is the number of notches, sign
            // included: "wheel -1" sends one notch downwards.
            rig.logic.wheelTurned(id, std::stoi(input.substr(6)) * window::kWheelPerNotch);
        } else {
            // Any input not named here ends up as page down, so a misspelt row would quietly test
            // that key instead.
            const window::Key key = input == "up" ? window::Key::Up
                : input == "down"                 ? window::Key::Down
                : input == "page up"              ? window::Key::PageUp
                                                  : window::Key::PageDown;
            // A true result tells the host that the key was used. It is expected even where the
            // value cannot move, as with up at 23 hours.
            QVERIFY(rig.logic.keyPressed(key, id));
        }
        QCOMPARE(rig.host.fields.at(static_cast<std::size_t>(id)), after);
    }

    // Touchpads and fine wheels send parts of a notch: they add up, in either direction, to whole steps.
    void partsOfANotchAddUp_data()
    {
        // The minutes start at 5, and 120 make a notch here. Parts are kept until they fill one:
        // 40, 40 and 40 make a step, while 60, -60 and 60 leave only a half. -180 takes one step
        // and keeps -60, which the next -60 completes, so 5 goes to 3.
        QTest::addColumn<std::vector<int>>("deltas");
        QTest::addColumn<std::string>("minutes");
        QTest::newRow("one half") << std::vector<int> {60} << "5"s;
        QTest::newRow("two halves") << std::vector<int> {60, 60} << "6"s;
        QTest::newRow("three thirds") << std::vector<int> {40, 40, 40} << "6"s;
        QTest::newRow("a half up, a half down") << std::vector<int> {60, -60, 60} << "5"s;
        QTest::newRow("one and a half down, then a half down") << std::vector<int> {-180, -60} << "3"s;
    }
    void partsOfANotchAddUp()
    {
        QFETCH(std::vector<int>, deltas);
        QFETCH(std::string, minutes);
        Rig rig;
        rig.settled();
        for (const int delta : deltas) {
            rig.logic.wheelTurned(Field::M, delta);
        }
        QCOMPARE(rig.host.fields.at(static_cast<std::size_t>(Field::M)), minutes);
    }

    void aLockedFieldIgnoresTheWheelAndTheKeys()
    {
        Rig rig;
        rig.settled();
        rig.logic.clicked(Button::Command1);
        // The second click pauses. The fields stay locked during a pause, so the time stands still
        // and any change to it could only come from the wheel or the keys.
        rig.logic.clicked(Button::Command1);
        rig.host.calls.clear();
        rig.logic.wheelTurned(Field::M, 3 * window::kWheelPerNotch);
        (void)rig.logic.keyPressed(window::Key::Up, Field::M);
        (void)rig.logic.keyPressed(window::Key::PageDown, Field::S);
        QCOMPARE(rig.time(), "0 5 0"s);
        QVERIFY(rig.host.calls.empty());
    }

    // Escape is refused while the window is not full screen, so the host can use it for something
    // else. The mode then goes on and off by key, on again through fullScreenToggled and off by
    // Escape, which makes the four recorded calls; all three ways have to share one state.
    void f11TogglesFullScreenAndEscapeLeavesIt()
    {
        Rig rig;
        rig.settled();
        rig.host.calls.clear();
        QVERIFY(!rig.logic.keyPressed(window::Key::Escape));
        QVERIFY(rig.logic.keyPressed(window::Key::FullScreen));
        QVERIFY(rig.logic.isFullScreen());
        QVERIFY(rig.logic.keyPressed(window::Key::FullScreen));
        rig.logic.fullScreenToggled();
        QVERIFY(rig.logic.keyPressed(window::Key::Escape));
        QVERIFY(!rig.logic.isFullScreen());
        // Arrow keys away from a field are not the window's.
        QVERIFY(!rig.logic.keyPressed(window::Key::Up));
        QCOMPARE(joined(rig.host.calls), "full screen|window|full screen|window"s);
    }

    // The factor is the smaller of width / 857 and height / 284, so that the layout fits both
    // ways. For 1280 x 800 these are about 1.49 and 2.82, and the width decides. For 3440 x 600
    // they are about 4.01 and 2.11, and only there does the height decide.
    void fullScreenScalesTheLayoutByOneFactor_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("scale");
        QTest::newRow("1280 x 800") << 1280 << 800 << 1280.0 / 857;
        QTest::newRow("1920 x 1080") << 1920 << 1080 << 1920.0 / 857;
        QTest::newRow("a tall portrait screen") << 1080 << 1920 << 1080.0 / 857;
        QTest::newRow("an ultra-wide screen") << 3440 << 600 << 600.0 / 284;
    }
    void fullScreenScalesTheLayoutByOneFactor()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, scale);
        const window::Placement placement = window::FullScreenPlacement(width, height);
        QVERIFY(std::abs(placement.scale - scale) < 1e-3);
        // Centred, and every control inside the screen.
        const window::PixelRect client
            = window::Place({0, 0, window::kClientWidth, window::kClientHeight}, placement);
        // An odd remainder cannot be halved in whole pixels, so the left and the top may each be
        // off by one.
        QVERIFY(std::abs(client.left - (width - client.width) / 2) <= 1);
        QVERIFY(std::abs(client.top - (height - client.height) / 2) <= 1);
        for (const window::ControlSpec &spec : window::kControls) {
            const window::PixelRect rect = window::Place(spec.rect, placement);
            // Each control is rounded to whole pixels on its own, so each is checked on its own.
            // The client area being inside the screen does not prove it for them.
            QVERIFY(rect.left >= 0 && rect.top >= 0);
            QVERIFY(rect.left + rect.width <= width && rect.top + rect.height <= height);
        }
    }

    // The present column lists the files in the start folder, cut at spaces. The text list comes
    // before the workbook and the workbook before the CSV file. An empty read column means that
    // the load has to fail.
    void withoutANamedListTheStartFolderIsSearched_data()
    {
        QTest::addColumn<std::string>("present");
        QTest::addColumn<std::string>("read");
        QTest::newRow("student.txt first") << "student.txt student.xlsx student.csv"s
                                           << "/class/student.txt"s;
        QTest::newRow("then the workbook") << "student.xlsx student.csv"s
                                           << "/class/student.xlsx"s;
        QTest::newRow("then the CSV file") << "student.csv"s
                                           << "/class/student.csv"s;
        QTest::newRow("none: student.txt is missing") << ""s
                                                      << ""s;
    }
    void withoutANamedListTheStartFolderIsSearched()
    {
        QFETCH(std::string, present);
        QFETCH(std::string, read);
        Rig rig;
        rig.host.fakeFiles.entries.clear();
        for (std::size_t from = 0; from < present.size();) {
            const std::size_t to = std::min(present.find(' ', from), present.size());
            // All the files get the same CSV text, whatever their names. That is enough to see
            // which path is taken.
            rig.host.fakeFiles.entries["/class/" + present.substr(from, to - from)].bytes
                = "学号,姓名\n1,Ann\n";
            from = to + 1;
        }
        const bool loaded = rig.load();
        if (read.empty()) {
            QVERIFY(!loaded);
            // The error names all three.
            QVERIFY(contains(rig.host.calls.at(0), "/class/student.txt"));
            QVERIFY(contains(rig.host.calls.at(0), "student.xlsx"));
            QVERIFY(contains(rig.host.calls.at(0), "student.csv"));
            return;
        }
        // Only the one found is read, as what its name says it is.
        QCOMPARE(rig.host.fakeFiles.reads, std::vector<std::string> {read});
        // Only under a .csv name do these bytes make a proper list: the header is dropped and the
        // column 姓名 taken, which leaves Ann alone. Under .xlsx they are no workbook, so whether
        // that row loads is left unchecked and only its path counts.
        if (read.ends_with(".csv")) {
            QVERIFY(loaded);
            QCOMPARE(rig.logic.roster().studentCount, 1);
            QCOMPARE(rig.logic.roster().studentName[0], "Ann"s);
        }
    }

    // A names value of -1 marks a list that must be refused. Otherwise it is the number of names
    // that can be drawn afterwards, which is not always the number of lines: the text list has a
    // blank one in the middle.
    void aDroppedListReplacesTheOneInUse_data()
    {
        QTest::addColumn<std::string>("path");
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<int>("names");
        QTest::addColumn<std::string>("says");
        QTest::newRow("a text list") << "/lists/四班.txt"s
                                     << "Dee\n\nEve\n"s << 2 << "已读入 2 个名字"s;
        // The header decides which column holds the names. The next row has neither a header nor
        // anything but numbers, so no column can be taken for names.
        QTest::newRow("a CSV file with a header")
            << "/lists/四班.csv"s
            << "学号,姓名,性别\r\n1,王小明,男\r\n2,李华,女\r\n3,张伟,男\r\n"s << 3 << "已读入 3 个名字"s;
        QTest::newRow("a CSV file of numbers only") << "/lists/分数.csv"s
                                                    << "1,90\n2,85\n"s << -1 << "找不到名字"s;
        QTest::newRow("a workbook that is no workbook") << "/lists/四班.xlsx"s
                                                        << "Dee\nEve\n"s << -1 << "不是 Excel 工作簿"s;
        QTest::newRow("a folder") << "/lists"s
                                  << ""s << -1 << "文件夹"s;
    }
    void aDroppedListReplacesTheOneInUse()
    {
        QFETCH(std::string, path);
        QFETCH(std::string, bytes);
        QFETCH(int, names);
        QFETCH(std::string, says);
        Rig rig;
        rig.settled();
        rig.host.fakeFiles.entries["/lists"].kind = window::FileLook::Kind::Folder;
        // For the folder row this is the same entry as the line above, and writing empty bytes
        // into it leaves it a folder.
        rig.host.fakeFiles.entries[path].bytes = bytes;
        // One name already drawn, which a new list forgets.
        rig.logic.clicked(Button::Command4);
        rig.run(2s);
        rig.host.calls.clear();
        rig.logic.listDropped(path);
        if (names < 0) {
            QCOMPARE(rig.host.openBoxes, std::vector<Message> {Message::ListError});
            QVERIFY2(contains(rig.host.calls.at(0), says), rig.host.calls.at(0).c_str());
            // The remedy is another drop, not a button the box does not have.
            QVERIFY(!contains(rig.host.calls.at(0), "选择名单"));
            // A refused list must leave the one in use as it was, with its three students. Closing
            // the box must not end the program either, unlike the error box at loading.
            QCOMPARE(rig.logic.roster().studentName[0], "Ann"s);
            QCOMPARE(rig.logic.roster().studentCount, 3);
            rig.closeBox();
            QVERIFY(!rig.host.quitStatus.has_value());
            return;
        }
        QVERIFY(rig.host.openBoxes.empty());
        QCOMPARE(rig.logic.caption(Label::Label3), says);
        QCOMPARE(rig.logic.caption(Label::Label2), ""s);
        int drawable = 0;
        // Counts the names that can still be drawn. If the mark of the earlier draw had been
        // carried over, the count would be one short; if blank lines were drawable, it would be
        // one too many for the text list.
        for (int i = 0; i < rig.logic.roster().studentCount; ++i) {
            drawable += rig.logic.roster().notDrawn.at(i) ? 1 : 0;
        }
        QCOMPARE(drawable, names);
        // For a moment only.
        rig.run(2900ms);
        // The note is still there after 2.9 s and gone after 3.1 s, so it stays for about three
        // seconds before the usual prompt comes back.
        QCOMPARE(rig.logic.caption(Label::Label3), says);
        rig.run(200ms);
        QCOMPARE(rig.logic.caption(Label::Label3), "看谁最幸运？"s);
    }

    // Each step of a script: "toggle" the read-aloud item, "draw" to the end, "roll" short of the end,
    // "count" a countdown from three seconds to the alarm, "close" the window.
    void whatIsHeardAroundADraw_data()
    {
        // In the heard column, polite and assertive go to screen readers, while speak and stop
        // speaking concern the voice. The voice column says whether the host has a Chinese one.
        QTest::addColumn<std::string>("script");
        QTest::addColumn<bool>("voice");
        QTest::addColumn<std::string>("heard");
        QTest::newRow("off at first: the name told to screen readers, not said")
            << "draw"s << true << "polite Ann"s;
        QTest::newRow("on: the name said once when it settles")
            << "toggle draw"s << true << "polite Ann|speak Ann"s;
        QTest::newRow("nothing while rolling") << "toggle roll"s << true << ""s;
        // The only name is already drawn, and the roll stops 1 ms before its end, so just the
        // cut-off is heard. The next row runs the second draw to its end and hears in addition
        // that nobody is left.
        QTest::newRow("a new draw cuts off the name still being said")
            << "toggle draw roll"s << true << "polite Ann|speak Ann|stop speaking"s;
        QTest::newRow("nobody left: told, not said")
            << "toggle draw draw"s << true << "polite Ann|speak Ann|stop speaking|polite 都抽过了，按复位"s;
        QTest::newRow("turned off while speaking: cut off")
            << "toggle draw toggle"s << true << "polite Ann|speak Ann|stop speaking"s;
        // Switching on and off again with no name said in between must not send a stop, since
        // there is nothing to cut off.
        QTest::newRow("turned off when nothing was said: nothing to stop")
            << "toggle toggle draw"s << true << "polite Ann"s;
        QTest::newRow("closing the window cuts off the name")
            << "toggle draw close"s << true << "polite Ann|speak Ann|stop speaking"s;
        QTest::newRow("no Chinese voice: the item stays off") << "toggle draw"s << false << "polite Ann"s;
        QTest::newRow("the time up told once, cutting in; the seconds never")
            << "count"s << true << "assertive 时间到！"s;
        QTest::newRow("after the time up, a draw as before")
            << "toggle count draw"s << true << "assertive 时间到！|polite Ann|speak Ann"s;
    }
    void whatIsHeardAroundADraw()
    {
        QFETCH(std::string, script);
        QFETCH(bool, voice);
        QFETCH(std::string, heard);
        Rig rig("Ann\n");
        rig.host.voice = voice;
        rig.settled();
        // Loading and settling have to be silent: the end of the first two seconds without a draw
        // has no name to tell.
        QVERIFY(rig.host.heard.empty());
        std::size_t from = 0;
        while (from < script.size()) {
            const std::size_t end = std::min(script.find(' ', from), script.size());
            const std::string step = script.substr(from, end - from);
            from = end + 1;
            if (step == "toggle") {
                rig.logic.menuChosen({window::Command::ReadAloud});
            } else if (step == "draw" || step == "roll") {
                rig.logic.clicked(Button::Command4);
                rig.run(step == "draw" ? 2s : 1999ms);
            } else if (step == "count") {
                rig.host.fields = {"0", "0", "3"};
                rig.logic.clicked(Button::Command1);
                // Three ticks lead to zero and the fourth raises the alarm. The box is closed
                // right away, so a draw that follows in the script starts without one open.
                rig.run(4s);
                rig.closeBox();
            } else if (step == "close") {
                rig.logic.closing();
            }
        }
        QCOMPARE(joined(rig.host.heard), heard);
    }

    // An empty stored column stands for a setting never written. In the last row 1 is remembered
    // but there is no voice: the item is then neither enabled nor checked, and its text gives the
    // reason.
    void readingAloudIsRemembered_data()
    {
        QTest::addColumn<std::string>("stored");
        QTest::addColumn<bool>("voice");
        QTest::addColumn<std::string>("text");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<std::string>("heard");
        QTest::newRow("never set: off") << ""s << true << "朗读抽中的名字"s << true << false << "polite Ann"s;
        QTest::newRow("remembered on")
            << "readAloud=1\n"s << true << "朗读抽中的名字"s << true << true << "polite Ann|speak Ann"s;
        QTest::newRow("remembered off")
            << "readAloud=0\n"s << true << "朗读抽中的名字"s << true << false << "polite Ann"s;
        QTest::newRow("remembered on, but no Chinese voice here")
            << "readAloud=1\n"s << false << "朗读抽中的名字（没有中文语音）"s << false << false
            << "polite Ann"s;
    }
    void readingAloudIsRemembered()
    {
        QFETCH(std::string, stored);
        QFETCH(bool, voice);
        QFETCH(std::string, text);
        QFETCH(bool, enabled);
        QFETCH(bool, checked);
        QFETCH(std::string, heard);
        Rig rig("Ann\n");
        // For an empty text no document is created at all, so the first row tests a missing
        // setting and not an empty one. Both this and the voice are in place before the rig
        // settles, so that loading already finds them.
        if (!stored.empty()) {
            rig.host.memoryStore.documents["settings"] = stored;
        }
        rig.host.voice = voice;
        rig.settled();
        const std::vector<window::MenuItem> items = rig.logic.menu();
        // The item is looked up by its command, so its place in the menu may change. The check
        // that it was found has to come before it is used, as the end of the list must not be
        // dereferenced.
        const auto item = std::find_if(items.begin(), items.end(),
            [](const window::MenuItem &each) { return each.choice.command == window::Command::ReadAloud; });
        QVERIFY(item != items.end());
        QCOMPARE(item->kind, window::MenuItem::Kind::Toggle);
        QCOMPARE(item->text, text);
        QCOMPARE(item->enabled, enabled);
        QCOMPARE(item->checked, checked);
        rig.logic.clicked(Button::Command4);
        rig.run(2s);
        QCOMPARE(joined(rig.host.heard), heard);
    }

    void theWarningAndTheTimeUpAreEachAnnouncedOnce()
    {
        Rig rig;
        rig.settled();
        // The lead is 30 seconds, so from 0 0 32 the warning is due after two ticks. Zero comes
        // after 32 s and the alarm after 33, both within the 40 s that are run.
        rig.logic.menuChosen({window::Command::WarningLead, 30});
        rig.host.fields = {"0", "0", "32"};
        rig.logic.clicked(Button::Command1);
        rig.run(40s);
        // The seconds between are never announced.
        QCOMPARE(joined(rig.host.heard), "polite 快到时间了|assertive 时间到！"s);
    }

    void aChoiceOfReadingAloudIsKept()
    {
        Rig rig;
        rig.settled();
        rig.logic.menuChosen({window::Command::ReadAloud});
        // The choice is written as soon as it is made, not when the window closes. The second
        // choice has to replace the line and not add another one.
        QCOMPARE(rig.host.memoryStore.documents["settings"], "readAloud=1\n"s);
        rig.logic.menuChosen({window::Command::ReadAloud});
        QCOMPARE(rig.host.memoryStore.documents["settings"], "readAloud=0\n"s);
    }

    // The bounds count the paints of the draw label before the name settles. An ordinary roll
    // paints 100 to 127 times, as 2000 / 16 + 2 is 127; a calm one must not paint at all.
    void aCalmDrawShowsOnlyTheName_data()
    {
        QTest::addColumn<bool>("calm");
        QTest::addColumn<int>("fewestPaints");
        QTest::addColumn<int>("mostPaints");
        QTest::newRow("as usual: the names roll") << false << 100 << 2000 / 16 + 2;
        QTest::newRow("less motion asked for: the label still until the name") << true << 0 << 0;
    }
    void aCalmDrawShowsOnlyTheName()
    {
        QFETCH(bool, calm);
        QFETCH(int, fewestPaints);
        QFETCH(int, mostPaints);
        std::string names;
        for (int i = 0; i < 30; ++i) {
            names += "Name " + std::to_string(i) + "\n";
        }
        // The same draw with the same numbers, once as usual: the calm one must settle on the same name.
        Rig usual(names);
        usual.settled();
        // Both rigs get the same seed after settling, so numbers used before that cannot set them
        // apart. A calm draw has to use up as many numbers as a rolling one, or it would settle on
        // another name.
        usual.logic.random().seed(11);
        usual.logic.clicked(Button::Command4);
        usual.run(2s);
        Rig rig(names);
        rig.host.calm = calm;
        rig.settled();
        rig.logic.random().seed(11);
        rig.logic.clicked(Button::Command4);
        // The count is cleared after the click, so a paint that blanks the label at the click is
        // not counted. The run stops 1 ms before the end, so the paint of the final name is not
        // counted either.
        rig.host.label2Paints = 0;
        rig.run(1999ms);
        QVERIFY2(rig.host.label2Paints >= fewestPaints && rig.host.label2Paints <= mostPaints,
            std::to_string(rig.host.label2Paints).c_str());
        if (calm) {
            QCOMPARE(rig.host.painted[1], ""s);
        }
        rig.run(1ms);
        QCOMPARE(rig.logic.caption(Label::Label2), usual.logic.caption(Label::Label2));
        QCOMPARE(rig.host.painted[1], rig.logic.caption(Label::Label2));
        // The system's setting is asked at each draw.
        rig.host.calm = !calm;
        // The setting was turned round between the two draws, and the second must follow the new
        // value. A value kept from the start would make it behave like the first.
        rig.host.label2Paints = 0;
        rig.logic.clicked(Button::Command4);
        rig.run(1999ms);
        // The second draw is still exactly when the first one was not, hence the comparison with
        // !calm.
        QCOMPARE(rig.host.label2Paints == 0, !calm);
    }

    // Countdown, draw and credits box run at the same time. Three seconds take 0 0 5 to 0 0 2, and
    // the draw has ended after two. Closing this box must not unlock the fields, which closing the
    // alarm's box does.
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

// Makes a main without an application object, which is enough because the clock and the timers are
// driven by hand. The moc output is included below since the class with Q_OBJECT is declared in a
// source file and not in a header.
QTEST_APPLESS_MAIN(TestWindowLogic)
#include "tst_window_logic.moc"
