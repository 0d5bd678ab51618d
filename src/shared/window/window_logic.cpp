#include "window_logic.h"

#include "classlist/class_list_file.h"
#include "countdown/countdown_run.h"
#include "countdown/lesson_time.h"
#include "countdown/time_fields.h"
#include "lots/draw.h"
#include "runtime/text_encoding.h"
#include "window/clock_line.h"
#include "window/layout.h"
#include "window/store_place.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace window {

namespace {

constexpr std::size_t index(TimerId timer)
{
    return static_cast<std::size_t>(timer);
}

constexpr std::size_t index(Label label)
{
    return static_cast<std::size_t>(label);
}

constexpr std::size_t index(Field field)
{
    return static_cast<std::size_t>(field);
}

constexpr std::array kFields {Field::H, Field::M, Field::S};

constexpr int topValue(Field field)
{
    return field == Field::H ? countdown::kTopHours : countdown::kTopMinutes;
}

// The clock line is rewritten just after the wall clock's second turns, never just before it.
constexpr auto kClockMargin = 5ms;

// How a teacher gets past a list that cannot be read, from where it was given.
std::string_view remedyFor(ListUse use)
{
    return use == ListUse::Start ? "，或者点“选择名单…”换一份名单" : "，或者把另一份名单拖到窗口上";
}

std::string replaced(std::string text, std::string_view placeholder, std::string_view value)
{
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
    return text;
}

// The settings' keys.
constexpr std::string_view kWarningLeadKey = "warningLead";
constexpr std::string_view kOvertimeKey = "overtime";
constexpr std::string_view kAlarmSoundKey = "alarmSound";
constexpr std::string_view kRecentTimesKey = "recentTimes";

struct AlarmSoundName
{
    AlarmSound sound;
    std::string_view key;
    std::string_view text;
};

constexpr std::array<AlarmSoundName, 4> kAlarmSounds {{
    {AlarmSound::System, "system", "系统提示音"},
    {AlarmSound::Bell, "bell", "铃声"},
    {AlarmSound::Drum, "drum", "鼓声"},
    {AlarmSound::Silent, "silent", "静音"},
}};

std::string_view warningLeadText(int seconds)
{
    switch (seconds) {
    case 30:
        return "30 秒";
    case 60:
        return "1 分钟";
    case 120:
        return "2 分钟";
    case 300:
        return "5 分钟";
    default:
        return "关";
    }
}

MenuItem option(std::string text, MenuChoice choice, bool checked)
{
    MenuItem item;
    item.kind = MenuItem::Kind::Option;
    item.text = std::move(text);
    item.choice = choice;
    item.checked = checked;
    return item;
}

MenuItem submenu(std::string text, std::vector<MenuItem> items)
{
    MenuItem item;
    item.kind = MenuItem::Kind::Submenu;
    item.text = std::move(text);
    item.items = std::move(items);
    return item;
}

} // namespace

WindowLogic::WindowLogic(Host &host, runtime::Clock &clock)
    : m_host(host)
    , m_clock(clock)
    , m_settings(host.store())
    , m_records(host.store())
    , m_small(host, m_settings)
    , m_timers {{
          {1000ms, runtime::MissedPeriods::CatchUp},
          {1000ms, runtime::MissedPeriods::Collapse},
          {1ms, runtime::MissedPeriods::CatchUp},
          {2000ms, runtime::MissedPeriods::Collapse},
      }}
    , m_promptTimer(3000ms, runtime::MissedPeriods::Collapse)
    , m_noticeTimer(10000ms, runtime::MissedPeriods::Collapse)
{
    for (const Label label : {Label::Label1, Label::Label2, Label::Label3, Label::Label4}) {
        m_captions[index(label)] = std::string(control(controlName(label)).text);
    }
}

void WindowLogic::start(const std::optional<std::string> &list)
{
    m_random.reseedFromClock();
    m_settings.load();
    m_records.setNow(m_host.readWallClock());
    std::string path = classListPath(list);
    std::string sheet;
    // With no list given or at hand, the class of the last lesson, while its list is still there.
    if (!list && m_host.files().look(path).kind == FileLook::Kind::Missing) {
        const std::vector<ClassEntry> classes = m_records.classes();
        if (!classes.empty()) {
            const ClassPlace last = PlaceOfClass(classes.front().path);
            if (m_host.files().look(last.path).kind == FileLook::Kind::Regular) {
                path = last.path;
                sheet = last.sheet;
            }
        }
    }
    if (loadClassList(path, sheet)) {
        begin();
    }
    showNotice();
}

std::string WindowLogic::classListPath(const std::optional<std::string> &list)
{
    FileSystem &files = m_host.files();
    std::string folder;
    if (list) {
        if (files.look(*list).kind != FileLook::Kind::Folder) {
            return *list;
        }
        folder = *list;
    }
    const auto inFolder = [&files, &folder](std::string_view name) {
        return folder.empty() ? std::string(name) : files.inFolder(folder, name);
    };
    // The usual list first; a workbook or a CSV file where there is none.
    for (const std::string_view name : kClassListNames) {
        const std::string path = inFolder(name);
        if (files.look(path).kind != FileLook::Kind::Missing) {
            return path;
        }
    }
    return inFolder(kClassListNames.front());
}

std::optional<std::string> WindowLogic::readClassList(
    const std::string &path, const std::string &sheet, ListUse use, lots::Roster &roster)
{
    const ClassListFile file = ReadClassListFile(m_host.files(), path);
    m_listFolder = file.folder;
    m_readPath = file.path;
    if (std::string error = loadError(file, use); !error.empty()) {
        return error;
    }
    classlist::ListFileResult read = classlist::ReadListFile(
        file.path, file.bytes, [this](std::string_view bytes) { return m_host.decodeLegacy(bytes); }, sheet);
    if (read.status != classlist::ListStatus::Loaded) {
        return replaced(replaced(listError(read.status, use), "{path}", file.path), "{sheet}", sheet);
    }
    roster = lots::RosterFromNames(read.names);
    // A workbook of several classes: each worksheet is a class of its own.
    if (read.sheets.size() > 1) {
        m_readPath = ClassKey(file.path, read.sheet);
        m_readSheets = std::move(read.sheets);
    } else {
        m_readSheets.clear();
    }
    return std::nullopt;
}

bool WindowLogic::loadClassList(const std::string &path, const std::string &sheet)
{
    lots::Roster roster;
    const std::optional<std::string> error = readClassList(path, sheet, ListUse::Start, roster);
    if (!error) {
        m_roster = std::move(roster);
        useClass(m_readPath);
        return true;
    }
    m_host.writeError(std::string(kApplicationTitle) + ": " + *error);
    m_loadErrorOpen = true;
    m_host.showMessage(Message::LoadError, *error);
    return false;
}

void WindowLogic::listDropped(const std::string &path)
{
    openClass(path, {});
}

void WindowLogic::openClass(const std::string &path, const std::string &sheet)
{
    if (!m_started) {
        // Dropped on the start's box: the list is taken as if chosen there, and the box gives way to the
        // window or to the box of this list's own fault.
        if (m_loadErrorOpen) {
            m_loadErrorOpen = false;
            m_host.closeMessage(Message::LoadError);
        }
        if (loadClassList(path, sheet)) {
            begin();
        }
        return;
    }
    lots::Roster roster;
    if (const std::optional<std::string> error = readClassList(path, sheet, ListUse::Dropped, roster)) {
        // The list in use stays as it was.
        m_host.showMessage(Message::ListError, *error);
        reschedule();
        return;
    }
    m_roster = std::move(roster);
    // The draws start afresh, as after a reset, and the prompt says for a moment what was read.
    lots::ResetDraw(m_roster);
    setCaption(Label::Label2, {});
    int names = 0;
    for (int i = 0; i < m_roster.studentCount; ++i) {
        names += lots::IsBlankName(m_roster.studentName.at(i)) ? 0 : 1;
    }
    setCaption(Label::Label3, replaced(std::string(kListRead), "{count}", std::to_string(names)));
    m_promptTimer.setEnabled(false, m_clock.now());
    m_promptTimer.setEnabled(true, m_clock.now());
    useClass(m_readPath);
    showNotice();
    reschedule();
}

void WindowLogic::useClass(const std::string &path)
{
    m_classPath = path;
    m_sheets = m_readSheets;
    m_records.setNow(m_host.readWallClock());
    m_records.classUsed(path);
    m_classes = m_records.classes();
    if (m_classes.empty() || m_classes.front().path != path) {
        // Nothing could be kept: the menu still lists the class in use.
        std::erase_if(m_classes, [&path](const ClassEntry &entry) { return entry.path == path; });
        m_classes.insert(m_classes.begin(), ClassEntry {path, false});
    }
    m_fair = m_classes.front().fair;
    if (m_fair) {
        for (const std::string &name : m_records.round(path)) {
            lots::MarkDrawn(m_roster, name);
        }
        if (lots::HasNames(m_roster) && !lots::HasUndrawn(m_roster)) {
            newRound();
        }
    }
    if (m_historyShown) {
        showHistory();
    }
}

std::vector<std::string> WindowLogic::offeredClasses() const
{
    std::vector<std::string> offered;
    for (const ClassEntry &entry : m_classes) {
        offered.push_back(entry.path);
    }
    const std::string path = PlaceOfClass(m_classPath).path;
    for (const std::string &sheet : m_sheets) {
        if (std::string key = ClassKey(path, sheet);
            std::find(offered.begin(), offered.end(), key) == offered.end()) {
            offered.push_back(std::move(key));
        }
    }
    return offered;
}

void WindowLogic::newRound()
{
    m_records.clearRound(m_classPath);
    lots::ResetDraw(m_roster);
    setCaption(Label::Label3, std::string(kNewRound));
}

void WindowLogic::setFair(bool on)
{
    if (m_classPath.empty()) {
        return;
    }
    m_fair = on;
    m_records.setNow(m_host.readWallClock());
    m_records.setFair(m_classPath, on);
    for (ClassEntry &entry : m_classes) {
        if (entry.path == m_classPath) {
            entry.fair = on;
        }
    }
    // The names drawn so far in this lesson open the round; turned off, no round is kept.
    m_records.clearRound(m_classPath);
    if (on) {
        std::vector<std::string> drawn;
        for (int i = 0; i < m_roster.studentCount; ++i) {
            const std::string &name = m_roster.studentName.at(i);
            if (!m_roster.notDrawn.at(i) && !lots::IsBlankName(name)) {
                drawn.push_back(name);
            }
        }
        m_records.addToRound(m_classPath, drawn);
    }
    showNotice();
}

std::vector<std::string> WindowLogic::rosterNames() const
{
    std::vector<std::string> names;
    for (int i = 0; i < m_roster.studentCount; ++i) {
        if (!lots::IsBlankName(m_roster.studentName.at(i))) {
            names.push_back(m_roster.studentName.at(i));
        }
    }
    return names;
}

void WindowLogic::showHistory()
{
    m_historyShown = true;
    m_host.showHistory(MakeHistoryView(m_classPath, rosterNames(), m_records.history(m_classPath)));
    showNotice();
}

void WindowLogic::historyExportAsked()
{
    m_host.chooseExportFile(HistoryFileName(m_classPath));
}

void WindowLogic::historyClearAsked()
{
    m_host.showMessage(
        Message::ClearHistory, "清空“" + ClassName(m_classPath) + "”的全部抽签记录吗？清空后不能恢复。");
}

void WindowLogic::historyClosed()
{
    m_historyShown = false;
}

void WindowLogic::exportFileChosen(const std::optional<std::string> &path)
{
    if (!path) {
        return;
    }
    if (!m_host.saveFile(*path, HistoryCsv(m_records.history(m_classPath)))) {
        m_host.showMessage(Message::ExportError,
            "无法保存抽签记录。\n位置：" + *path
                + "\n\n请换一个文件夹或文件名再试（文件是否正被 Excel 打开？）。");
    }
    showNotice();
    reschedule();
}

void WindowLogic::showNotice()
{
    std::optional<StoreNotice> notice = m_records.takeNotice();
    if (!notice) {
        return;
    }
    m_host.writeError(std::string(kApplicationTitle) + ": " + notice->detail);
    m_notice = notice->prompt;
    setCaption(Label::Label3, notice->prompt);
    m_noticeTimer.setEnabled(false, m_clock.now());
    m_noticeTimer.setEnabled(true, m_clock.now());
}

void WindowLogic::begin()
{
    if (m_started) {
        return;
    }
    m_started = true;
    // Timer2 and Timer4 count from the moment the window is ready.
    const auto created = m_clock.now();
    timer(TimerId::Timer2).setEnabled(true, created);
    timer(TimerId::Timer4).setEnabled(true, created);
    // The clock line is filled from the first frame, then follows the wall clock's seconds.
    showClock();
    reschedule();
    m_host.showWindow();
}

std::string WindowLogic::loadError(const ClassListFile &file, ListUse use) const
{
    std::string remedy = "请把班级名单\"{name}\"（每行一个名字，也可以是 Excel 工作簿 student.xlsx 或 "
                         "student.csv）放在程序的启动文件夹中{choose}。";
    std::string text;
    switch (file.status) {
    case ClassListFile::Status::Read:
        return {};
    case ClassListFile::Status::Missing:
        text = "找不到班级名单文件。\n查找的位置：{path}\n\n" + remedy;
        break;
    case ClassListFile::Status::Folder:
        text = "班级名单不是文件，而是一个文件夹。\n位置：{path}\n\n" + remedy;
        break;
    case ClassListFile::Status::NotRegular:
        text = "班级名单不是普通的文本文件。\n位置：{path}"
               "\n\n请换成一个普通的文本文件（每行一个名字）{choose}。";
        break;
    case ClassListFile::Status::TooLarge:
        text = replaced(
            replaced("班级名单文件太大（{size} 字节），不像是一份班级名单。\n位置：{path}\n\n"
                     "班级名单最大 {cap} 字节（每行一个名字，最多 1001 行），请换成正确的文件{choose}。",
                "{size}", std::to_string(file.size)),
            "{cap}", std::to_string(kClassListMaxBytes));
        break;
    case ClassListFile::Status::Unreadable:
        text = "班级名单文件存在，但无法读取。\n位置：{path}"
               "\n\n请检查这个文件的读取权限（或它是否被其他程序锁定）{choose}。";
        break;
    }
    text = replaced(std::move(text), "{name}", kClassListName);
    return replaced(replaced(std::move(text), "{choose}", remedyFor(use)), "{path}", file.path);
}

std::string WindowLogic::listError(classlist::ListStatus status, ListUse use) const
{
    std::string text;
    switch (status) {
    case classlist::ListStatus::Loaded:
        return {};
    case classlist::ListStatus::TooManyNames:
        text = replaced(
            "班级名单超过 {limit} 行（{limit} 个名字），无法读取。\n位置：{path}\n\n请把名单减少到 {limit} "
            "个名字以内（每行一个名字）{choose}。",
            "{limit}", std::to_string(lots::kRosterSlots));
        break;
    case classlist::ListStatus::NoNameColumn:
        text = "班级名单里找不到名字：每一列都只有数字。\n位置：{path}\n\n"
               "请在姓名那一列的第一行写上“姓名”{choose}。";
        break;
    case classlist::ListStatus::UnclearNameColumn:
        text = "班级名单里看不出哪一列是学生的名字：可能有几列都像名字，也可能没有一列像名字。\n"
               "位置：{path}\n\n请在学生姓名那一列的第一行写上“姓名”{choose}。";
        break;
    case classlist::ListStatus::BrokenWorkbook:
        text = "这个 Excel 工作簿已损坏、加了密码或版本太旧，无法读取。\n位置：{path}\n\n"
               "请在 Excel 或 WPS 中打开它，另存为新的 .xlsx 或 .csv 文件{choose}。";
        break;
    case classlist::ListStatus::WorkbookTooLarge:
        text = "这个表格文件（或它解开后）太大，不像是一份班级名单。\n位置：{path}\n\n"
               "请只把名单另存为一个新的 .xlsx 或 .csv 文件{choose}。";
        break;
    case classlist::ListStatus::NoSuchSheet:
        text = "这个工作簿里已经没有名为“{sheet}”的工作表：它可能改了名、被隐藏或删除了。\n位置：{path}\n\n"
               "请在 Excel 或 WPS 中打开它，查看各个工作表的名字{choose}。";
        break;
    case classlist::ListStatus::NotAClassList:
        text = "这个文件不是班级名单，读不出名字：它不是 Excel 工作簿或文本，可能是图片、Word 或 PDF 文档。\n"
               "位置：{path}\n\n请在 Excel 或 WPS 中打开名单，另存为 .xlsx 或 .csv 文件{choose}。";
        break;
    }
    return replaced(std::move(text), "{choose}", remedyFor(use));
}

void WindowLogic::fieldLeft(Field field)
{
    normalizeTimeField(field);
    reschedule();
}

void WindowLogic::clicked(Button button)
{
    switch (button) {
    case Button::Command1:
        startStop();
        break;
    case Button::Command2:
        resetCountdown();
        resetDraw();
        break;
    case Button::Command4:
        startDraw();
        break;
    }
    reschedule();
}

void WindowLogic::backgroundDoubleClicked()
{
    showCredits();
    reschedule();
}

void WindowLogic::messageClosed(Message message, Answer answer)
{
    switch (message) {
    case Message::TimeUp:
        // Counting the time over, the fields stay the program's until the reset.
        if (!m_overtime) {
            setFieldsLocked(false);
        }
        break;
    case Message::Credits:
    case Message::ListError:
    case Message::ExportError:
        break;
    case Message::ClearHistory:
        if (answer == Answer::Clear) {
            m_records.clearHistory(m_classPath);
            if (m_historyShown) {
                showHistory();
            }
            showNotice();
        }
        break;
    case Message::LoadError:
        m_loadErrorOpen = false;
        if (answer == Answer::ChooseList) {
            m_host.chooseClassList(m_listFolder);
        } else {
            m_host.quit(1);
        }
        return;
    }
    reschedule();
}

void WindowLogic::classListChosen(const std::optional<std::string> &path)
{
    if (m_started) {
        if (path) {
            listDropped(*path);
        }
        return;
    }
    if (!path) {
        m_host.quit(1);
        return;
    }
    // The chosen list goes through every check of the first; a bad one opens the box again.
    if (loadClassList(*path)) {
        begin();
    }
}

bool WindowLogic::keyPressed(Key key, std::optional<Field> focus)
{
    switch (key) {
    case Key::FullScreen:
        fullScreenToggled();
        return true;
    case Key::Escape:
        if (!m_fullScreen) {
            return false;
        }
        fullScreenToggled();
        return true;
    case Key::SmallWindow:
        if (!m_host.canShowSmallWindow()) {
            return false;
        }
        smallWindowToggled();
        return true;
    case Key::Up:
    case Key::Down:
    case Key::PageUp:
    case Key::PageDown:
        if (!focus) {
            return false;
        }
        stepField(*focus, key == Key::Up ? 1 : key == Key::Down ? -1 : key == Key::PageUp ? 10 : -10);
        return true;
    case Key::AddMinute: {
        const bool used = addMinute();
        reschedule();
        return used;
    }
    }
    return false;
}

void WindowLogic::wheelTurned(Field field, int delta)
{
    const long long total = static_cast<long long>(m_wheelRemainder) + delta;
    m_wheelRemainder = static_cast<int>(total % kWheelPerNotch);
    stepField(field, static_cast<int>(total / kWheelPerNotch));
}

void WindowLogic::stepField(Field field, int delta)
{
    // A locked field ignores the wheel and the keys, as it ignores typing.
    if (m_locked[index(field)] || delta == 0) {
        return;
    }
    const std::string text = m_host.fieldText(field);
    const std::string stepped = countdown::StepTimeField(text, topValue(field), delta);
    if (stepped != text) {
        m_host.setFieldText(field, stepped);
    }
}

void WindowLogic::fullScreenToggled()
{
    m_fullScreen = !m_fullScreen;
    m_host.setFullScreen(m_fullScreen);
}

std::vector<MenuItem> WindowLogic::menu() const
{
    std::vector<MenuItem> items;
    MenuItem &fullScreen = items.emplace_back();
    fullScreen.kind = MenuItem::Kind::Toggle;
    fullScreen.text = kFullScreenMenuText;
    fullScreen.shortcut = kFullScreenKey;
    fullScreen.choice = {Command::FullScreen};
    fullScreen.checked = m_fullScreen;
    items.emplace_back().kind = MenuItem::Kind::Separator;
    items.push_back(presetMenu());
    MenuItem &more = items.emplace_back();
    more.text = "加一分钟";
    // Built whole: GCC 12 at -Os warns falsely on a one-character string assigned in place.
    more.shortcut = std::string(1, '+');
    more.choice = {Command::AddMinute};
    more.enabled = m_counting && !m_overtime;
    items.push_back(warningMenu());
    MenuItem &overtime = items.emplace_back();
    overtime.kind = MenuItem::Kind::Toggle;
    overtime.text = "超时后正计时";
    overtime.choice = {Command::Overtime};
    overtime.checked = countsOvertime();
    items.push_back(alarmSoundMenu());
    items.emplace_back().kind = MenuItem::Kind::Separator;
    MenuItem &classes = items.emplace_back();
    classes.kind = MenuItem::Kind::Submenu;
    classes.text = kClassesMenuText;
    const std::vector<std::string> offered = offeredClasses();
    classes.enabled = !offered.empty();
    for (std::size_t i = 0; i < offered.size(); ++i) {
        const std::string name = ClassName(offered[i]);
        const bool shared = std::count_if(offered.begin(), offered.end(), [&name](const std::string &key) {
            return ClassName(key) == name;
        }) > 1;
        MenuItem &item = classes.items.emplace_back();
        item.kind = MenuItem::Kind::Option;
        // Classes of one name in different files are told apart by their files.
        item.text = shared ? name + "（" + PlaceOfClass(offered[i]).path + "）" : name;
        item.choice = {Command::SwitchClass, static_cast<int>(i)};
        item.checked = offered[i] == m_classPath;
    }

    MenuItem &fair = items.emplace_back();
    fair.kind = MenuItem::Kind::Toggle;
    fair.text = kFairMenuText;
    fair.choice = {Command::FairRounds};
    fair.checked = m_fair;
    fair.enabled = !m_classPath.empty();

    MenuItem &history = items.emplace_back();
    history.text = kHistoryMenuText;
    history.choice = {Command::History};
    history.enabled = !m_classPath.empty();
    MenuItem &readAloud = items.emplace_back();
    readAloud.kind = MenuItem::Kind::Toggle;
    readAloud.choice = {Command::ReadAloud};
    // Without a Chinese voice the item says so and stays off, whatever was remembered.
    readAloud.enabled = m_host.canSpeak();
    readAloud.text = readAloud.enabled ? kReadAloudMenuText : kNoVoiceMenuText;
    readAloud.checked = readAloud.enabled && m_settings.flag(kReadAloudSetting, false);
    if (m_host.canShowSmallWindow()) {
        MenuItem &small = items.emplace_back();
        small.text = kSmallWindowMenuText;
        small.shortcut = kSmallWindowKey;
        small.choice = {Command::SmallWindow};
    }
    return items;
}

MenuItem WindowLogic::presetMenu() const
{
    std::vector<MenuItem> items;
    for (const int seconds : recentTimes()) {
        MenuItem &recent = items.emplace_back();
        recent.text = countdown::ClockText(seconds);
        recent.choice = {Command::Preset, seconds};
    }
    if (!items.empty()) {
        items.emplace_back().kind = MenuItem::Kind::Separator;
    }
    for (const int minutes : countdown::kPresetMinutes) {
        MenuItem &preset = items.emplace_back();
        preset.text = countdown::PresetText(minutes);
        preset.choice = {Command::Preset, minutes * 60};
    }
    MenuItem menu = submenu("预设时间", std::move(items));
    menu.enabled = std::none_of(m_locked.begin(), m_locked.end(), [](bool locked) { return locked; });
    return menu;
}

MenuItem WindowLogic::warningMenu() const
{
    std::vector<MenuItem> items;
    const int lead = warningLead();
    for (const int seconds : kWarningLeads) {
        items.push_back(
            option(std::string(warningLeadText(seconds)), {Command::WarningLead, seconds}, seconds == lead));
    }
    return submenu("结束前提醒", std::move(items));
}

MenuItem WindowLogic::alarmSoundMenu() const
{
    std::vector<MenuItem> items;
    const AlarmSound chosen = alarmSound();
    for (const AlarmSoundName &name : kAlarmSounds) {
        items.push_back(option(std::string(name.text), {Command::AlarmSound, static_cast<int>(name.sound)},
            name.sound == chosen));
    }
    return submenu("提示音", std::move(items));
}

void WindowLogic::menuChosen(const MenuChoice &choice)
{
    switch (choice.command) {
    case Command::FullScreen:
        fullScreenToggled();
        break;
    case Command::Preset:
        choosePreset(choice.value);
        break;
    case Command::AddMinute:
        addMinute();
        break;
    case Command::WarningLead:
        if (std::find(kWarningLeads.begin(), kWarningLeads.end(), choice.value) != kWarningLeads.end()) {
            m_settings.setNumber(kWarningLeadKey, choice.value);
            if (choice.value == 0 && m_stage == FieldStage::Warning) {
                setStage(FieldStage::Normal);
            }
        }
        break;
    case Command::Overtime:
        m_settings.setFlag(kOvertimeKey, !countsOvertime());
        break;
    case Command::AlarmSound:
        for (const AlarmSoundName &name : kAlarmSounds) {
            if (static_cast<int>(name.sound) == choice.value) {
                m_settings.set(kAlarmSoundKey, name.key);
            }
        }
        break;
    case Command::SwitchClass:
        if (const std::vector<std::string> offered = offeredClasses();
            choice.value >= 0 && static_cast<std::size_t>(choice.value) < offered.size()) {
            const ClassPlace place = PlaceOfClass(offered[static_cast<std::size_t>(choice.value)]);
            openClass(place.path, place.sheet);
        }
        break;
    case Command::FairRounds:
        setFair(!m_fair);
        break;
    case Command::History:
        if (!m_classPath.empty()) {
            showHistory();
        }
        break;
    case Command::ReadAloud: {
        const bool on = !m_settings.flag(kReadAloudSetting, false);
        if (on && !m_host.canSpeak()) {
            break;
        }
        m_settings.setFlag(kReadAloudSetting, on);
        if (!on) {
            stopSpeaking();
        }
        break;
    }
    case Command::SmallWindow:
        smallWindowToggled();
        break;
    }
    reschedule();
}

bool WindowLogic::readsAloud() const
{
    return m_settings.flag(kReadAloudSetting, false) && m_host.canSpeak();
}

void WindowLogic::stopSpeaking()
{
    if (m_speaking) {
        m_speaking = false;
        m_host.stopSpeaking();
    }
}

void WindowLogic::tellSettled(const std::string &text, bool name)
{
    m_host.announce(text, Politeness::Polite);
    if (name && readsAloud()) {
        m_speaking = true;
        m_host.speak(text);
    }
}

int WindowLogic::warningLead() const
{
    const int lead = m_settings.number(kWarningLeadKey, 0);
    return std::find(kWarningLeads.begin(), kWarningLeads.end(), lead) != kWarningLeads.end() ? lead : 0;
}

bool WindowLogic::countsOvertime() const
{
    return m_settings.flag(kOvertimeKey, false);
}

AlarmSound WindowLogic::alarmSound() const
{
    const std::string key = m_settings.text(kAlarmSoundKey);
    for (const AlarmSoundName &name : kAlarmSounds) {
        if (name.key == key) {
            return name.sound;
        }
    }
    return AlarmSound::System;
}

std::vector<int> WindowLogic::recentTimes() const
{
    return countdown::ParseRecent(m_settings.text(kRecentTimesKey));
}

void WindowLogic::smallWindowToggled()
{
    if (m_small.isShown()) {
        m_small.close();
        if (m_fullScreenBeforeSmall) {
            m_fullScreenBeforeSmall = false;
            fullScreenToggled();
        }
        return;
    }
    // The time shown small is the one a start would read.
    for (const Field field : kFields) {
        normalizeTimeField(field);
    }
    m_fullScreenBeforeSmall = m_fullScreen;
    if (m_fullScreen) {
        fullScreenToggled();
    }
    m_small.open(m_captions[index(Label::Label2)]);
    reschedule();
}

void WindowLogic::smallButtonClicked(SmallButton button)
{
    switch (button) {
    case SmallButton::StartStop:
        clicked(Button::Command1);
        break;
    case SmallButton::Draw:
        clicked(Button::Command4);
        break;
    case SmallButton::Back:
        smallWindowToggled();
        break;
    }
}

void WindowLogic::smallWindowMoved(ScreenPoint at)
{
    m_small.moved(at);
}

void WindowLogic::closing()
{
    stopSpeaking();
    if (m_screenHeld) {
        m_screenHeld = false;
        m_host.holdScreenAwake(false);
    }
}

void WindowLogic::layoutChanged()
{
    m_clockForm.reset();
    for (const Label label : {Label::Label1, Label::Label2, Label::Label3, Label::Label4}) {
        if (label == Label::Label4 && m_started) {
            showClock();
        } else {
            showCaption(label);
        }
    }
}

void WindowLogic::wake()
{
    const runtime::SteadyTime now = m_clock.now();
    // Each timer runs at most once a wake, earliest deadline first, so one slow handler can neither
    // starve another timer nor keep the host from its input and painting.
    std::array<bool, 4> ran {};
    for (;;) {
        std::optional<std::size_t> next;
        for (std::size_t i = 0; i < m_timers.size(); ++i) {
            const auto deadline = m_timers[i].deadline();
            if (ran[i] || !deadline || *deadline > now) {
                continue;
            }
            if (!next || *deadline < *m_timers[*next].deadline()) {
                next = i;
            }
        }
        if (!next) {
            break;
        }
        ran[*next] = true;
        if (static_cast<TimerId>(*next) == TimerId::Timer3) {
            runRollTicks(now);
        } else if (m_timers[*next].takeDue(now)) {
            runTimer(static_cast<TimerId>(*next));
        }
    }
    if (m_promptTimer.takeDue(now)) {
        m_promptTimer.setEnabled(false, now);
        if (m_captions[index(Label::Label3)].starts_with(kListReadStart)) {
            setCaption(Label::Label3, std::string(kDrawPrompt));
        }
    }
    if (m_noticeTimer.takeDue(now)) {
        m_noticeTimer.setEnabled(false, now);
        if (m_captions[index(Label::Label3)] == m_notice) {
            setCaption(Label::Label3, std::string(kDrawPrompt));
        }
    }
    if (m_label2Stale && (!m_label2Painted || now - *m_label2Painted >= kFramePeriod)) {
        flushLabel2();
    }
    // The host's timer may be one-shot and may have fired early: ask again even for the same time.
    m_wakeScheduled = false;
    reschedule();
}

void WindowLogic::runRollTicks(runtime::SteadyTime now)
{
    m_rollWoken = now;
    runtime::IntervalSchedule &roll = timer(TimerId::Timer3);
    const runtime::IntervalSchedule &end = timer(TimerId::Timer4);
    // Every tick due by now, but none due after the end of the draw: that one settles on what they left.
    for (int ticks = 0; ticks < kMaxRollTicksPerWake; ++ticks) {
        if (end.deadline() && roll.deadline() && *roll.deadline() > *end.deadline()) {
            return;
        }
        if (!roll.takeDue(now)) {
            return;
        }
        rollTick();
    }
    roll.skipMissed(now);
}

void WindowLogic::runTimer(TimerId id)
{
    switch (id) {
    case TimerId::Timer1:
        countdownTick();
        break;
    case TimerId::Timer2:
        showClock();
        break;
    case TimerId::Timer3:
        rollTick();
        break;
    case TimerId::Timer4:
        settleDraw();
        break;
    }
}

bool WindowLogic::isTimerEnabled(TimerId id) const
{
    return timer(id).isEnabled();
}

const std::string &WindowLogic::caption(Label label) const
{
    return m_captions[index(label)];
}

bool WindowLogic::isLocked(Field field) const
{
    return m_locked[index(field)];
}

std::optional<runtime::SteadyTime> WindowLogic::nextWake() const
{
    std::optional<runtime::SteadyTime> next;
    const auto consider = [&next](std::optional<runtime::SteadyTime> when) {
        if (when && (!next || *when < *next)) {
            next = when;
        }
    };
    for (const auto &schedule : m_timers) {
        consider(schedule.deadline());
    }
    // The roll wakes once a frame: its ticks in between run together, and only a frame shows them.
    if (const auto roll = timer(TimerId::Timer3).deadline(); roll && m_rollWoken) {
        next.reset();
        for (std::size_t i = 0; i < m_timers.size(); ++i) {
            if (i != index(TimerId::Timer3)) {
                consider(m_timers[i].deadline());
            }
        }
        consider(std::max(*roll, *m_rollWoken + kFramePeriod));
    }
    if (m_label2Stale) {
        consider(m_label2Painted ? *m_label2Painted + kFramePeriod : m_clock.now());
    }
    consider(m_promptTimer.deadline());
    consider(m_noticeTimer.deadline());
    return next;
}

void WindowLogic::reschedule()
{
    // Every event ends here: the small window's time follows whatever the event did to the fields.
    m_small.showTime();
    // The screen stays awake exactly while the countdown runs: a test in the middle of a lesson must
    // not go dark.
    if (const bool running = timer(TimerId::Timer1).isEnabled(); running != m_screenHeld) {
        m_screenHeld = running;
        m_host.holdScreenAwake(running);
    }
    const auto next = nextWake();
    if (!m_wakeScheduled || next != m_scheduledWake) {
        m_wakeScheduled = true;
        m_scheduledWake = next;
        m_host.scheduleWake(next);
    }
}

runtime::IntervalSchedule &WindowLogic::timer(TimerId id)
{
    return m_timers[index(id)];
}

const runtime::IntervalSchedule &WindowLogic::timer(TimerId id) const
{
    return m_timers[index(id)];
}

void WindowLogic::setFieldsLocked(bool locked)
{
    for (const Field field : kFields) {
        m_locked[index(field)] = locked;
        m_host.setFieldLocked(field, locked);
    }
}

void WindowLogic::setCaption(Label label, std::string text)
{
    if (label == Label::Label2) {
        m_label2Stale = false;
        m_label2Painted = m_clock.now();
    }
    m_captions[index(label)] = std::move(text);
    showCaption(label);
}

void WindowLogic::showCaption(Label label)
{
    const ControlSpec &spec = control(controlName(label));
    const std::string &whole = m_captions[index(label)];
    if (label == Label::Label2) {
        m_small.showName(whole);
    }
    const int full = m_host.pixelSize(spec.font.points);
    if (spec.fitFloorPoints <= 0) {
        m_host.setCaption(label, {whole, full, whole});
        return;
    }
    // A long name shrinks to fit the label, then loses its middle, so it is never shown cut.
    const FittedText fitted = m_fitted[index(label)].fit(whole, m_host.labelWidth(label), full,
        m_host.pixelSize(spec.fitFloorPoints),
        [this, label](std::string_view text, int size) { return m_host.measureText(label, text, size); });
    m_host.setCaption(label, {fitted.text, fitted.pixelSize, whole});
}

void WindowLogic::setRollingCaption(const std::string &text)
{
    std::string &shown = m_captions[index(Label::Label2)];
    if (shown == text) {
        return;
    }
    shown = text;
    // The name the roll stops on still decides the draw; only the painting is left out.
    if (m_calmRoll) {
        return;
    }
    const auto now = m_clock.now();
    if (!m_label2Painted || now - *m_label2Painted >= kFramePeriod) {
        flushLabel2();
    } else {
        m_label2Stale = true;
    }
}

void WindowLogic::flushLabel2()
{
    m_label2Stale = false;
    m_label2Painted = m_clock.now();
    showCaption(Label::Label2);
}

void WindowLogic::normalizeTimeField(Field field)
{
    const std::string text = m_host.fieldText(field);
    const std::string normal = countdown::NormalizeTimeField(text, topValue(field));
    // An unchanged field keeps its cursor and selection.
    if (normal != text) {
        m_host.setFieldText(field, normal);
    }
}

void WindowLogic::startStop()
{
    // Counting the time over, the button pauses and goes on; the fields hold no countdown to start.
    if (m_overtime) {
        timer(TimerId::Timer1).setEnabled(!timer(TimerId::Timer1).isEnabled(), m_clock.now());
        return;
    }
    // Text can reach a field without the field ever having focus (dropped from another program), so the
    // time is put in normal form before it is read.
    for (const Field field : kFields) {
        normalizeTimeField(field);
    }
    const countdown::Time time = fieldsTime();
    const bool on = countdown::StartStop(time, timer(TimerId::Timer1).isEnabled());
    timer(TimerId::Timer1).setEnabled(on, m_clock.now());
    if (on) {
        setFieldsLocked(true);
        if (countdown::SecondsLeft(time) <= kAlarmLeadSeconds) {
            m_host.prepareAlarm();
        }
        if (!m_counting) {
            // A new countdown, not one going on after a pause.
            m_counting = true;
            setStage(FieldStage::Normal);
            m_settings.set(kRecentTimesKey,
                countdown::FormatRecent(countdown::WithRecent(recentTimes(), countdown::TotalSeconds(time))));
        }
    }
}

countdown::Time WindowLogic::fieldsTime() const
{
    return {m_host.fieldText(Field::H), m_host.fieldText(Field::M), m_host.fieldText(Field::S)};
}

void WindowLogic::showTime(const countdown::Time &time)
{
    const std::array<std::pair<Field, const std::string *>, 3> texts {
        {{Field::H, &time.h}, {Field::M, &time.m}, {Field::S, &time.s}}};
    for (const auto &[field, text] : texts) {
        if (m_host.fieldText(field) != *text) {
            m_host.setFieldText(field, *text);
        }
    }
}

void WindowLogic::setStage(FieldStage stage)
{
    if (stage != m_stage) {
        m_stage = stage;
        m_host.setFieldColors(stage);
        m_small.showStage(stage);
    }
}

void WindowLogic::warnIfDue(int before, int after)
{
    const int lead = warningLead();
    if (lead == 0 || before <= lead || after > lead || m_stage != FieldStage::Normal) {
        return;
    }
    setStage(FieldStage::Warning);
    if (alarmSound() != AlarmSound::Silent) {
        m_host.playSound(sound::Sound::Chime);
    }
    // Once, politely: the seconds that follow are not announced.
    m_host.announce(stageDescription(FieldStage::Warning), Politeness::Polite);
}

void WindowLogic::soundAlarm()
{
    switch (alarmSound()) {
    case AlarmSound::System:
        m_host.beep();
        break;
    case AlarmSound::Bell:
        m_host.playSound(sound::Sound::Bell);
        break;
    case AlarmSound::Drum:
        m_host.playSound(sound::Sound::Drum);
        break;
    case AlarmSound::Silent:
        break;
    }
}

bool WindowLogic::addMinute()
{
    if (!m_counting || m_overtime) {
        return false;
    }
    const countdown::Time time = countdown::AddMinute(fieldsTime());
    showTime(time);
    // Back above the lead time, the warning comes again when the time left reaches it.
    if (m_stage == FieldStage::Warning && countdown::TotalSeconds(time) > warningLead()) {
        setStage(FieldStage::Normal);
    }
    return true;
}

void WindowLogic::choosePreset(int seconds)
{
    const bool locked = std::any_of(m_locked.begin(), m_locked.end(), [](bool on) { return on; });
    if (locked || seconds <= 0 || seconds > countdown::kLargestSeconds) {
        return;
    }
    showTime(countdown::TimeOf(seconds));
}

void WindowLogic::countdownTick()
{
    countdown::Time time = fieldsTime();
    if (m_overtime) {
        showTime(countdown::OvertimeTick(time));
        return;
    }
    const countdown::Time before = time;
    if (countdown::CountdownTick(time) == countdown::TickOutcome::TimeUp) {
        if (countsOvertime()) {
            // The timer goes on, counting up from 0 0 0 beneath the box.
            m_overtime = true;
            setStage(FieldStage::Overtime);
        } else {
            timer(TimerId::Timer1).setEnabled(false, m_clock.now());
            m_counting = false;
        }
        soundAlarm();
        // Once, cutting into whatever the screen reader was saying; the seconds before it never are.
        m_host.announce(kTimeUpText, Politeness::Assertive);
        m_host.showMessage(Message::TimeUp, std::string(kTimeUpText));
        return;
    }
    if (time.h != before.h) {
        m_host.setFieldText(Field::H, time.h);
    }
    if (time.m != before.m) {
        m_host.setFieldText(Field::M, time.m);
    }
    if (time.s != before.s) {
        m_host.setFieldText(Field::S, time.s);
    }
    if (countdown::SecondsLeft(time) == kAlarmLeadSeconds) {
        m_host.prepareAlarm();
    }
    warnIfDue(countdown::TotalSeconds(before), countdown::TotalSeconds(time));
}

void WindowLogic::resetCountdown()
{
    timer(TimerId::Timer1).setEnabled(false, m_clock.now());
    m_counting = false;
    m_overtime = false;
    showTime(countdown::ResetCountdown());
    setStage(FieldStage::Normal);
    setFieldsLocked(false);
}

void WindowLogic::startDraw()
{
    // Across lessons, a class whose every name has been drawn starts its round again at the next draw.
    if (m_fair && lots::HasNames(m_roster) && !lots::HasUndrawn(m_roster)) {
        newRound();
    }
    stopSpeaking();
    // Asked at each draw, so a change of the system's setting holds from the next one.
    m_calmRoll = m_host.reducedMotion();
    const auto now = m_clock.now();
    timer(TimerId::Timer4).setEnabled(true, now);
    timer(TimerId::Timer3).setEnabled(true, now);
}

void WindowLogic::rollTick()
{
    ++m_rollTicks;
    if (const auto picked = lots::RollTick(m_roster, m_random.next())) {
        setRollingCaption(m_roster.studentName.at(*picked));
    }
}

void WindowLogic::settleDraw()
{
    const auto now = m_clock.now();
    const bool rolling = timer(TimerId::Timer3).isEnabled();
    timer(TimerId::Timer3).setEnabled(false, now);
    if (!rolling) {
        // The pass two seconds after start, with no draw begun: nobody is drawn.
        lots::MarkDrawn(m_roster, m_captions[index(Label::Label2)]);
    } else if (auto winner = lots::SettleDraw(m_roster, m_captions[index(Label::Label2)], m_random.next())) {
        recordDraw(*winner);
        m_calmRoll = false;
        setCaption(Label::Label2, std::move(*winner));
        tellSettled(m_captions[index(Label::Label2)], true);
    } else {
        // Nobody left to draw: say so rather than show an old winner as a new one.
        m_calmRoll = false;
        setCaption(Label::Label2, {});
        setCaption(Label::Label3, std::string(lots::HasNames(m_roster) ? kAllDrawn : kNoNames));
        tellSettled(m_captions[index(Label::Label3)], false);
    }
    timer(TimerId::Timer4).setEnabled(false, now);
}

void WindowLogic::recordDraw(const std::string &name)
{
    const WallTime now = m_host.readWallClock();
    m_records.setNow(now);
    m_records.recordDraw({RecordTime(now), m_classPath, name});
    if (m_fair) {
        m_records.addToRound(m_classPath, {name});
    }
    if (m_historyShown) {
        showHistory();
    }
    showNotice();
}

void WindowLogic::resetDraw()
{
    if (m_fair) {
        m_records.clearRound(m_classPath);
    }
    lots::ResetDraw(m_roster);
    setCaption(Label::Label2, {});
    setCaption(Label::Label3, std::string(kDrawPrompt));
}

void WindowLogic::showClock()
{
    const WallTime now = m_host.readWallClock();
    if (!m_clockForm || m_clockFormYear != now.year) {
        const int full = m_host.pixelSize(control(controlName(Label::Label4)).font.points);
        m_clockForm = ChooseClockForm(
            now.year, m_host.labelWidth(Label::Label4),
            [this](const WallTime &when, ClockForm form) { return m_host.formatClock(when, form); },
            [this, full](std::string_view text) { return m_host.measureText(Label::Label4, text, full); });
        m_clockFormYear = now.year;
    }
    setCaption(Label::Label4, m_host.formatClock(now, *m_clockForm));
    const auto toNextSecond = std::chrono::milliseconds(1000) - std::clamp(now.intoSecond, 0ms, 999ms);
    timer(TimerId::Timer2).setDeadline(m_clock.now() + toNextSecond + kClockMargin);
}

void WindowLogic::showCredits()
{
    m_host.showMessage(
        Message::Credits, std::string("程序设计 ") + OSTREVANE_DESIGNER + " " + OSTREVANE_DESIGN_DATE);
}

} // namespace window
