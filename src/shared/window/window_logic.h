#pragma once

#include "host.h"
#include "lots/roster.h"
#include "runtime/clock.h"
#include "runtime/random.h"
#include "runtime/schedule.h"
#include "window/captions.h"
#include "window/class_records.h"
#include "window/classes.h"
#include "window/date_line.h"
#include "window/drawing.h"
#include "window/global_keys.h"
#include "window/lesson_timer.h"
#include "window/menu.h"
#include "window/progress_ring.h"
#include "window/read_aloud.h"
#include "window/screen.h"
#include "window/screen_choice.h"
#include "window/settings.h"
#include "window/small_view.h"
#include "window/today_class.h"
#include "window/wake_loop.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace window {

// The one object the front ends talk to. A front end forwards its events here and implements the Host;
// each event is handed to the feature that owns it (see docs/ARCHITECTURE.md), and every event ends by
// asking the host to wake the logic when something is next due.
class WindowLogic
{
public:
    WindowLogic(Host &host, runtime::Clock &clock);

    // The window has been created: reseeds the random numbers and reads the class list, LIST from the
    // command line or the one in the start folder. Once it is read the host is asked to show the window;
    // when it cannot be used the error box opens, which offers another list or the end (status 1).
    void start(const std::optional<std::string> &list = std::nullopt);

    void fieldLeft(Field field);
    void clicked(Button button);
    void backgroundDoubleClicked();
    void messageClosed(Message message, Answer answer = Answer::Ok);
    // A file dropped on the window becomes the class list if it can be read; else a box says why and
    // the list in use stays. Before the window shows, it is taken as one chosen in the start's box.
    void listDropped(const std::string &path);
    // The file chooser has closed: the file picked, or nothing. Once the window shows (a list was
    // dropped meanwhile), a file picked is taken as dropped and nothing changes nothing.
    void classListChosen(const std::optional<std::string> &path);
    // A key pressed in the window, with the field that has the focus if one does; true when it was used.
    bool keyPressed(Key key, std::optional<Field> focus = std::nullopt);
    // The mouse wheel turned over a field, in parts of a notch (kWheelPerNotch to a notch, up positive):
    // parts add up until they make a whole notch, as touchpads and fine wheels send them.
    void wheelTurned(Field field, int delta);
    void fullScreenToggled();
    // From the full window to the small one over the slides, or back; everything else stays as it is.
    void smallWindowToggled();
    void smallButtonClicked(SmallButton button);
    // The small window was dragged to a new place (its corner on the screen).
    void smallWindowMoved(ScreenPoint at);
    // Screens came or went.
    void screensChanged();
    // A global key was pressed, wherever the keyboard is.
    void globalKeyPressed(GlobalKey key);
    // The global keys are taken but these, which another program holds.
    void globalKeysTaken(const std::vector<GlobalKey> &refused);
    [[nodiscard]] bool isSmallWindow() const { return m_small.isShown(); }
    // The window's menu as it stands now, for a host to show: the background menu and the system menu.
    [[nodiscard]] std::vector<MenuItem> menu() const;
    // The setting that has each drawn name read aloud.
    static constexpr std::string_view kReadAloudSetting = setting::kReadAloud.key;
    // An item of menu() was chosen.
    void menuChosen(const MenuChoice &choice);
    // The history window's buttons, and its closing.
    void historyExportAsked();
    void historyClearAsked();
    void historyClosed();
    // The chooser for the exported history has closed: the file picked, or nothing.
    void exportFileChosen(const std::optional<std::string> &path);
    // 今日缺席's box of the row (of AwayView's rows) changed; the window closed.
    void awayChanged(std::size_t row, bool away);
    void awayClosed();
    // A names window's buttons, its group choice, and its closing.
    void namesAsked(NamesWindow window, NamesAction action);
    void groupChoiceChanged(GroupChoice choice);
    void namesClosed(NamesWindow window);
    // The class in use (see ClassKey).
    [[nodiscard]] const std::string &classPath() const { return m_records.classPath(); }
    [[nodiscard]] bool isFair() const { return m_records.isFair(); }
    // The window is closing: nothing stays held.
    void closing();
    [[nodiscard]] bool isFullScreen() const { return m_screen.isFullScreen(); }
    // The labels' sizes or fonts have changed (a new DPI, full screen): captions are fitted again.
    void layoutChanged();
    // The time the host was asked to wake at has come: runs the timers that are due.
    void wake();

    [[nodiscard]] bool isTimerEnabled(TimerId timer) const { return this->timer(timer).isEnabled(); }
    [[nodiscard]] const std::string &caption(Label label) const { return m_captions.caption(label); }
    [[nodiscard]] bool isLocked(Field field) const { return m_timer.isLocked(field); }
    [[nodiscard]] FieldStage fieldStage() const { return m_timer.fieldStage(); }
    // The warning's lead time in seconds (0: none), whether the time over is counted, the alarm's sound:
    // as the settings hold them.
    [[nodiscard]] int warningLead() const { return m_timer.warningLead(); }
    [[nodiscard]] bool countsOvertime() const { return m_timer.countsOvertime(); }
    [[nodiscard]] AlarmSound alarmSound() const { return m_timer.alarmSound(); }
    // The times started last, newest first, in seconds.
    [[nodiscard]] std::vector<int> recentTimes() const { return m_timer.recentTimes(); }
    [[nodiscard]] const lots::Roster &roster() const { return m_draw.roster(); }
    [[nodiscard]] std::optional<runtime::SteadyTime> nextWake() const;
    // How many roll ticks have run, for the benchmarks.
    [[nodiscard]] std::uint64_t rollTicks() const { return m_draw.rollTicks(); }
    // The draw's random numbers, for tests that need a repeatable draw.
    [[nodiscard]] runtime::Random &random() { return m_draw.random(); }

private:
    // The list is read: the timers start and the window shows.
    void begin();
    void runTimer(TimerId timer, runtime::SteadyTime now);
    void reschedule();
    [[nodiscard]] const runtime::IntervalSchedule &timer(TimerId timer) const;

    Host &m_host;
    runtime::Clock &m_clock;
    // The units, each built on those above it.
    Settings m_settings;
    SmallView m_small;
    Captions m_captions;
    ReadAloud m_readAloud;
    LessonTimer m_timer;
    ProgressRing m_ring;
    DateLine m_dateLine;
    ClassRecords m_records;
    TodayClass m_today;
    Drawing m_draw;
    Classes m_classes;
    Screen m_screen;
    GlobalKeys m_globalKeys;
    ScreenChoice m_screenChoice;
    WakeLoop m_wakes;
    bool m_started = false;
    // What the export chooser open now is saving: the history, or a names window's list.
    std::optional<NamesWindow> m_exporting;
};

} // namespace window
