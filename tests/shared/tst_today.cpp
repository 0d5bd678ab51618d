/*
 * Plays whole lessons against a fake host to check pupils marked away, draws of one or several
 * names, fair rounds, groups, and the copying and exporting of names. Lesson wraps the rig and
 * turns clicks and the windows they open into plain lists of names. What one lesson leaves to the
 * next goes through the MemoryStore, so a second Lesson on the same store plays a later lesson,
 * and the day is moved by setting the host's wall clock. The tests of group sizes and of the names
 * grid need no lesson and call the arithmetic directly.
 */
#include "fake_host.h"
#include "lots/groups.h"
#include "window/records.h"
#include "window/texts.h"
#include "window/today_class.h"

#include <QTest>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using window::Button;
using window::Command;
using window::GroupBy;
using window::Label;
using window::NamesAction;
using window::NamesWindow;

// QTest columns hold their values as meta types, so the vector types used as columns are declared
// here. The macro belongs at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// Five pupils, one to a line; the expected sizes below, such as 5 minus those away, rest on this
// count.
constexpr auto kFiveNames = "Ann\nBob\nCy\nDee\nEve\n";

// A lesson on a store that may outlive it, with the class's pupils marked away through 今日缺席.
struct Lesson
{
    Rig rig;

    // The host is given the store's address, so the store has to outlive the Lesson; the tests
    // declare it first. It is set before load, so that loading already works on the caller's
    // store.
    explicit Lesson(window::Store &store, const std::string &list = kFiveNames)
        : rig(list)
    {
        rig.host.sharedStore = &store;
        rig.load();
        rig.run(2100ms);
    }

    // Ticks each name by its row index in the away window, which the menu command has to open
    // first. The rows are looked up again for each name, so the index fits what the window holds
    // at that moment.
    void markAway(const std::vector<std::string> &names)
    {
        rig.logic.menuChosen({Command::Away});
        for (const std::string &name : names) {
            const auto &rows = rig.host.away->rows;
            const auto row
                = std::find_if(rows.begin(), rows.end(), [&](const auto &r) { return r.name == name; });
            // On a failure this returns from markAway only, before the end iterator could be
            // turned into an index; the calling test goes on, already marked as failed.
            QVERIFY(row != rows.end());
            rig.logic.awayChanged(static_cast<std::size_t>(row - rows.begin()), true);
        }
    }

    // One draw: the names it gave, in order (those of 抽签结果 for several, else Label2's).
    std::vector<std::string> draw()
    {
        // Cleared first, so that a results window left from an earlier draw is not taken for this
        // one. A draw of a single name leaves it empty, and the name is then read from Label2.
        rig.host.results.reset();
        rig.logic.clicked(Button::Command4);
        rig.run(2100ms);
        if (rig.host.results) {
            std::vector<std::string> names;
            for (const auto &cell : rig.host.results->cells) {
                // The cell's first line carries a number, as in "2. Bob": the dot is at index 1,
                // so the name starts at 3.
                names.push_back(cell.front().substr(cell.front().find(". ") + 2));
            }
            return names;
        }
        // An empty Label2 means the draw gave nobody; tests that draw past the end count on the
        // empty list.
        if (rig.logic.caption(Label::Label2).empty()) {
            return {};
        }
        return {rig.logic.caption(Label::Label2)};
    }

    // Every name the groups hold, group by group.
    [[nodiscard]] std::vector<std::vector<std::string>> groups() const
    {
        std::vector<std::vector<std::string>> groups;
        for (const auto &cell : rig.host.groups->cells) {
            // The first line of each cell is the group's heading, so the names start at begin() +
            // 1. The groups window must have been opened before.
            groups.emplace_back(cell.begin() + 1, cell.end());
        }
        return groups;
    }
};

std::vector<std::string> historyNames(window::Store &store)
{
    // A fresh Records on the store reads what was really stored, not what a running lesson holds
    // in memory.
    window::Records records(store);
    std::vector<std::string> names;
    for (const window::Draw &draw : records.history("/class/student.txt")) {
        names.push_back(draw.name);
    }
    return names;
}

} // namespace

class TestToday : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void groupSizes_data()
    {
        QTest::addColumn<bool>("bySize");
        QTest::addColumn<int>("pupils");
        QTest::addColumn<int>("value");
        QTest::addColumn<std::vector<int>>("sizes");
        QTest::newRow("10 in groups of 4") << true << 10 << 4 << std::vector {4, 3, 3};
        QTest::newRow("12 in groups of 4") << true << 12 << 4 << std::vector {4, 4, 4};
        // The number of groups is rounded up, 13 / 4 to 4, and the pupils are spread over them:
        // one group of 4 and three of 3. Sizes never differ by more than one, with the larger
        // groups first.
        QTest::newRow("13 in groups of 4: none above 4") << true << 13 << 4 << std::vector {4, 3, 3, 3};
        QTest::newRow("3 in groups of 5: one group") << true << 3 << 5 << std::vector {3};
        QTest::newRow("groups of 0 are of 1") << true << 2 << 0 << std::vector {1, 1};
        QTest::newRow("10 in 3 groups") << false << 10 << 3 << std::vector {4, 3, 3};
        QTest::newRow("31 in 8 groups") << false << 31 << 8 << std::vector {4, 4, 4, 4, 4, 4, 4, 3};
        // No group is left empty: 3 pupils asked into 5 groups make 3 groups of one.
        QTest::newRow("more groups than pupils") << false << 3 << 5 << std::vector {1, 1, 1};
        // Empty braces give nothing to deduce from, so the element type is written out to match
        // the column.
        QTest::newRow("nobody") << false << 0 << 4 << std::vector<int> {};
    }
    void groupSizes()
    {
        QFETCH(bool, bySize);
        QFETCH(int, pupils);
        QFETCH(int, value);
        QFETCH(std::vector<int>, sizes);
        QCOMPARE(
            bySize ? lots::GroupSizesBySize(pupils, value) : lots::GroupSizesByCount(pupils, value), sizes);
    }

    // Pupils away are out of every kind of draw and of the groups, and a class of none left says so.
    void awayPupilsAreOut_data()
    {
        QTest::addColumn<int>("drawCount");
        QTest::addColumn<bool>("groups");
        QTest::newRow("one at a time") << 1 << false;
        QTest::newRow("two at a time") << 2 << false;
        QTest::newRow("the whole class in order") << 0 << false;
        QTest::newRow("groups") << 1 << true;
    }
    void awayPupilsAreOut()
    {
        QFETCH(int, drawCount);
        QFETCH(bool, groups);
        window::MemoryStore store;
        Lesson lesson(store);
        lesson.markAway({"Bob", "Dee"});
        lesson.rig.logic.menuChosen({Command::DrawCount, drawCount});
        // A multiset, so that a pupil drawn twice would show up as a difference.
        std::multiset<std::string> seen;
        if (groups) {
            lesson.rig.logic.menuChosen({Command::Groups});
            for (const auto &group : lesson.groups()) {
                seen.insert(group.begin(), group.end());
            }
        } else {
            // Five draws are more than the three pupils present need. Two at a time gives 2, then
            // 1, then three empty draws, after which the prompt must say that all are drawn.
            for (int i = 0; i < 5; ++i) {
                for (const std::string &name : lesson.draw()) {
                    seen.insert(name);
                }
            }
            QCOMPARE(lesson.rig.logic.caption(Label::Label3), std::string(window::kAllDrawn));
        }
        QCOMPARE(seen, (std::multiset<std::string> {"Ann", "Cy", "Eve"}));
    }

    // Marks hold for the day, in this lesson and the next; the next day they are clear.
    void marksLastTheDay_data()
    {
        QTest::addColumn<int>("nextDay");
        QTest::addColumn<std::vector<std::string>>("awayInNextLesson");
        // 15 has to be the day on which the rig's clock starts, since the first lesson marks Cy
        // without setting the day.
        QTest::newRow("a later lesson the same day") << 15 << std::vector<std::string> {"Cy"};
        QTest::newRow("the next day") << 16 << std::vector<std::string> {};
    }
    void marksLastTheDay()
    {
        QFETCH(int, nextDay);
        QFETCH(std::vector<std::string>, awayInNextLesson);
        window::MemoryStore store;
        {
            Lesson lesson(store);
            lesson.markAway({"Cy"});
            QCOMPARE(lesson.rig.host.away->note.find("1") != std::string::npos, true);
        }
        Lesson next(store);
        // The day changes only after the constructor has loaded the list, so the marks have to be
        // checked against the date later than at loading.
        next.rig.host.wall.day = nextDay;
        next.rig.logic.menuChosen({Command::Away});
        std::vector<std::string> away;
        for (const auto &row : next.rig.host.away->rows) {
            if (row.away) {
                away.push_back(row.name);
            }
        }
        QCOMPARE(away, awayInNextLesson);
        // A count of 0 draws everybody present in one go: 4 names while Cy is away, 5 once the
        // mark is gone.
        next.rig.logic.menuChosen({Command::DrawCount, 0});
        QCOMPARE(next.draw().size(), 5 - awayInNextLesson.size());
    }

    // A lesson left open overnight: the first draw of the new day has everybody back.
    void aNewDayClearsMarksOfAnOpenLesson()
    {
        window::MemoryStore store;
        Lesson lesson(store);
        // With four of five away, the whole class is just Eve, which shows that the marks hold
        // before the day changes. The away window is not opened again afterwards, so the draw
        // itself has to notice the new day.
        lesson.markAway({"Ann", "Bob", "Cy", "Dee"});
        lesson.rig.logic.menuChosen({Command::DrawCount, 0});
        QCOMPARE(lesson.draw(), std::vector<std::string> {"Eve"});
        lesson.rig.logic.clicked(Button::Command2);
        lesson.rig.host.wall.day = 16;
        QCOMPARE(lesson.draw().size(), std::size_t {5});
    }

    // Across lessons, pupils away are not waited for: the round ends with those present and nothing is
    // owed to the pupil away; one back before the round ends is still in it.
    void awayPupilsAndTheFairRound()
    {
        window::MemoryStore store;
        {
            Lesson lesson(store);
            lesson.rig.logic.menuChosen({Command::FairRounds});
            lesson.markAway({"Bob"});
            std::set<std::string> drawn;
            // Four draws for the four pupils present: the set holds all four names only if none
            // came twice.
            for (int i = 0; i < 4; ++i) {
                drawn.insert(lesson.draw().front());
            }
            QCOMPARE(drawn, (std::set<std::string> {"Ann", "Cy", "Dee", "Eve"}));
            // All present are drawn: the next draw opens a new round without Bob.
            QVERIFY(lesson.draw().front() != "Bob");
            QCOMPARE(lesson.rig.logic.caption(Label::Label3), std::string(window::kNewRound));
            const std::vector<std::string> round = window::Records(store).round("/class/student.txt");
            QVERIFY(std::find(round.begin(), round.end(), "Bob") == round.end());
        }
        // The next day Bob is back and may be drawn in the round as it stands.
        Lesson next(store);
        // FairRounds is not chosen again here; the test counts on the store to carry both the
        // choice and the round.
        next.rig.host.wall.day = 16;
        std::set<std::string> drawn;
        // The new round has one name drawn so far, which leaves the three others and Bob. Four
        // draws use up exactly these, so Bob must come up whatever the chance.
        for (int i = 0; i < 4; ++i) {
            drawn.insert(next.draw().front());
        }
        QVERIFY(drawn.contains("Bob"));
    }

    // A draw of several settles on different names not drawn; fewer when fewer are left, and the prompt says
    // so; the history holds every name drawn, in order.
    void severalNamesAtOnce_data()
    {
        QTest::addColumn<int>("drawCount");
        QTest::addColumn<std::vector<int>>("sizes");
        QTest::addColumn<bool>("fewerSaid");
        // The last column is about the prompt after the final draw: the second draw asks for 3 and
        // gets 2. Where the sizes come out even, as with 5 of 5, nothing is said.
        QTest::newRow("3 of 5, then the 2 left") << 3 << std::vector {3, 2} << true;
        QTest::newRow("5 of 5") << 5 << std::vector {5} << false;
        QTest::newRow("2 of 5, twice, then 1 left") << 2 << std::vector {2, 2, 1} << true;
        QTest::newRow("the whole class") << 0 << std::vector {5} << false;
    }
    void severalNamesAtOnce()
    {
        QFETCH(int, drawCount);
        QFETCH(std::vector<int>, sizes);
        QFETCH(bool, fewerSaid);
        window::MemoryStore store;
        Lesson lesson(store);
        lesson.rig.logic.menuChosen({Command::DrawCount, drawCount});
        std::vector<std::string> all;
        for (const int size : sizes) {
            const std::vector<std::string> names = lesson.draw();
            QCOMPARE(static_cast<int>(names.size()), size);
            // Label2 shows the first of the names even when the results window lists several.
            QCOMPARE(lesson.rig.logic.caption(Label::Label2), names.front());
            all.insert(all.end(), names.begin(), names.end());
        }
        QCOMPARE(std::set<std::string>(all.begin(), all.end()).size(), std::size_t {5});
        // The prompt has a placeholder filled in at run time, so only the fixed text before its
        // brace is compared.
        const std::string said(window::kFewerLeft.substr(0, window::kFewerLeft.find('{')));
        QCOMPARE(lesson.rig.logic.caption(Label::Label3).starts_with(said), fewerSaid);
        // Compared as lists, so the history must return the names oldest first, including the
        // order within one draw.
        QCOMPARE(historyNames(store), all);
        QVERIFY(lesson.draw().empty());
        QCOMPARE(lesson.rig.logic.caption(Label::Label3), std::string(window::kAllDrawn));
    }

    // The groups' choice is remembered, and changing it regroups the pupils present.
    void groupChoiceIsRemembered()
    {
        window::MemoryStore store;
        const std::string ten = "A\nB\nC\nD\nE\nF\nG\nH\nI\nJ\n";
        {
            Lesson lesson(store, ten);
            lesson.rig.logic.menuChosen({Command::Groups});
            QCOMPARE(lesson.rig.host.groups->choice.by, GroupBy::Size);
            QCOMPARE(lesson.rig.host.groups->choice.value, 4);
            // 10 pupils in groups of 4 make 3 groups: 4, 3 and 3.
            QCOMPARE(lesson.groups().size(), std::size_t {3});
            lesson.rig.logic.groupChoiceChanged({GroupBy::Count, 5, 0});
            QCOMPARE(lesson.groups().size(), std::size_t {5});
            // The draws are untouched.
            QVERIFY(historyNames(store).empty());
        }
        Lesson next(store, ten);
        next.rig.logic.menuChosen({Command::Groups});
        // The last field went in as 0 and comes back as 10, the number of pupils on the list; the
        // other two are as they were chosen.
        QCOMPARE(next.rig.host.groups->choice, (window::GroupChoice {GroupBy::Count, 5, 10}));
    }

    // 复制 and 导出… give the names as the windows show them; a name that starts like a formula stays text.
    void copyAndExport()
    {
        window::MemoryStore store;
        Lesson lesson(store, "=Ann\nBob\n");
        lesson.rig.logic.menuChosen({Command::DrawCount, 0});
        const std::vector<std::string> order = lesson.draw();
        lesson.rig.logic.namesAsked(NamesWindow::Results, NamesAction::Copy);
        // The order of a draw is random, so the expected text is built from the names drawn. A
        // copy keeps =Ann unchanged; only the CSV export puts an apostrophe in front.
        QCOMPARE(lesson.rig.host.clipboard, "1. " + order[0] + "\n2. " + order[1] + "\n");
        // An export takes two steps: the request says what to save, and the chosen file name then
        // writes it.
        lesson.rig.logic.namesAsked(NamesWindow::Results, NamesAction::Export);
        lesson.rig.logic.exportFileChosen("/out/order.csv");
        const auto quoted = [](const std::string &name) { return name.starts_with('=') ? "'" + name : name; };
        // The file starts with the UTF-8 byte order mark and ends its lines with CRLF, while the
        // clipboard text uses a plain line feed. The hex escape ends at 序, which is no hex digit.
        QCOMPARE(lesson.rig.host.saved["/out/order.csv"],
            "\xEF\xBB\xBF序号,姓名\r\n1," + quoted(order[0]) + "\r\n2," + quoted(order[1]) + "\r\n");

        lesson.rig.logic.menuChosen({Command::Groups});
        lesson.rig.logic.groupChoiceChanged({GroupBy::Count, 1, 0});
        const auto group = lesson.groups().front();
        lesson.rig.logic.namesAsked(NamesWindow::Groups, NamesAction::Copy);
        // One line for each group, with the names joined by 、, whereas the CSV gives each pupil a
        // row that repeats the group's heading.
        QCOMPARE(lesson.rig.host.clipboard, "第1组：" + group[0] + "、" + group[1] + "\n");
        lesson.rig.logic.namesAsked(NamesWindow::Groups, NamesAction::Export);
        lesson.rig.logic.exportFileChosen("/out/groups.csv");
        QCOMPARE(lesson.rig.host.saved["/out/groups.csv"],
            "\xEF\xBB\xBF组,姓名\r\n第1组," + quoted(group[0]) + "\r\n第1组," + quoted(group[1]) + "\r\n");
        // The history's own export still saves the history.
        lesson.rig.logic.historyExportAsked();
        // The same call as for the names, so the file must follow the latest request and not the
        // groups export before it.
        lesson.rig.logic.exportFileChosen("/out/history.csv");
        QVERIFY(lesson.rig.host.saved["/out/history.csv"].find("时间,班级,姓名") != std::string::npos);
    }

    void namesGrid_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("widest");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("columns");
        QTest::newRow("three names: two rows are larger than one") << 3 << 1 << 300 << 1280 << 600 << 2;
        QTest::newRow("fifty names: several columns") << 50 << 1 << 400 << 1280 << 700 << 5;
        // Six lines to a cell: the group's heading and its five names.
        QTest::newRow("eight groups of five: one row") << 8 << 6 << 300 << 1280 << 700 << 8;
    }
    void namesGrid()
    {
        QFETCH(int, cells);
        QFETCH(int, lines);
        QFETCH(int, widest);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, columns);
        const window::NamesGrid grid
            = window::FitNamesGrid(static_cast<std::size_t>(cells), lines, widest, width, height);
        QCOMPARE(grid.columns, columns);
        // Whatever the grid, every line fits its column and every row the height.
        const int rows = (cells + grid.columns - 1) / grid.columns;
        QVERIFY(grid.pixelSize > 0);
        // widest was measured at kNamesMeasurePixels, so it is scaled to the chosen size before it
        // is compared with the width.
        QVERIFY(grid.columns * (widest * grid.pixelSize / window::kNamesMeasurePixels) <= width);
        // For 50 names in 10 rows of one line, a height of 700 allows at most 70 px.
        QVERIFY(rows * lines * grid.pixelSize <= height);
    }
};

QTEST_APPLESS_MAIN(TestToday)
#include "tst_today.moc"
