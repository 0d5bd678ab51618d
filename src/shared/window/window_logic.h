#pragma once

#include "classlist/class_list_file.h"
#include "countdown/countdown_run.h"
#include "host.h"
#include "lots/roster.h"
#include "runtime/clock.h"
#include "runtime/random.h"
#include "runtime/schedule.h"
#include "window/menu.h"
#include "window/records.h"
#include "window/settings.h"
#include "window/small_view.h"
#include "window/text_fit.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace window {

// The repaint pace of the draw label: a screen shows about 60 frames a second, so more would be wasted.
inline constexpr std::chrono::microseconds kFramePeriod {16'667};
// One notch of a mouse wheel, in the parts the systems count it in.
inline constexpr int kWheelPerNotch = 120;

// The roll's ticks come every millisecond, but the logic wakes for them once a frame and runs those due
// together; a wake runs at most this many, and a roll further behind (a stalled machine) skips the rest.
inline constexpr int kMaxRollTicksPerWake = 64;

// How long before the time is up the host readies the alarm: late enough that nothing of it weighs on the
// start or the lesson, early enough that it is ready however slow the machine.
inline constexpr int kAlarmLeadSeconds = 3;
// What the time's end sounds like.
enum class AlarmSound {
    // The system's beep, as always.
    System,
    Bell,
    Drum,
    Silent,
};

// The warning's lead times offered, in seconds; 0: no warning.
inline constexpr std::array<int, 5> kWarningLeads {0, 30, 60, 120, 300};

// Where a class list comes from: its errors say how to get past them.
enum class ListUse {
    Start,
    Dropped,
};

// What every click, field and timer of the window does. A front end forwards its events here and
// implements the Host; the logic keeps the captions, the locks, the roster and the four timers.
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
    [[nodiscard]] bool isSmallWindow() const { return m_small.isShown(); }
    // The window's menu as it stands now, for a host to show: the background menu and the system menu.
    [[nodiscard]] std::vector<MenuItem> menu() const;
    // The setting that has each drawn name read aloud.
    static constexpr std::string_view kReadAloudSetting = "readAloud";
    // An item of menu() was chosen.
    void menuChosen(const MenuChoice &choice);
    // The history window's buttons, and its closing.
    void historyExportAsked();
    void historyClearAsked();
    void historyClosed();
    // The chooser for the exported history has closed: the file picked, or nothing.
    void exportFileChosen(const std::optional<std::string> &path);
    // The class in use (see ClassKey): its list's full path, and the worksheet when the workbook has
    // several; empty before one is read.
    [[nodiscard]] const std::string &classPath() const { return m_classPath; }
    [[nodiscard]] bool isFair() const { return m_fair; }
    // The window is closing: nothing stays held.
    void closing();
    [[nodiscard]] bool isFullScreen() const { return m_fullScreen; }
    // The labels' sizes or fonts have changed (a new DPI, full screen): captions are fitted again.
    void layoutChanged();
    // The time the host was asked to wake at has come: runs the timers that are due.
    void wake();

    [[nodiscard]] bool isTimerEnabled(TimerId timer) const;
    [[nodiscard]] const std::string &caption(Label label) const;
    [[nodiscard]] bool isLocked(Field field) const;
    [[nodiscard]] FieldStage fieldStage() const { return m_stage; }
    // The warning's lead time in seconds (0: none), whether the time over is counted, the alarm's sound:
    // as the settings hold them.
    [[nodiscard]] int warningLead() const;
    [[nodiscard]] bool countsOvertime() const;
    [[nodiscard]] AlarmSound alarmSound() const;
    // The times started last, newest first, in seconds.
    [[nodiscard]] std::vector<int> recentTimes() const;
    [[nodiscard]] const lots::Roster &roster() const { return m_roster; }
    [[nodiscard]] std::optional<runtime::SteadyTime> nextWake() const;
    // How many roll ticks have run, for the benchmarks.
    [[nodiscard]] std::uint64_t rollTicks() const { return m_rollTicks; }
    // The draw's random numbers, for tests that need a repeatable draw.
    [[nodiscard]] runtime::Random &random() { return m_random; }

private:
    void normalizeTimeField(Field field);
    void startStop();
    void countdownTick();
    void resetCountdown();
    // One more minute on a countdown running or paused; false when there is none.
    bool addMinute();
    void choosePreset(int seconds);
    // The fields' time, and writing one back field by field where it changed.
    [[nodiscard]] countdown::Time fieldsTime() const;
    void showTime(const countdown::Time &time);
    void setStage(FieldStage stage);
    // The warning begins on the tick that brings the time left down to its lead time.
    void warnIfDue(int before, int after);
    void soundAlarm();
    [[nodiscard]] MenuItem presetMenu() const;
    [[nodiscard]] MenuItem warningMenu() const;
    [[nodiscard]] MenuItem alarmSoundMenu() const;
    void startDraw();
    void rollTick();
    void settleDraw();
    void resetDraw();
    void showClock();
    void showCredits();
    // The list just read is the class in use: remembered, and its fair round applied.
    void useClass(const std::string &key);
    // The list, or the one worksheet of it, replaces the class in use as a dropped file does.
    void openClass(const std::string &path, const std::string &sheet);
    // The classes the menu offers: those remembered, then the other worksheets of the workbook in use.
    [[nodiscard]] std::vector<std::string> offeredClasses() const;
    // Every name of the class may be drawn again, and the prompt says so.
    void newRound();
    // A settled draw goes into the history, and into the fair round when that is on.
    void recordDraw(const std::string &name);
    void setFair(bool on);
    void showHistory();
    // Says once on the prompt (and in full to the log) what went wrong with the memory.
    void showNotice();
    [[nodiscard]] std::vector<std::string> rosterNames() const;
    // The draw's outcome for the ear: a screen reader told once, and the name said aloud if asked for.
    void tellSettled(const std::string &text, bool name);
    void stopSpeaking();
    [[nodiscard]] bool readsAloud() const;

    // True when the list is now the roster; else its error box is open.
    bool loadClassList(const std::string &path, const std::string &sheet = {});
    // The list is read: the timers start and the window shows.
    void begin();
    // The roster in a list file, or why it cannot be read.
    [[nodiscard]] std::optional<std::string> readClassList(
        const std::string &path, const std::string &sheet, ListUse use, lots::Roster &roster);
    [[nodiscard]] std::string loadError(const ClassListFile &file, ListUse use) const;
    [[nodiscard]] std::string listError(classlist::ListStatus status, ListUse use) const;
    // The path of the class list that LIST names: a folder's own list, or LIST itself.
    [[nodiscard]] std::string classListPath(const std::optional<std::string> &list);
    void showCaption(Label label);
    void stepField(Field field, int delta);
    void setFieldsLocked(bool locked);
    void setCaption(Label label, std::string text);
    // The draw label during a roll: kept exact at every tick, painted at most once a frame.
    void setRollingCaption(const std::string &text);
    void flushLabel2();
    void runTimer(TimerId timer);
    void runRollTicks(runtime::SteadyTime now);
    void reschedule();

    [[nodiscard]] runtime::IntervalSchedule &timer(TimerId timer);
    [[nodiscard]] const runtime::IntervalSchedule &timer(TimerId timer) const;

    Host &m_host;
    runtime::Clock &m_clock;
    runtime::Random m_random;
    Settings m_settings;
    Records m_records;
    // The classes the menu lists, as they were when the class in use was read.
    std::vector<ClassEntry> m_classes;
    std::string m_classPath;
    // The class read last (see ClassKey), and the visible worksheets of its workbook when it has several.
    std::string m_readPath;
    std::vector<std::string> m_readSheets;
    // The worksheets of the class in use's workbook, when it has several.
    std::vector<std::string> m_sheets;
    bool m_fair = false;
    bool m_historyShown = false;
    SmallView m_small;
    lots::Roster m_roster;
    std::array<runtime::IntervalSchedule, 4> m_timers;
    std::array<std::string, 4> m_captions;
    std::array<bool, 3> m_locked {};
    std::array<FittedCaptions, 4> m_fitted;
    // How long the prompt says how many names a dropped list gave.
    runtime::IntervalSchedule m_promptTimer;
    // How long the prompt says something about the memory.
    runtime::IntervalSchedule m_noticeTimer;
    std::string m_notice;
    std::optional<ClockForm> m_clockForm;
    int m_clockFormYear = 0;
    // Parts of a notch not yet turned into a step.
    int m_wheelRemainder = 0;
    // The folder where the file chooser opens: that of the list that failed last.
    std::string m_listFolder;
    bool m_started = false;
    // The box of a list that cannot be used at the start is open.
    bool m_loadErrorOpen = false;
    // A countdown started and not yet reset or ended: running or paused.
    bool m_counting = false;
    // The time is up and the fields count the time over.
    bool m_overtime = false;
    FieldStage m_stage = FieldStage::Normal;
    bool m_fullScreen = false;
    // Full screen is left for the small window and taken again on the way back.
    bool m_fullScreenBeforeSmall = false;
    bool m_screenHeld = false;
    bool m_label2Stale = false;
    // The roll runs unseen: the system asks for less motion, so the label stays still until the name.
    bool m_calmRoll = false;
    // Something was said aloud that may not have finished.
    bool m_speaking = false;
    std::optional<runtime::SteadyTime> m_label2Painted;
    std::optional<runtime::SteadyTime> m_scheduledWake;
    std::optional<runtime::SteadyTime> m_rollWoken;
    bool m_wakeScheduled = false;
    std::uint64_t m_rollTicks = 0;
};

} // namespace window
