/*
 * Drives the window's logic through a fake host to check the system-wide keys: what they do, how
 * refused ones are reported, and how the setting is remembered. A Rig holds the logic and its
 * host; a test prepares the host, calls settled(), then plays the user through menuChosen and the
 * system through globalKeyPressed and globalKeysTaken. Results are read from the host's recorded
 * calls, its flags and its stored settings, or from the logic's timers and menu.
 */
#include "fake_host.h"

#include <QTest>

#include <algorithm>
#include <string>

using namespace std::chrono_literals;
using namespace std::string_literals;
using window::Command;
using window::GlobalKey;
using window::MenuItem;

Q_DECLARE_METATYPE(std::vector<std::vector<GlobalKey>>)

namespace {

// Returns a pointer into the caller's vector, or null if the menu has no such item. The vector
// must outlive the pointer, so a menu made on the spot can be used only within the same
// expression.
const MenuItem *globalKeysItem(const std::vector<MenuItem> &items)
{
    const auto found = std::find_if(items.begin(), items.end(),
        [](const MenuItem &item) { return item.choice.command == Command::GlobalKeys; });
    return found == items.end() ? nullptr : &*found;
}

// Joins the texts of the recorded message boxes with a bar between them, so one comparison checks
// their number, order and wording. Without a box the result is empty.
std::string boxes(const FakeHost &host)
{
    std::string text;
    for (const std::string &call : host.calls) {
        if (call.starts_with("box ")) {
            text += (text.empty() ? "" : "|") + call.substr(4);
        }
    }
    return text;
}

} // namespace

class TestGlobalKeys : public QObject
{
    Q_OBJECT

private slots:
    // Each key does what the window's own button or key does, only while the keys are on.
    void eachKeyDoesItsCommand_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("key");
        QTest::addColumn<std::string>("expected");
        // The column holds plain numbers, so the key is cast to int here and back again in the
        // test.
        const auto key = [](GlobalKey which) { return static_cast<int>(which); };
        QTest::newRow("start/stop") << true << key(GlobalKey::StartStop) << "running 0 5 0"s;
        QTest::newRow("draw") << true << key(GlobalKey::Draw) << "rolling 0 5 0"s;
        QTest::newRow("one more minute, with no countdown: nothing")
            << true << key(GlobalKey::AddMinute) << "still 0 5 0"s;
        QTest::newRow("small window") << true << key(GlobalKey::SmallWindow) << "small 0 5 0"s;
        QTest::newRow("off: a press left over does nothing")
            << false << key(GlobalKey::StartStop) << "still 0 5 0"s;
    }
    void eachKeyDoesItsCommand()
    {
        QFETCH(bool, on);
        QFETCH(int, key);
        QFETCH(std::string, expected);
        Rig rig;
        rig.settled();
        if (on) {
            // The same menu item turns the keys on and off, and from the default settings the
            // first choice turns them on.
            rig.logic.menuChosen({Command::GlobalKeys});
        }
        rig.logic.globalKeyPressed(static_cast<GlobalKey>(key));
        // The checks run from top to bottom and the first that holds names the state. Timer1 runs
        // during a countdown and Timer3 during a draw.
        const std::string state = rig.host.smallShown           ? "small"
            : rig.logic.isTimerEnabled(window::TimerId::Timer1) ? "running"
            : rig.logic.isTimerEnabled(window::TimerId::Timer3) ? "rolling"
                                                                : "still";
        QCOMPARE(state + " " + rig.time(), expected);
    }

    void oneMoreMinuteOverTheSlides()
    {
        Rig rig;
        rig.settled();
        rig.logic.menuChosen({Command::GlobalKeys});
        rig.logic.globalKeyPressed(GlobalKey::StartStop);
        rig.run(1s);
        rig.logic.globalKeyPressed(GlobalKey::AddMinute);
        // One second takes 0 5 0 to 0 4 59, and the added minute makes it 0 5 59, with the seconds
        // untouched.
        QCOMPARE(rig.time(), "0 5 59"s);
    }

    // The keys another program holds are said once a session, each in one box with the others refused
    // then; the rest work.
    void keysTakenAreSaidOnce_data()
    {
        QTest::addColumn<std::vector<std::vector<GlobalKey>>>("refusals");
        QTest::addColumn<std::string>("expected");
        QTest::newRow("none taken: no box") << std::vector<std::vector<GlobalKey>> {{}} << ""s;
        QTest::newRow("two taken: one box for both")
            << std::vector<std::vector<GlobalKey>> {{GlobalKey::StartStop, GlobalKey::AddMinute}}
            << "这些全局快捷键已被其他程序占用，未启用：Ctrl+Alt+S、Ctrl+Alt+="s;
        QTest::newRow("taken again after off and on: said no more") << std::vector<std::vector<GlobalKey>> {
            {GlobalKey::Draw}, {GlobalKey::Draw}} << "这些全局快捷键已被其他程序占用，未启用：Ctrl+Alt+D"s;
        // Draw is refused in both rounds but was named in the first box, so the second names only
        // the small window's key.
        QTest::newRow("another taken later: only it")
            << std::vector<std::vector<GlobalKey>> {{GlobalKey::Draw},
                   {GlobalKey::Draw, GlobalKey::SmallWindow}}
            << "这些全局快捷键已被其他程序占用，未启用：Ctrl+Alt+D|这些全局快捷键已被其他程序占用，未启用：Ctrl+Alt+M"s;
    }
    void keysTakenAreSaidOnce()
    {
        QFETCH(std::vector<std::vector<GlobalKey>>, refusals);
        QFETCH(std::string, expected);
        Rig rig;
        rig.settled();
        for (std::size_t i = 0; i < refusals.size(); ++i) {
            // After the first round the keys are on, so this choice turns them off and the next
            // one turns them on again, which starts a new round of refusals.
            if (i > 0) {
                rig.logic.menuChosen({Command::GlobalKeys});
            }
            rig.logic.menuChosen({Command::GlobalKeys});
            rig.logic.globalKeysTaken(refusals[i]);
        }
        QCOMPARE(boxes(rig.host), expected);
    }

    void notOfferedWhereTheSystemHasNone()
    {
        Rig rig;
        rig.host.globalKeysOffered = false;
        // Both host settings are made before settled(), so that the logic already finds them when
        // it starts.
        rig.host.memoryStore.documents["settings"] = "globalKeys=1\n";
        rig.settled();
        const std::vector<MenuItem> items = rig.logic.menu();
        const MenuItem *item = globalKeysItem(items);
        QVERIFY(item != nullptr);
        QCOMPARE(item->text, "全局快捷键（此处不可用）"s);
        QVERIFY(!item->enabled);
        QVERIFY(!item->checked);
        rig.logic.menuChosen({Command::GlobalKeys});
        QVERIFY(!rig.host.globalKeysHeld);
        // Choosing the disabled item must not rewrite the setting: the wish is kept although the
        // keys cannot be held here.
        QCOMPARE(rig.host.memoryStore.documents["settings"], "globalKeys=1\n"s);
    }

    // Remembered: taken once the window shows, released as it closes.
    void takenFromTheStartWhenRemembered()
    {
        Rig rig;
        rig.host.memoryStore.documents["settings"] = "globalKeys=1\n";
        rig.settled();
        // The second search begins at the recorded show call, so it succeeds only if the keys were
        // taken after the window was shown. Without a show call it fails too.
        const auto shown = std::find(rig.host.calls.begin(), rig.host.calls.end(), "show");
        QVERIFY(std::find(shown, rig.host.calls.end(), "take global keys") != rig.host.calls.end());
        QVERIFY(globalKeysItem(rig.logic.menu())->checked);
        rig.logic.closing();
        QVERIFY(!rig.host.globalKeysHeld);
    }
};

QTEST_APPLESS_MAIN(TestGlobalKeys)
#include "tst_global_keys.moc"
