/*
 * Runs the small window and the full one over the same logic and checks that they agree, whichever
 * way one switches between them. Most tests settle a Rig, switch with toggle, let fake time pass
 * with run, and compare what the host recorded for the small window with the full window's fields,
 * labels and stage. Others compare the exact list of host calls, so they empty it just before the
 * part they look at. The last ones check where the small window is placed and how that place is
 * stored for each screen size.
 */
#include "fake_host.h"
#include "window/small_view.h"

#include <QTest>

#include <string>

using namespace std::chrono_literals;
using namespace std::string_literals;
using window::Button;
using window::Field;
using window::Label;
using window::SmallButton;
using window::SmallLabel;
using window::TimerId;

namespace {

// The host keeps the painted texts in the order of the SmallLabel values, so the label's number is
// the index.
const std::string &smallShown(const Rig &rig, SmallLabel label)
{
    return rig.host.smallPainted.at(static_cast<std::size_t>(label));
}

// How a test switches between the windows: the key, the menu item or the small window's button.
void toggle(Rig &rig, const std::string &how)
{
    if (how == "F10") {
        QVERIFY(rig.logic.keyPressed(window::Key::SmallWindow));
    } else if (how == "menu") {
        const std::vector<window::MenuItem> items = rig.logic.menu();
        // Found by its text, as a user would find it, so the test holds wherever the item stands
        // in the menu.
        const auto item = std::find_if(items.begin(), items.end(),
            [](const window::MenuItem &entry) { return entry.text == window::kSmallWindowMenuText; });
        QVERIFY(item != items.end());
        QCOMPARE(item->shortcut, "F10"s);
        rig.logic.menuChosen(item->choice);
    } else {
        // Any other word means the button. It is on the small window, so it serves just for the
        // way back.
        rig.logic.smallButtonClicked(SmallButton::Back);
    }
}

} // namespace

class TestSmallView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theTimeReadsAsAClock_data()
    {
        QTest::addColumn<std::string>("fields");
        QTest::addColumn<std::string>("shown");
        QTest::newRow("the start time") << "0 5 0"s
                                        << "0:05:00"s;
        QTest::newRow("two-digit hours, minutes, seconds") << "23 59 59"s
                                                           << "23:59:59"s;
        QTest::newRow("ten seconds is not padded") << "0 0 10"s
                                                   << "0:00:10"s;
        // Only numbers are padded: x stays one character while the 5 after it becomes 05.
        QTest::newRow("a field that is no number shows as it is") << "1 x 5"s
                                                                  << "1:x:05"s;
    }
    void theTimeReadsAsAClock()
    {
        QFETCH(std::string, fields);
        QFETCH(std::string, shown);
        Rig rig;
        rig.setTime(fields);
        QCOMPARE(window::SmallTimeText(rig.host.fields[0], rig.host.fields[1], rig.host.fields[2]), shown);
    }

    // What the small window shows after each event, against what the full window shows then.
    void theSmallWindowShowsWhatTheFullOneDoes_data()
    {
        // The columns are the way to switch, the fields typed before it, the event as "start" or
        // "draw" with a time span, or empty for none, and the time both windows must then show.
        QTest::addColumn<std::string>("how");
        QTest::addColumn<std::string>("before");
        QTest::addColumn<std::string>("event");
        QTest::addColumn<std::string>("time");
        QTest::newRow("F10: the time as it stands") << "F10"s
                                                    << "0 5 0"s
                                                    << ""s
                                                    << "0:05:00"s;
        // 75 minutes come down to 59 and x becomes 0. The full window's fields are compared with
        // the same text, so they too must have been put in normal form.
        QTest::newRow("menu: a typed time in normal form") << "menu"s
                                                           << "0 75 x"s
                                                           << ""s
                                                           << "0:59:00"s;
        QTest::newRow("started small, three seconds on") << "F10"s
                                                         << "0 5 0"s
                                                         << "start 3s"s
                                                         << "0:04:57"s;
        // 1:00:01 less two seconds borrows from the hour and gives 0:59:59.
        QTest::newRow("a minute turns over") << "menu"s
                                             << "1 0 1"s
                                             << "start 2s"s
                                             << "0:59:59"s;
        // Two seconds use up the time; during the third it must stay at zero.
        QTest::newRow("time up opens the box") << "F10"s
                                               << "0 0 2"s
                                               << "start 3s"s
                                               << "0:00:00"s;
        // After 2100 ms the roll is over, while the 1 s of the next row falls in the middle of it.
        QTest::newRow("a draw settles on a winner") << "F10"s
                                                    << "0 5 0"s
                                                    << "draw 2100ms"s
                                                    << "0:05:00"s;
        QTest::newRow("mid-roll shows the rolling name") << "menu"s
                                                         << "0 5 0"s
                                                         << "draw 1s"s
                                                         << "0:05:00"s;
    }
    void theSmallWindowShowsWhatTheFullOneDoes()
    {
        QFETCH(std::string, how);
        QFETCH(std::string, before);
        QFETCH(std::string, event);
        QFETCH(std::string, time);
        Rig rig;
        rig.settled();
        // Typed after the Rig has settled and before the switch, so the small window has to take
        // the time over as it opens.
        rig.setTime(before);
        toggle(rig, how);
        QVERIFY(rig.logic.isSmallWindow());
        QVERIFY(rig.host.smallShown);
        if (!event.empty()) {
            const auto blank = event.find(' ');
            rig.logic.smallButtonClicked(
                event.starts_with("start") ? SmallButton::StartStop : SmallButton::Draw);
            const std::string span = event.substr(blank + 1);
            // stoi stops at the first character that is no digit, so "2100ms" gives 2100 and "3s"
            // gives 3; the ending decides the unit.
            rig.run(span.ends_with("ms") ? std::chrono::milliseconds(std::stoi(span))
                                         : std::chrono::seconds(std::stoi(span)));
        }
        QCOMPARE(smallShown(rig, SmallLabel::Time), time);
        // The full window's fields must have kept up as well, though the small window is the one
        // shown.
        QCOMPARE(window::SmallTimeText(rig.host.fields[0], rig.host.fields[1], rig.host.fields[2]), time);
        // The name is what Label2 shows, at every frame of a roll too.
        QCOMPARE(smallShown(rig, SmallLabel::Name), rig.host.painted[1]);
        // The whole name must agree too, not just the text as painted, which may be shortened to
        // fit.
        QCOMPARE(rig.host.smallWholes[1], rig.host.wholes[1]);
        // Two empty names would also compare equal, so a draw must have put some name there.
        if (event.starts_with("draw")) {
            QVERIFY(!rig.logic.caption(Label::Label2).empty());
        }
        // The comparison is with a list of one, so a second box would fail it too.
        if (time == "0:00:00") {
            QCOMPARE(rig.host.openBoxes, std::vector {window::Message::TimeUp});
        }
    }

    // The time's colour and its words for screen readers: the small window's follow the fields' stage.
    void theSmallTimeTakesTheFieldsStage_data()
    {
        // The columns say whether the switch comes before the start, whether overtime is on, the
        // time at the start, whether the time is reset in the full window, and the stage expected
        // at the end.
        QTest::addColumn<bool>("smallFirst");
        QTest::addColumn<bool>("overtime");
        QTest::addColumn<std::string>("start");
        QTest::addColumn<bool>("resetWhileFull");
        QTest::addColumn<int>("stage");
        // The warning begins at 30 seconds here: 32 less the 3 that run leaves 29, just inside it.
        QTest::newRow("the warning comes while small")
            << true << false << "0 0 32"s << false << static_cast<int>(window::FieldStage::Warning);
        // The stage has changed before the small window opens, so it has to be taken over on
        // opening and not only when it changes.
        QTest::newRow("opened small during the warning")
            << false << false << "0 0 32"s << false << static_cast<int>(window::FieldStage::Warning);
        // With overtime on, 2 seconds less 3 is one second past zero.
        QTest::newRow("the time over while small")
            << true << true << "0 0 2"s << false << static_cast<int>(window::FieldStage::Overtime);
        // The reset happens while the small window is hidden, so an old warning must not be there
        // when it opens again.
        QTest::newRow("reset in the full window, normal when small again")
            << true << false << "0 0 32"s << true << static_cast<int>(window::FieldStage::Normal);
        QTest::newRow("reset after the time over, normal when small again")
            << true << true << "0 0 2"s << true << static_cast<int>(window::FieldStage::Normal);
    }
    void theSmallTimeTakesTheFieldsStage()
    {
        QFETCH(bool, smallFirst);
        QFETCH(bool, overtime);
        QFETCH(std::string, start);
        QFETCH(bool, resetWhileFull);
        QFETCH(int, stage);
        Rig rig;
        rig.settled();
        // Both settings are chosen before the countdown starts, so they hold from its first
        // second.
        rig.logic.menuChosen({window::Command::WarningLead, 30});
        if (overtime) {
            rig.logic.menuChosen({window::Command::Overtime});
        }
        rig.setTime(start);
        if (smallFirst) {
            toggle(rig, "F10");
        }
        rig.logic.clicked(Button::Command1);
        rig.run(3s);
        if (!smallFirst) {
            toggle(rig, "menu");
        }
        if (resetWhileFull) {
            // Without this check, a stage that never left Normal would pass the rows that expect
            // Normal at the end.
            QVERIFY(rig.host.smallStage != window::FieldStage::Normal);
            toggle(rig, "button");
            rig.logic.clicked(Button::Command2);
            toggle(rig, "F10");
        }
        QVERIFY(rig.host.smallShown);
        QCOMPARE(static_cast<int>(rig.host.smallStage), stage);
        // The small window's stage was compared first; the full window's must be the same,
        // whichever is shown.
        QCOMPARE(static_cast<int>(rig.host.stage), stage);
    }

    void goingBackAndForthKeepsTheState_data()
    {
        QTest::addColumn<std::string>("there");
        QTest::addColumn<std::string>("back");
        QTest::newRow("F10 there, the button back") << "F10"s
                                                    << "button"s;
        QTest::newRow("the menu there, F10 back") << "menu"s
                                                  << "F10"s;
        QTest::newRow("F10 both ways") << "F10"s
                                       << "F10"s;
    }
    void goingBackAndForthKeepsTheState()
    {
        QFETCH(std::string, there);
        QFETCH(std::string, back);
        Rig rig;
        rig.settled();
        rig.logic.clicked(Button::Command4);
        rig.run(2100ms);
        // The name is noted before any switch, to compare with both windows later.
        const std::string winner = rig.logic.caption(Label::Label2);
        rig.logic.clicked(Button::Command1);
        rig.run(1s);
        // The draw and the first second are left out, so the list compared at the end starts with
        // the switch.
        rig.host.calls.clear();

        toggle(rig, there);
        rig.run(2s);
        QCOMPARE(smallShown(rig, SmallLabel::Name), winner);
        toggle(rig, back);
        QVERIFY(!rig.logic.isSmallWindow());
        QVERIFY(!rig.host.smallShown);
        rig.run(2s);
        // The countdown ran on through both windows without a second lost, and the draw is as it was.
        QCOMPARE(rig.time(), "0 4 55"s);
        // The countdown must still be running, and its field still locked, not merely show the
        // right time.
        QVERIFY(rig.logic.isTimerEnabled(TimerId::Timer1));
        QVERIFY(rig.logic.isLocked(Field::M));
        QCOMPARE(rig.logic.caption(Label::Label2), winner);
        int left = 0;
        // One student was drawn and two must be left; a draw set off by switching would leave
        // fewer.
        for (int i = 0; i < rig.logic.roster().studentCount; ++i) {
            left += rig.logic.roster().notDrawn.at(i) ? 1 : 0;
        }
        QCOMPARE(left, 2);
        // Each switch adds one call and each second one text. Seconds 58 and 57 fall in the small
        // window, 56 and 55 after it, and nothing is painted twice.
        QCOMPARE(joined(rig.host.calls),
            "small window at 1664,16|text s 58|text s 57|full window|text s 56|text s 55"s);
    }

    void fullScreenIsLeftForTheSmallWindowAndTakenAgain()
    {
        Rig rig;
        rig.settled();
        rig.logic.fullScreenToggled();
        rig.host.calls.clear();
        toggle(rig, "F10");
        QVERIFY(!rig.logic.isFullScreen());
        toggle(rig, "button");
        QVERIFY(rig.logic.isFullScreen());
        // Full screen is given up before the small window opens, and on the way back it is taken
        // again only after the full window is there.
        QCOMPARE(joined(rig.host.calls), "window|small window at 1664,16|full window|full screen"s);
    }

    void withoutASmallWindowNeitherTheKeyNorTheMenuOffersIt()
    {
        Rig rig;
        // Set before settling, so the logic starts on a host that has no small window.
        rig.host.smallWindowAvailable = false;
        rig.settled();
        rig.host.calls.clear();
        // False means that the key was not taken.
        QVERIFY(!rig.logic.keyPressed(window::Key::SmallWindow));
        for (const window::MenuItem &item : rig.logic.menu()) {
            QVERIFY(item.choice.command != window::Command::SmallWindow);
        }
        QVERIFY(rig.host.calls.empty());
    }

    void aLongNameFitsTheSmallLabel()
    {
        // A list of one student, so the draw can only end on this name.
        Rig rig(std::string(40, 'W') + "\r\n");
        rig.settled();
        // 40 wide letters cannot fit in 100, even at the smallest size allowed, so the name must
        // be cut.
        rig.host.smallNameWidth = 100;
        toggle(rig, "F10");
        rig.logic.smallButtonClicked(SmallButton::Draw);
        rig.run(2100ms);
        const std::string &shown = smallShown(rig, SmallLabel::Name);
        QVERIFY2(shown.find("…") != std::string::npos, shown.c_str());
        // The full name is still handed over beside the shortened text.
        QCOMPARE(rig.host.smallWholes[1], std::string(40, 'W'));
        // Down to the floor of the small label, not the full one's.
        QCOMPARE(rig.host.smallSizes[1],
            rig.host.pixelSize(window::smallControl(SmallLabel::Name).fitFloorPoints));
    }

    // Where the small window appears: the remembered place on a screen of that size, kept on the screen.
    void thePlaceIsRememberedPerScreen_data()
    {
        QTest::addColumn<int>("screenLeft");
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<int>("screenHeight");
        QTest::addColumn<std::string>("stored");
        QTest::addColumn<std::string>("shownAt");
        // The numbers of the rows below show a window 240 wide and a margin of 16: 1920 - 240 - 16
        // is 1664.
        QTest::newRow("first time: the top right corner") << 0 << 1920 << 1040 << ""s
                                                          << "1664,16"s;
        QTest::newRow("where it was dragged") << 0 << 1920 << 1040 << "smallWindow.1920x1040=100,700"s
                                              << "100,700"s;
        // The place is kept under the screen's size, so 1280x800 finds nothing and uses its own
        // corner: 1280 - 240 - 16 is 1024.
        QTest::newRow("another screen size keeps its own place")
            << 0 << 1280 << 800 << "smallWindow.1920x1040=100,700"s
            << "1024,16"s;
        // The stored place counts from the screen's left edge, so 1920 + 100 is 2020.
        QTest::newRow("relative to a second screen's corner")
            << 1920 << 1920 << 1040 << "smallWindow.1920x1040=100,700"s
            << "2020,700"s;
        // 5000 is pulled back to 1920 - 240, which is 1680, without the corner's margin, and -40
        // becomes 0.
        QTest::newRow("a place off the screen is pulled back")
            << 0 << 1920 << 1040 << "smallWindow.1920x1040=5000,-40"s
            << "1680,0"s;
        QTest::newRow("a damaged place is the corner") << 0 << 1920 << 1040 << "smallWindow.1920x1040=1x,2"s
                                                       << "1664,16"s;
    }
    void thePlaceIsRememberedPerScreen()
    {
        QFETCH(int, screenLeft);
        QFETCH(int, screenWidth);
        QFETCH(int, screenHeight);
        QFETCH(std::string, stored);
        QFETCH(std::string, shownAt);
        Rig rig;
        // With nothing stored this is just an empty line, which sets no key.
        rig.host.memoryStore.documents["settings"] = stored + "\n";
        rig.host.room.screen = {screenLeft, 0, screenWidth, screenHeight};
        rig.settled();
        rig.host.calls.clear();
        toggle(rig, "F10");
        // The whole list is compared, so opening must make this one call and no other.
        QCOMPARE(joined(rig.host.calls), "small window at " + shownAt);
    }

    void aDraggedPlaceIsKeptForItsScreen()
    {
        Rig rig;
        rig.host.room.screen = {1920, 0, 1280, 800};
        rig.settled();
        toggle(rig, "F10");
        // The move is reported in coordinates of the whole desktop; what is stored is the 40 from
        // this screen's edge.
        rig.logic.smallWindowMoved({1920 + 40, 500});
        // Looked up while the small window is still open: the place is stored on moving, not on
        // closing.
        QVERIFY(contains(rig.host.memoryStore.documents["settings"], "smallWindow.1280x800=40,500\n"));
        toggle(rig, "button");
        rig.host.calls.clear();
        toggle(rig, "F10");
        // The stored 40 is added to the screen's left edge again, which gives 1960.
        QCOMPARE(joined(rig.host.calls), "small window at 1960,500"s);
    }

private:
    // Puts "|" between the calls, so one comparison covers their number, order and text, and a
    // failure prints the whole sequence.
    static std::string joined(const std::vector<std::string> &calls)
    {
        std::string text;
        for (const std::string &call : calls) {
            text += (text.empty() ? "" : "|") + call;
        }
        return text;
    }
    // Looks for a part, so other settings stored in the same document do not matter.
    static bool contains(const std::string &text, const std::string &part)
    {
        return text.find(part) != std::string::npos;
    }
};

QTEST_APPLESS_MAIN(TestSmallView)
#include "tst_small_view.moc"
