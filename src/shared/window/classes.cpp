/*
 * Finds a class list, reads it into a roster and makes it the class in use, or opens a box saying
 * why it cannot. At the start, the place from startPlace goes to openFirst; later lists go through
 * switchTo, also when picked from the menu. Both rely on read, which leaves its findings in
 * m_readPath and m_readSheets, and on use, which takes them over only after a successful read. A
 * failed read therefore leaves the class in use and its worksheets alone. The menu and classChosen
 * share the order given by offered.
 */
#include "classes.h"

#include "lots/draw.h"
#include "window/layout.h"

#include <algorithm>

namespace window {

namespace {

// Fills in every occurrence. The search goes on after the inserted value, so a value that contains
// the placeholder is neither expanded again nor able to keep the loop running. The placeholder
// must not be empty.
std::string replaced(std::string text, std::string_view placeholder, std::string_view value)
{
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
    return text;
}

// How a teacher gets past a list that cannot be read, from where it was given.
std::string_view remedyFor(ListUse use)
{
    return use == ListUse::Start ? kChooseAnotherAtStart : kDropAnother;
}

} // namespace

std::string ListFileError(const ClassListFile &file, ListUse use)
{
    std::string text;
    switch (file.status) {
    case ClassListFile::Status::Read:
        return {};
    case ClassListFile::Status::Missing:
        text = std::string(kListMissing) + std::string(kListRemedy);
        break;
    case ClassListFile::Status::Folder:
        text = std::string(kListIsFolder) + std::string(kListRemedy);
        break;
    case ClassListFile::Status::NotRegular:
        text = kListNotRegular;
        break;
    case ClassListFile::Status::TooLarge:
        text = replaced(replaced(std::string(kListTooLarge), "{size}", std::to_string(file.size)), "{cap}",
            std::to_string(kClassListMaxBytes));
        break;
    case ClassListFile::Status::Unreadable:
        text = kListUnreadable;
        break;
    }
    text = replaced(std::move(text), "{name}", kClassListName);
    // The path goes in last, so a folder that happens to be called "{name}" or "{choose}" is shown
    // as it is spelled.
    return replaced(replaced(std::move(text), "{choose}", remedyFor(use)), "{path}", file.path);
}

std::string ListContentError(
    classlist::ListStatus status, ListUse use, const std::string &path, const std::string &sheet)
{
    std::string text;
    switch (status) {
    case classlist::ListStatus::Loaded:
        return {};
    case classlist::ListStatus::TooManyNames:
        text = replaced(std::string(kListTooManyNames), "{limit}", std::to_string(lots::kRosterSlots));
        break;
    case classlist::ListStatus::NoNameColumn:
        text = kListNoNameColumn;
        break;
    case classlist::ListStatus::UnclearNameColumn:
        text = kListUnclearNameColumn;
        break;
    case classlist::ListStatus::BrokenWorkbook:
        text = kListBrokenWorkbook;
        break;
    case classlist::ListStatus::WorkbookTooLarge:
        text = kListWorkbookTooLarge;
        break;
    case classlist::ListStatus::NoSuchSheet:
        text = kListNoSuchSheet;
        break;
    case classlist::ListStatus::NotAClassList:
        text = kListNotAClassList;
        break;
    }
    // The remedy goes in before the path and the sheet, so these placeholders would be filled in
    // within its text too.
    text = replaced(std::move(text), "{choose}", remedyFor(use));
    return replaced(replaced(std::move(text), "{path}", path), "{sheet}", sheet);
}

Classes::Classes(Host &host, Captions &captions, Drawing &draw, ClassRecords &records, TodayClass &today)
    : m_host(host)
    , m_captions(captions)
    , m_draw(draw)
    , m_records(records)
    , m_today(today)
{
}

// Gives a file path and a worksheet; the worksheet stays empty unless the last class supplies one.
// If that class's file is gone too, the usual path is kept and the read reports it.
std::pair<std::string, std::string> Classes::startPlace(const std::optional<std::string> &list)
{
    std::string path = classListPath(list);
    // Only a missing file gives way to the last class. A list that is there but cannot be used
    // keeps its place, so its own fault is told, and a list given on the command line is not
    // replaced.
    std::string sheet;
    // With no list given or at hand, the class of the last lesson, while its list is still there.
    if (!list && m_host.files().look(path).kind == FileLook::Kind::Missing) {
        if (const std::optional<std::string> lastClass = m_records.lastClass()) {
            const ClassPlace last = PlaceOfClass(*lastClass);
            if (m_host.files().look(last.path).kind == FileLook::Kind::Regular) {
                path = last.path;
                sheet = last.sheet;
            }
        }
    }
    return {path, sheet};
}

std::string Classes::classListPath(const std::optional<std::string> &list)
{
    FileSystem &files = m_host.files();
    std::string folder;
    if (list) {
        // Whatever is not a folder is returned as given, even when missing, so that the error
        // names the path that was asked for.
        if (files.look(*list).kind != FileLook::Kind::Folder) {
            return *list;
        }
        folder = *list;
    }
    const auto inFolder = [&files, &folder](std::string_view name) {
        // Without a folder the bare name is used, which is relative to the current folder.
        return folder.empty() ? std::string(name) : files.inFolder(folder, name);
    };
    // The usual list first; a workbook or a CSV file where there is none.
    for (const std::string_view name : kClassListNames) {
        const std::string path = inFolder(name);
        // The first name that exists wins, whether or not it can be read.
        if (files.look(path).kind != FileLook::Kind::Missing) {
            return path;
        }
    }
    // None is there: the usual name is returned, so the error speaks of the list that was
    // expected.
    return inFolder(kClassListNames.front());
}

// ROSTER is written only on success, but m_listFolder and m_readPath change on failure too.
std::optional<std::string> Classes::read(
    const std::string &path, const std::string &sheet, ListUse use, lots::Roster &roster)
{
    const ClassListFile file = ReadClassListFile(m_host.files(), path);
    // Set before the checks, because loadErrorClosed opens the chooser in this folder after a
    // failure.
    m_listFolder = file.folder;
    m_readPath = file.path;
    if (std::string error = ListFileError(file, use); !error.empty()) {
        return error;
    }
    classlist::ListFileResult read = classlist::ReadListFile(
        file.path, file.bytes, [this](std::string_view bytes) { return m_host.decodeLegacy(bytes); }, sheet);
    if (read.status != classlist::ListStatus::Loaded) {
        return ListContentError(read.status, use, file.path, sheet);
    }
    roster = lots::RosterFromNames(read.names);
    // A workbook of several classes: each worksheet is a class of its own.
    if (read.sheets.size() > 1) {
        // The key takes the worksheet the reader reports, not the one asked for.
        m_readPath = ClassKey(file.path, read.sheet);
        m_readSheets = std::move(read.sheets);
    } else {
        m_readSheets.clear();
    }
    return std::nullopt;
}

bool Classes::load(const std::string &path, const std::string &sheet)
{
    lots::Roster roster;
    const std::optional<std::string> error = read(path, sheet, ListUse::Start, roster);
    if (!error) {
        // The roster has to be in the draw before use, which hands the draw's roster to the
        // records to be marked.
        m_draw.useRoster(std::move(roster));
        use(m_readPath);
        return true;
    }
    m_host.writeError(std::string(kApplicationTitle) + ": " + *error);
    // Set before the box opens, so the flag is already right if an answer comes during
    // showMessage.
    m_loadErrorOpen = true;
    m_host.showMessage(Message::LoadError, *error);
    return false;
}

bool Classes::openFirst(const std::string &path, const std::string &sheet)
{
    // Dropped on the start's box: the list is taken as if chosen there, and the box gives way to the
    // window or to the box of this list's own fault.
    if (m_loadErrorOpen) {
        // Cleared before load, which sets it again when this list fails too.
        m_loadErrorOpen = false;
        m_host.closeMessage(Message::LoadError);
    }
    return load(path, sheet);
}

void Classes::switchTo(const std::string &path, const std::string &sheet)
{
    lots::Roster roster;
    if (const std::optional<std::string> error = read(path, sheet, ListUse::Dropped, roster)) {
        // The list in use stays as it was.
        m_host.showMessage(Message::ListError, *error);
        return;
    }
    m_draw.useRoster(std::move(roster));
    // The local roster has been moved from, so the names are read from the draw from here on.
    lots::Roster &names = m_draw.roster();
    // The draws start afresh, as after a reset, and the prompt says for a moment what was read.
    lots::ResetDraw(names);
    m_captions.set(Label::Label2, {});
    int count = 0;
    for (int i = 0; i < names.studentCount; ++i) {
        // Blank slots do not count: two names with a blank between them are told as 2.
        count += lots::IsBlankName(names.studentName.at(i)) ? 0 : 1;
    }
    m_captions.showListRead(count);
    use(m_readPath);
    m_records.showNotice();
}

// The records come before m_today, which so receives the roster with the fair round's marks
// already on it.
void Classes::use(const std::string &key)
{
    m_sheets = m_readSheets;
    m_records.useClass(key, m_draw.roster());
    m_today.classInUse(m_draw.roster());
}

// Any answer other than ChooseList ends the program with status 1, as there is no roster to go on
// with.
void Classes::loadErrorClosed(Answer answer)
{
    m_loadErrorOpen = false;
    if (answer == Answer::ChooseList) {
        m_host.chooseClassList(m_listFolder);
    } else {
        m_host.quit(1);
    }
}

// The position in this list is what a menu item carries and classChosen looks up, so both must use
// the same order.
std::vector<std::string> Classes::offered() const
{
    std::vector<std::string> offered;
    for (const ClassEntry &entry : m_records.classes()) {
        offered.push_back(entry.path);
    }
    // The class in use may be a key with a worksheet, so its file is taken out before keys for the
    // other worksheets are made.
    const std::string path = PlaceOfClass(m_records.classPath()).path;
    for (const std::string &sheet : m_sheets) {
        // Skips worksheets already listed: with sheets A and B, and A among the remembered
        // classes, only B is added.
        if (std::string key = ClassKey(path, sheet);
            std::find(offered.begin(), offered.end(), key) == offered.end()) {
            offered.push_back(std::move(key));
        }
    }
    return offered;
}

void Classes::addMenuItems(std::vector<MenuItem> &items) const
{
    MenuItem &classes = items.emplace_back();
    classes.kind = MenuItem::Kind::Submenu;
    classes.text = kClassesMenuText;
    const std::vector<std::string> offered = this->offered();
    classes.enabled = !offered.empty();
    for (std::size_t i = 0; i < offered.size(); ++i) {
        const std::string name = ClassName(offered[i]);
        // The count includes the class itself, so a name is shared from 2 on.
        const bool shared = std::count_if(offered.begin(), offered.end(), [&name](const std::string &key) {
            return ClassName(key) == name;
        }) > 1;
        MenuItem &item = classes.items.emplace_back();
        item.kind = MenuItem::Kind::Option;
        // Classes of one name in different files are told apart by their files.
        item.text = shared ? name + "（" + PlaceOfClass(offered[i]).path + "）" : name;
        item.choice = {Command::SwitchClass, static_cast<int>(i)};
        item.checked = offered[i] == m_records.classPath();
    }
}

// The list is built again at the time of the choice, and an index outside it is ignored. The sign
// is tested before the cast, which would turn a negative index into a huge one.
void Classes::classChosen(int index)
{
    if (const std::vector<std::string> offered = this->offered();
        index >= 0 && static_cast<std::size_t>(index) < offered.size()) {
        const ClassPlace place = PlaceOfClass(offered[static_cast<std::size_t>(index)]);
        switchTo(place.path, place.sheet);
    }
}

} // namespace window
