/*
 * Takes the events of a front end and hands each to the unit that owns it, then brings the small
 * window, the ring and the host's wake-up in line through reschedule(). Nothing runs until a class
 * list has been opened: start(), a drop or the file chooser can each open the first one, and
 * begin() then starts the timers and shows the window once. After that the host calls wake() at
 * the time it was given, which runs the due timers and asks for the next time. The units share
 * state by references to one another, and the roster in use is passed from the drawing unit to
 * those that need it.
 */
#include "window_logic.h"

namespace window {

// The members are built in the order the header declares them, whatever the order here. Each unit
// gets references only to members declared above it, so moving a declaration could hand a
// constructor something not built yet.
WindowLogic::WindowLogic(Host &host, runtime::Clock &clock)
    : m_host(host)
    , m_clock(clock)
    , m_settings(host.store())
    , m_small(host, m_settings)
    , m_captions(host, clock, m_small)
    , m_readAloud(host, m_settings)
    , m_timer(host, clock, m_settings, m_small)
    , m_ring(host, m_settings, m_timer)
    , m_dateLine(host, clock, m_captions)
    , m_records(host, m_captions, m_settings)
    , m_today(host, m_settings, m_records, m_captions)
    , m_draw(host, clock, m_captions, m_readAloud, m_records, m_today)
    , m_classes(host, m_captions, m_draw, m_records, m_today)
    , m_screen(host, m_small, m_timer)
    , m_globalKeys(host, m_settings)
    , m_screenChoice(host, m_settings)
    , m_wakes(host)
{
}

void WindowLogic::start(const std::optional<std::string> &list)
{
    m_draw.random().reseedFromClock();
    // Loaded before the records and today's class start, as both hold a reference to these
    // settings.
    m_settings.load();
    m_records.start();
    m_today.start();
    const auto [path, sheet] = m_classes.startPlace(list);
    // On failure m_started stays false and no window shows; a later drop or choice comes back
    // through openFirst().
    if (m_classes.openFirst(path, sheet)) {
        begin();
    }
    m_records.showNotice();
}

void WindowLogic::begin()
{
    // A second run would start the timers again and show the window twice.
    if (m_started) {
        return;
    }
    // Set before the host is called below, so an event that it sends back from showWindow()
    // already finds the logic started.
    m_started = true;
    // Timer2 and Timer4 count from the moment the window is ready.
    const auto created = m_clock.now();
    m_dateLine.start(created);
    m_draw.startWindow(created);
    // The clock line is filled from the first frame, then follows the wall clock's seconds.
    m_dateLine.show();
    reschedule();
    m_host.showWindow();
    m_screenChoice.start();
    m_globalKeys.start();
}

void WindowLogic::listDropped(const std::string &path)
{
    if (!m_started) {
        if (m_classes.openFirst(path)) {
            begin();
        }
        return;
    }
    m_classes.switchTo(path, {});
    reschedule();
}

void WindowLogic::classListChosen(const std::optional<std::string> &path)
{
    // With the window showing, listDropped() takes its switching branch, so a picked file and a
    // dropped one follow the same path.
    if (m_started) {
        if (path) {
            listDropped(*path);
        }
        return;
    }
    // Closing the chooser without a file before the start leaves no list to run with, so the
    // program ends.
    if (!path) {
        m_host.quit(1);
        return;
    }
    // The chosen list goes through every check of the first; a bad one opens the box again.
    if (m_classes.openFirst(*path)) {
        begin();
    }
}

void WindowLogic::fieldLeft(Field field)
{
    m_timer.normalize(field);
    reschedule();
}

// The small window's buttons and the global keys come through here as well, so a change to a
// button holds for all three ways of pressing it.
void WindowLogic::clicked(Button button)
{
    switch (button) {
    case Button::Command1:
        m_timer.startStop();
        break;
    case Button::Command2:
        m_timer.reset();
        m_draw.reset();
        break;
    case Button::Command4:
        m_draw.start();
        break;
    }
    reschedule();
}

void WindowLogic::backgroundDoubleClicked()
{
    m_screen.showCredits();
    reschedule();
}

void WindowLogic::messageClosed(Message message, Answer answer)
{
    switch (message) {
    case Message::TimeUp:
        m_timer.timeUpClosed();
        break;
    case Message::Credits:
    case Message::ListError:
    case Message::ExportError:
    case Message::KeysTaken:
        break;
    case Message::ClearHistory:
        m_records.clearAnswered(answer, m_draw.roster());
        break;
    case Message::NewRound:
        m_records.newRoundAnswered(answer, m_draw.roster());
        break;
    case Message::LoadError:
        // Leaves without reschedule(): begin() does that once a list has been opened.
        m_classes.loadErrorClosed(answer);
        return;
    }
    reschedule();
}

bool WindowLogic::keyPressed(Key key, std::optional<Field> focus)
{
    switch (key) {
    case Key::FullScreen:
        fullScreenToggled();
        return true;
    case Key::Escape:
        return m_screen.escape();
    case Key::SmallWindow:
        // Asked before toggling, so that the host hears the key was not used when the small window
        // cannot be shown.
        if (!m_screen.canShowSmallWindow()) {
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
        // Up and Down step by 1 and -1, PageUp and PageDown by 10 and -10.
        m_timer.stepField(*focus, key == Key::Up ? 1 : key == Key::Down ? -1 : key == Key::PageUp ? 10 : -10);
        return true;
    case Key::AddMinute: {
        const bool used = m_timer.addMinute();
        // An added minute can move the timer's deadline, so the wake-up is worked out again before
        // the answer is returned.
        reschedule();
        return used;
    }
    }
    return false;
}

void WindowLogic::wheelTurned(Field field, int delta)
{
    m_timer.wheelTurned(field, delta);
}

void WindowLogic::fullScreenToggled()
{
    m_screen.toggleFullScreen();
}

void WindowLogic::smallWindowToggled()
{
    // Read before the toggle, which changes the answer. The screen choice hears of a closing while
    // the small window is still up, and of an opening only once it is there.
    const bool opening = !m_small.isShown();
    if (!opening) {
        m_screenChoice.smallClosing();
    }
    m_screen.toggleSmallWindow(caption(Label::Label2));
    if (opening) {
        m_screenChoice.smallOpened();
        // Fills in the time of the small window just opened.
        reschedule();
    }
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

// Built afresh on each call from the units' present state, so a host should ask again each time it
// shows the menu. The order of the calls is the order of the items.
std::vector<MenuItem> WindowLogic::menu() const
{
    std::vector<MenuItem> items;
    items.push_back(m_screenChoice.menuItem(m_screen.fullScreenItem()));
    items.emplace_back().kind = MenuItem::Kind::Separator;
    m_timer.addMenuItems(items);
    items.push_back(m_ring.menuItem());
    items.emplace_back().kind = MenuItem::Kind::Separator;
    m_classes.addMenuItems(items);
    m_today.addMenuItems(items, !m_records.classPath().empty());
    m_records.addMenuItems(items);
    items.push_back(m_readAloud.menuItem());
    m_screen.addSmallWindowItem(items);
    items.push_back(m_globalKeys.menuItem());
    return items;
}

void WindowLogic::menuChosen(const MenuChoice &choice)
{
    switch (choice.command) {
    case Command::FullScreen:
        fullScreenToggled();
        break;
    case Command::Preset:
    case Command::AddMinute:
    case Command::WarningLead:
    case Command::Overtime:
    case Command::AlarmSound:
        m_timer.menuChosen(choice);
        break;
    case Command::ProgressRing:
        m_ring.toggle();
        break;
    case Command::GlobalKeys:
        m_globalKeys.toggle();
        break;
    case Command::ChooseScreen:
        m_screenChoice.choose(choice.value);
        break;
    case Command::SwitchClass:
        m_classes.classChosen(choice.value);
        break;
    case Command::FairRounds:
        m_records.toggleFair(m_draw.roster());
        break;
    case Command::NewRound:
        m_records.newRoundAsked();
        break;
    case Command::History:
        m_records.showHistory(m_draw.roster());
        break;
    case Command::Away:
        m_today.showAway(m_draw.roster());
        break;
    case Command::DrawCount:
        m_today.drawCountChosen(choice.value);
        break;
    case Command::Groups:
        m_today.showGroups(m_draw.roster());
        break;
    case Command::ReadAloud:
        m_readAloud.toggle();
        break;
    case Command::SmallWindow:
        smallWindowToggled();
        break;
    }
    // Some branches have rescheduled already; a repeat costs little, since the host is asked again
    // only if the wake time differs.
    reschedule();
}

void WindowLogic::historyExportAsked()
{
    // Empty means the history is being saved. If Groups were left here from an earlier export, the
    // chosen file would go to today's class instead.
    m_exporting.reset();
    m_records.historyExportAsked();
}

void WindowLogic::historyClearAsked()
{
    m_records.historyClearAsked();
}

void WindowLogic::historyClosed()
{
    m_records.historyClosed();
}

void WindowLogic::exportFileChosen(const std::optional<std::string> &path)
{
    // The value is kept after use, as each request for an export sets or clears it before the
    // chooser opens.
    if (m_exporting) {
        m_today.exportFileChosen(*m_exporting, path);
    } else {
        m_records.exportFileChosen(path);
    }
    reschedule();
}

void WindowLogic::awayChanged(std::size_t row, bool away)
{
    m_today.awayChanged(row, away, m_draw.roster());
    reschedule();
}

void WindowLogic::awayClosed()
{
    m_today.awayClosed();
}

void WindowLogic::namesAsked(NamesWindow window, NamesAction action)
{
    // Copy and Regroup leave the target alone, so they cannot redirect a chooser that is still
    // open. It is set before the call below, in case the host answers within it.
    if (action == NamesAction::Export) {
        m_exporting = window;
    }
    m_today.namesAsked(window, action, m_draw.roster());
    reschedule();
}

void WindowLogic::groupChoiceChanged(GroupChoice choice)
{
    m_today.groupChoiceChanged(choice, m_draw.roster());
    reschedule();
}

void WindowLogic::namesClosed(NamesWindow window)
{
    m_today.namesClosed(window);
}

void WindowLogic::screensChanged()
{
    if (m_started) {
        m_screenChoice.screensChanged();
    }
}

void WindowLogic::globalKeyPressed(GlobalKey key)
{
    // A press may arrive before the window shows or after the keys were switched off, and is then
    // dropped.
    if (!m_started || !m_globalKeys.isOn()) {
        return;
    }
    switch (key) {
    case GlobalKey::StartStop:
        clicked(Button::Command1);
        break;
    case GlobalKey::Draw:
        clicked(Button::Command4);
        break;
    case GlobalKey::AddMinute:
        keyPressed(Key::AddMinute);
        break;
    case GlobalKey::SmallWindow:
        keyPressed(Key::SmallWindow);
        break;
    }
}

void WindowLogic::globalKeysTaken(const std::vector<GlobalKey> &refused)
{
    m_globalKeys.taken(refused);
    reschedule();
}

void WindowLogic::closing()
{
    m_readAloud.stop();
    m_globalKeys.closing();
    m_screen.closing();
}

void WindowLogic::layoutChanged()
{
    m_dateLine.forgetForm();
    for (const Label label : {Label::Label1, Label::Label2, Label::Label3, Label::Label4}) {
        // Once started, the clock line's text comes from the date line unit; until then its
        // caption is shown like the others.
        if (label == Label::Label4 && m_started) {
            m_dateLine.show();
        } else {
            m_captions.show(label);
        }
    }
}

void WindowLogic::wake()
{
    // One reading of the clock serves the whole wake, so every timer is judged against the same
    // moment.
    const runtime::SteadyTime now = m_clock.now();
    // runDue() turns a place in this array into a TimerId, so the order must stay Timer1 to
    // Timer4.
    WakeLoop::runDue({&m_timer.timer(), &m_dateLine.timer(), &m_draw.rollTimer(), &m_draw.settleTimer()}, now,
        [this, now](TimerId id) { runTimer(id, now); });
    m_captions.wake(now);
    // Must come before reschedule(). If the host fires at 990 for a deadline of 1000, nothing runs
    // and the next time is still 1000; without this the request would look already made and no
    // wake would follow.
    m_wakes.woke();
    reschedule();
}

void WindowLogic::runTimer(TimerId id, runtime::SteadyTime now)
{
    switch (id) {
    case TimerId::Timer1:
        m_timer.wake(now);
        break;
    case TimerId::Timer2:
        m_dateLine.wake(now);
        break;
    case TimerId::Timer3:
        m_draw.wakeRoll(now);
        break;
    case TimerId::Timer4:
        m_draw.wakeSettle(now);
        break;
    }
}

// The captions keep a time of their own outside the four timers, so it has to be counted here for
// wake() to reach them. Units with nothing due give nullopt and are passed over; if all do, the
// host is told never.
std::optional<runtime::SteadyTime> WindowLogic::nextWake() const
{
    return WakeLoop::earliest({m_timer.timer().deadline(), m_dateLine.timer().deadline(), m_draw.nextWake(),
        m_captions.nextWake()});
}

void WindowLogic::reschedule()
{
    // Every event ends here: the small window's time follows whatever the event did to the fields.
    m_small.showTime();
    m_ring.follow();
    m_screen.keepAwakeWhileCounting();
    // Comes last, so that a deadline moved by the event or by the calls above is the one the host
    // gets.
    m_wakes.schedule(nextWake());
}

const runtime::IntervalSchedule &WindowLogic::timer(TimerId id) const
{
    switch (id) {
    case TimerId::Timer1:
        return m_timer.timer();
    case TimerId::Timer2:
        return m_dateLine.timer();
    case TimerId::Timer3:
        return m_draw.rollTimer();
    case TimerId::Timer4:
        break;
    }
    return m_draw.settleTimer();
}

} // namespace window
