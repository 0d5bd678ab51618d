#pragma once

#include "lots/roster.h"
#include "runtime/random.h"
#include "window/captions.h"
#include "window/class_records.h"
#include "window/host.h"
#include "window/menu.h"
#include "window/settings.h"

#include <optional>
#include <string>
#include <vector>

namespace window {

// Today's class: the pupils away today (今日缺席…), how many names a draw gives (一次抽几人) and the window
// that shows a draw of several (抽签结果), and random groups of the pupils present (随机分组…).
class TodayClass
{
public:
    // depends on: the host (the wall clock's day, the windows, the clipboard, saving), the settings
    // (drawCount, grouping), the records (the class in use, its marks), the captions (the prompt).
    TodayClass(Host &host, Settings &settings, ClassRecords &records, Captions &captions);

    // The program starts: the groups' random numbers are seeded.
    void start();
    // The class in use has changed (or been read again): today's marks go on its roster.
    void classInUse(lots::Roster &roster);
    // Before a draw or groups: a new day clears yesterday's marks.
    void followDay(lots::Roster &roster);

    // 今日缺席…, 一次抽几人 ▸ and 随机分组…, in the menu's order.
    void addMenuItems(std::vector<MenuItem> &items, bool hasClass) const;
    // How many names a draw gives; 0: every pupil not drawn yet, in a random order.
    [[nodiscard]] int drawCount() const;
    void drawCountChosen(int value);

    void showAway(lots::Roster &roster);
    void awayChanged(std::size_t row, bool away, lots::Roster &roster);
    void awayClosed() { m_awayShown = false; }

    // A draw asked for ASKED names (0: all left) settled on NAMES: shown in 抽签结果 when it asked for
    // more than one, and the prompt says when fewer were left.
    void drawSettled(const std::vector<std::string> &names, int asked);

    void showGroups(lots::Roster &roster);
    void groupChoiceChanged(GroupChoice choice, lots::Roster &roster);
    // 复制 and 重新分组 of a names window; 导出… only asks for the file (exportFileChosen then saves).
    void namesAsked(NamesWindow window, NamesAction action, lots::Roster &roster);
    void namesClosed(NamesWindow window);
    void exportFileChosen(NamesWindow window, const std::optional<std::string> &path);

private:
    [[nodiscard]] GroupChoice groupChoice(int pupils) const;
    void regroup(lots::Roster &roster);
    void showAwayView(const lots::Roster &roster);
    void showGroupsView();
    [[nodiscard]] NamesView resultsView() const;
    [[nodiscard]] NamesView groupsView() const;
    [[nodiscard]] std::string today();

    Host &m_host;
    Settings &m_settings;
    ClassRecords &m_records;
    Captions &m_captions;
    runtime::Random m_random;
    // The day the marks are for, and the names marked away then.
    std::string m_day;
    std::vector<std::string> m_away;
    bool m_awayShown = false;
    // The last draw of several.
    std::vector<std::string> m_results;
    bool m_wholeClass = false;
    bool m_resultsShown = false;
    // The groups as they are shown, and how many pupils they hold.
    std::vector<std::vector<std::string>> m_groups;
    int m_pupils = 0;
    bool m_groupsShown = false;
};

// The text 复制 puts on the clipboard, and the CSV file 导出… saves (UTF-8 with a byte order mark).
[[nodiscard]] std::string NamesText(const NamesView &view);
[[nodiscard]] std::string ResultsCsv(const std::vector<std::string> &names);
[[nodiscard]] std::string GroupsCsv(const std::vector<std::vector<std::string>> &groups);
// How the grouping setting reads, and is written: "size,4", "count,6".
[[nodiscard]] GroupChoice ParseGroupChoice(std::string_view stored);
[[nodiscard]] std::string FormatGroupChoice(const GroupChoice &choice);

} // namespace window
