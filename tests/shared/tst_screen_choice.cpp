/*
 * Plays whole lessons against the window's logic on a fake host and checks which screen the window
 * is sent to. The table test turns words such as "plug HDMI-1 lesson" into events: each lesson
 * builds a new Rig on the same store, so what carries over has gone through that store, and the
 * moves the host recorded are joined into one string to compare. The other tests set up a Rig by
 * hand to read the menu and the stored lines. In each case the host must have its screens before
 * the Rig is settled.
 */
#include "fake_host.h"

#include <QTest>

#include <sstream>
#include <string>

using namespace std::string_literals;
using window::Command;
using window::MenuItem;
using window::ScreenInfo;

namespace {

// The laptop starts at 0,0 and is 1366 wide, so both projectors begin at x 1366, directly to its
// right. They take the same place, so the tests have just one of them plugged in at a time. None
// is marked as holding the window: the tests set that mark on copies.
const ScreenInfo kLaptop {"eDP-1", {0, 0, 1366, 768}, false};
const ScreenInfo kProjector {"HDMI-1", {1366, 0, 1024, 768}, false};
const ScreenInfo kOtherProjector {"DP-2", {1366, 0, 1920, 1080}, false};

// The lessons of one computer: a store that outlives each window, and the screens plugged in.
struct Room
{
    // Declared before rig and so destroyed after it, since the host keeps a pointer to this store.
    window::MemoryStore store;
    // No entry here is marked as holding the window; that mark is kept in the host's list. The
    // laptop stays first, which the start of a lesson relies on.
    std::vector<ScreenInfo> plugged {kLaptop};
    std::unique_ptr<Rig> rig;
    // Where the window was moved, each lesson in turn: "HDMI-1", "eDP-1".
    std::string moves;

    // Plays steps: "plug NAME", "unplug NAME" (screens come and go during a lesson), "lesson" (the program
    // started), "choose NAME" (from the menu).
    void play(const std::string &steps)
    {
        std::istringstream words(steps);
        std::string word;
        while (words >> word) {
            std::string name;
            if (word == "lesson") {
                // The old Rig takes its recorded calls with it, so they are gathered before it is
                // replaced.
                collect();
                rig = std::make_unique<Rig>();
                rig->host.sharedStore = &store;
                rig->host.screenList = plugged;
                // Each lesson starts with the window on the laptop, so going to a remembered
                // screen shows up as a move.
                rig->host.screenList.front().holdsWindow = true;
                rig->settled();
                continue;
            }
            words >> name;
            if (word == "plug" || word == "unplug") {
                const ScreenInfo &screen = name == kProjector.name ? kProjector : kOtherProjector;
                if (word == "plug") {
                    plugged.push_back(screen);
                } else {
                    std::erase_if(plugged, [&name](const ScreenInfo &s) { return s.name == name; });
                }
                // Before the first lesson there is no window to tell: the step just changes the
                // list that lesson will start with.
                if (rig) {
                    // The screens' list as the system gives it: the window stays where it was if it can.
                    std::vector<ScreenInfo> now = plugged;
                    // The copy carries no mark, so the mark is brought over by name from the
                    // host's present list. If the screen that held the window is gone, no screen
                    // in the new list is marked.
                    for (ScreenInfo &s : now) {
                        for (const ScreenInfo &before : rig->host.screenList) {
                            s.holdsWindow = s.holdsWindow || (before.name == s.name && before.holdsWindow);
                        }
                    }
                    rig->host.screenList = now;
                    rig->logic.screensChanged();
                }
            } else if (word == "choose") {
                const auto &screens = rig->host.screenList;
                // The choice carries the screen's index in the host's list: with the laptop and
                // HDMI-1 there, HDMI-1 is 1. The name must be in that list, or the index is one
                // past its end, and a lesson must have started.
                const auto found = std::find_if(
                    screens.begin(), screens.end(), [&name](const ScreenInfo &s) { return s.name == name; });
                rig->logic.menuChosen({Command::ChooseScreen, static_cast<int>(found - screens.begin())});
            }
        }
        collect();
    }

    void collect()
    {
        if (!rig) {
            return;
        }
        for (const std::string &call : rig->host.calls) {
            if (call.starts_with("to screen ")) {
                // The prefix is 10 characters long, so "to screen HDMI-1" adds "HDMI-1", after a
                // blank unless it is the first move.
                moves += (moves.empty() ? "" : " ") + call.substr(10);
            }
        }
        rig->host.calls.clear();
    }
};

} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name with
// _data added, so the two must be renamed together.
class TestScreenChoice : public QObject
{
    Q_OBJECT

private slots:
    void theScreenChosenWhenScreensComeAndGo_data()
    {
        QTest::addColumn<std::string>("steps");
        QTest::addColumn<std::string>("moves");

        // No screen of that name is plugged in, so the list stays the same, but the logic is still
        // told of a change.
        QTest::newRow("one screen: nothing moves") << "lesson unplug HDMI-1"s
                                                   << ""s;
        QTest::newRow("chosen: moved there") << "plug HDMI-1 lesson choose HDMI-1"s
                                             << "HDMI-1"s;
        QTest::newRow("the next lesson on the same screens opens on the one chosen")
            << "plug HDMI-1 lesson choose HDMI-1 lesson"s
            << "HDMI-1 HDMI-1"s;
        // The eDP-1 comes from the unplugging during the first lesson. The second lesson has the
        // laptop and DP-2, finds no choice kept for that pair and adds no move.
        QTest::newRow("the next lesson on other screens opens where the system puts it")
            << "plug HDMI-1 lesson choose HDMI-1 unplug HDMI-1 plug DP-2 lesson"s
            << "HDMI-1 eDP-1"s;
        QTest::newRow("the one chosen unplugged: back on the laptop")
            << "plug HDMI-1 lesson choose HDMI-1 unplug HDMI-1"s
            << "HDMI-1 eDP-1"s;
        QTest::newRow("plugged in again: back on the one chosen")
            << "plug HDMI-1 lesson choose HDMI-1 unplug HDMI-1 plug HDMI-1"s
            << "HDMI-1 eDP-1 HDMI-1"s;
        QTest::newRow("a screen unplugged that did not hold the window: nothing moves")
            << "plug HDMI-1 lesson unplug HDMI-1"s
            << ""s;
        // The last eDP-1 belongs to the next lesson: its window already stands on the laptop, yet
        // the remembered choice is still carried out.
        QTest::newRow("the laptop chosen is remembered too")
            << "plug HDMI-1 lesson choose HDMI-1 choose eDP-1 lesson"s
            << "HDMI-1 eDP-1 eDP-1"s;
        // HDMI-1 is chosen, eDP-1 follows when it goes, DP-2 is chosen, eDP-1 follows again, and
        // the final HDMI-1 comes without a choice: choosing DP-2 did not replace what was kept for
        // the first pair.
        QTest::newRow("another set remembers its own")
            << "plug HDMI-1 lesson choose HDMI-1 unplug HDMI-1 plug DP-2 choose DP-2 unplug DP-2 plug HDMI-1"s
            << "HDMI-1 eDP-1 DP-2 eDP-1 HDMI-1"s;
    }
    void theScreenChosenWhenScreensComeAndGo()
    {
        QFETCH(std::string, steps);
        QFETCH(std::string, moves);
        Room room;
        room.play(steps);
        QCOMPARE(room.moves, moves);
    }

    // With several screens, 全屏显示 opens a submenu: itself, then each screen by its name and size, the one
    // holding the window marked.
    void theMenuListsTheScreens()
    {
        Rig rig;
        rig.host.screenList = {kLaptop, kProjector};
        rig.host.screenList[1].holdsWindow = true;
        rig.settled();
        const std::vector<MenuItem> items = rig.logic.menu();
        const MenuItem &menu = items.front();
        QVERIFY(menu.kind == MenuItem::Kind::Submenu);
        QCOMPARE(menu.text, "全屏显示"s);
        std::string texts;
        for (const MenuItem &item : menu.items) {
            // Writes the submenu as one string, so a single comparison covers the order, the texts
            // and the mark: "-" is a separator, "*" a checked item, and "|" ends each.
            texts += (item.kind == MenuItem::Kind::Separator ? "-"s : item.text + (item.checked ? "*" : ""))
                + "|";
        }
        QCOMPARE(texts, "全屏显示|-|eDP-1（1366×768）|HDMI-1（1024×768）*|"s);
        QVERIFY(menu.items.front().choice.command == Command::FullScreen);
    }

    // The small window dragged onto the projector opens there the next time, with those screens only.
    void theSmallWindowOpensOnTheScreenItStoodOnLast()
    {
        window::MemoryStore store;
        Rig first;
        first.host.sharedStore = &store;
        first.host.screenList = {kLaptop, kProjector};
        first.host.screenList[0].holdsWindow = true;
        first.settled();
        first.logic.smallWindowToggled();
        // Dragged across: the small window now stands on the projector.
        first.host.screenList[0].holdsWindow = false;
        first.host.screenList[1].holdsWindow = true;
        // Closing the small window is what stores the screen it stands on, so the marks have to
        // change before this second toggle.
        first.logic.smallWindowToggled();
        // The key joins the names in byte order, capitals first, and not in the list's order,
        // which has eDP-1 in front.
        QCOMPARE(store.documents["settings"], "smallScreen.HDMI-1+eDP-1=HDMI-1\n"s);

        Rig next;
        next.host.sharedStore = &store;
        next.host.screenList = {kLaptop, kProjector};
        next.host.screenList[0].holdsWindow = true;
        next.settled();
        // Drops the calls made while starting, so that a move found below comes from opening the
        // small window.
        next.host.calls.clear();
        next.logic.smallWindowToggled();
        QVERIFY(std::find(next.host.calls.begin(), next.host.calls.end(), "to screen HDMI-1")
            != next.host.calls.end());

        // The store still holds the choice for the other pair of screens; with DP-2 in place of
        // HDMI-1 it must not apply.
        Rig elsewhere;
        elsewhere.host.sharedStore = &store;
        elsewhere.host.screenList = {kLaptop, kOtherProjector};
        elsewhere.host.screenList[0].holdsWindow = true;
        elsewhere.settled();
        elsewhere.host.calls.clear();
        elsewhere.logic.smallWindowToggled();
        QVERIFY(std::none_of(elsewhere.host.calls.begin(), elsewhere.host.calls.end(),
            [](const std::string &call) { return call.starts_with("to screen"); }));
    }

    // Separate X screens each call theirs the same: they are numbered, and the one chosen found again.
    void screensOfOneNameAreNumbered()
    {
        window::MemoryStore store;
        const std::vector<ScreenInfo> screens {
            {"screen", {0, 0, 1280, 800}, true}, {"screen", {0, 0, 1024, 768}, false}};
        Rig first;
        first.host.sharedStore = &store;
        first.host.screenList = screens;
        first.settled();
        const std::vector<MenuItem> items = first.logic.menu();
        // Index 3 is the second screen: the full screen item, the separator and the first screen
        // come before it.
        QCOMPARE(items.front().items.at(3).text, "screen 2（1024×768）"s);
        first.logic.menuChosen(items.front().items.at(3).choice);
        QCOMPARE(store.documents["settings"], "screen.screen 1+screen 2=screen 2\n"s);
        Rig next;
        next.host.sharedStore = &store;
        next.host.screenList = screens;
        next.settled();
        // Nothing was chosen in this Rig. Its list marks the first screen, so the mark on the
        // second shows that the stored choice was carried out.
        QVERIFY(next.host.screenList[1].holdsWindow);
    }
};

// Provides a main function without an application object. The .moc include below is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestScreenChoice)
#include "tst_screen_choice.moc"
