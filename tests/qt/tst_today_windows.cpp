/*
 * Checks the windows of names by driving real widgets and reading back what they show. The layout
 * test fills a grid, measures each cell against its neighbours and its own text, then enlarges the
 * grid and measures again. The tests of the teacher's changes put a callback in the place of the
 * logic: it notes the change, updates a view the test holds and shows that view again from inside
 * the callback. Anything a window reported about its own redrawing would so turn up as an extra
 * entry in the noted changes. The last test sends keys and follows full screen, visibility and the
 * closing callback.
 */
#include "away_window.h"
#include "fonts.h"
#include "names_window.h"
#include "window/today_view.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <utility>
#include <vector>

using window::GroupBy;
using window::GroupChoice;

namespace {

// Makes one-line cells counted from 1: a count of 2 and the name "A" give "1. A1" and "2. A2". The
// number stands at both ends, so the later cells are also the longer ones.
std::vector<QStringList> numbered(int count, const QString &name)
{
    std::vector<QStringList> cells;
    for (int i = 1; i <= count; ++i) {
        cells.push_back({QString::number(i) + QStringLiteral(". ") + name + QString::number(i)});
    }
    return cells;
}

// Every cell shown, inside the grid, beside the others and in reading order, each line whole in its cell.
void checkLaidOut(const qtfront::NamesGrid &grid, const QString &where)
{
    // The children's order is taken as the order of the names: the reading-order check below
    // compares each cell with the one before it in this list.
    const auto cells = grid.findChildren<qtfront::NamesCell *>();
    QVERIFY2(grid.grid().pixelSize > 0, qPrintable(where));
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const qtfront::NamesCell *cell = cells[i];
        const QRect place = cell->geometry();
        const QString what = where + QStringLiteral(", cell ") + cell->lines().join(QLatin1Char('/'));
        QVERIFY2(cell->isVisibleTo(&grid), qPrintable(what));
        QVERIFY2(grid.rect().contains(place), qPrintable(what));
        QCOMPARE(cell->pixelSize(), grid.grid().pixelSize);
        // Line height is fractional while the cell's height is in whole pixels, so one pixel is
        // allowed for rounding.
        QVERIFY2(cell->lineHeight() * static_cast<double>(cell->lines().size()) <= place.height() + 1.0,
            qPrintable(what));
        for (qsizetype line = 0; line < cell->lines().size(); ++line) {
            // The text starts half a column gap in from the cell's left edge, and the gap is
            // counted in font pixel sizes, so it grows with the font. Each line is measured in its
            // own font, as lines of one cell may differ.
            const double right = window::kNamesColumnGap / 2 * cell->pixelSize()
                + QFontMetricsF(cell->lineFont(line)).horizontalAdvance(cell->lines()[line]);
            QVERIFY2(right <= place.width(),
                qPrintable(what + QStringLiteral(": %1 > %2").arg(right).arg(place.width())));
        }
        if (i > 0) {
            const QRect before = cells[i - 1]->geometry();
            // A cell comes later when it is in a lower row, or further right in the same row: tops
            // and lefts of (0, 0), (0, 100), (30, 0) pass in that order.
            QVERIFY2(
                place.top() > before.top() || (place.top() == before.top() && place.left() > before.left()),
                qPrintable(what));
        }
        // Comparing with the earlier cells alone covers each pair once. Cells that merely touch
        // share no pixel and do not count as intersecting.
        for (qsizetype other = 0; other < i; ++other) {
            QVERIFY2(!place.intersects(cells[other]->geometry()), qPrintable(what));
        }
    }
}

} // namespace

class TodayWindows : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests, so that the windows and the measuring in checkLaidOut work with
    // the same substituted fonts.
    void initTestCase() { qtfront::installFontSubstitutions(); }

    // In each row the second size is larger both ways, which the test needs: it expects a strictly
    // larger font after growing.
    void namesFitWholeAndApart_data()
    {
        QTest::addColumn<std::vector<QStringList>>("cells");
        QTest::addColumn<bool>("groups");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("grown");

        QTest::newRow("three drawn") << std::vector<QStringList> {{QStringLiteral("1. 张三")},
            {QStringLiteral("2. 欧阳青青")}, {QStringLiteral("3. Ann")}}
                                     << false << QSize(700, 420) << QSize(1280, 760);
        QTest::newRow("a long name in a narrow window")
            << std::vector<QStringList> {{QStringLiteral("1. 欧阳青青 Zoë Müller-Lüdenscheidt")},
                   {QStringLiteral("2. 李")}}
            << false << QSize(180, 500) << QSize(400, 900);
        QTest::newRow("the largest class in order")
            << numbered(1001, QStringLiteral("学生")) << false << QSize(700, 420) << QSize(1280, 760);
        // The first line of each cell is the group's heading, so these cells hold 5, 4 and 4 lines
        // and the grid has to place cells of unequal length.
        QTest::newRow("groups of 4, 3, 3")
            << std::vector<QStringList> {{QStringLiteral("第1组"), QStringLiteral("张三"),
                                             QStringLiteral("李四"), QStringLiteral("王小明"),
                                             QStringLiteral("Ann")},
                   {QStringLiteral("第2组"), QStringLiteral("司马文轩"), QStringLiteral("Bob"),
                       QStringLiteral("赵敏")},
                   {QStringLiteral("第3组"), QStringLiteral("Cy"), QStringLiteral("刘芳"),
                       QStringLiteral("何雪")}}
            << true << QSize(700, 420) << QSize(1280, 760);
        // With its heading the group has 41 lines; in a single column, 200 pixels of height would
        // leave each less than 5.
        QStringList everybody {QStringLiteral("第1组")};
        for (int i = 1; i <= 40; ++i) {
            everybody.push_back(QStringLiteral("学生%1").arg(i));
        }
        QTest::newRow("one group of the whole class in a low window")
            << std::vector<QStringList> {everybody} << true << QSize(1200, 200) << QSize(1280, 760);
    }

    void namesFitWholeAndApart()
    {
        QFETCH(std::vector<QStringList>, cells);
        QFETCH(bool, groups);
        QFETCH(QSize, size);
        QFETCH(QSize, grown);

        qtfront::NamesGrid grid(nullptr);
        grid.resize(size);
        grid.show();
        // The grid already has its size and is shown, so this fits the names to the first size.
        grid.setCells(cells, groups);
        checkLaidOut(grid, QStringLiteral("in a window"));
        // The window resized (full screen): fitted again, larger.
        const int before = grid.grid().pixelSize;
        // The cells are not set again: the resize alone has to fit them anew.
        grid.resize(grown);
        checkLaidOut(grid, QStringLiteral("grown"));
        QVERIFY(grid.grid().pixelSize > before);
    }

    // The view comes back after each box changed, as the logic answers: the boxes follow it, and nothing
    // the window does to itself is passed on as the teacher's.
    void awayBoxesPassOnTheTeachersChangesOnly()
    {
        window::AwayView view {"今日缺席 — 一班", "", {{"张三", false}, {"李四", false}, {"王小明", true}}};
        std::vector<std::pair<std::size_t, bool>> changes;
        // The callback needs the window that is still being constructed, so it goes through this
        // pointer, which is set before the first view is shown.
        qtfront::AwayWindow *away = nullptr;
        qtfront::AwayWindow window(nullptr,
            {[&](std::size_t row, bool isAway) {
                 changes.emplace_back(row, isAway);
                 view.rows.at(row).away = isAway;
                 away->showView(view);
             },
                [] {}});
        away = &window;
        window.showView(view);
        auto *list = window.findChild<QListWidget *>();
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(2)->checkState(), Qt::Checked);
        // The third row came up checked, and setting that mark must not count as a change.
        QVERIFY(changes.empty());

        // Space checks row 1, Down moves to row 2 and Space unchecks it, giving {1, true} and {2,
        // false}. Down lands on row 2 only if the view shown after the first change kept the
        // current row.
        list->setCurrentRow(1);
        QTest::keyClick(list, Qt::Key_Space);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(changes, (std::vector<std::pair<std::size_t, bool>> {{1, true}, {2, false}}));
        QCOMPARE(list->item(1)->checkState(), Qt::Checked);
        QCOMPARE(list->item(2)->checkState(), Qt::Unchecked);
        QCOMPARE(list->currentRow(), 2);

        // Another class: its names, none of it passed on.
        view.rows = {{"Ann", true}, {"Bob", false}};
        window.showView(view);
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Ann"));
        QCOMPARE(list->item(0)->checkState(), Qt::Checked);
        // Still the two changes made by key.
        QCOMPARE(changes.size(), std::size_t {2});
    }

    void groupChoicePassesOnTheTeachersChangesOnly_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<std::vector<GroupChoice>>("passed");

        // Switching the kind keeps the number 4. The last member is passed as 0, although the view
        // shown holds 30 there.
        QTest::newRow("by the count of groups")
            << QStringLiteral("byCount") << std::vector<GroupChoice> {{GroupBy::Count, 4, 0}};
        QTest::newRow("one more a group")
            << QStringLiteral("up") << std::vector<GroupChoice> {{GroupBy::Size, 5, 0}};
        // One change to 12 is expected, with none for the 1 typed on the way.
        QTest::newRow("a number typed, taken whole")
            << QStringLiteral("typed") << std::vector<GroupChoice> {{GroupBy::Size, 12, 0}};
    }

    void groupChoicePassesOnTheTeachersChangesOnly()
    {
        QFETCH(QString, change);
        QFETCH(std::vector<GroupChoice>, passed);

        window::NamesView view;
        view.window = window::NamesWindow::Groups;
        view.hasChoice = true;
        view.choice = {GroupBy::Size, 4, 30};
        view.cells = {{"第1组", "张三"}};
        std::vector<GroupChoice> changes;
        qtfront::NamesWindow *names = nullptr;
        qtfront::NamesWindow window(nullptr, window::NamesWindow::Groups,
            {[](window::NamesAction) {},
                [&](GroupChoice choice) {
                    changes.push_back(choice);
                    // Just these two members are taken over, so the view keeps its 30.
                    view.choice.by = choice.by;
                    view.choice.value = choice.value;
                    names->showView(view);
                },
                [] {}});
        names = &window;
        window.showView(view);
        QVERIFY(changes.empty());
        auto *value = window.findChild<QSpinBox *>();
        QCOMPARE(value->value(), 4);
        QCOMPARE(value->accessibleName(), QStringLiteral("每组人数"));

        if (change == QStringLiteral("byCount")) {
            window.findChild<QRadioButton *>(QStringLiteral("byCount"))->click();
            QCOMPARE(value->accessibleName(), QStringLiteral("组数"));
        } else if (change == QStringLiteral("up")) {
            QTest::keyClick(value, Qt::Key_Up);
        } else {
            // Selected first, so that the digits replace the 4 instead of joining it.
            value->selectAll();
            QTest::keyClicks(
                value, change == QStringLiteral("typed") ? QStringLiteral("12") : QStringLiteral("99"));
            QTest::keyClick(value, Qt::Key_Return);
        }
        // The whole list is compared, so a change reported twice fails as well.
        QCOMPARE(changes, passed);
    }

    // F11 fills the screen with the names and back; Escape leaves full screen before it closes the window.
    void escapeLeavesFullScreenBeforeClosing()
    {
        int closed = 0;
        qtfront::NamesWindow window(nullptr, window::NamesWindow::Results,
            {[](window::NamesAction) {}, [](GroupChoice) {}, [&closed] { ++closed; }});
        window::NamesView view;
        view.cells = {{"1. 张三"}, {"2. 李四"}};
        window.showView(view);
        // The keys are sent once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Each entry is a key, then whether the window is full screen and whether it is visible
        // afterwards. The first Escape leaves full screen with the window still open; the second
        // closes it.
        for (const auto &[key, full, shown] :
            {std::tuple {Qt::Key_F11, true, true}, {Qt::Key_F11, false, true}, {Qt::Key_F11, true, true},
                {Qt::Key_Escape, false, true}, {Qt::Key_Escape, false, false}}) {
            QTest::keyClick(&window, key);
            QCOMPARE(window.isFullScreen(), full);
            QCOMPARE(window.isVisible(), shown);
        }
        // Leaving full screen must not have called the closing callback, and closing calls it
        // once.
        QCOMPARE(closed, 1);
    }
};

QTEST_MAIN(TodayWindows)
#include "tst_today_windows.moc"
