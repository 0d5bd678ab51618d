// The window's menu, its remembered settings and the class list's boxes as a teacher meets them: whole,
// in several states, so that moving a feature between units cannot quietly change what the menu offers,
// what a setting reads or writes, or what a box says.
#include "fake_host.h"

#include <QTest>

#include <cstdio>
#include <string>

using namespace std::chrono_literals;
using namespace std::string_literals;
using window::Button;
using window::Command;
using window::MenuItem;

namespace {

// One line an item: its depth, a mark for its kind and state, the text and key, "(off)" when greyed,
// and what it sends.
void render(const std::vector<MenuItem> &items, int depth, std::string &out)
{
    // The walk is depth first and in menu order: an item's own line comes before its children's,
    // which are set two blanks further in. Nested calls append to the same string, so the order of
    // lines is the order of the menu.
    for (const MenuItem &item : items) {
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
        switch (item.kind) {
        case MenuItem::Kind::Separator:
            out += "---\n";
            // A separator has no label, state or choice to show. It ends its own line here and
            // skips the rest of the loop body.
            continue;
        case MenuItem::Kind::Action:
            out += "- ";
            break;
        case MenuItem::Kind::Toggle:
            out += item.checked ? "[x] " : "[ ] ";
            break;
        case MenuItem::Kind::Option:
            out += item.checked ? "(*) " : "( ) ";
            break;
        case MenuItem::Kind::Submenu:
            out += "> ";
            break;
        }
        out += window::menuLabel(item);
        if (!item.enabled) {
            out += " (off)";
        }
        // A submenu only opens, so it gets no choice. For the other kinds the command is written
        // as its number in the enum, followed by its value: the two minute preset ends in
        // "=1:120". Renumbering Command therefore changes the expected menus below.
        if (item.kind != MenuItem::Kind::Submenu) {
            out += " =" + std::to_string(static_cast<int>(item.choice.command)) + ":"
                + std::to_string(item.choice.value);
        }
        out += "\n";
        // The recursion runs for leaf items too. Their list is empty, so the call adds nothing and
        // needs no test for the kind.
        render(item.items, depth + 1, out);
    }
}

std::string rendered(const window::WindowLogic &logic)
{
    std::string out;
    render(logic.menu(), 0, out);
    return out;
}

// Follows a path of item texts parted by "/", one menu level a call: "提示音/鼓声" finds 提示音 here and
// looks for 鼓声 among its children. The pointer returned points into the vector passed in, so that
// vector must outlive it. A text that itself holds a "/" cannot be reached this way.
const MenuItem *findItem(const std::vector<MenuItem> &items, const std::string &path)
{
    // Without a slash the position is npos, and substr(0, npos) takes the whole path as the text
    // to look for.
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (const MenuItem &item : items) {
        if (item.text == head) {
            // The first item with this text decides the search. If its children do not hold the
            // rest of the path, the answer is null and later items of the same text are not tried.
            return slash == std::string::npos ? &item : findItem(item.items, path.substr(slash + 1));
        }
    }
    return nullptr;
}

} // namespace

class TestMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Stored text, the value read, the item that shows it, a choice, and the document it leaves.
    void settingsTable_data()
    {
        // The s suffix on the rows' texts matters: Qt Test checks a value's type against its
        // column, and a plain literal is not a std::string.
        QTest::addColumn<std::string>("stored");
        QTest::addColumn<std::string>("read");
        QTest::addColumn<std::string>("checkedItem");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("value");
        QTest::addColumn<std::string>("after");
        // The command column is an int, so the enum values are cast here and cast back where the
        // choice is sent.
        const auto warning = static_cast<int>(Command::WarningLead);
        const auto overtime = static_cast<int>(Command::Overtime);
        const auto alarm = static_cast<int>(Command::AlarmSound);
        const auto readAloud = static_cast<int>(Command::ReadAloud);
        QTest::newRow("warning: a lead offered")
            << "warningLead=120\n"s
            << "warning 120"s
            << "结束前提醒/2 分钟"s << warning << 30 << "warningLead=30\n"s;
        // 45 is a well-formed number but not one of the leads in the menu (0, 30, 60, 120, 300),
        // so it reads as 0 and 关 carries the mark.
        QTest::newRow("warning: a lead not offered is none")
            << "warningLead=45\n"s
            << "warning 0"s
            << "结束前提醒/关"s << warning << 300 << "warningLead=300\n"s;
        // The 3 in front of the x is not used. A value that is not wholly a number counts as none,
        // and the next choice replaces the damaged line.
        QTest::newRow("warning: damaged") << "warningLead=3x\n"s
                                          << "warning 0"s
                                          << "结束前提醒/关"s << warning << 60 << "warningLead=60\n"s;
        // The same rule holds on the way in: choosing 45 leaves the stored 60 as it was.
        QTest::newRow("warning: a lead not offered is not written")
            << "warningLead=60\n"s
            << "warning 60"s
            << "结束前提醒/1 分钟"s << warning << 45 << "warningLead=60\n"s;
        // A toggle's choice carries no target state, its value is 0. Choosing it flips what is
        // set, here from 1 to 0.
        QTest::newRow("overtime on") << "overtime=1\n"s
                                     << "overtime 1"s
                                     << "超时后正计时"s << overtime << 0 << "overtime=0\n"s;
        // The empty item text tells settingsTable() to check that the overtime toggle is unmarked.
        // Flipping a damaged value, which counts as off, writes 1.
        QTest::newRow("overtime: damaged is off") << "overtime=yes\n"s
                                                  << "overtime 0"s
                                                  << ""s << overtime << 0 << "overtime=1\n"s;
        // Sounds are stored as words but compared as enum numbers: system 0, bell 1, drum 2. The
        // menu sends the same numbers as values.
        QTest::newRow("alarm: the drum")
            << "alarmSound=drum\n"s
            << "alarm 2"s
            << "提示音/鼓声"s << alarm << static_cast<int>(window::AlarmSound::Bell) << "alarmSound=bell\n"s;
        QTest::newRow("alarm: an unknown sound is the system's")
            << "alarmSound=gong\n"s
            << "alarm 0"s
            << "提示音/系统提示音"s << alarm << static_cast<int>(window::AlarmSound::Silent)
            << "alarmSound=silent\n"s;
        // 9 lies outside the sounds offered, 0 to 3, so the choice changes nothing in the
        // document.
        QTest::newRow("alarm: a sound not offered is not written")
            << "alarmSound=bell\n"s
            << "alarm 1"s
            << "提示音/铃声"s << alarm << 9 << "alarmSound=bell\n"s;
        // The read column has no number here because settingsTable() has no branch for this
        // setting. The mark in the menu is what shows that it was read.
        QTest::newRow("read aloud on") << "readAloud=1\n"s
                                       << "readAloud"s
                                       << "朗读抽中的名字"s << readAloud << 0 << "readAloud=0\n"s;
        QTest::newRow("progress ring on")
            << "progressRing=1\n"s
            << "ring"s
            << "进度圆环"s << static_cast<int>(Command::ProgressRing) << 0 << "progressRing=0\n"s;
        // A write carries along keys that the choice does not concern, even one like "future". The
        // expected text is in key order, so the written document need not keep the order of the
        // stored one.
        QTest::newRow("other keys are kept") << "smallWindow.1920x1040=10,20\nfuture=x\n"s
                                             << "warning 0"s
                                             << "结束前提醒/关"s << warning << 120
                                             << "future=x\nsmallWindow.1920x1040=10,20\nwarningLead=120\n"s;
    }

    void settingsTable()
    {
        QFETCH(std::string, stored);
        QFETCH(std::string, read);
        QFETCH(std::string, checkedItem);
        QFETCH(int, command);
        QFETCH(int, value);
        QFETCH(std::string, after);
        // The document goes into the store before the rig is settled, so that the settings are
        // there when the window comes up.
        Rig rig;
        rig.host.memoryStore.documents["settings"] = stored;
        rig.settled();
        // "warning 120" splits at the blank into the setting and the number 120. A text without a
        // blank, such as "ring", is taken whole and gets the number 0.
        const std::string what = read.substr(0, read.find(' '));
        const int number
            = read.find(' ') == std::string::npos ? 0 : std::stoi(read.substr(read.find(' ') + 1));
        if (what == "warning") {
            QCOMPARE(rig.logic.warningLead(), number);
        } else if (what == "overtime") {
            QCOMPARE(rig.logic.countsOvertime(), number != 0);
        } else if (what == "alarm") {
            QCOMPARE(static_cast<int>(rig.logic.alarmSound()), number);
        }
        // Held in a local because findItem() returns a pointer into it.
        const std::vector<MenuItem> items = rig.logic.menu();
        if (!checkedItem.empty()) {
            const MenuItem *item = findItem(items, checkedItem);
            QVERIFY(item != nullptr);
            QVERIFY(item->checked);
        } else {
            QVERIFY(!findItem(items, "超时后正计时")->checked);
        }
        // Reading writes nothing.
        QCOMPARE(rig.host.memoryStore.documents["settings"], stored);
        // The whole document is compared afterwards, so a line lost, added or reordered by the
        // write fails the row as well as a wrong value.
        rig.logic.menuChosen({static_cast<Command>(command), value});
        QCOMPARE(rig.host.memoryStore.documents["settings"], after);
    }

    void nothingStoredWritesNothing()
    {
        Rig rig;
        rig.settled();
        (void)rig.logic.menu();
        // A full draw, run past its two seconds, shows that ordinary use creates no settings
        // document either.
        rig.logic.clicked(Button::Command4);
        rig.run(2100ms);
        // Asked with contains(), because reading the document with operator[] would create an
        // empty entry in the map.
        QVERIFY(!rig.host.memoryStore.documents.contains("settings"));
        QCOMPARE(rig.logic.warningLead(), 0);
        QVERIFY(!rig.logic.countsOvertime());
        QVERIFY(rig.logic.alarmSound() == window::AlarmSound::System);
    }

    void wholeMenu_data()
    {
        QTest::addColumn<std::string>("state");
        QTest::addColumn<std::string>("expected");
        // The first column is a word that wholeMenu() turns into steps. "fresh" matches none of
        // its branches and so shows the window just settled.
        QTest::newRow("fresh") << "fresh"s << kFresh;
        QTest::newRow("counting") << "counting"s << kCounting;
        QTest::newRow("time over, counted") << "overtime"s << kOvertime;
        QTest::newRow("no voice, no small window") << "bare"s << kBare;
        QTest::newRow("two classes of one name") << "twoClasses"s << kTwoClasses;
    }

    void wholeMenu()
    {
        QFETCH(std::string, state);
        QFETCH(std::string, expected);
        Rig rig;
        // Both files exist in each state, but a file is not a class until it is dropped, so the
        // other expected menus list just "class".
        rig.host.fakeFiles.entries["/a/7班.txt"].bytes = "Eve\nFay\n";
        rig.host.fakeFiles.entries["/b/7班.txt"].bytes = "Gus\nHal\n";
        if (state == "bare") {
            // What the host lacks is set before the rig is settled, so the window comes up without
            // it.
            rig.host.voice = false;
            rig.host.smallWindowAvailable = false;
            rig.host.globalKeysOffered = false;
        }
        rig.settled();
        if (state == "counting") {
            // Two minutes are set, started and run for one second, so the menu is taken in the
            // middle of a countdown.
            rig.logic.menuChosen({Command::Preset, 120});
            rig.logic.clicked(Button::Command1);
            rig.run(1s);
        } else if (state == "overtime") {
            // Overtime counting is on before the start. Running three seconds from a time of two
            // leaves the window past the end and still counting.
            rig.logic.menuChosen({Command::Overtime});
            rig.logic.menuChosen({Command::WarningLead, 30});
            rig.setTime("0 0 2");
            rig.logic.clicked(Button::Command1);
            rig.run(3s);
        } else if (state == "twoClasses") {
            // The drop order decides the menu order: the class dropped last stands first and
            // carries the mark.
            rig.logic.listDropped("/a/7班.txt");
            rig.logic.listDropped("/b/7班.txt");
        }
        const std::string actual = rendered(rig.logic);
        // A failed QCOMPARE leaves the function at once, so the whole menu is printed before it.
        if (actual != expected) {
            std::fprintf(stderr, "%s\n", actual.c_str());
        }
        QCOMPARE(actual, expected);
    }

    // The box of a list that cannot be used, at the start and when dropped.
    void listBoxes_data()
    {
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<std::string>("expected");
        // Three values of the bytes column are signs and not contents: "-" for no file, "/" for a
        // folder and "many" for a list made in listBoxes(). The others are the file's bytes as
        // they stand.
        QTest::newRow("missing at the start") << "-"s << false << kMissing;
        QTest::newRow("a folder, dropped") << "/"s << true << kFolder;
        QTest::newRow("only numbers") << "1,2\n3,4\n"s << true << kNumbers;
        QTest::newRow("too many names") << "many"s << false << kTooMany;
        // The text contains zero bytes. The s suffix takes the literal's full length, where a
        // conversion from a plain pointer would stop at the first zero.
        QTest::newRow("a picture") << "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s << true << kPicture;
        // The first four bytes are those of a ZIP file, which is what an .xlsx workbook is, but no
        // archive follows. The box therefore speaks of a damaged workbook, although the file is
        // called student.txt.
        QTest::newRow("a broken workbook") << "PK\x03\x04 broken"s << false << kBroken;
    }

    void listBoxes()
    {
        QFETCH(std::string, bytes);
        QFETCH(bool, dropped);
        QFETCH(std::string, expected);
        Rig rig;
        if (bytes == "many") {
            bytes.clear();
            // 1002 names are one more than the 1001 that the expected box gives as the limit.
            for (int i = 0; i < 1002; ++i) {
                bytes += "x\n";
            }
        }
        const std::string path = dropped ? "/drop/list.csv"s : "/class/student.txt"s;
        if (dropped) {
            rig.settled();
        } else {
            // The start reads the list at this path, so its entry is removed first. With "-"
            // nothing is put back and the file is missing.
            rig.host.fakeFiles.entries.erase("/class/student.txt");
        }
        if (bytes == "/") {
            rig.host.fakeFiles.entries[path].kind = window::FileLook::Kind::Folder;
        } else if (bytes != "-") {
            rig.host.fakeFiles.entries[path].bytes = bytes;
        }
        // Cleared after settling, so that a box found below comes from this load or drop and not
        // from the preparation.
        rig.host.calls.clear();
        if (dropped) {
            rig.logic.listDropped(path);
        } else {
            (void)rig.load();
        }
        std::string box;
        // The host logs a box as "box " and its text. The last one is kept, and if there was none
        // the empty text fails the comparison.
        for (const std::string &call : rig.host.calls) {
            if (call.starts_with("box ")) {
                box = call.substr(4);
            }
        }
        if (box != expected) {
            std::fprintf(stderr, "%s\n", box.c_str());
        }
        QCOMPARE(box, expected);
    }

private:
    // The menu as render() writes it, with a tab between a text and its key. Nothing is counting
    // yet, so adding a minute is greyed.
    static inline const std::string kFresh = R"([ ] 全屏显示	F11 =0:0
---
> 预设时间
  - 1 分钟 =1:60
  - 2 分钟 =1:120
  - 3 分钟 =1:180
  - 5 分钟 =1:300
  - 10 分钟 =1:600
  - 15 分钟 =1:900
  - 20 分钟 =1:1200
  - 30 分钟 =1:1800
  - 40 分钟 =1:2400
  - 45 分钟 =1:2700
- 加一分钟	+ (off) =2:0
> 结束前提醒
  (*) 关 =3:0
  ( ) 30 秒 =3:30
  ( ) 1 分钟 =3:60
  ( ) 2 分钟 =3:120
  ( ) 5 分钟 =3:300
[ ] 超时后正计时 =4:0
> 提示音
  (*) 系统提示音 =5:0
  ( ) 铃声 =5:1
  ( ) 鼓声 =5:2
  ( ) 静音 =5:3
[ ] 进度圆环 =12:0
---
> 班级
  (*) class =6:0
- 今日缺席… =15:0
> 一次抽几人
  (*) 1 人 =16:1
  ( ) 2 人 =16:2
  ( ) 3 人 =16:3
  ( ) 4 人 =16:4
  ( ) 5 人 =16:5
  ( ) 全班顺序 =16:0
- 随机分组… =17:0
[ ] 跨课不重复 =7:0
- 开始新一轮… (off) =8:0
- 抽签记录… =9:0
[ ] 朗读抽中的名字 =10:0
- 小窗口	F10 =11:0
[ ] 全局快捷键 =13:0
)";
    // Differs from the fresh menu in the countdown's part: the presets are greyed, the time set
    // heads them above a separator, and adding a minute is offered.
    static inline const std::string kCounting = R"([ ] 全屏显示	F11 =0:0
---
> 预设时间 (off)
  - 0:02:00 =1:120
  ---
  - 1 分钟 =1:60
  - 2 分钟 =1:120
  - 3 分钟 =1:180
  - 5 分钟 =1:300
  - 10 分钟 =1:600
  - 15 分钟 =1:900
  - 20 分钟 =1:1200
  - 30 分钟 =1:1800
  - 40 分钟 =1:2400
  - 45 分钟 =1:2700
- 加一分钟	+ =2:0
> 结束前提醒
  (*) 关 =3:0
  ( ) 30 秒 =3:30
  ( ) 1 分钟 =3:60
  ( ) 2 分钟 =3:120
  ( ) 5 分钟 =3:300
[ ] 超时后正计时 =4:0
> 提示音
  (*) 系统提示音 =5:0
  ( ) 铃声 =5:1
  ( ) 鼓声 =5:2
  ( ) 静音 =5:3
[ ] 进度圆环 =12:0
---
> 班级
  (*) class =6:0
- 今日缺席… =15:0
> 一次抽几人
  (*) 1 人 =16:1
  ( ) 2 人 =16:2
  ( ) 3 人 =16:3
  ( ) 4 人 =16:4
  ( ) 5 人 =16:5
  ( ) 全班顺序 =16:0
- 随机分组… =17:0
[ ] 跨课不重复 =7:0
- 开始新一轮… (off) =8:0
- 抽签记录… =9:0
[ ] 朗读抽中的名字 =10:0
- 小窗口	F10 =11:0
[ ] 全局快捷键 =13:0
)";
    // Past the end the presets stay greyed and adding a minute is greyed again. The marks at 30 秒
    // and 超时后正计时 come from the two choices made before the start.
    static inline const std::string kOvertime = R"([ ] 全屏显示	F11 =0:0
---
> 预设时间 (off)
  - 0:00:02 =1:2
  ---
  - 1 分钟 =1:60
  - 2 分钟 =1:120
  - 3 分钟 =1:180
  - 5 分钟 =1:300
  - 10 分钟 =1:600
  - 15 分钟 =1:900
  - 20 分钟 =1:1200
  - 30 分钟 =1:1800
  - 40 分钟 =1:2400
  - 45 分钟 =1:2700
- 加一分钟	+ (off) =2:0
> 结束前提醒
  ( ) 关 =3:0
  (*) 30 秒 =3:30
  ( ) 1 分钟 =3:60
  ( ) 2 分钟 =3:120
  ( ) 5 分钟 =3:300
[x] 超时后正计时 =4:0
> 提示音
  (*) 系统提示音 =5:0
  ( ) 铃声 =5:1
  ( ) 鼓声 =5:2
  ( ) 静音 =5:3
[ ] 进度圆环 =12:0
---
> 班级
  (*) class =6:0
- 今日缺席… =15:0
> 一次抽几人
  (*) 1 人 =16:1
  ( ) 2 人 =16:2
  ( ) 3 人 =16:3
  ( ) 4 人 =16:4
  ( ) 5 人 =16:5
  ( ) 全班顺序 =16:0
- 随机分组… =17:0
[ ] 跨课不重复 =7:0
- 开始新一轮… (off) =8:0
- 抽签记录… =9:0
[ ] 朗读抽中的名字 =10:0
- 小窗口	F10 =11:0
[ ] 全局快捷键 =13:0
)";
    // The two kinds of lack show differently: the small window's item is gone, while reading aloud
    // and the global keys stay, greyed and with the reason in their text.
    static inline const std::string kBare = R"([ ] 全屏显示	F11 =0:0
---
> 预设时间
  - 1 分钟 =1:60
  - 2 分钟 =1:120
  - 3 分钟 =1:180
  - 5 分钟 =1:300
  - 10 分钟 =1:600
  - 15 分钟 =1:900
  - 20 分钟 =1:1200
  - 30 分钟 =1:1800
  - 40 分钟 =1:2400
  - 45 分钟 =1:2700
- 加一分钟	+ (off) =2:0
> 结束前提醒
  (*) 关 =3:0
  ( ) 30 秒 =3:30
  ( ) 1 分钟 =3:60
  ( ) 2 分钟 =3:120
  ( ) 5 分钟 =3:300
[ ] 超时后正计时 =4:0
> 提示音
  (*) 系统提示音 =5:0
  ( ) 铃声 =5:1
  ( ) 鼓声 =5:2
  ( ) 静音 =5:3
[ ] 进度圆环 =12:0
---
> 班级
  (*) class =6:0
- 今日缺席… =15:0
> 一次抽几人
  (*) 1 人 =16:1
  ( ) 2 人 =16:2
  ( ) 3 人 =16:3
  ( ) 4 人 =16:4
  ( ) 5 人 =16:5
  ( ) 全班顺序 =16:0
- 随机分组… =17:0
[ ] 跨课不重复 =7:0
- 开始新一轮… (off) =8:0
- 抽签记录… =9:0
[ ] 朗读抽中的名字（没有中文语音） (off) =10:0
[ ] 全局快捷键（此处不可用） (off) =13:0
)";
    // Classes of one name get their full paths added, and "class", being unique, does not. The
    // value is the place in this list, which is what Command::SwitchClass takes.
    static inline const std::string kTwoClasses = R"([ ] 全屏显示	F11 =0:0
---
> 预设时间
  - 1 分钟 =1:60
  - 2 分钟 =1:120
  - 3 分钟 =1:180
  - 5 分钟 =1:300
  - 10 分钟 =1:600
  - 15 分钟 =1:900
  - 20 分钟 =1:1200
  - 30 分钟 =1:1800
  - 40 分钟 =1:2400
  - 45 分钟 =1:2700
- 加一分钟	+ (off) =2:0
> 结束前提醒
  (*) 关 =3:0
  ( ) 30 秒 =3:30
  ( ) 1 分钟 =3:60
  ( ) 2 分钟 =3:120
  ( ) 5 分钟 =3:300
[ ] 超时后正计时 =4:0
> 提示音
  (*) 系统提示音 =5:0
  ( ) 铃声 =5:1
  ( ) 鼓声 =5:2
  ( ) 静音 =5:3
[ ] 进度圆环 =12:0
---
> 班级
  (*) 7班（/b/7班.txt） =6:0
  ( ) 7班（/a/7班.txt） =6:1
  ( ) class =6:2
- 今日缺席… =15:0
> 一次抽几人
  (*) 1 人 =16:1
  ( ) 2 人 =16:2
  ( ) 3 人 =16:3
  ( ) 4 人 =16:4
  ( ) 5 人 =16:5
  ( ) 全班顺序 =16:0
- 随机分组… =17:0
[ ] 跨课不重复 =7:0
- 开始新一轮… (off) =8:0
- 抽签记录… =9:0
[ ] 朗读抽中的名字 =10:0
- 小窗口	F10 =11:0
[ ] 全局快捷键 =13:0
)";
    // The last sentence depends on the occasion. A list that fails at the start points to “选择名单…”,
    // and one that fails when dropped asks for another to be dragged in.
    static inline const std::string kMissing = R"(找不到班级名单文件。
查找的位置：/class/student.txt

请把班级名单"student.txt"（每行一个名字，也可以是 Excel 工作簿 student.xlsx 或 student.csv）放在程序的启动文件夹中，或者点“选择名单…”换一份名单。)";
    static inline const std::string kFolder = R"(班级名单不是文件，而是一个文件夹。
位置：/drop/list.csv

请把班级名单"student.txt"（每行一个名字，也可以是 Excel 工作簿 student.xlsx 或 student.csv）放在程序的启动文件夹中，或者把另一份名单拖到窗口上。)";
    static inline const std::string kNumbers = R"(班级名单里找不到名字：每一列都只有数字。
位置：/drop/list.csv

请在姓名那一列的第一行写上“姓名”，或者把另一份名单拖到窗口上。)";
    static inline const std::string kTooMany = R"(班级名单超过 1001 行（1001 个名字），无法读取。
位置：/class/student.txt

请把名单减少到 1001 个名字以内（每行一个名字），或者点“选择名单…”换一份名单。)";
    static inline const std::string kPicture
        = R"(这个文件不是班级名单，读不出名字：它不是 Excel 工作簿或文本，可能是图片、Word 或 PDF 文档。
位置：/drop/list.csv

请在 Excel 或 WPS 中打开名单，另存为 .xlsx 或 .csv 文件，或者把另一份名单拖到窗口上。)";
    static inline const std::string kBroken = R"(这个 Excel 工作簿已损坏、加了密码或版本太旧，无法读取。
位置：/class/student.txt

请在 Excel 或 WPS 中打开它，另存为新的 .xlsx 或 .csv 文件，或者点“选择名单…”换一份名单。)";
};

QTEST_APPLESS_MAIN(TestMenu)
#include "tst_menu.moc"
