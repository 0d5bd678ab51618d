/*
 * Checks the drawing of names: the roll that moves over the roster, the settling on a winner, the
 * marking of drawn entries and the reset. The state they share is the roster's notDrawn flags,
 * which marking and settling clear and ResetDraw sets again for names that are not blank. Most
 * tests go through wholeDraw, which passes seeded random numbers to RollTick and then to
 * SettleDraw, so a run can be repeated exactly.
 */
#include "lots/draw.h"
#include "runtime/random.h"

#include <QTest>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace lots;
using namespace std::string_literals;

namespace {

// Ends each name with a line feed and loads the text as a list, so an empty name becomes an empty
// line that still takes up an entry.
Roster makeRoster(const std::vector<std::string> &names)
{
    std::string text;
    for (const auto &name : names) {
        text += name + "\n";
    }
    return LoadRoster(text).roster;
}

// What the window does for one whole draw: roll ticks, then settle on what the label shows.
std::string wholeDraw(Roster &roster, runtime::Random &random, std::string shown, int ticks = 2000)
{
    // A tick may land on nothing, and then the label keeps its last name. What remains in shown
    // after the loop is the last name landed on, or the caller's text if no tick landed.
    for (int i = 0; i < ticks; ++i) {
        if (const auto index = RollTick(roster, random.next())) {
            shown = roster.studentName.at(*index);
        }
    }
    // No winner is turned into an empty string, so the tests compare against that to see that
    // nobody won.
    return SettleDraw(roster, shown, random.next()).value_or(std::string());
}

} // namespace

class TestDraw : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rollIndexStaysInTheRoster_data()
    {
        QTest::addColumn<int>("count");
        for (const int count : {1, 2, 3, 7, 30, 512, 1000, 1001}) {
            QTest::newRow((std::to_string(count) + " entries").c_str()) << count;
        }
    }
    void rollIndexStaysInTheRoster()
    {
        QFETCH(int, count);
        // The largest float below one. Random numbers near the top are where an index could run
        // one past the end: with 30 entries this has to give 29, not 30.
        const float highest = std::nextafter(1.0f, 0.0f);
        QCOMPARE(RollIndex(highest, count), count - 1);
        QCOMPARE(RollIndex(0.0f, count), 0);
    }

    void emptyRosterShowsAndMarksNothing()
    {
        Roster roster = makeRoster({});
        runtime::Random random;
        random.seed(1);
        QCOMPARE(wholeDraw(roster, random, ""), std::string());
        // The flags can be read at index 0 even with no students, and that unused slot must not
        // count as a name still to be drawn.
        QVERIFY(!roster.notDrawn.at(0));
        QCOMPARE(roster.studentCount, 0);
    }

    void winnerIsMarkedByText()
    {
        Roster roster = makeRoster({"Ann", "Bob", "Ann", "Cy"});
        // Marking compares text and not positions, so one call takes out both entries named Ann, 0
        // and 2.
        MarkDrawn(roster, "Ann");
        QCOMPARE(roster.notDrawn.at(0), false);
        QCOMPARE(roster.notDrawn.at(1), true);
        QCOMPARE(roster.notDrawn.at(2), false);
        QCOMPARE(roster.notDrawn.at(3), true);
        MarkDrawn(roster, "ann"); // case matters
        MarkDrawn(roster, "Bob "); // blanks matter
        QCOMPARE(roster.notDrawn.at(1), true);
    }

    void drawnNamesStayOutUntilReset()
    {
        Roster roster = makeRoster({"Ann", "Bob", "Cy", "Dee", "Eve"});
        runtime::Random random;
        random.seed(7);
        std::set<std::string> winners;
        std::string shown;
        for (int draw = 0; draw < 5; ++draw) {
            shown = wholeDraw(roster, random, shown);
            // The insert reports false for a name already in the set, which makes a repeated
            // winner fail at the draw where it happens, with the name as the message.
            QVERIFY2(winners.insert(shown).second, shown.c_str());
        }
        QCOMPARE(winners.size(), std::size_t {5});
        // Every entry drawn: nobody wins, rather than the last winner again.
        QCOMPARE(wholeDraw(roster, random, shown), std::string());
        ResetDraw(roster);
        for (int i = 0; i < roster.studentCount; ++i) {
            QVERIFY(roster.notDrawn.at(i));
        }
    }

    void blankNames_data()
    {
        QTest::addColumn<std::string>("name");
        QTest::addColumn<bool>("blank");
        QTest::newRow("empty") << ""s << true;
        QTest::newRow("spaces and tabs") << " \t  "s << true;
        QTest::newRow("ideographic space") << "\u3000\u3000"s << true;
        QTest::newRow("no-break space") << "\u00A0"s << true;
        QTest::newRow("a name padded with spaces") << " Ann "s << false;
        QTest::newRow("a Chinese name after an ideographic space") << "\u3000李四"s << false;
        QTest::newRow("a dot") << "."s << false;
        // The length is given because a string built from a plain literal would stop at the first
        // NUL and be empty, which the first row tests already.
        QTest::newRow("NUL padding") << std::string("\0\0", 2) << true;
        QTest::newRow("a lone line-end byte is no blank") << "\r"s << false;
    }
    void blankNames()
    {
        QFETCH(std::string, name);
        QFETCH(bool, blank);
        QCOMPARE(IsBlankName(name), blank);
    }

    void blankLinesAreNeverDrawnEvenAfterReset()
    {
        // The three middle entries are blank but still counted, so Ann is entry 0 and Bob entry 4.
        Roster roster = makeRoster({"Ann", "", " \t", "\u3000", "Bob"});
        QCOMPARE(roster.studentCount, 5);
        runtime::Random random;
        random.seed(3);
        for (int round = 0; round < 2; ++round) {
            // In the first round this checks the flags as loaded; in the second, the flags as the
            // reset left them.
            for (int i = 1; i <= 3; ++i) {
                QVERIFY(!roster.notDrawn.at(i));
            }
            std::set<std::string> winners;
            // Two names can win, so the third draw has to come back empty. With five ticks a roll
            // may well miss the name left, and the settle must still find it.
            for (int draw = 0; draw < 3; ++draw) {
                winners.insert(wholeDraw(roster, random, "", 5));
            }
            QCOMPARE(winners, (std::set<std::string> {"", "Ann", "Bob"}));
            ResetDraw(roster);
        }
    }

    void aDrawEndsOnTheLastUndrawnNameEvenIfTheRollMissedIt_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::newRow("a whole two-second roll") << 2000;
        QTest::newRow("a roll that never landed") << 0;
    }
    void aDrawEndsOnTheLastUndrawnNameEvenIfTheRollMissedIt()
    {
        QFETCH(int, ticks);
        std::vector<std::string> names;
        for (int i = 0; i < kRosterSlots; ++i) {
            names.push_back("学生" + std::to_string(i));
        }
        Roster full = makeRoster(names);
        for (int i = 0; i < kRosterSlots; ++i) {
            // Leaves a single entry undrawn, so the right winner is known whatever numbers are
            // drawn.
            if (i != 617) {
                MarkDrawn(full, names.at(i));
            }
        }
        runtime::Random random;
        random.seed(5);
        for (int draw = 0; draw < 50; ++draw) {
            // Works on a copy, since a draw marks its winner and the next of the 50 draws would
            // otherwise find nobody left.
            Roster roster = full;
            // The label starts on a name already drawn, which must not win. With no ticks at all
            // the winner can come only from the settle's own pick.
            QCOMPARE(wholeDraw(roster, random, "学生3", ticks), "学生617"s);
            for (int i = 0; i < roster.studentCount; ++i) {
                QVERIFY(!roster.notDrawn.at(i));
            }
        }
    }

    void resetWhileRollingLetsEveryoneBack()
    {
        Roster roster = makeRoster({"Ann", "Bob"});
        MarkDrawn(roster, "Ann");
        MarkDrawn(roster, "Bob");
        runtime::Random random;
        random.seed(11);
        // With both names drawn there is nothing to land on, whatever the random number is. After
        // the reset below, either entry will do.
        QVERIFY(!RollTick(roster, random.next()).has_value());
        ResetDraw(roster); // the draw goes on rolling
        QVERIFY(RollTick(roster, random.next()).has_value());
    }

    // A long lesson: 10,000 draws over a full roster with a reset every 50. Names never repeat between
    // resets, and nothing leaks (the sanitizer build checks).
    void soakDrawsWithResets()
    {
        std::vector<std::string> names;
        for (int i = 0; i < kRosterSlots; ++i) {
            // Entries i and i + 700 share a name. Drawing it marks both, as marking goes by text,
            // so the name cannot win again through its twin before the reset.
            names.push_back("学生" + std::to_string(i % 700)); // some names twice
        }
        Roster roster = makeRoster(names);
        QCOMPARE(roster.studentCount, kRosterSlots);
        runtime::Random random;
        random.seed(99);
        std::set<std::string> sinceReset;
        std::string shown;
        for (int draw = 1; draw <= 10'000; ++draw) {
            shown = wholeDraw(roster, random, shown);
            QVERIFY2(sinceReset.insert(shown).second, shown.c_str());
            if (draw % 50 == 0) {
                ResetDraw(roster);
                sinceReset.clear();
            }
        }
    }

    // 20,000 whole draws over 30 names with 10 already drawn: every winner is one of the other 20, and
    // they are even (chi-square, 19 degrees of freedom, 0.1 % level: 43.82), whether the roll or the
    // settle's own pick chose them.
    void drawsAreFair_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::newRow("a whole two-second roll") << 2000;
        QTest::newRow("a roll of two ticks, mostly missing") << 2;
        QTest::newRow("no roll at all") << 0;
    }
    void drawsAreFair()
    {
        QFETCH(int, ticks);
        std::vector<std::string> names;
        for (int i = 0; i < 30; ++i) {
            names.push_back("student" + std::to_string(i));
        }
        Roster roster = makeRoster(names);
        for (int i = 0; i < 10; ++i) {
            // Takes out entries 0, 3, 6 and so on up to 27, which leaves the 20 whose number is
            // not a multiple of three.
            MarkDrawn(roster, names.at(i * 3));
        }
        const Roster before = roster;
        runtime::Random random;
        random.seed(20261215);
        std::map<std::string, int> wins;
        constexpr int kDraws = 20'000;
        for (int draw = 0; draw < kDraws; ++draw) {
            // Restores the same ten marks before each draw, so that the draws do not depend on one
            // another and can be counted together.
            roster = before;
            ++wins[wholeDraw(roster, random, "", ticks)];
        }
        QCOMPARE(wins.size(), std::size_t {20});
        double chiSquare = 0;
        const double expected = kDraws / 20.0;
        for (const auto &[name, count] : wins) {
            // The word student has seven letters, so the rest of the name is its number: student14
            // gives 14.
            const int index = std::stoi(name.substr(7));
            QVERIFY2(index % 3 != 0 || index >= 30, name.c_str());
            // Each name is expected 20,000 / 20 = 1000 times. A name that won 1030 times adds 30 *
            // 30 / 1000 = 0.9 to the sum.
            chiSquare += (count - expected) * (count - expected) / expected;
        }
        QVERIFY2(chiSquare < 43.82, std::to_string(chiSquare).c_str());
    }
};

QTEST_APPLESS_MAIN(TestDraw)
#include "tst_draw.moc"
