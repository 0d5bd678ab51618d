/*
 * Tests what the program remembers from one lesson to the next: recent classes, the draws, fair
 * rounds and settings. A Lesson is one run of the program on a store that outlives it, so a test
 * plays several in a row and sees in the later ones what the earlier ones wrote. Most tests work
 * through the window's logic, and some open a Records on the same store to see what was really
 * kept. Other tests put damaged, refusing or unreadable stores under a lesson, which must go on
 * without losing a document. The last ones cover the CSV export, the escaping of names and the
 * choice of the storage folder.
 */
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

// Five names, so that the counts in the tests below can be worked out: a fair round is five draws.
constexpr auto kFiveNames = "Ann\nBob\nCy\nDee\nEve\n";

// One lesson: the program started on the PC's store, and the draw's two seconds.
struct Lesson
{
    Rig rig;

    // The store is held by pointer and must outlive the lesson. It is set before start(), so the
    // load already works on it.
    explicit Lesson(window::Store &store, const std::string &list = kFiveNames)
        : rig(list)
    {
        rig.host.sharedStore = &store;
    }

    // Without a path the list is looked for in the usual place. The result tells whether a list
    // was shown, and it is taken before time is run, which lets the opening draw finish.
    bool start(const std::optional<std::string> &path = std::nullopt)
    {
        const bool shown = rig.load(path);
        rig.run(2100ms);
        return shown;
    }

    // 2100 ms is just past the draw's two seconds, so the caption read is the name drawn and not
    // one passing by.
    std::string draw()
    {
        rig.logic.clicked(Button::Command4);
        rig.run(2100ms);
        return rig.logic.caption(Label::Label2);
    }

    // Counts the names still open to a draw. Only the first studentCount entries belong to the
    // class, so the count stops there.
    int drawable() const
    {
        const lots::Roster &roster = rig.logic.roster();
        return static_cast<int>(
            std::count(roster.notDrawn.begin(), roster.notDrawn.begin() + roster.studentCount, true));
    }

    // Finds an item of the top level by its exact text. It does not look into submenus, so the
    // text must be one that stands there.
    const window::MenuItem &menuItem(std::string_view text) const
    {
        // Static, so that the reference returned stays valid after the call. The next call, from
        // any Lesson, refills the vector, so a reference must be used before then.
        static std::vector<window::MenuItem> items;
        items = rig.logic.menu();
        return *std::find_if(
            items.begin(), items.end(), [text](const auto &item) { return item.text == text; });
    }
};

// Counts what is written, to see what a lesson's start costs the disk.
struct CountingStore final : window::Store
{
    // Does the real keeping. The calls are passed on unchanged, so a lesson cannot tell this store
    // from a plain one.
    window::MemoryStore kept;
    int writes = 0;

    [[nodiscard]] Document fetch(std::string_view name) override { return kept.fetch(name); }
    Written write(std::string_view name, std::string_view text) override
    {
        // Counted before the outcome is known, so a write that fails would count as well.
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
        // The lesson is a temporary and is gone after this line, so only the store links it to the
        // next.
        QVERIFY(Lesson(store).start());
        // Shows that the counter works. Without it the zero below could mean that writes go
        // uncounted.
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
        // Five less two leaves 3, less two leaves 1. The third lesson draws that last name, and
        // its second draw opens a new round.
        QTest::newRow("on: names drawn before stay out") << true << 2 << std::vector {5, 3, 1};
        // The first lesson leaves 2. The second draws those and one more from a new round, so the
        // third starts with 4.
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
            // The mark must be there from the second lesson on without being chosen again.
            QCOMPARE(lesson.menuItem(window::kFairMenuText).checked, fair && i > 0);
            if (fair && i == 0) {
                // Chosen in the first lesson only. The item is a toggle, so choosing it again
                // would turn the fair round off.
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
                // A set drops repeated names, so a size of five means five different pupils.
                const std::set<std::string> round(drawn.begin() + from, drawn.begin() + from + 5);
                QCOMPARE(round.size(), 5u);
            }
        }
    }

    void theRoundStartsAfreshWhenEverybodyWasDrawn()
    {
        window::MemoryStore store;
        {
            // With two names, two draws use up the round exactly as the lesson ends.
            Lesson lesson(store, "Ann\nBob\n");
            lesson.start();
            lesson.rig.logic.menuChosen({Command::FairRounds});
            lesson.draw();
            lesson.draw();
        }
        Lesson lesson(store, "Ann\nBob\n");
        lesson.start();
        // The finished round is noticed at the start, which both tells the teacher and makes the
        // two names drawable again.
        QCOMPARE(lesson.rig.logic.caption(Label::Label3), std::string(window::kNewRound));
        QCOMPARE(lesson.drawable(), 2);
        const std::string first = lesson.draw();
        // 复位 brings everybody back for this lesson, but the round across lessons goes on.
        lesson.rig.logic.clicked(Button::Command2);
        QCOMPARE(lesson.drawable(), 2);
        {
            Lesson next(store, "Ann\nBob\n");
            next.start();
            // Two were drawable after the reset, yet only one is in the next lesson: the draw
            // stayed in the stored round.
            QCOMPARE(next.drawable(), 1);
            // Only the other name may come, and drawing it completes the round.
            QVERIFY(next.draw() != first);
        }
        // 开始新一轮 asks, then forgets the round.
        Lesson next(store, "Ann\nBob\n");
        next.start();
        // That round ended with the lesson before, so this one starts with both names.
        QCOMPARE(next.drawable(), 2);
        next.draw();
        next.rig.logic.menuChosen({Command::NewRound});
        QCOMPARE(next.rig.host.openBoxes.back(), Message::NewRound);
        next.rig.logic.messageClosed(Message::NewRound, window::Answer::Cancel);
        // Cancelling keeps the round, with one of the two names still drawn.
        QCOMPARE(next.drawable(), 1);
        next.rig.logic.menuChosen({Command::NewRound});
        next.rig.logic.messageClosed(Message::NewRound, window::Answer::Ok);
        QCOMPARE(next.drawable(), 2);
        QCOMPARE(next.rig.logic.caption(Label::Label3), std::string(window::kNewRound));
        Lesson after(store, "Ann\nBob\n");
        after.start();
        // A further lesson also starts with both, so the stored round was emptied and not just the
        // one in this lesson.
        QCOMPARE(after.drawable(), 2);
    }

    void historyIsKeptAndExported()
    {
        window::MemoryStore store;
        std::vector<std::string> drawn;
        for (int i = 0; i < 2; ++i) {
            Lesson lesson(store);
            // The two lessons fall on 14 and 15 December, so the order and the times of the draws
            // can be told apart.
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
        // The view lists the newest draw first, while drawn holds them oldest first. Its front is
        // therefore compared with the last one drawn.
        QCOMPARE(view.draws.front().name, drawn.back());
        QCOMPARE(view.draws.front().time, "2026-12-15 08:00:00"s);
        QCOMPARE(view.draws.back().time, "2026-12-14 08:00:00"s);
        // Every name of the class has a row, drawn or not.
        QCOMPARE(view.names.size(), 5u);
        int total = 0;
        for (const auto &row : view.names) {
            total += row.count;
            // The time of the last draw is empty exactly for a pupil who was not drawn.
            QCOMPARE(row.last.empty(), row.count == 0);
        }
        // Two lessons of two draws. The sum also shows that no draw was counted for two names.
        QCOMPARE(total, 4);

        // A draw while the window is open shows at once.
        lesson.draw();
        // Read from the host again, because the view must be renewed by the draw and not by asking
        // for the history once more.
        QCOMPARE(lesson.rig.host.history->draws.size(), 5u);

        lesson.rig.logic.historyExportAsked();
        // student.txt says nothing of the class: its folder names it.
        QCOMPARE(lesson.rig.host.calls.back(), "choose export class-抽签记录.csv"s);
        lesson.rig.logic.exportFileChosen("/out/a.csv"s);
        const std::string csv = lesson.rig.host.saved.at("/out/a.csv");
        // The file opens with the UTF-8 byte order mark, by which Excel recognises the encoding
        // and shows the Chinese text rightly.
        QVERIFY(csv.starts_with("\xEF\xBB\xBF时间,班级,姓名\r\n"));
        // One line end for the heading and one for each of the five draws.
        QCOMPARE(std::count(csv.begin(), csv.end(), '\n'), 6);
        QVERIFY(csv.find("2026-12-14 08:00:00,class," + drawn.front() + "\r\n") != std::string::npos);

        // A file that cannot be saved must end in a box. The failure is not passed over in
        // silence.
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
        // Dropping a list switches to its class, so the next draw and the history opened after it
        // belong to 7班.
        lesson.rig.logic.listDropped("/other/7班.txt");
        lesson.draw();
        lesson.rig.logic.menuChosen({Command::History});
        lesson.rig.logic.historyClearAsked();
        QCOMPARE(lesson.rig.host.openBoxes.back(), Message::ClearHistory);
        lesson.rig.logic.messageClosed(Message::ClearHistory, window::Answer::Cancel);
        // One draw and not two: the view holds only the class in use, and cancelling left it
        // alone.
        QCOMPARE(lesson.rig.host.history->draws.size(), 1u);
        lesson.rig.logic.messageClosed(Message::ClearHistory, window::Answer::Clear);
        QCOMPARE(lesson.rig.host.history->draws.size(), 0u);
        // A fresh reader of the same store, so the count comes from what was written and not from
        // the window's own memory. The other class keeps its draw.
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
            // Latest first: the class dropped last is at 0 and the one the lesson started with at
            // 2.
            QCOMPARE(classes.items.size(), 3u);
            // Two lists called student.txt are told apart by their folders' names.
            QCOMPARE(classes.items[0].text, "third"s);
            QCOMPARE(classes.items[2].text, "class"s);
            QVERIFY(classes.items[0].checked);
            QCOMPARE(classes.items[1].text, "7班"s);
            // The value is the place in the menu just read, so 1 is 7班.
            lesson.rig.logic.menuChosen({Command::SwitchClass, 1});
            QCOMPARE(lesson.rig.logic.classPath(), "/other/7班.txt"s);
            QCOMPARE(lesson.rig.logic.roster().studentName[0], "Zed"s);
            QCOMPARE(lesson.rig.logic.caption(Label::Label3), "已读入 1 个名字"s);
        }
        // No list at hand: the class of the last lesson.
        Lesson lesson(store);
        // The usual list is gone and only the file of the class used last remains, so a successful
        // start must have taken its path from the store.
        lesson.rig.host.fakeFiles.entries.clear();
        lesson.rig.host.fakeFiles.entries["/other/7班.txt"].bytes = "Zed\n";
        QVERIFY(lesson.start());
        QCOMPARE(lesson.rig.logic.classPath(), "/other/7班.txt"s);

        // Gone meanwhile: the box, as before.
        Lesson gone(store);
        gone.rig.host.fakeFiles.entries.clear();
        QVERIFY(!gone.start());
        // Exactly one box: a remembered class that is missing must not bring a second one of its
        // own.
        QCOMPARE(gone.rig.host.openBoxes, std::vector {Message::LoadError});
    }

    // A grade's workbook holds one class a sheet: each is offered, switched to and remembered apart.
    void eachWorksheetOfAWorkbookIsAClass()
    {
        window::MemoryStore store;
        const std::string grade = classlisttest::FixtureBytes("grade.openpyxl.xlsx");
        // An unreadable fixture fails here and not later as a puzzling class list.
        QVERIFY(!grade.empty());
        // Gives the class menu as texts with " *" after the one in use, so that order and mark are
        // compared together.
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
            QCOMPARE(classNames(lesson), (std::vector<std::string> {"高一2班 *", "class", "高一1班"}));
            // 2 is 高一1班 in the list just checked. Switching moves it to the front, so the places
            // have changed for the next choice.
            lesson.rig.logic.menuChosen({Command::SwitchClass, 2});
            QCOMPARE(lesson.rig.logic.roster().studentName[0], "张三"s);
            QCOMPARE(classNames(lesson), (std::vector<std::string> {"高一1班 *", "高一2班", "class"}));
            lesson.rig.logic.menuChosen({Command::FairRounds});
            drawnInFirst = lesson.draw();
            // Two left after one draw, so this sheet has three pupils and its draw counts in a
            // round of its own.
            QCOMPARE(lesson.drawable(), 2);
            // The other class has its own round and history.
            lesson.rig.logic.menuChosen({Command::SwitchClass, 1});
            QCOMPARE(lesson.rig.logic.roster().studentName[0], "欧阳娜娜"s);
            QCOMPARE(lesson.drawable(), 2);
            // The fair round was turned on while the other sheet was in use and must not spread to
            // this one, though both come from one file.
            QVERIFY(!lesson.menuItem(window::kFairMenuText).checked);
            // Goes back to 高一1班, which makes it the class used last and the one the next lesson
            // must open.
            lesson.rig.logic.menuChosen({Command::SwitchClass, 1});
        }
        // The next lesson opens on the sheet used last, its round kept.
        Lesson lesson(store);
        lesson.rig.host.fakeFiles.entries.clear();
        lesson.rig.host.fakeFiles.entries["/grade/高一.xlsx"].bytes = grade;
        QVERIFY(lesson.start());
        QCOMPARE(lesson.rig.logic.roster().studentName[0], "张三"s);
        // Still two: the name drawn in the lesson before stays out.
        QCOMPARE(lesson.drawable(), 2);
        lesson.rig.logic.clicked(Button::Command4);
        lesson.rig.run(2100ms);
        QVERIFY(lesson.rig.logic.caption(Label::Label2) != drawnInFirst);

        // Its sheet renamed since: a box says which, and the class in use stays.
        lesson.rig.host.fakeFiles.entries["/grade/高一.xlsx"].bytes
            = classlisttest::FixtureBytes("active_tab.openpyxl.xlsx");
        // The class is still offered, since the menu comes from what is remembered. That its sheet
        // is gone shows only when it is chosen.
        QCOMPARE(classNames(lesson).at(1), "高一2班"s);
        lesson.rig.logic.menuChosen({Command::SwitchClass, 1});
        QCOMPARE(lesson.rig.host.openBoxes, std::vector {Message::ListError});
        QVERIFY(lesson.rig.host.calls.back().find("没有名为“高一2班”的工作表") != std::string::npos);
        // The switch failed before anything was replaced, so the old class can go on being drawn
        // from.
        QCOMPARE(lesson.rig.logic.roster().studentName[0], "张三"s);
    }

    void recentClassesAreBounded()
    {
        window::MemoryStore store;
        window::Records records(store);
        // Each list has a pupil of its own, so the 25 paths are 25 different classes and do not
        // merge into one.
        for (int i = 0; i < 25; ++i) {
            (void)records.classUsed("/c/" + std::to_string(i) + ".txt", {"Pupil " + std::to_string(i)});
        }
        (void)records.classUsed("/c/10.txt", {"Pupil 10"});
        const auto classes = records.classes();
        QCOMPARE(classes.size(), window::kRecentClasses);
        QCOMPARE(classes.front().path, "/c/10.txt"s);
        // Using class 10 again moves it to the front without a second entry. Behind it stand 24 to
        // 11 and 9 to 5, which makes 20 in all, and 0 to 4 have dropped out.
        QCOMPARE(classes.back().path, "/c/5.txt"s);
    }

    void aDamagedDocumentIsSetAside_data()
    {
        QTest::addColumn<std::string>("document");
        QTest::addColumn<std::string>("text");
        QTest::newRow("history of random bytes") << "history"s
                                                 << "\x01\xff\x7f garbage"s;
        // The heading is right, but the line has no tab and so lacks a field.
        QTest::newRow("classes with a line of too few fields") << "classes"s
                                                               << "ostrevane classes 1\n/class/a.txt\n"s;
        // The backslash is followed by a q, which is not an escape the reader knows. The text is
        // not taken as it stands.
        QTest::newRow("round with a broken escape") << "round"s
                                                    << "ostrevane round 1\n/class/student.txt\tA\\q\n"s;
        // Well formed in itself, but the heading names another kind of document, so it counts as
        // damaged too.
        QTest::newRow("history of another kind") << "history"s
                                                 << "ostrevane round 1\n"s;
    }
    void aDamagedDocumentIsSetAside()
    {
        QFETCH(std::string, document);
        QFETCH(std::string, text);
        window::MemoryStore store;
        store.documents[document] = text;
        // The classes document is filled in each row. When it is the one under test, the damaged
        // text is kept, and otherwise the class is already known.
        store.documents["classes"]
            = document == "classes" ? text : "ostrevane classes 1\n1\t/class/student.txt\n";
        Lesson lesson(store);
        QVERIFY(lesson.start());
        // Draws and then the history make the lesson use the stored documents, so whichever one is
        // damaged is met by now.
        lesson.draw();
        lesson.draw();
        lesson.rig.logic.menuChosen({Command::History});
        // The copy is named after the document and the rig's clock, 2026-12-15 08:00:00, and holds
        // the damaged text unchanged.
        QCOMPARE(store.documents.at(document + ".damaged-20261215-080000"), text);
        // One report, although the lesson goes on using the document after the damage is found.
        QCOMPARE(lesson.rig.host.errors.size(), 1u);
        QVERIFY(lesson.rig.host.errors[0].find(document + ".damaged-20261215-080000") != std::string::npos);
        // Said on the prompt, then the prompt comes back.
        QVERIFY(std::find(lesson.rig.host.calls.begin(), lesson.rig.host.calls.end(),
                    "caption Label3 " + std::string(window::kStoreDamagedNotice))
            != lesson.rig.host.calls.end());
        // The notice stays on the prompt only for a time, and 11 seconds are enough for it to give
        // way.
        lesson.rig.run(11s);
        QCOMPARE(lesson.rig.logic.caption(Label::Label3), std::string(window::kDrawPrompt));
        // Remembering goes on afresh.
        QCOMPARE(window::Records(store).history("/class/student.txt").size(), 2u);
    }

    // A damaged document that cannot be copied aside (storage that is full) is kept as it is, not started
    // afresh over it.
    void aDamagedDocumentNotSetAsideIsKept()
    {
        // Stores and reads normally and fails only at setting aside. A write over the damaged
        // document would succeed, so only the records' own care can prevent it.
        struct FullStore final : window::Store
        {
            window::MemoryStore kept;
            Document fetch(std::string_view name) override { return kept.fetch(name); }
            Written write(std::string_view name, std::string_view text) override
            {
                return kept.write(name, text);
            }
            bool setAside(std::string_view, std::string_view) override { return false; }
            std::string place() const override { return "full"; }
        } store;
        const std::string damaged = "ostrevane round 1\n/class/student.txt\tA\\q\n";
        store.kept.documents["round"] = damaged;
        store.kept.documents["classes"] = "ostrevane classes 1\n1\t/class/student.txt\n";
        Lesson lesson(store);
        QVERIFY(lesson.start());
        lesson.draw();
        lesson.draw();
        // Both draws would have gone into this document. As no copy could be made, they are not
        // written.
        QCOMPARE(store.kept.documents.at("round"), damaged);
        QCOMPARE(lesson.rig.host.errors.size(), 1u);
        // Five less the two draws: the lesson keeps count in memory when the round cannot be
        // stored.
        QCOMPARE(lesson.drawable(), 3);
    }

    void aStoreThatRefusesIsSaidOnce()
    {
        window::MemoryStore store;
        store.refuse = true;
        Lesson lesson(store);
        QVERIFY(lesson.start());
        // The start already has to write, since the class is new to this store, so the refusal is
        // noticed at once.
        QCOMPARE(lesson.rig.logic.caption(Label::Label3), std::string(window::kStoreRefusedNotice));
        lesson.rig.logic.menuChosen({Command::FairRounds});
        lesson.draw();
        lesson.draw();
        // The toggle and both draws want to write again, and these refusals add no further report.
        QCOMPARE(lesson.rig.host.errors.size(), 1u);
        // The fair toggle still holds for the lesson.
        QVERIFY(lesson.rig.logic.isFair());
        // Five less two, so the round counts in memory for as long as the lesson lasts.
        QCOMPARE(lesson.drawable(), 3);
    }

    // A document that is there but cannot be read at that moment (a backup holding it, a slow drive) is
    // never written over: the lesson goes on, what happens waits in memory and is written once it can be
    // read again, and the teacher hears of it once.
    void anUnreadableDocumentIsNeverWrittenOver_data()
    {
        QTest::addColumn<std::string>("document");
        QTest::newRow("the history") << "history"s;
        QTest::newRow("the recent classes") << "classes"s;
        QTest::newRow("the classes' own settings") << "classbook"s;
        QTest::newRow("the fair round") << "round"s;
        QTest::newRow("the settings") << "settings"s;
    }
    void anUnreadableDocumentIsNeverWrittenOver()
    {
        QFETCH(std::string, document);
        window::MemoryStore store;
        {
            // This lesson touches each of the five documents: the toggles reach the class's own
            // settings and the general ones, the draw the round and the history, and the dropped
            // lists the classes. It ends on student.txt again.
            Lesson lesson(store);
            lesson.rig.host.fakeFiles.entries["/other/7班.txt"].bytes = "Zed\nYu\n";
            lesson.start();
            lesson.rig.logic.menuChosen({Command::FairRounds});
            lesson.rig.logic.menuChosen({Command::Overtime});
            lesson.draw();
            lesson.rig.logic.listDropped("/other/7班.txt");
            lesson.rig.logic.listDropped("/class/student.txt");
        }
        // at() throws if the document does not exist, so a row cannot pass because the first
        // lesson failed to write it.
        const std::string before = store.documents.at(document);
        store.unreadable.insert(document);
        Lesson lesson(store);
        lesson.rig.host.fakeFiles.entries["/third/8班.txt"].bytes = "Uma\nVic\n";
        QVERIFY(lesson.start());
        // Three draws, a toggle and two changes of class give each document something new to write
        // while it is locked.
        lesson.draw();
        lesson.draw();
        lesson.rig.logic.menuChosen({Command::Overtime});
        lesson.rig.logic.listDropped("/third/8班.txt");
        lesson.rig.logic.listDropped("/class/student.txt");
        lesson.draw();
        QCOMPARE(store.documents.at(document), before);
        // Unreadable is not damaged: no copy is set aside, as the contents may be perfectly good.
        QVERIFY(!store.documents.contains(document + ".damaged-20261215-080000"));
        // Said once, on the prompt and in full to the log.
        QCOMPARE(lesson.rig.host.errors.size(), 1u);
        QVERIFY2(lesson.rig.host.errors[0].find("“" + document + "”") != std::string::npos,
            lesson.rig.host.errors[0].c_str());
        QVERIFY(std::find(lesson.rig.host.calls.begin(), lesson.rig.host.calls.end(),
                    "caption Label3 " + std::string(window::kStoreUnreadableNotice))
            != lesson.rig.host.calls.end());
        // The lesson goes on with what could be read: without the classes' own settings it does not know
        // the class is fair, without the round it does not know who was drawn before this lesson.
        QCOMPARE(lesson.rig.logic.isFair(), document != "classbook");
        // Of five names, one was drawn in the first lesson and three in this one, which leaves 1.
        // Without the stored round the first draw is unknown, which leaves 2. Without the fair
        // setting, coming back to the class starts it whole, and only the draw after that counts,
        // which leaves 4.
        QCOMPARE(lesson.drawable(), document == "classbook" ? 4 : document == "round" ? 2 : 1);

        // Readable again: what waited is written, over what the document held.
        store.unreadable.erase(document);
        // A further draw and toggle give the lesson occasion to write again, now that the document
        // can be read.
        lesson.draw();
        lesson.rig.logic.menuChosen({Command::Overtime});
        QVERIFY(store.documents.at(document) != before);
        window::Records records(store);
        // One draw from the first lesson, three made while the document was locked and one after:
        // neither the old nor the waiting ones were lost.
        QCOMPARE(records.history("/class/student.txt").size(), 5u);
        QVERIFY(records.fair("/class/student.txt"));
        QCOMPARE(records.classes().front().path, "/class/student.txt"s);
        // student.txt, 7班 and 8班. The last was first used while the classes document may have been
        // locked.
        QCOMPARE(records.classes().size(), 3u);
    }

    // Each class keeps its own 跨课不重复, however many classes a teacher has.
    void sixtyClassesKeepTheirToggles()
    {
        window::MemoryStore store;
        // Names with the number in them make each list a class of its own. With the same names,
        // all sixty would count as one class.
        const auto listOf = [](int i) {
            const std::string n = std::to_string(i);
            return "A" + n + "\nB" + n + "\nC" + n + "\n";
        };
        // Sixty is far more than the 20 recent classes that recentClassesAreBounded() arrives at,
        // so a toggle must outlast its class's place in that menu.
        for (int i = 0; i < 60; ++i) {
            Lesson lesson(store, listOf(i));
            lesson.rig.host.fakeFiles.entries.clear();
            lesson.rig.host.fakeFiles.entries["/c" + std::to_string(i) + "/student.txt"].bytes = listOf(i);
            QVERIFY(lesson.start("/c" + std::to_string(i) + "/student.txt"));
            if (i % 2 == 0) {
                lesson.rig.logic.menuChosen({Command::FairRounds});
            }
        }
        // Read in a second pass, after all sixty were used, so that a setting pushed out by a
        // later class would show.
        for (int i = 0; i < 60; ++i) {
            Lesson lesson(store, listOf(i));
            lesson.rig.host.fakeFiles.entries.clear();
            lesson.rig.host.fakeFiles.entries["/c" + std::to_string(i) + "/student.txt"].bytes = listOf(i);
            QVERIFY(lesson.start("/c" + std::to_string(i) + "/student.txt"));
            // The odd ones are checked as well: a class never set to fair must not take that from
            // a neighbour.
            QCOMPARE(lesson.rig.logic.isFair(), i % 2 == 0);
        }
    }

    // A class is its pupils: reached from another place it is the same class, its round and history
    // with it; two lists of other pupils are two classes, whatever their files are called.
    void aClassIsKnownWhereverItsListIs_data()
    {
        QTest::addColumn<std::string>("first");
        QTest::addColumn<std::string>("firstList");
        QTest::addColumn<std::string>("second");
        QTest::addColumn<std::string>("secondList");
        QTest::addColumn<bool>("same");
        const std::string five = kFiveNames;
        QTest::newRow("another drive or mount point")
            << "/media/usb/7班/student.txt"s << five << "/mnt/stick/7班/student.txt"s << five << true;
        QTest::newRow("a renamed and moved folder")
            << "/a/七年级3班/student.txt"s << five << "/b/初一3班/student.txt"s << five << true;
        QTest::newRow("another letter case")
            << "/d/7班/student.txt"s << five << "/D/7班/STUDENT.TXT"s << five << true;
        QTest::newRow("a pupil joined") << "/a/7班.txt"s << five << "/a/7班.txt"s << five + "Fay\n" << true;
        // Three of the five names remain, and that is enough for it to be the same class.
        QTest::newRow("two pupils left") << "/a/7班.txt"s << five << "/a/7班.txt"s
                                         << "Ann\nBob\nCy\n"s << true;
        QTest::newRow("two student.txt classes") << "/a/7班/student.txt"s << five << "/a/8班/student.txt"s
                                                 << "Gus\nHal\nIda\nJo\nKim\n"s << false;
        // The path is the same and no pupil is, so the file's place alone does not make it the
        // same class.
        QTest::newRow("another list in the same file") << "/a/student.txt"s << five << "/a/student.txt"s
                                                       << "Gus\nHal\nIda\nJo\nKim\n"s << false;
    }
    void aClassIsKnownWhereverItsListIs()
    {
        QFETCH(std::string, first);
        QFETCH(std::string, firstList);
        QFETCH(std::string, second);
        QFETCH(std::string, secondList);
        QFETCH(bool, same);
        window::MemoryStore store;
        {
            Lesson lesson(store, firstList);
            lesson.rig.host.fakeFiles.entries.clear();
            lesson.rig.host.fakeFiles.entries[first].bytes = firstList;
            QVERIFY(lesson.start(first));
            lesson.rig.logic.menuChosen({Command::FairRounds});
            lesson.draw();
            lesson.draw();
        }
        Lesson lesson(store, secondList);
        lesson.rig.host.fakeFiles.entries.clear();
        lesson.rig.host.fakeFiles.entries[second].bytes = secondList;
        QVERIFY(lesson.start(second));
        QCOMPARE(lesson.rig.logic.isFair(), same);
        // Each name in these lists ends with a line end, so counting those counts the names.
        const int names = static_cast<int>(std::count(secondList.begin(), secondList.end(), '\n'));
        // The two drawn before are still in these lists, so they are missing from the count: 5
        // gives 3 and 6 gives 4. In the list of three they may be among those who left, and the
        // number depends on chance, so it is not checked.
        if (same && names > 3) {
            QCOMPARE(lesson.drawable(), names - 2);
        } else if (!same) {
            QCOMPARE(lesson.drawable(), names);
        }
        lesson.rig.logic.menuChosen({Command::History});
        QCOMPARE(lesson.rig.host.history->draws.size(), same ? 2u : 0u);
        // The menu offers the class once, where it is now.
        const window::MenuItem &classes = lesson.menuItem(window::kClassesMenuText);
        // Two entries only for other pupils at another path. A class that moved keeps its one
        // entry, and other pupils in the same file take over the entry of that path.
        QCOMPARE(classes.items.size(), first != second && !same ? 2u : 1u);
    }

    void twoCopiesKeepEachOthersDraws()
    {
        window::MemoryStore store;
        Lesson first(store);
        Lesson second(store);
        // Both copies start before either draws, so each has seen an empty history. A copy that
        // later wrote out only what it knew would wipe out the other's draw.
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
        // A spreadsheet would calculate a field that begins with an equals sign. The apostrophe in
        // front makes it text.
        QTest::newRow("a formula stays text") << "=1+1"s
                                              << "'=1+1"s;
        QTest::newRow("a tab before a formula stays text") << "\t=1+1"s
                                                           << "'\t=1+1"s;
        // Two rules meet here: the apostrophe goes in first, and the carriage return makes the
        // field need quotes around the whole.
        QTest::newRow("a carriage return before a formula stays text and quoted") << "\r=1+1"s
                                                                                  << "\"'\r=1+1\""s;
    }
    void csvFieldsReachExcelAsText()
    {
        QFETCH(std::string, name);
        QFETCH(std::string, field);
        // The class column comes from the path: /c/1班.txt gives 1班.
        const std::string csv = window::HistoryCsv({{"2026-12-15 08:00:00", "/c/1班.txt", name}});
        QCOMPARE(csv, "\xEF\xBB\xBF时间,班级,姓名\r\n2026-12-15 08:00:00,1班," + field + "\r\n");
    }

    void namesWithTabsAndLineEndsSurviveTheStore()
    {
        window::MemoryStore store;
        window::Records records(store);
        // Tabs part the fields and line ends the lines of a stored document, so both must be
        // escaped. The name holds a backslash and a t right before a real tab: if backslashes were
        // not escaped too, the two would read back alike.
        const window::Draw draw {"2026-12-15 08:00:00", "/c/a\tb.txt", "x\\t\ty\r\n"};
        records.recordDraw(draw);
        // A new Records must read the text back from the store, and the draw is looked up by a
        // path that itself holds a tab.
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
        // The XDG rules accept absolute paths only, so the folder falls back to .local/state under
        // the home folder.
        QTest::newRow("a relative XDG state home is ignored") << std::optional(
            "state"s) << std::optional("/home/t"s) << none << "/home/t/.local/state/ostrevane"s;
        QTest::newRow("the portable folder wins")
            << std::optional("/x/state"s) << std::optional("/home/t"s)
            << std::optional("/usb/ostrevane-data"s) << "/usb/ostrevane-data"s;
        // With no folder to be had the result is an empty text and not an error.
        QTest::newRow("nowhere") << none << none << none << ""s;
    }
    void theStorePlaceIsChosen()
    {
        QFETCH(std::optional<std::string>, stateHome);
        QFETCH(std::optional<std::string>, home);
        QFETCH(std::optional<std::string>, portable);
        QFETCH(std::string, folder);
        // The portable folder is passed beside the XDG one, not in its place, so the choice
        // between them is made inside ChooseStorePlace(). A missing XDG folder is handed over as
        // an empty text.
        const window::StorePlace place = window::ChooseStorePlace(
            {portable, window::XdgStoreFolder(stateHome, home).value_or(std::string())});
        QCOMPARE(place.folder, folder);
        QCOMPARE(place.portable, portable.has_value());
    }
};

QTEST_APPLESS_MAIN(TestRecords)
#include "tst_records.moc"
