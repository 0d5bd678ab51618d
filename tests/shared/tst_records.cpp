#include "classlist_test_support.h"
#include "fake_host.h"
#include "window/layout.h"
#include "window/records.h"
#include "window/store_place.h"

#include <QTest>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

using namespace std::chrono_literals;
using namespace std::string_literals;
using window::Button;
using window::Command;
using window::Label;
using window::Message;

namespace {

constexpr auto kFiveNames = "Ann\nBob\nCy\nDee\nEve\n";

// One lesson: the program started on the PC's store, and the draw's two seconds.
struct Lesson
{
    Rig rig;

    explicit Lesson(window::Store &store, const std::string &list = kFiveNames)
        : rig(list)
    {
        rig.host.sharedStore = &store;
    }

    bool start(const std::optional<std::string> &path = std::nullopt)
    {
        const bool shown = rig.load(path);
        rig.run(2100ms);
        return shown;
    }

    std::string draw()
    {
        rig.logic.clicked(Button::Command4);
        rig.run(2100ms);
        return rig.logic.caption(Label::Label2);
    }

    int drawable() const
    {
        const lots::Roster &roster = rig.logic.roster();
        return static_cast<int>(
            std::count(roster.notDrawn.begin(), roster.notDrawn.begin() + roster.studentCount, true));
    }

    const window::MenuItem &menuItem(std::string_view text) const
    {
        static std::vector<window::MenuItem> items;
        items = rig.logic.menu();
        return *std::find_if(
            items.begin(), items.end(), [text](const auto &item) { return item.text == text; });
    }
};

// Counts what is written, to see what a lesson's start costs the disk.
struct CountingStore final : window::Store
{
    window::MemoryStore kept;
    int writes = 0;

    [[nodiscard]] std::optional<std::string> read(std::string_view name) override { return kept.read(name); }
    Written write(std::string_view name, std::string_view text) override
    {
        ++writes;
        return kept.write(name, text);
    }
    bool setAside(std::string_view name, std::string_view suffix) override
    {
        return kept.setAside(name, suffix);
    }
    [[nodiscard]] std::string place() const override { return kept.place(); }
};

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The class of the last lesson is already first among the classes: its start writes nothing.
    void aLessonOfTheLastClassStartsWithoutWriting()
    {
        CountingStore store;
        QVERIFY(Lesson(store).start());
        QVERIFY(store.writes > 0);
        store.writes = 0;
        Lesson again(store);
        QVERIFY(again.start());
        QCOMPARE(store.writes, 0);
    }

    void fairRoundsSpanLessons_data()
    {
        QTest::addColumn<bool>("fair");
        QTest::addColumn<int>("perLesson");
        // How many names may be drawn as each lesson starts, lesson after lesson.
        QTest::addColumn<std::vector<int>>("drawableAtStart");
        QTest::newRow("off: every lesson starts with the whole class") << false << 2 << std::vector {5, 5, 5};
        QTest::newRow("on: names drawn before stay out") << true << 2 << std::vector {5, 3, 1};
        QTest::newRow("on: the round ends within a lesson and starts afresh")
            << true << 3 << std::vector {5, 2, 4};
        QTest::newRow("on: a round that ended with a lesson starts afresh with the next")
            << true << 5 << std::vector {5, 5, 5};
    }
    void fairRoundsSpanLessons()
    {
        QFETCH(bool, fair);
        QFETCH(int, perLesson);
        QFETCH(std::vector<int>, drawableAtStart);
        window::MemoryStore store;
        std::vector<std::string> drawn;
        for (std::size_t i = 0; i < drawableAtStart.size(); ++i) {
            Lesson lesson(store);
            QVERIFY(lesson.start());
            QCOMPARE(lesson.menuItem(window::kFairMenuText).checked, fair && i > 0);
            if (fair && i == 0) {
                lesson.rig.logic.menuChosen({Command::FairRounds});
            }
            QCOMPARE(lesson.drawable(), drawableAtStart[i]);
            for (int d = 0; d < perLesson; ++d) {
                drawn.push_back(lesson.draw());
                QVERIFY(!drawn.back().empty());
            }
        }
        if (fair) {
            // Each run of five draws is the whole class, each once.
            for (std::size_t from = 0; from + 5 <= drawn.size(); from += 5) {
                const std::set<std::string> round(drawn.begin() + from, drawn.begin() + from + 5);
                QCOMPARE(round.size(), 5u);
            }
        }
    }

    void theRoundStartsAfreshWhenEverybodyWasDrawn()
    {
        window::MemoryStore store;
        {
            Lesson lesson(store, "Ann\nBob\n");
            lesson.start();
            lesson.rig.logic.menuChosen({Command::FairRounds});
            lesson.draw();
            lesson.draw();
        }
        Lesson lesson(store, "Ann\nBob\n");
        lesson.start();
        QCOMPARE(lesson.rig.logic.caption(Label::Label3), std::string(window::kNewRound));
        QCOMPARE(lesson.drawable(), 2);
        lesson.draw();
        // The reset brings everybody back and forgets the round across lessons too.
        lesson.rig.logic.clicked(Button::Command2);
        Lesson next(store, "Ann\nBob\n");
        next.start();
        QCOMPARE(next.drawable(), 2);
    }

    void historyIsKeptAndExported()
    {
        window::MemoryStore store;
        std::vector<std::string> drawn;
        for (int i = 0; i < 2; ++i) {
            Lesson lesson(store);
            lesson.rig.host.wall.day = 14 + i;
            lesson.start();
            drawn.push_back(lesson.draw());
            drawn.push_back(lesson.draw());
        }
        Lesson lesson(store);
        lesson.start();
        lesson.rig.logic.menuChosen({Command::History});
        QVERIFY(lesson.rig.host.history);
        const window::HistoryView &view = *lesson.rig.host.history;
        QCOMPARE(view.draws.size(), 4u);
        QCOMPARE(view.draws.front().name, drawn.back());
        QCOMPARE(view.draws.front().time, "2026-12-15 08:00:00"s);
        QCOMPARE(view.draws.back().time, "2026-12-14 08:00:00"s);
        // Every name of the class has a row, drawn or not.
        QCOMPARE(view.names.size(), 5u);
        int total = 0;
        for (const auto &row : view.names) {
            total += row.count;
            QCOMPARE(row.last.empty(), row.count == 0);
        }
        QCOMPARE(total, 4);

        // A draw while the window is open shows at once.
        lesson.draw();
        QCOMPARE(lesson.rig.host.history->draws.size(), 5u);

        lesson.rig.logic.historyExportAsked();
        QCOMPARE(lesson.rig.host.calls.back(), "choose export student-抽签记录.csv"s);
        lesson.rig.logic.exportFileChosen("/out/a.csv"s);
        const std::string csv = lesson.rig.host.saved.at("/out/a.csv");
        QVERIFY(csv.starts_with("\xEF\xBB\xBF时间,班级,姓名\r\n"));
        QCOMPARE(std::count(csv.begin(), csv.end(), '\n'), 6);
        QVERIFY(csv.find("2026-12-14 08:00:00,student," + drawn.front() + "\r\n") != std::string::npos);

        lesson.rig.host.saveFails = true;
        lesson.rig.logic.exportFileChosen("/locked/a.csv"s);
        QCOMPARE(lesson.rig.host.openBoxes.back(), Message::ExportError);
    }

    void clearingAsksAndForgetsOneClass()
    {
        window::MemoryStore store;
        Lesson lesson(store);
        lesson.rig.host.fakeFiles.entries["/other/7班.txt"].bytes = "Zed\n";
        lesson.start();
        lesson.draw();
        lesson.rig.logic.listDropped("/other/7班.txt");
        lesson.draw();
        lesson.rig.logic.menuChosen({Command::History});
        lesson.rig.logic.historyClearAsked();
        QCOMPARE(lesson.rig.host.openBoxes.back(), Message::ClearHistory);
        lesson.rig.logic.messageClosed(Message::ClearHistory, window::Answer::Cancel);
        QCOMPARE(lesson.rig.host.history->draws.size(), 1u);
        lesson.rig.logic.messageClosed(Message::ClearHistory, window::Answer::Clear);
        QCOMPARE(lesson.rig.host.history->draws.size(), 0u);
        window::Records records(store);
        QCOMPARE(records.history("/class/student.txt").size(), 1u);
    }

    void classesAreRememberedAndSwitched()
    {
        window::MemoryStore store;
        {
            Lesson lesson(store);
            lesson.rig.host.fakeFiles.entries["/other/7班.txt"].bytes = "Zed\n";
            lesson.rig.host.fakeFiles.entries["/third/student.txt"].bytes = "Yu\n";
            lesson.start();
            lesson.rig.logic.listDropped("/other/7班.txt");
            lesson.rig.logic.listDropped("/third/student.txt");
            const window::MenuItem &classes = lesson.menuItem(window::kClassesMenuText);
            QCOMPARE(classes.items.size(), 3u);
            // Two lists of one name are told apart by their folders.
            QCOMPARE(classes.items[0].text, "student（/third/student.txt）"s);
            QVERIFY(classes.items[0].checked);
            QCOMPARE(classes.items[1].text, "7班"s);
            lesson.rig.logic.menuChosen({Command::SwitchClass, 1});
            QCOMPARE(lesson.rig.logic.classPath(), "/other/7班.txt"s);
            QCOMPARE(lesson.rig.logic.roster().studentName[0], "Zed"s);
            QCOMPARE(lesson.rig.logic.caption(Label::Label3), "已读入 1 个名字"s);
        }
        // No list at hand: the class of the last lesson.
        Lesson lesson(store);
        lesson.rig.host.fakeFiles.entries.clear();
        lesson.rig.host.fakeFiles.entries["/other/7班.txt"].bytes = "Zed\n";
        QVERIFY(lesson.start());
        QCOMPARE(lesson.rig.logic.classPath(), "/other/7班.txt"s);

        // Gone meanwhile: the box, as before.
        Lesson gone(store);
        gone.rig.host.fakeFiles.entries.clear();
        QVERIFY(!gone.start());
        QCOMPARE(gone.rig.host.openBoxes, std::vector {Message::LoadError});
    }

    // A grade's workbook holds one class a sheet: each is offered, switched to and remembered apart.
    void eachWorksheetOfAWorkbookIsAClass()
    {
        window::MemoryStore store;
        const std::string grade = classlisttest::FixtureBytes("grade.openpyxl.xlsx");
        QVERIFY(!grade.empty());
        const auto classNames = [](const Lesson &lesson) {
            std::vector<std::string> names;
            for (const window::MenuItem &item : lesson.menuItem(window::kClassesMenuText).items) {
                names.push_back(item.text + (item.checked ? " *" : ""));
            }
            return names;
        };
        std::string drawnInFirst;
        {
            Lesson lesson(store);
            lesson.rig.host.fakeFiles.entries["/grade/高一.xlsx"].bytes = grade;
            lesson.start();
            lesson.rig.logic.listDropped("/grade/高一.xlsx");
            // The workbook opens on its second class; the hidden sheet is none.
            QCOMPARE(lesson.rig.logic.roster().studentCount, 2);
            QCOMPARE(classNames(lesson), (std::vector<std::string> {"高一2班 *", "student", "高一1班"}));
            lesson.rig.logic.menuChosen({Command::SwitchClass, 2});
            QCOMPARE(lesson.rig.logic.roster().studentName[0], "张三"s);
            QCOMPARE(classNames(lesson), (std::vector<std::string> {"高一1班 *", "高一2班", "student"}));
            lesson.rig.logic.menuChosen({Command::FairRounds});
            drawnInFirst = lesson.draw();
            QCOMPARE(lesson.drawable(), 2);
            // The other class has its own round and history.
            lesson.rig.logic.menuChosen({Command::SwitchClass, 1});
            QCOMPARE(lesson.rig.logic.roster().studentName[0], "欧阳娜娜"s);
            QCOMPARE(lesson.drawable(), 2);
            QVERIFY(!lesson.menuItem(window::kFairMenuText).checked);
            lesson.rig.logic.menuChosen({Command::SwitchClass, 1});
        }
        // The next lesson opens on the sheet used last, its round kept.
        Lesson lesson(store);
        lesson.rig.host.fakeFiles.entries.clear();
        lesson.rig.host.fakeFiles.entries["/grade/高一.xlsx"].bytes = grade;
        QVERIFY(lesson.start());
        QCOMPARE(lesson.rig.logic.roster().studentName[0], "张三"s);
        QCOMPARE(lesson.drawable(), 2);
        lesson.rig.logic.clicked(Button::Command4);
        lesson.rig.run(2100ms);
        QVERIFY(lesson.rig.logic.caption(Label::Label2) != drawnInFirst);

        // Its sheet renamed since: a box says which, and the class in use stays.
        lesson.rig.host.fakeFiles.entries["/grade/高一.xlsx"].bytes
            = classlisttest::FixtureBytes("active_tab.openpyxl.xlsx");
        QCOMPARE(classNames(lesson).at(1), "高一2班"s);
        lesson.rig.logic.menuChosen({Command::SwitchClass, 1});
        QCOMPARE(lesson.rig.host.openBoxes, std::vector {Message::ListError});
        QVERIFY(lesson.rig.host.calls.back().find("没有名为“高一2班”的工作表") != std::string::npos);
        QCOMPARE(lesson.rig.logic.roster().studentName[0], "张三"s);
    }

    void recentClassesAreBounded()
    {
        window::MemoryStore store;
        window::Records records(store);
        for (int i = 0; i < 25; ++i) {
            records.classUsed("/c/" + std::to_string(i) + ".txt");
        }
        records.classUsed("/c/10.txt");
        const auto classes = records.classes();
        QCOMPARE(classes.size(), window::kRecentClasses);
        QCOMPARE(classes.front().path, "/c/10.txt"s);
        QCOMPARE(classes.back().path, "/c/5.txt"s);
    }

    void aDamagedDocumentIsSetAside_data()
    {
        QTest::addColumn<std::string>("document");
        QTest::addColumn<std::string>("text");
        QTest::newRow("history of random bytes") << "history"s
                                                 << "\x01\xff\x7f garbage"s;
        QTest::newRow("history cut short") << "history"s
                                           << "ostrevane history 1\n2026-12-01 08:00:00\t/class/st"s;
        QTest::newRow("classes with a line of too few fields") << "classes"s
                                                               << "ostrevane classes 1\n/class/a.txt\n"s;
        QTest::newRow("round with a broken escape") << "round"s
                                                    << "ostrevane round 1\n/class/student.txt\tA\\q\n"s;
        QTest::newRow("history of another kind") << "history"s
                                                 << "ostrevane round 1\n"s;
    }
    void aDamagedDocumentIsSetAside()
    {
        QFETCH(std::string, document);
        QFETCH(std::string, text);
        window::MemoryStore store;
        store.documents[document] = text;
        store.documents["classes"]
            = document == "classes" ? text : "ostrevane classes 1\n1\t/class/student.txt\n";
        Lesson lesson(store);
        QVERIFY(lesson.start());
        lesson.draw();
        lesson.draw();
        lesson.rig.logic.menuChosen({Command::History});
        QCOMPARE(store.documents.at(document + ".damaged-20261215-080000"), text);
        QCOMPARE(lesson.rig.host.errors.size(), 1u);
        QVERIFY(lesson.rig.host.errors[0].find(document + ".damaged-20261215-080000") != std::string::npos);
        // Said on the prompt, then the prompt comes back.
        QVERIFY(std::find(lesson.rig.host.calls.begin(), lesson.rig.host.calls.end(),
                    "caption Label3 " + std::string(window::kStoreDamagedNotice))
            != lesson.rig.host.calls.end());
        lesson.rig.run(11s);
        QCOMPARE(lesson.rig.logic.caption(Label::Label3), std::string(window::kDrawPrompt));
        // Remembering goes on afresh.
        QCOMPARE(window::Records(store).history("/class/student.txt").size(), 2u);
    }

    void aStoreThatRefusesIsSaidOnce()
    {
        window::MemoryStore store;
        store.refuse = true;
        Lesson lesson(store);
        QVERIFY(lesson.start());
        QCOMPARE(lesson.rig.logic.caption(Label::Label3), std::string(window::kStoreRefusedNotice));
        lesson.rig.logic.menuChosen({Command::FairRounds});
        lesson.draw();
        lesson.draw();
        QCOMPARE(lesson.rig.host.errors.size(), 1u);
        // The fair toggle still holds for the lesson.
        QVERIFY(lesson.rig.logic.isFair());
        QCOMPARE(lesson.drawable(), 3);
    }

    void twoCopiesKeepEachOthersDraws()
    {
        window::MemoryStore store;
        Lesson first(store);
        Lesson second(store);
        first.start();
        second.start();
        first.draw();
        second.draw();
        first.draw();
        QCOMPARE(window::Records(store).history("/class/student.txt").size(), 3u);
    }

    void csvFieldsReachExcelAsText_data()
    {
        QTest::addColumn<std::string>("name");
        QTest::addColumn<std::string>("field");
        QTest::newRow("plain") << "王小明"s
                               << "王小明"s;
        QTest::newRow("a comma is quoted") << "Li, Lei"s
                                           << "\"Li, Lei\""s;
        QTest::newRow("a quote is doubled") << "A\"B"s
                                            << "\"A\"\"B\""s;
        QTest::newRow("a formula stays text") << "=1+1"s
                                              << "'=1+1"s;
        QTest::newRow("a tab before a formula stays text") << "\t=1+1"s
                                                           << "'\t=1+1"s;
        QTest::newRow("a carriage return before a formula stays text and quoted") << "\r=1+1"s
                                                                                  << "\"'\r=1+1\""s;
    }
    void csvFieldsReachExcelAsText()
    {
        QFETCH(std::string, name);
        QFETCH(std::string, field);
        const std::string csv = window::HistoryCsv({{"2026-12-15 08:00:00", "/c/1班.txt", name}});
        QCOMPARE(csv, "\xEF\xBB\xBF时间,班级,姓名\r\n2026-12-15 08:00:00,1班," + field + "\r\n");
    }

    void namesWithTabsAndLineEndsSurviveTheStore()
    {
        window::MemoryStore store;
        window::Records records(store);
        const window::Draw draw {"2026-12-15 08:00:00", "/c/a\tb.txt", "x\\t\ty\r\n"};
        records.recordDraw(draw);
        QCOMPARE(window::Records(store).history(draw.path), std::vector {draw});
    }

    void theStorePlaceIsChosen_data()
    {
        QTest::addColumn<std::optional<std::string>>("stateHome");
        QTest::addColumn<std::optional<std::string>>("home");
        QTest::addColumn<std::optional<std::string>>("portable");
        QTest::addColumn<std::string>("folder");
        const std::optional<std::string> none;
        QTest::newRow("XDG state home")
            << std::optional("/x/state"s) << std::optional("/home/t"s) << none << "/x/state/ostrevane"s;
        QTest::newRow("a relative XDG state home is ignored") << std::optional(
            "state"s) << std::optional("/home/t"s) << none << "/home/t/.local/state/ostrevane"s;
        QTest::newRow("the portable folder wins")
            << std::optional("/x/state"s) << std::optional("/home/t"s)
            << std::optional("/usb/ostrevane-data"s) << "/usb/ostrevane-data"s;
        QTest::newRow("nowhere") << none << none << none << ""s;
    }
    void theStorePlaceIsChosen()
    {
        QFETCH(std::optional<std::string>, stateHome);
        QFETCH(std::optional<std::string>, home);
        QFETCH(std::optional<std::string>, portable);
        QFETCH(std::string, folder);
        const window::StorePlace place = window::ChooseStorePlace(
            {portable, window::XdgStoreFolder(stateHome, home).value_or(std::string())});
        QCOMPARE(place.folder, folder);
        QCOMPARE(place.portable, portable.has_value());
    }
};

QTEST_APPLESS_MAIN(TestRecords)
#include "tst_records.moc"
