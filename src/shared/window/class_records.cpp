/*
 * Ties the stored records of the class in use to the draw's roster, the menu and the history
 * window. useClass comes first: it sets the path, the id, the list of classes and the fair flag
 * that the other methods work from. Settled draws then go through recordDraws into the history
 * and, with fair rounds on, into the stored round. While the history window is shown, a change to
 * the history is followed by showHistory, which builds the view anew. Troubles with the store wait
 * in the records until showNotice takes them.
 */
#include "class_records.h"

#include "lots/draw.h"
#include "window/layout.h"

#include <algorithm>

namespace window {

namespace {

// Slots from studentCount on are not looked at, and blank names are left out, so an index here
// need not match the roster's slot. Equal names are all kept.
std::vector<std::string> RosterNames(const lots::Roster &roster)
{
    std::vector<std::string> names;
    for (int i = 0; i < roster.studentCount; ++i) {
        if (!lots::IsBlankName(roster.studentName.at(i))) {
            names.push_back(roster.studentName.at(i));
        }
    }
    return names;
}

// Fills in the first occurrence only; a text without the placeholder comes back unchanged.
std::string Replaced(std::string_view text, std::string_view placeholder, std::string_view value)
{
    std::string result(text);
    if (const auto at = result.find(placeholder); at != std::string::npos) {
        result.replace(at, placeholder.size(), value);
    }
    return result;
}

} // namespace

ClassRecords::ClassRecords(Host &host, Captions &captions, Settings &settings)
    : m_host(host)
    , m_captions(captions)
    , m_settings(settings)
    , m_records(host.store())
{
}

void ClassRecords::start()
{
    m_records.setNow(m_host.readWallClock());
}

std::optional<std::string> ClassRecords::lastClass()
{
    const std::vector<ClassEntry> classes = m_records.classes();
    if (classes.empty()) {
        return std::nullopt;
    }
    return classes.front().path;
}

// Does not itself tell of troubles unless the history window is shown; switchTo calls showNotice
// after it.
void ClassRecords::useClass(const std::string &path, lots::Roster &roster)
{
    m_classPath = path;
    m_records.setNow(m_host.readWallClock());
    // The id can differ from the path, so records are looked up by m_classId while titles and the
    // menu use m_classPath. The classes are read after this call so that they include the class
    // just used.
    m_classId = m_records.classUsed(path, RosterNames(roster));
    m_classes = m_records.classes();
    if (m_classes.empty() || m_classes.front().path != path) {
        // Nothing could be kept: the menu still lists the class in use.
        std::erase_if(m_classes, [&path](const ClassEntry &entry) { return entry.path == path; });
        // From here on the class in use is at the front of a list that is not empty, which the
        // front() below relies on.
        m_classes.insert(m_classes.begin(), ClassEntry {path, false});
    }
    m_fair = m_records.fair(m_classId);
    // The entry inserted by hand above starts with false, so the flag is copied here to agree with
    // m_fair.
    m_classes.front().fair = m_fair;
    if (m_fair) {
        for (const std::string &name : m_records.round(m_classId)) {
            lots::MarkDrawn(roster, name);
        }
        // A round finished in an earlier lesson would leave nobody to draw, so it starts again at
        // once. HasNames keeps a list without names from starting a round.
        if (lots::HasNames(roster) && !lots::HasUndrawn(roster)) {
            newRound(roster);
        }
    }
    if (m_historyShown) {
        showHistory(roster);
    }
}

// The stored round and the roster's marks go together: were only the marks reset, the next
// useClass would mark the same names drawn again from the store.
void ClassRecords::newRound(lots::Roster &roster)
{
    m_records.clearRound(m_classId);
    lots::ResetDraw(roster);
    m_captions.set(Label::Label3, std::string(kNewRound));
}

void ClassRecords::drawStarting(lots::Roster &roster)
{
    // The round starts again at the next draw, not when its last name falls: with 30 names, the
    // 30th draw leaves all marked, and the 31st clears them first.
    if (m_fair && lots::HasNames(roster) && !lots::HasUndrawn(roster)) {
        newRound(roster);
    }
}

void ClassRecords::recordDraws(const std::vector<std::string> &names, const lots::Roster &roster)
{
    // One reading of the clock serves the whole batch, so names drawn together carry the same
    // time.
    const WallTime now = m_host.readWallClock();
    m_records.setNow(now);
    // What waited for a document that could not be read goes first, where it can now.
    m_records.saveWaiting();
    m_settings.saveWaiting();
    std::vector<Draw> draws;
    for (const std::string &name : names) {
        draws.push_back({RecordTime(now), m_classId, name});
    }
    m_records.recordDraws(draws);
    if (m_fair) {
        m_records.addToRound(m_classId, names);
    }
    if (m_historyShown) {
        // Reads the history back from the records, so it has to follow recordDraws above.
        showHistory(roster);
    }
    showNotice();
}

std::vector<std::string> ClassRecords::away(const std::string &day)
{
    if (m_classId.empty()) {
        return {};
    }
    return m_records.away(m_classId, day);
}

void ClassRecords::setAway(const std::string &day, const std::vector<std::string> &names)
{
    if (m_classId.empty()) {
        return;
    }
    m_records.setNow(m_host.readWallClock());
    m_records.setAway(m_classId, day, names);
    showNotice();
}

void ClassRecords::toggleFair(const lots::Roster &roster)
{
    if (m_classPath.empty()) {
        return;
    }
    const bool on = !m_fair;
    m_fair = on;
    m_records.setNow(m_host.readWallClock());
    m_records.setFair(m_classId, on);
    // m_classes is a copy taken by useClass, so the menu's entry has to be changed here as well.
    for (ClassEntry &entry : m_classes) {
        if (entry.path == m_classPath) {
            entry.fair = on;
        }
    }
    // The names drawn so far in this lesson open the round; turned off, no round is kept.
    m_records.clearRound(m_classId);
    if (on) {
        std::vector<std::string> drawn;
        for (int i = 0; i < roster.studentCount; ++i) {
            const std::string &name = roster.studentName.at(i);
            // With 3 of 30 names already drawn, the round opens with those 3 and 27 are left.
            if (!roster.notDrawn.at(i) && !lots::IsBlankName(name)) {
                drawn.push_back(name);
            }
        }
        m_records.addToRound(m_classId, drawn);
    }
    showNotice();
}

void ClassRecords::addMenuItems(std::vector<MenuItem> &items) const
{
    MenuItem &fair = items.emplace_back();
    fair.kind = MenuItem::Kind::Toggle;
    fair.text = kFairMenuText;
    fair.choice = {Command::FairRounds};
    fair.checked = m_fair;
    fair.enabled = !m_classPath.empty();

    // emplace_back may move the items already there, so each reference is finished with before the
    // next item is added.
    MenuItem &newRound = items.emplace_back();
    newRound.text = kNewRoundMenuText;
    newRound.choice = {Command::NewRound};
    newRound.enabled = m_fair && !m_classPath.empty();

    MenuItem &history = items.emplace_back();
    history.text = kHistoryMenuText;
    history.choice = {Command::History};
    history.enabled = !m_classPath.empty();
}

// Serves both to open the window and to refresh it, since the view is made from the records each
// time.
void ClassRecords::showHistory(const lots::Roster &roster)
{
    if (m_classPath.empty()) {
        return;
    }
    m_historyShown = true;
    m_host.showHistory(MakeHistoryView(m_classPath, RosterNames(roster), m_records.history(m_classId)));
    showNotice();
}

void ClassRecords::historyExportAsked()
{
    m_host.chooseExportFile(HistoryFileName(m_classPath));
}

void ClassRecords::historyClearAsked()
{
    // Nothing is cleared yet; that waits for clearAnswered.
    m_host.showMessage(
        Message::ClearHistory, Replaced(kClearHistoryQuestion, "{class}", ClassName(m_classPath)));
}

void ClassRecords::clearAnswered(Answer answer, const lots::Roster &roster)
{
    if (answer != Answer::Clear) {
        return;
    }
    m_records.clearHistory(m_classId);
    if (m_historyShown) {
        showHistory(roster);
    }
    showNotice();
}

void ClassRecords::exportFileChosen(const std::optional<std::string> &path)
{
    if (!path) {
        return;
    }
    std::vector<Draw> draws = m_records.history(m_classId);
    // Named as the class is now, wherever its list was first read.
    for (Draw &draw : draws) {
        // Changes only this local list for the export; the stored draws keep their path.
        draw.path = m_classPath;
    }
    if (!m_host.saveFile(*path, HistoryCsv(draws))) {
        m_host.showMessage(Message::ExportError, Replaced(kExportFailed, "{path}", *path));
    }
    showNotice();
}

void ClassRecords::newRoundAsked()
{
    if (m_fair && !m_classPath.empty()) {
        m_host.showMessage(Message::NewRound, Replaced(kNewRoundQuestion, "{class}", ClassName(m_classPath)));
    }
}

void ClassRecords::newRoundAnswered(Answer answer, lots::Roster &roster)
{
    // Fair rounds are checked again at the answer, so an Ok does nothing if they are off by then.
    if (answer == Answer::Ok && m_fair) {
        newRound(roster);
        showNotice();
    }
}

void ClassRecords::showNotice()
{
    // The settings' trouble is handed to the records first, so that one takeNotice below serves
    // both.
    if (m_settings.takeUnreadable()) {
        m_records.settingsUnreadable(m_host.store().place());
    }
    std::optional<StoreNotice> notice = m_records.takeNotice();
    if (!notice) {
        return;
    }
    m_host.writeError(std::string(kApplicationTitle) + ": " + notice->detail);
    m_captions.showNotice(notice->prompt);
}

} // namespace window
