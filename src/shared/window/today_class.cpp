/*
 * Keeps what one class needs for today: who is away, the last draw of several names and the
 * current groups. Each change to the away list is marked on the roster first and then carried to
 * the open windows, because grouping reads the roster's present names. Views are built afresh from
 * the stored results and groups, so showing, copying and exporting agree. Entry points that depend
 * on the date check first whether the day has changed. The free functions at the end turn names
 * into text and CSV, store the grouping choice as text and size the names grid.
 */
#include "today_class.h"

#include "lots/draw.h"
#include "lots/groups.h"
#include "window/records.h"
#include "window/texts.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace window {

namespace {

std::string Replaced(std::string text, std::string_view placeholder, std::string_view value)
{
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at)) {
        text.replace(at, placeholder.size(), value);
        // Steps past the inserted value, so a placeholder inside it is left alone. A path that
        // itself contains "{path}" would otherwise be replaced without end.
        at += value.size();
    }
    return text;
}

// Every name of the class once, blank ones left out, in the list's order: the rows of 今日缺席.
std::vector<std::string> ClassNames(const lots::Roster &roster)
{
    std::vector<std::string> names;
    std::set<std::string_view> seen;
    for (int i = 0; i < roster.studentCount; ++i) {
        const std::string &name = roster.studentName.at(i);
        // insert().second is false for a name already seen, so two pupils with the same name share
        // one row and are marked away together.
        if (!lots::IsBlankName(name) && seen.insert(name).second) {
            names.push_back(name);
        }
    }
    return names;
}

std::string GroupHeading(std::size_t index)
{
    return Replaced(std::string(kGroupHeading), "{number}", std::to_string(index + 1));
}

} // namespace

TodayClass::TodayClass(Host &host, Settings &settings, ClassRecords &records, Captions &captions)
    : m_host(host)
    , m_settings(settings)
    , m_records(records)
    , m_captions(captions)
{
}

void TodayClass::start()
{
    // Groups are shuffled from this generator, so this belongs before the first grouping.
    m_random.reseedFromClock();
}

std::string TodayClass::today()
{
    // The first ten characters of the record time serve as the day's key; two moments are the same
    // day when these are equal.
    return RecordTime(m_host.readWallClock()).substr(0, 10);
}

// Loads the away list for today and this class, so the records must already be on the class in
// use. The roster is marked before the windows are refreshed, since regroup() takes its names from
// those marks. Open groups are shuffled anew here, not just redrawn.
void TodayClass::classInUse(lots::Roster &roster)
{
    m_day = today();
    m_away = m_records.away(m_day);
    lots::MarkAway(roster, m_away);
    if (m_awayShown) {
        showAwayView(roster);
    }
    if (m_groupsShown) {
        regroup(roster);
    }
}

// Lets a program left running past midnight drop yesterday's marks: a new day reloads everything
// through classInUse(), while the same day costs only a comparison.
void TodayClass::followDay(lots::Roster &roster)
{
    if (today() != m_day) {
        classInUse(roster);
    }
}

void TodayClass::addMenuItems(std::vector<MenuItem> &items, bool hasClass) const
{
    MenuItem &away = items.emplace_back();
    away.text = kAwayMenuText;
    away.choice = {Command::Away};
    away.enabled = hasClass;

    // This push may move the vector's storage, so the reference `away` must not be used from here
    // on.
    items.push_back(SettingChoices(m_settings, setting::kDrawCount, Command::DrawCount));

    MenuItem &groups = items.emplace_back();
    groups.text = kGroupsMenuText;
    groups.choice = {Command::Groups};
    groups.enabled = hasClass;
}

int TodayClass::drawCount() const
{
    return m_settings.value(setting::kDrawCount);
}

void TodayClass::drawCountChosen(int value)
{
    m_settings.setValue(setting::kDrawCount, value);
}

void TodayClass::showAway(lots::Roster &roster)
{
    followDay(roster);
    m_awayShown = true;
    showAwayView(roster);
}

void TodayClass::showAwayView(const lots::Roster &roster)
{
    AwayView view;
    view.title = std::string(kAwayTitle) + " — " + ClassName(m_records.classPath());
    // These views point into m_away, which must stay unchanged while the rows are built.
    const std::set<std::string_view> away(m_away.begin(), m_away.end());
    for (std::string &name : ClassNames(roster)) {
        // Looked up before the name is moved into its row, which leaves the source string
        // unspecified.
        const bool isAway = away.contains(name);
        view.rows.push_back({std::move(name), isAway});
    }
    // Counts rows rather than m_away, so a stored name that is no longer in the list does not
    // count.
    const auto count
        = std::count_if(view.rows.begin(), view.rows.end(), [](const auto &row) { return row.away; });
    view.note = count == 0 ? std::string(kAwayNote)
                           : Replaced(std::string(kAwayCountNote), "{count}", std::to_string(count));
    m_host.showAway(view);
}

// The row is an index into ClassNames(), not a roster slot: blanks and repeats are skipped, so the
// two can differ. A row past the end changes nothing.
void TodayClass::awayChanged(std::size_t row, bool away, lots::Roster &roster)
{
    // Comes before the marks are read, so a tick made after midnight is added to the new day's
    // list and saved under the new date.
    followDay(roster);
    const std::vector<std::string> names = ClassNames(roster);
    if (row >= names.size()) {
        return;
    }
    std::set<std::string> marked(m_away.begin(), m_away.end());
    if (away) {
        marked.insert(names[row]);
    } else {
        marked.erase(names[row]);
    }
    // Kept in the list's order, so the document reads as the class does.
    m_away.clear();
    // Rebuilding from the class's names also drops marks for names the list no longer has.
    for (const std::string &name : names) {
        if (marked.contains(name)) {
            m_away.push_back(name);
        }
    }
    lots::MarkAway(roster, m_away);
    m_records.setAway(m_day, m_away);
    if (m_awayShown) {
        showAwayView(roster);
    }
    if (m_groupsShown) {
        regroup(roster);
    }
}

void TodayClass::drawSettled(const std::vector<std::string> &names, int asked)
{
    // A single draw opens no window and leaves the previous results as they were. An asked of 0
    // stands for the whole class, so it passes on.
    if (asked == 1 || names.empty()) {
        return;
    }
    m_results = names;
    m_wholeClass = asked == 0;
    // Asked for 5 with 3 left, the prompt gives 3 in both places of its text. The whole class has
    // no number to fall short of.
    if (asked > 1 && std::cmp_less(names.size(), asked)) {
        m_captions.set(
            Label::Label3, Replaced(std::string(kFewerLeft), "{count}", std::to_string(names.size())));
    }
    m_resultsShown = true;
    m_host.showNames(resultsView());
}

NamesView TodayClass::resultsView() const
{
    NamesView view;
    view.window = NamesWindow::Results;
    view.title = std::string(kResultsTitle);
    view.summary = Replaced(std::string(m_wholeClass ? kOrderSummary : kResultsSummary), "{count}",
        std::to_string(m_results.size()));
    for (std::size_t i = 0; i < m_results.size(); ++i) {
        view.cells.push_back({std::to_string(i + 1) + ". " + m_results[i]});
    }
    return view;
}

GroupChoice TodayClass::groupChoice(int pupils) const
{
    GroupChoice choice = ParseGroupChoice(m_settings.text(setting::kGrouping));
    // The upper limit never falls below the stored value: a choice of 40 with 25 pupils gives 40,
    // and an empty class with a choice of 1 gives 1.
    choice.most = std::max(pupils, std::max(choice.value, 1));
    return choice;
}

void TodayClass::showGroups(lots::Roster &roster)
{
    followDay(roster);
    m_groupsShown = true;
    regroup(roster);
}

// Makes new random groups from the pupils present and replaces the old ones. m_pupils is kept
// beside them so that the summary and the choice's limit match these groups when the view is built
// later.
void TodayClass::regroup(lots::Roster &roster)
{
    const std::vector<std::string> present = lots::PresentNames(roster);
    m_pupils = static_cast<int>(present.size());
    const GroupChoice choice = groupChoice(m_pupils);
    const std::vector<int> sizes = choice.by == GroupBy::Size
        ? lots::GroupSizesBySize(m_pupils, choice.value)
        : lots::GroupSizesByCount(m_pupils, choice.value);
    m_groups = lots::MakeGroups(present, sizes, [this] { return m_random.next(); });
    showGroupsView();
}

void TodayClass::showGroupsView()
{
    m_host.showNames(groupsView());
}

NamesView TodayClass::groupsView() const
{
    NamesView view;
    view.window = NamesWindow::Groups;
    view.title = std::string(kGroupsTitle);
    view.hasChoice = true;
    view.choice = groupChoice(m_pupils);
    view.summary = m_groups.empty()
        ? std::string(kGroupsNobody)
        : Replaced(Replaced(std::string(kGroupsSummary), "{count}", std::to_string(m_pupils)), "{groups}",
            std::to_string(m_groups.size()));
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        // The heading is the cell's first entry and the names follow; NamesText() relies on this
        // order.
        auto &cell = view.cells.emplace_back();
        cell.push_back(GroupHeading(i));
        cell.insert(cell.end(), m_groups[i].begin(), m_groups[i].end());
    }
    return view;
}

void TodayClass::groupChoiceChanged(GroupChoice choice, lots::Roster &roster)
{
    // Raised to 1 before storing, because ParseGroupChoice() rejects anything lower and would fall
    // back to the default choice.
    choice.value = std::max(choice.value, 1);
    m_settings.set(setting::kGrouping, FormatGroupChoice(choice));
    if (m_groupsShown) {
        regroup(roster);
    }
}

void TodayClass::namesAsked(NamesWindow window, NamesAction action, lots::Roster &roster)
{
    const bool groups = window == NamesWindow::Groups;
    switch (action) {
    case NamesAction::Copy:
        m_host.copyText(NamesText(groups ? groupsView() : resultsView()));
        break;
    case NamesAction::Export:
        // Only asks for a file, suggesting a name made of the class and the window's title;
        // exportFileChosen() does the writing.
        m_host.chooseExportFile(ClassName(m_records.classPath()) + "-"
            + std::string(groups ? kGroupsTitle : kResultsTitle) + ".csv");
        break;
    case NamesAction::Regroup:
        if (groups) {
            followDay(roster);
            regroup(roster);
        }
        break;
    }
}

// Clearing the groups flag keeps later changes of class, day or absence from regrouping and
// showing that window again.
void TodayClass::namesClosed(NamesWindow window)
{
    (window == NamesWindow::Groups ? m_groupsShown : m_resultsShown) = false;
}

void TodayClass::exportFileChosen(NamesWindow window, const std::optional<std::string> &path)
{
    // No path means no file was chosen, so nothing is written and no error is shown.
    if (!path) {
        return;
    }
    const std::string csv = window == NamesWindow::Groups ? GroupsCsv(m_groups) : ResultsCsv(m_results);
    if (!m_host.saveFile(*path, csv)) {
        m_host.showMessage(Message::ExportError, Replaced(std::string(kNamesExportFailed), "{path}", *path));
    }
}

std::string NamesText(const NamesView &view)
{
    std::string text;
    for (const auto &cell : view.cells) {
        if (cell.empty()) {
            continue;
        }
        text += cell.front();
        for (std::size_t i = 1; i < cell.size(); ++i) {
            // The first entry is followed by "：" and later ones by "、", giving "第1组：A、B". A
            // results cell has one entry and gets neither.
            text += (i == 1 ? "：" : "、") + cell[i];
        }
        text += "\n";
    }
    return text;
}

std::string ResultsCsv(const std::vector<std::string> &names)
{
    std::string csv(kCsvStart);
    csv += std::string(kOrderHeading) + "," + std::string(kHistoryNameHeading) + "\r\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
        csv += std::to_string(i + 1) + "," + CsvField(names[i]) + "\r\n";
    }
    return csv;
}

std::string GroupsCsv(const std::vector<std::vector<std::string>> &groups)
{
    std::string csv(kCsvStart);
    csv += std::string(kGroupColumnHeading) + "," + std::string(kHistoryNameHeading) + "\r\n";
    for (std::size_t i = 0; i < groups.size(); ++i) {
        for (const std::string &name : groups[i]) {
            csv += GroupHeading(i) + "," + CsvField(name) + "\r\n";
        }
    }
    return csv;
}

// Reads "size,4" or "count,6", the form FormatGroupChoice() writes. The text is taken whole or not
// at all: a missing comma, an unknown word, trailing characters as in "size,4x", or a number
// outside 1 to lots::kRosterSlots gives the default choice.
GroupChoice ParseGroupChoice(std::string_view stored)
{
    GroupChoice choice;
    const auto comma = stored.find(',');
    if (comma == std::string_view::npos) {
        return choice;
    }
    const std::string_view by = stored.substr(0, comma);
    const std::string_view number = stored.substr(comma + 1);
    int value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size() || value < 1
        || value > lots::kRosterSlots || (by != "size" && by != "count")) {
        return choice;
    }
    choice.by = by == "size" ? GroupBy::Size : GroupBy::Count;
    choice.value = value;
    return choice;
}

std::string FormatGroupChoice(const GroupChoice &choice)
{
    return std::string(choice.by == GroupBy::Size ? "size," : "count,") + std::to_string(choice.value);
}

// Tries every column count from one to the number of cells and keeps the one that allows the
// largest text. With no cells, lines or room, the default grid is returned.
NamesGrid FitNamesGrid(std::size_t cells, int lines, int widest, int width, int height)
{
    NamesGrid best;
    if (cells == 0 || lines <= 0 || width <= 0 || height <= 0) {
        return best;
    }
    widest = std::max(widest, 1);
    for (std::size_t columns = 1; columns <= cells; ++columns) {
        // Rounds up, so a partly filled last row has its space: 7 cells in 3 columns give (7 + 2)
        // / 3 = 3 rows.
        const std::size_t rows = (cells + columns - 1) / columns;
        // widest was measured at kNamesMeasurePixels, so dividing by that gives the width needed
        // per pixel of text size. The column's width over this, gap included, is the largest size
        // that fits across.
        const double byWidth = static_cast<double>(width) / static_cast<double>(columns)
            / (static_cast<double>(widest) / kNamesMeasurePixels + kNamesColumnGap);
        const double byHeight
            = static_cast<double>(height) / (static_cast<double>(rows * lines) * kNamesLineHeight);
        const int size = static_cast<int>(std::min(byWidth, byHeight));
        // Strictly larger, so of two layouts with equal text size the one with fewer columns
        // stays.
        if (size > best.pixelSize) {
            best = {static_cast<int>(columns), size};
        }
    }
    return best;
}

} // namespace window
