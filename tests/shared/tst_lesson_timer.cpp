/*
 * Drives the window logic's lesson countdown through a fake host and checks what it does to the
 * fields, the menu and the host. A TimerRig sets the options as the menu does and empties the
 * host's call log; a test then sets a time, clicks a button and lets time pass with run(). The
 * outcome is read from the fields, the stage and the recorded calls, joined with "|". Tests of
 * remembered settings copy one rig's store into a fresh rig and load it there. The fields reach 0
 * 0 0 first and the alarm comes a tick later, so "0 0 1" needs two seconds to be up.
 */
#include "countdown/lesson_time.h"
#include "fake_host.h"

#include <QTest>

#include <string>

using namespace std::chrono_literals;
using namespace std::string_literals;
using window::Button;
using window::Command;
using window::FieldStage;
using window::MenuItem;
using window::TimerId;

namespace {

// Joins the recorded calls in the order they were made, so one comparison checks the order as well
// as the content: "beep" followed by "box 时间到！" gives "beep|box 时间到！". No calls give an empty
// text, with no stray separator.
std::string joined(const std::vector<std::string> &calls)
{
    std::string text;
    for (const std::string &call : calls) {
        text += (text.empty() ? "" : "|") + call;
    }
    return text;
}

// The item of the menu at a path of texts, "结束前提醒/2 分钟"; a last text alone is looked for in every
// submenu.
const MenuItem *findItem(const std::vector<MenuItem> &items, const std::string &path)
{
    // Splits at the first slash only: "结束前提醒/2 分钟" looks for 结束前提醒 among these items, then for "2
    // 分钟" within it.
    const std::size_t slash = path.find('/');
    for (const MenuItem &item : items) {
        if (slash != std::string::npos) {
            if (item.text == path.substr(0, slash)) {
                // The first item with this text decides the result; if the rest of the path is not
                // inside it, null is returned without trying later items.
                return findItem(item.items, path.substr(slash + 1));
            }
            // A path with a slash is anchored at this level: items with another text are skipped,
            // their submenus included.
            continue;
        }
        if (item.text == path) {
            return &item;
        }
        // The search goes depth first, so a text that occurs in several submenus gives the first
        // in menu order. A path with a slash picks a particular one.
        if (const MenuItem *inside = findItem(item.items, path)) {
            return inside;
        }
    }
    return nullptr;
}

// The texts of a submenu's items, "-" for a line.
std::string menuTexts(const window::WindowLogic &logic, const std::string &submenu)
{
    // Held in a local because findItem returns a pointer into this vector, which has to outlive
    // the loop.
    const std::vector<MenuItem> items = logic.menu();
    std::string texts;
    // The menu must contain the submenu, since the pointer found is dereferenced at once.
    for (const MenuItem &item : findItem(items, submenu)->items) {
        texts += (texts.empty() ? "" : "|") + (item.kind == MenuItem::Kind::Separator ? "-"s : item.text);
    }
    return texts;
}

std::string stageName(FieldStage stage)
{
    switch (stage) {
    case FieldStage::Normal:
        return "normal";
    case FieldStage::Warning:
        return "warning";
    case FieldStage::Overtime:
        return "overtime";
    }
    // Reached only by a value outside the enumerators. With no default in the switch, a compiler
    // that warns about unhandled enumerators can point out a newly added stage.
    return {};
}

// A window open a while, the warning's lead time and the time over set as the menu sets them.
struct TimerRig : Rig
{
    // An argument left at its default sends nothing to the logic, so that setting keeps the value
    // the window starts with: no warning, no time over, the system sound.
    explicit TimerRig(int lead = 0, bool overtime = false, const std::string &sound = {})
    {
        settled();
        if (lead != 0) {
            logic.menuChosen({Command::WarningLead, lead});
        }
        if (overtime) {
            logic.menuChosen({Command::Overtime});
        }
        if (!sound.empty()) {
            choose("提示音/" + sound);
        }
        // Drops the calls recorded while setting up, so a test's log starts with its own actions.
        host.calls.clear();
    }

    // Chooses the item with the text, as a host does with what the menu showed; false when it is not
    // there or disabled.
    bool choose(const std::string &text)
    {
        // The item found points into this copy of the menu, so the copy has to live until its
        // choice has been passed on.
        const std::vector<MenuItem> items = logic.menu();
        const MenuItem *item = findItem(items, text);
        if (item == nullptr || !item->enabled) {
            return false;
        }
        logic.menuChosen(item->choice);
        return true;
    }

    // False covers both a disabled item and one that is not in the menu. Nothing is chosen, so the
    // state of the logic stays as it was.
    [[nodiscard]] bool enabled(const std::string &text) const
    {
        const std::vector<MenuItem> items = logic.menu();
        const MenuItem *item = findItem(items, text);
        return item != nullptr && item->enabled;
    }

    // Brings the countdown to a state: "idle", "running", "paused", "box open" (the time up, its box
    // open), "time up" (the box closed).
    void reach(const std::string &state)
    {
        if (state == "idle") {
            return;
        }
        // The first of the two seconds takes 0 0 1 to 0 0 0, the second finds nothing left and
        // opens the box. One second alone would leave the countdown running at zero.
        if (state == "box open" || state == "time up") {
            setTime("0 0 1");
            logic.clicked(Button::Command1);
            run(2s);
            if (state == "time up") {
                closeBox();
            }
            return;
        }
        // Starts from whatever the fields hold, 0 5 0 unless a test has set them. "running" stops
        // here with no time passed; any state not named above is treated the same way.
        logic.clicked(Button::Command1);
        // The same button starts and pauses, so a second click after one second pauses at 0 4 59
        // when the start was 0 5 0.
        if (state == "paused") {
            run(1s);
            logic.clicked(Button::Command1);
        }
    }
};

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which supply the rows:
// the test of the same name runs once for each row. The tests build their own rigs and share no
// state, so their order does not matter.
class TestLessonTimer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In the locked rows "after" is the time the state itself leaves: 0 5 0 when just started, 0 4
    // 59 after the second before a pause, 0 0 0 once the time is up.
    void presetsSetTheFieldsOnlyWhenUnlocked_data()
    {
        QTest::addColumn<std::string>("state");
        QTest::addColumn<std::string>("preset");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<std::string>("after");
        QTest::newRow("idle: three minutes") << "idle"s
                                             << "3 分钟"s << true << "0 3 0"s;
        QTest::newRow("idle: the shortest") << "idle"s
                                            << "1 分钟"s << true << "0 1 0"s;
        QTest::newRow("idle: the longest") << "idle"s
                                           << "45 分钟"s << true << "0 45 0"s;
        QTest::newRow("running: locked") << "running"s
                                         << "10 分钟"s << false << "0 5 0"s;
        QTest::newRow("paused: still locked") << "paused"s
                                              << "10 分钟"s << false << "0 4 59"s;
        QTest::newRow("time up, box open: locked") << "box open"s
                                                   << "10 分钟"s << false << "0 0 0"s;
        QTest::newRow("time up, box closed: unlocked") << "time up"s
                                                       << "20 分钟"s << true << "0 20 0"s;
    }

    void presetsSetTheFieldsOnlyWhenUnlocked()
    {
        QFETCH(std::string, state);
        QFETCH(std::string, preset);
        QFETCH(bool, offered);
        QFETCH(std::string, after);
        TimerRig rig;
        rig.reach(state);
        QCOMPARE(rig.enabled("预设时间"), offered);
        // Noted before any choice, because a locked countdown may be running or paused and has to
        // stay whichever it was.
        const bool wasRunning = rig.logic.isTimerEnabled(TimerId::Timer1);
        // A host may show a menu built a moment before the fields locked: the choice is refused then too.
        rig.logic.menuChosen({Command::Preset, 600});
        // In unlocked rows the 600 seconds chosen above have already set 0 10 0; choosing the
        // row's own preset must replace that, so "after" shows the later choice.
        if (offered) {
            QVERIFY(rig.choose("预设时间/" + preset));
        }
        QCOMPARE(rig.time(), after);
        // Choosing never starts the countdown.
        QCOMPARE(rig.logic.isTimerEnabled(TimerId::Timer1), wasRunning);
    }

    // "started" is a list of times separated by commas, started in that order; the word "pause" in
    // it pauses the running countdown and resumes it. "offered" is the whole submenu, with "-" for
    // the line between recent times and presets.
    void presetsOfferTheLastFiveTimesStarted_data()
    {
        QTest::addColumn<std::string>("started");
        QTest::addColumn<std::string>("offered");
        const std::string presets
            = "1 分钟|2 分钟|3 分钟|5 分钟|10 分钟|15 分钟|20 分钟|30 分钟|40 分钟|45 分钟";
        QTest::newRow("none yet: the presets alone") << ""s << presets;
        QTest::newRow("one") << "0 12 30"s
                             << "0:12:30|-|"s + presets;
        QTest::newRow("newest first, hours written") << "0 12 30,1 5 0"s
                                                     << "1:05:00|0:12:30|-|"s + presets;
        QTest::newRow("a time started again moves to the front, not twice")
            << "0 1 0,0 2 0,0 1 0"s
            << "0:01:00|0:02:00|-|"s + presets;
        // Of 1 to 6 seconds the oldest, 0:00:01, drops out, and the others stand newest first.
        QTest::newRow("six different times keep the last five")
            << "0 0 1,0 0 2,0 0 3,0 0 4,0 0 5,0 0 6"s
            << "0:00:06|0:00:05|0:00:04|0:00:03|0:00:02|-|"s + presets;
        QTest::newRow("a start after a pause is the same countdown") << "0 10 0,pause"s
                                                                     << "0:10:00|-|"s + presets;
        QTest::newRow("0 0 0 never starts") << "0 0 0"s << presets;
    }

    void presetsOfferTheLastFiveTimesStarted()
    {
        QFETCH(std::string, started);
        QFETCH(std::string, offered);
        TimerRig rig;
        // An empty list makes no pass at all. For the last entry find() gives npos, which std::min
        // cuts to the size, so the entry runs to the end and the next position lies beyond it.
        for (std::size_t at = 0; at < started.size();) {
            const std::size_t comma = std::min(started.find(',', at), started.size());
            const std::string time = started.substr(at, comma - at);
            at = comma + 1;
            if (time == "pause") {
                rig.logic.clicked(Button::Command1);
                rig.run(3s);
                rig.logic.clicked(Button::Command1);
                continue;
            }
            // Ends the countdown of the entry before. Without it the click below would pause that
            // countdown instead of starting a new one.
            rig.logic.clicked(Button::Command2);
            rig.setTime(time);
            rig.logic.clicked(Button::Command1);
        }
        rig.logic.clicked(Button::Command2);
        QCOMPARE(menuTexts(rig.logic, "预设时间"), offered);
        // Remembered in the store: a window opened later offers them too.
        Rig later;
        // The store has to be in place before load(), which is what reads it.
        later.host.memoryStore = rig.host.memoryStore;
        (void)later.load();
        QCOMPARE(menuTexts(later.logic, "预设时间"), offered);
    }

    void aRecentTimeSetsTheFields()
    {
        TimerRig rig;
        rig.setTime("1 2 3");
        rig.logic.clicked(Button::Command1);
        rig.logic.clicked(Button::Command2);
        // Given without its submenu, as the text occurs once: 1 2 3 is offered as 1:02:03, and
        // choosing it has to turn that back into the three fields.
        QVERIFY(rig.choose("1:02:03"));
        QCOMPARE(rig.time(), "1 2 3"s);
        QVERIFY(!rig.logic.isTimerEnabled(TimerId::Timer1));
    }

    // "used" tells whether the key or the item was accepted, not whether the time changed: at 23
    // 59 59 the press is accepted and the time stays. 0 59 30 plus 60 seconds is 3630 seconds,
    // hence 1 0 30.
    void oneMoreMinuteGoesOnWithoutPausing_data()
    {
        QTest::addColumn<std::string>("start");
        QTest::addColumn<std::string>("state");
        QTest::addColumn<std::string>("how");
        QTest::addColumn<bool>("used");
        QTest::addColumn<std::string>("after");
        QTest::addColumn<bool>("running");
        QTest::newRow("running, the key") << "0 2 0"s
                                          << "running"s
                                          << "key"s << true << "0 3 0"s << true;
        QTest::newRow("running, the menu") << "0 2 0"s
                                           << "running"s
                                           << "menu"s << true << "0 3 0"s << true;
        QTest::newRow("seconds carry into hours") << "0 59 30"s
                                                  << "running"s
                                                  << "key"s << true << "1 0 30"s << true;
        // Reaching the pause uses up one second, 0 2 0 to 0 1 59, so the added minute gives 0 2
        // 59.
        QTest::newRow("paused stays paused") << "0 2 0"s
                                             << "paused"s
                                             << "key"s << true << "0 2 59"s << false;
        QTest::newRow("near the largest time: capped") << "23 59 30"s
                                                       << "running"s
                                                       << "key"s << true << "23 59 59"s << true;
        QTest::newRow("at the largest time: stays") << "23 59 59"s
                                                    << "running"s
                                                    << "menu"s << true << "23 59 59"s << true;
        QTest::newRow("no countdown: the key is not used") << "0 2 0"s
                                                           << "idle"s
                                                           << "key"s << false << "0 2 0"s << false;
        QTest::newRow("no countdown: the item is disabled") << "0 2 0"s
                                                            << "idle"s
                                                            << "menu"s << false << "0 2 0"s << false;
        QTest::newRow("time up: nothing to add to") << "0 0 1"s
                                                    << "time up"s
                                                    << "key"s << false << "0 0 0"s << false;
    }

    void oneMoreMinuteGoesOnWithoutPausing()
    {
        QFETCH(std::string, start);
        QFETCH(std::string, state);
        QFETCH(std::string, how);
        QFETCH(bool, used);
        QFETCH(std::string, after);
        QFETCH(bool, running);
        TimerRig rig;
        rig.setTime(start);
        if (state == "time up") {
            rig.reach("time up");
        } else {
            rig.reach(state);
        }
        // Puts the press in the middle of a second, so that a timer restarted by it would show in
        // the ticks checked below.
        rig.run(300ms);
        const bool took
            = how == "key" ? rig.logic.keyPressed(window::Key::AddMinute) : rig.choose("加一分钟");
        QCOMPARE(took, used);
        QCOMPARE(rig.time(), after);
        QCOMPARE(rig.logic.isTimerEnabled(TimerId::Timer1), running);
        if (running) {
            // The second goes on where it was: the next tick 700 ms later, not a second after the press.
            const std::string added = rig.time();
            // 300 + 699 ms is 999 ms since the start, just short of the tick; the 2 ms that follow
            // pass the full second.
            rig.run(699ms);
            QCOMPARE(rig.time(), added);
            rig.run(2ms);
            QVERIFY(rig.time() != added);
        }
    }

    // The starts lie three seconds above their lead times, 33 for 30 or 303 for 300, so the third
    // tick is the one that warns.
    void theWarningComesAtItsLeadTime_data()
    {
        QTest::addColumn<int>("lead");
        QTest::addColumn<std::string>("start");
        QTest::newRow("30 秒") << 30 << "0 0 33"s;
        QTest::newRow("1 分钟") << 60 << "0 1 3"s;
        QTest::newRow("2 分钟") << 120 << "0 2 3"s;
        QTest::newRow("5 分钟") << 300 << "0 5 3"s;
    }

    void theWarningComesAtItsLeadTime()
    {
        QFETCH(int, lead);
        QFETCH(std::string, start);
        TimerRig rig(lead);
        rig.setTime(start);
        rig.logic.clicked(Button::Command1);
        // Two ticks have passed and the time left is still one second above the lead.
        rig.run(2999ms);
        QCOMPARE(stageName(rig.logic.fieldStage()), "normal"s);
        QVERIFY(joined(rig.host.calls).find("sound") == std::string::npos);
        rig.host.calls.clear();
        rig.run(1ms);
        // The time left is the lead time: amber, with the chime, once.
        QCOMPARE(countdown::TotalSeconds({rig.host.fields[0], rig.host.fields[1], rig.host.fields[2]}), lead);
        // Cuts off the field texts written by the same tick and compares from the colour on, which
        // also fixes the order: colour first, then chime.
        QCOMPARE(joined(rig.host.calls).substr(joined(rig.host.calls).find("colours")),
            "colours warning|sound chime"s);
        QCOMPARE(rig.host.stage, FieldStage::Warning);
        rig.host.calls.clear();
        // From the lead down to one second left, 29 ticks for a lead of 30, neither colour nor
        // sound may come again.
        rig.run(std::chrono::seconds(lead - 1));
        QCOMPARE(joined(rig.host.calls).find("colours"), std::string::npos);
        QCOMPARE(joined(rig.host.calls).find("sound"), std::string::npos);
        // The time up ends nothing: amber stays until the reset.
        rig.run(2s);
        rig.closeBox();
        QCOMPARE(rig.host.stage, FieldStage::Warning);
    }

    // The warning is due when the time left comes down to the lead during the countdown. A start
    // at 30 with a lead of 30, or at 20 with 60, never passes that point from above.
    void theWarningOnlyWhereItIsDue_data()
    {
        QTest::addColumn<int>("lead");
        QTest::addColumn<std::string>("start");
        QTest::addColumn<std::string>("sound");
        QTest::addColumn<std::string>("calls");
        QTest::newRow("关: never") << 0 << "0 0 5"s
                                   << ""s
                                   << ""s;
        QTest::newRow("started at the lead time: no warning") << 30 << "0 0 30"s
                                                              << ""s
                                                              << ""s;
        QTest::newRow("started under it: no warning") << 60 << "0 0 20"s
                                                      << ""s
                                                      << ""s;
        QTest::newRow("静音: the colour without the chime") << 30 << "0 0 32"s
                                                            << "静音"s
                                                            << "colours warning"s;
        QTest::newRow("铃声: the chime all the same") << 30 << "0 0 32"s
                                                      << "铃声"s
                                                      << "colours warning|sound chime"s;
    }

    void theWarningOnlyWhereItIsDue()
    {
        QFETCH(int, lead);
        QFETCH(std::string, start);
        QFETCH(std::string, sound);
        QFETCH(std::string, calls);
        TimerRig rig(lead, false, sound);
        rig.setTime(start);
        rig.logic.clicked(Button::Command1);
        // Enough for the rows from 0 0 32 to reach 30 on the second tick, while even 0 0 5 gets no
        // further than 2, so the alarm at the end plays no part.
        rig.run(3s);
        std::string seen;
        for (const std::string &call : rig.host.calls) {
            if (call.starts_with("colours") || call.starts_with("sound")) {
                seen += (seen.empty() ? "" : "|") + call;
            }
        }
        QCOMPARE(seen, calls);
    }

    void aMinuteMoreInTheWarningWarnsAgain()
    {
        TimerRig rig(30);
        rig.setTime("0 0 31");
        rig.logic.clicked(Button::Command1);
        rig.run(1s);
        QCOMPARE(rig.host.stage, FieldStage::Warning);
        // 30 seconds left plus 60 is 90, above the lead again: the colour goes back to normal and
        // the warning is due once more, 60 seconds later.
        rig.logic.keyPressed(window::Key::AddMinute);
        QCOMPARE(rig.time(), "0 1 30"s);
        QCOMPARE(rig.host.stage, FieldStage::Normal);
        rig.host.calls.clear();
        rig.run(60s);
        QCOMPARE(joined(rig.host.calls).substr(joined(rig.host.calls).find("colours")),
            "colours warning|sound chime"s);
    }

    void theTimeOverCountsUpInRed()
    {
        TimerRig rig(0, true);
        rig.setTime("0 0 2");
        rig.logic.clicked(Button::Command1);
        // Brings the fields to 0 0 0 and no further; the next tick is the one that turns the
        // countdown into a count up.
        rig.run(2s);
        rig.host.calls.clear();
        rig.run(1s);
        // The whole log is compared, so this tick must write no field text: the count starts from
        // the zero already shown, and 0 0 1 comes a second later.
        QCOMPARE(joined(rig.host.calls), "colours overtime|beep|box 时间到！"s);
        QCOMPARE(rig.time(), "0 0 0"s);
        // The count goes on beneath the box, and after it.
        rig.run(1s);
        QCOMPARE(rig.time(), "0 0 1"s);
        rig.closeBox();
        // The fields stay locked after the box closes because the count still writes to them.
        QVERIFY(rig.logic.isLocked(window::Field::S));
        rig.run(60s);
        QCOMPARE(rig.time(), "0 1 1"s);
        QVERIFY(rig.host.screenHeld);
        QVERIFY(!rig.enabled("加一分钟"));
        // 开始/停止 pauses it and lets it go on.
        rig.logic.clicked(Button::Command1);
        rig.run(5s);
        QCOMPARE(rig.time(), "0 1 1"s);
        rig.logic.clicked(Button::Command1);
        rig.run(1s);
        QCOMPARE(rig.time(), "0 1 2"s);
        QCOMPARE(rig.host.stage, FieldStage::Overtime);
    }

    void theTimeOverStopsAtTheLargestTime()
    {
        TimerRig rig(0, true);
        rig.setTime("0 0 1");
        rig.logic.clicked(Button::Command1);
        rig.run(2s);
        rig.closeBox();
        // Written straight into the host to avoid waiting a day. The count goes on from what the
        // fields show: the first tick gives 23 59 59 and the other two must leave it there.
        rig.host.fields = {"23", "59", "58"};
        rig.run(3s);
        QCOMPARE(rig.time(), "23 59 59"s);
    }

    // The expected calls are in order: texts, colour, unlocking. "running" expects no colour call,
    // as its stage was normal already. The hours read 0 before and after in all rows, and no call
    // for them is expected.
    void aResetEndsEveryStage_data()
    {
        QTest::addColumn<std::string>("stage");
        QTest::addColumn<std::string>("calls");
        QTest::newRow("running") << "running"s
                                 << "text m 5|text s 0|unlock h|unlock m|unlock s"s;
        QTest::newRow("warning") << "warning"s
                                 << "text m 5|text s 0|colours normal|unlock h|unlock m|unlock s"s;
        QTest::newRow("warning, paused") << "warning paused"s
                                         << "text m 5|text s 0|colours normal|unlock h|unlock m|unlock s"s;
        QTest::newRow("time over, box open")
            << "overtime"s
            << "text m 5|text s 0|colours normal|unlock h|unlock m|unlock s"s;
        QTest::newRow("time over, paused") << "overtime paused"s
                                           << "text m 5|text s 0|colours normal|unlock h|unlock m|unlock s"s;
    }

    void aResetEndsEveryStage()
    {
        QFETCH(std::string, stage);
        QFETCH(std::string, calls);
        TimerRig rig(30, true);
        // With a lead of 30, 0 0 31 run for two seconds is past the warning, 0 0 50 is still above
        // it, and 0 0 1 run for three seconds counts over by one.
        rig.setTime(stage.starts_with("warning") ? "0 0 31"s
                : stage.starts_with("overtime")  ? "0 0 1"s
                                                 : "0 0 50"s);
        rig.logic.clicked(Button::Command1);
        rig.run(stage.starts_with("overtime") ? 3s : 2s);
        if (stage.ends_with("paused")) {
            rig.logic.clicked(Button::Command1);
        }
        rig.host.calls.clear();
        rig.logic.clicked(Button::Command2);
        const std::string all = joined(rig.host.calls);
        // The draw's own reset follows the countdown's.
        QCOMPARE(all.substr(0, all.find("|caption")), calls);
        QCOMPARE(rig.time(), "0 5 0"s);
        QVERIFY(!rig.logic.isTimerEnabled(TimerId::Timer1));
        // Time passes once more to show that no tick left over from before the reset changes the
        // fields.
        rig.run(5s);
        QCOMPARE(rig.time(), "0 5 0"s);
        QCOMPARE(rig.host.stage, FieldStage::Normal);
        // A box closed after the reset leaves the fields as the reset left them.
        if (!rig.host.openBoxes.empty()) {
            rig.closeBox();
            QVERIFY(!rig.logic.isLocked(window::Field::H));
        }
    }

    void aNewStartEndsTheWarningColour()
    {
        TimerRig rig(30);
        rig.setTime("0 0 31");
        rig.logic.clicked(Button::Command1);
        // 31 ticks to zero and one more for the box; with the time over not counted, the last
        // second changes nothing and the colour stays.
        rig.run(33s);
        rig.closeBox();
        QCOMPARE(rig.host.stage, FieldStage::Warning);
        rig.setTime("0 3 0");
        rig.logic.clicked(Button::Command1);
        QCOMPARE(rig.host.stage, FieldStage::Normal);
    }

    // The sound comes before the box in each row, and 静音 leaves out the sound alone: the box still
    // opens.
    void theAlarmSoundsAsChosen_data()
    {
        QTest::addColumn<std::string>("sound");
        QTest::addColumn<std::string>("calls");
        QTest::newRow("系统提示音, as before") << "系统提示音"s
                                               << "beep|box 时间到！"s;
        QTest::newRow("铃声") << "铃声"s
                              << "sound bell|box 时间到！"s;
        QTest::newRow("鼓声") << "鼓声"s
                              << "sound drum|box 时间到！"s;
        QTest::newRow("静音") << "静音"s
                              << "box 时间到！"s;
    }

    void theAlarmSoundsAsChosen()
    {
        QFETCH(std::string, sound);
        QFETCH(std::string, calls);
        TimerRig rig(0, false, sound);
        rig.setTime("0 0 1");
        rig.logic.clicked(Button::Command1);
        rig.run(1s);
        // Clears the log at 0 0 0, so that what follows is just the tick on which the time is up.
        rig.host.calls.clear();
        rig.run(1s);
        QCOMPARE(joined(rig.host.calls), calls);
        // The choice is marked and remembered.
        Rig later;
        later.host.memoryStore = rig.host.memoryStore;
        (void)later.load();
        const std::vector<MenuItem> items = later.logic.menu();
        QVERIFY(findItem(items, "提示音/" + sound)->checked);
    }

    void theSettingsStartOffAndAreRemembered()
    {
        TimerRig rig;
        // The menu returned here is a temporary that lives to the end of the full expression, so
        // the pointer into it may be used within the check but not kept beyond it.
        QVERIFY(findItem(rig.logic.menu(), "结束前提醒/关")->checked);
        QVERIFY(!findItem(rig.logic.menu(), "超时后正计时")->checked);
        QVERIFY(findItem(rig.logic.menu(), "提示音/系统提示音")->checked);
        QVERIFY(rig.choose("结束前提醒/2 分钟"));
        QVERIFY(rig.choose("超时后正计时"));
        Rig later;
        later.host.memoryStore = rig.host.memoryStore;
        (void)later.load();
        QCOMPARE(later.logic.warningLead(), 120);
        QVERIFY(later.logic.countsOvertime());
        QVERIFY(findItem(later.logic.menu(), "结束前提醒/2 分钟")->checked);
        // A value the program never writes reads as off.
        later.host.memoryStore.documents["settings"] = "warningLead=45\nalarmSound=gong\n";
        Rig damaged;
        damaged.host.memoryStore = later.host.memoryStore;
        (void)damaged.load();
        QCOMPARE(damaged.logic.warningLead(), 0);
        QVERIFY(damaged.logic.alarmSound() == window::AlarmSound::System);
    }
};

// Supplies main() without an application object. No event loop is needed, as the tests move time
// on themselves with run().
QTEST_APPLESS_MAIN(TestLessonTimer)
#include "tst_lesson_timer.moc"
