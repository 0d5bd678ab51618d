#pragma once

#include "lots/roster.h"
#include "window/captions.h"
#include "window/host.h"
#include "window/menu.h"
#include "window/records.h"
#include "window/settings.h"

#include <optional>
#include <string>
#include <vector>

namespace window {

// What the program remembers of the classes: the class in use and the last ones, each class's draws (the
// history window, its export and clearing), and fair rounds across lessons (跨课不重复). The names are
// the draw's roster, handed in where a decision needs them.
class ClassRecords
{
public:
    // depends on: the host (the wall clock, the store, the history window and its boxes), the captions
    // (the prompt's notices and the new round), the settings (whose troubles with the store it tells too).
    ClassRecords(Host &host, Captions &captions, Settings &settings);

    // The program starts: the records' clock is set.
    void start();
    // The class of the last lesson, if one is remembered.
    [[nodiscard]] std::optional<std::string> lastClass();
    // The list just read is the class in use: remembered, and its fair round applied to ROSTER.
    void useClass(const std::string &key, lots::Roster &roster);
    // The classes remembered as they were when the class in use was read, newest first.
    [[nodiscard]] const std::vector<ClassEntry> &classes() const { return m_classes; }
    // The class in use (see ClassKey): its list's full path, and the worksheet when the workbook has
    // several; empty before one is read.
    [[nodiscard]] const std::string &classPath() const { return m_classPath; }
    // What its records are kept under (see ClassIdentity), which may be where it was first read.
    [[nodiscard]] const std::string &classId() const { return m_classId; }
    [[nodiscard]] bool isFair() const { return m_fair; }

    // A draw begins: across lessons, a class whose every name has been drawn starts its round again.
    void drawStarting(lots::Roster &roster);
    // A settled draw goes into the history, and into the fair round when that is on.
    void recordDraw(const std::string &name, const lots::Roster &roster) { recordDraws({name}, roster); }
    // Several names drawn at once, in the order drawn.
    void recordDraws(const std::vector<std::string> &names, const lots::Roster &roster);
    // The pupils of the class in use marked away on DAY (yyyy-MM-dd), and their marks changed.
    [[nodiscard]] std::vector<std::string> away(const std::string &day);
    void setAway(const std::string &day, const std::vector<std::string> &names);

    // 跨课不重复, 开始新一轮… and 抽签记录…, in the menu's order.
    void addMenuItems(std::vector<MenuItem> &items) const;
    void toggleFair(const lots::Roster &roster);
    // 开始新一轮…: asks first.
    void newRoundAsked();
    void newRoundAnswered(Answer answer, lots::Roster &roster);
    void showHistory(const lots::Roster &roster);
    void historyExportAsked();
    void historyClearAsked();
    // The box asking whether to clear has closed with ANSWER.
    void clearAnswered(Answer answer, const lots::Roster &roster);
    void historyClosed() { m_historyShown = false; }
    void exportFileChosen(const std::optional<std::string> &path);

    // Says once on the prompt (and in full to the log) what went wrong with the records.
    void showNotice();

private:
    // Every name of the class may be drawn again, and the prompt says so.
    void newRound(lots::Roster &roster);

    Host &m_host;
    Captions &m_captions;
    Settings &m_settings;
    Records m_records;
    std::vector<ClassEntry> m_classes;
    std::string m_classPath;
    std::string m_classId;
    bool m_fair = false;
    bool m_historyShown = false;
};

} // namespace window
