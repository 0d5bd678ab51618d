/*
 * Drives a whole window through short scripts and checks what share of the countdown its ring is
 * told to show. RingRig turns each word of a script into a menu choice, button, key or stretch of
 * time, and painted() turns the view last handed to the host into text such as "290/300 green".
 * Time passes only when a script runs it, so the expected shares follow from the numbers in the
 * steps. Two further tests count the repaints during a draw and check that the ring is remembered
 * through a shared store.
 */
#include "fake_host.h"

#include <QTest>

#include <sstream>
#include <string>

using namespace std::chrono_literals;
using namespace std::string_literals;
using window::Button;
using window::Command;
using window::FieldStage;
using window::RingView;

namespace {

std::string stageName(FieldStage stage)
{
    switch (stage) {
    case FieldStage::Normal:
        return "green";
    case FieldStage::Warning:
        return "amber";
    case FieldStage::Overtime:
        return "red";
    }
    // Reached only by a value outside the three stages. As the switch has no default, a compiler
    // can point out a stage added later.
    return {};
}

// What the host paints, "290/300 green", or "hidden".
std::string painted(const RingView &ring)
{
    // A hidden ring's part and whole are left out, so a row expecting "hidden" does not depend on
    // them.
    if (!ring.shown) {
        return "hidden";
    }
    return std::to_string(ring.part) + "/" + std::to_string(ring.whole) + " " + stageName(ring.stage);
}

// A window open a while, driven by a line of steps: "ring" (the menu item), "lead N" (the warning N
// seconds ahead), "overtime" (counted), "time H M S", "start" (开始/停止), "run N" (seconds pass), "add"
// (加一分钟), "close" (the time-up box), "reset" (复位), "draw" (抽签).
struct RingRig : Rig
{
    // The script's first step already meets a settled window.
    RingRig() { settled(); }

    // Plays the words from left to right, and a word that takes numbers reads them from the same
    // stream. State stays between calls, so a test can play one script, look, and play another.
    void play(const std::string &steps)
    {
        std::istringstream words(steps);
        std::string word;
        while (words >> word) {
            if (word == "ring") {
                // The item is a toggle, so a second "ring" in a script turns the ring off again.
                logic.menuChosen({Command::ProgressRing});
            } else if (word == "lead") {
                int seconds = 0;
                words >> seconds;
                logic.menuChosen({Command::WarningLead, seconds});
            } else if (word == "overtime") {
                logic.menuChosen({Command::Overtime});
            } else if (word == "time") {
                // Kept as text, because setTime() takes the three fields as one string such as "0
                // 5 0".
                std::string h;
                std::string m;
                std::string s;
                words >> h >> m >> s;
                setTime(h + " " + m + " " + s);
            } else if (word == "start") {
                // The same button starts and stops: a second "start" pauses and a third goes on.
                logic.clicked(Button::Command1);
            } else if (word == "run") {
                int seconds = 0;
                words >> seconds;
                run(std::chrono::seconds(seconds));
            } else if (word == "add") {
                logic.keyPressed(window::Key::AddMinute);
            } else if (word == "close") {
                closeBox();
            } else if (word == "reset") {
                logic.clicked(Button::Command2);
            } else if (word == "draw") {
                logic.clicked(Button::Command4);
            } else {
                // QFAIL marks the test as failed but returns only from play(), so the caller still
                // goes on to its comparison.
                QFAIL(("unknown step " + word).c_str());
            }
        }
    }
};

} // namespace

class TestProgressRing : public QObject
{
    Q_OBJECT

private slots:
    void theRingShowsTheShareLeft_data()
    {
        QTest::addColumn<std::string>("steps");
        QTest::addColumn<std::string>("expected");

        QTest::newRow("off at first") << "time 0 5 0 start run 10"s
                                      << "hidden"s;
        // With no countdown there are no seconds to divide, and the full ring is given as 1 of 1.
        QTest::newRow("turned on at rest: all of the time set lies ahead") << "ring"s
                                                                           << "1/1 green"s;
        QTest::newRow("turned off again") << "ring time 0 5 0 start run 10 ring"s
                                          << "hidden"s;
        QTest::newRow("at the start, whole") << "ring time 0 5 0 start"s
                                             << "300/300 green"s;
        QTest::newRow("shrinks with each second") << "ring time 0 5 0 start run 10"s
                                                  << "290/300 green"s;
        QTest::newRow("turned on while counting") << "time 0 5 0 start run 10 ring"s
                                                  << "290/300 green"s;
        QTest::newRow("paused, stays where it was") << "ring time 0 5 0 start run 10 start run 30"s
                                                    << "290/300 green"s;
        // 300 less 10 before the pause and 5 after it is 285. The 30 seconds spent paused do not
        // count.
        QTest::newRow("goes on after the pause") << "ring time 0 5 0 start run 10 start run 30 start run 5"s
                                                 << "285/300 green"s;
        // The minute is added to both numbers: 60 - 20 + 60 leaves 100, and the whole grows from
        // 60 to 120.
        QTest::newRow("one more minute: the whole grows") << "ring time 0 1 0 start run 20 add"s
                                                          << "100/120 green"s;
        QTest::newRow("one more minute while paused") << "ring time 0 1 0 start run 20 start add"s
                                                      << "100/120 green"s;
        // 23:59:30 is 86370 seconds, and a minute more would be 86430. Both numbers are held at
        // 86399, which is 23:59:59.
        QTest::newRow("one more minute at the largest time adds nothing") << "ring time 23 59 30 start add"s
                                                                          << "86399/86399 green"s;
        QTest::newRow("amber in the warning") << "ring lead 30 time 0 1 0 start run 35"s
                                              << "25/60 amber"s;
        // 25 seconds left is inside the warning of 30. The added minute makes it 85, so the stage
        // must go back and not stick at amber.
        QTest::newRow("one more minute out of the warning: green again")
            << "ring lead 30 time 0 1 0 start run 35 add"s
            << "85/120 green"s;
        // Gone means a part of 0. The ring is still shown, so the text is not "hidden".
        QTest::newRow("time over, not counted: gone") << "ring time 0 0 5 start run 6"s
                                                      << "0/5 green"s;
        QTest::newRow("time over, the box closed: still gone") << "ring time 0 0 5 start run 6 close run 3"s
                                                               << "0/5 green"s;
        // Fourteen seconds run from a time of ten give 3 and not 4: in this row the growing part
        // is one second behind the time run past ten.
        QTest::newRow("time over counted: red, growing back") << "ring overtime time 0 0 10 start run 14"s
                                                              << "3/10 red"s;
        // The part stops at the whole. 25 seconds past a countdown of five still give 5 of 5.
        QTest::newRow("time over past the whole countdown: full red")
            << "ring overtime time 0 0 5 start run 30"s
            << "5/5 red"s;
        QTest::newRow("time over paused") << "ring overtime time 0 0 10 start run 14 start run 20"s
                                          << "3/10 red"s;
        QTest::newRow("reset: whole and green") << "ring overtime time 0 0 5 start run 8 reset"s
                                                << "1/1 green"s;
        // The whole belongs to one countdown: 120 less 30 is 90, with nothing left over from the
        // earlier five seconds.
        QTest::newRow("a new countdown after the end takes its own whole")
            << "ring time 0 0 5 start run 6 close time 0 2 0 start run 30"s
            << "90/120 green"s;
    }
    void theRingShowsTheShareLeft()
    {
        QFETCH(std::string, steps);
        QFETCH(std::string, expected);
        RingRig rig;
        rig.play(steps);
        QCOMPARE(painted(rig.host.ring), expected);
    }

    // A countdown's second is the ring's only wake: a draw's frames over a running countdown repaint
    // nothing, and the host's timer is asked for nothing the countdown did not ask for.
    void paintedOnlyWhenTheShareChanges()
    {
        RingRig rig;
        rig.play("ring time 0 5 0 start");
        // Taken after the start, so the paints for turning on and starting are not counted.
        const int before = rig.host.ringPaints;
        rig.play("draw run 3");
        // The draw runs within these three seconds and its frames add no paint: one paint a
        // second, from 300 down to 297.
        QCOMPARE(rig.host.ringPaints - before, 3);
        QCOMPARE(painted(rig.host.ring), std::string("297/300 green"));
    }

    void rememberedForTheNextLesson()
    {
        // Declared outside the block, so it outlives the first rig and is all that the two rigs
        // share.
        window::MemoryStore store;
        {
            Rig first;
            first.host.sharedStore = &store;
            first.settled();
            first.logic.menuChosen({Command::ProgressRing});
        }
        Rig next;
        next.host.sharedStore = &store;
        next.settled();
        // The second window was never told to show the ring, so a full ring here can only come
        // from the store.
        QCOMPARE(painted(next.host.ring), std::string("1/1 green"));
    }
};

QTEST_APPLESS_MAIN(TestProgressRing)
#include "tst_progress_ring.moc"
