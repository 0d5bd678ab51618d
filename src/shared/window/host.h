#pragma once

#include "runtime/clock.h"
#include "sound/sounds.h"
#include "window/files.h"
#include "window/layout.h"
#include "window/small_layout.h"
#include "window/store.h"
#include "window/today_view.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace window {

struct HistoryView;

enum class Field {
    H,
    M,
    S,
};

enum class Label {
    Label1,
    Label2,
    Label3,
    Label4,
};

enum class Button {
    Command1,
    Command2,
    Command4,
};

enum class TimerId {
    Timer1,
    Timer2,
    Timer3,
    Timer4,
};

// Each message box the window opens; its closing comes back to the logic under the same name.
enum class Message {
    TimeUp,
    Credits,
    // The class list at start cannot be used: another can be chosen, or the program ends.
    LoadError,
    // A list dropped on the window cannot be used; the one in use stays.
    ListError,
    // Asks before a class's draws are forgotten.
    ClearHistory,
    // The history could not be written where the teacher chose.
    ExportError,
    // Asks before a fair round starts afresh.
    NewRound,
    // Global keys another program holds, left out.
    KeysTaken,
};
// How many kinds of box there are, for a host that keeps one of each.
inline constexpr std::size_t kMessageKinds = static_cast<std::size_t>(Message::KeysTaken) + 1;

// The buttons a box offers; the one the user pressed comes back with the box's closing.
enum class Answer {
    Ok,
    ChooseList,
    Quit,
    Clear,
    Cancel,
};

struct AnswerSpec
{
    Answer answer;
    std::string_view label;
};

inline constexpr std::array<AnswerSpec, 1> kOkAnswers {{{Answer::Ok, kOkAnswer}}};
inline constexpr std::array<AnswerSpec, 2> kLoadErrorAnswers {{
    {Answer::ChooseList, kChooseListAnswer},
    {Answer::Quit, kQuitAnswer},
}};

inline constexpr std::array<AnswerSpec, 2> kClearHistoryAnswers {{
    {Answer::Clear, kClearAnswer},
    {Answer::Cancel, kCancelAnswer},
}};

// A box's buttons in order: the first is the default, the last is what closing the box answers.
inline constexpr std::array<AnswerSpec, 2> kNewRoundAnswers {{
    {Answer::Ok, kNewRoundAnswer},
    {Answer::Cancel, kCancelAnswer},
}};

[[nodiscard]] constexpr std::span<const AnswerSpec> answers(Message message)
{
    if (message == Message::NewRound) {
        return kNewRoundAnswers;
    }
    if (message == Message::LoadError) {
        return kLoadErrorAnswers;
    }
    if (message == Message::ClearHistory) {
        return kClearHistoryAnswers;
    }
    return kOkAnswers;
}

// How an announcement reaches a screen reader: after what it is reading, or cutting into it.
enum class Politeness {
    Polite,
    Assertive,
};

// The date and time on the wall clock, as the host's calendar gives them.
struct WallTime
{
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // How far the wall clock is into its current second.
    std::chrono::milliseconds intoSecond {0};
};

enum class DateForm {
    // The system's short date format.
    Locale,
    // yyyy-MM-dd.
    Iso,
};

enum class TimeForm {
    // The system's short time format, with seconds.
    Locale,
    // HH:mm:ss on a 24-hour clock.
    Numeric,
};

// One form of the clock line; latinDigits: 0-9 even where the locale writes other digits.
struct ClockForm
{
    DateForm date;
    TimeForm time;
    bool latinDigits;

    friend bool operator==(const ClockForm &, const ClockForm &) = default;
};

// One of the screens, by the name the system gives it, with its whole area in the units windows are placed
// in; holdsWindow: the one the window shown now stands on.
struct ScreenInfo
{
    std::string name;
    ScreenRect rect;
    bool holdsWindow = false;
};

// The keys the window answers besides typing.
enum class Key {
    FullScreen,
    Escape,
    Up,
    Down,
    PageUp,
    PageDown,
    // "+", on the main keyboard or the keypad: one more minute.
    AddMinute,
    // To the small window over the slides (F10).
    SmallWindow,
};

// How the time digits look: as always, in the warning before the end, or counting the time over.
enum class FieldStage {
    Normal,
    Warning,
    Overtime,
};

[[nodiscard]] constexpr Rgb fieldTextColour(FieldStage stage)
{
    switch (stage) {
    case FieldStage::Normal:
        break;
    case FieldStage::Warning:
        return kFieldWarningText;
    case FieldStage::Overtime:
        return kFieldOvertimeText;
    }
    return kFieldText;
}

// The progress ring: the share of the countdown left (or, counting the time over, the time over as a share
// of the countdown) as a disc that shrinks, in the digits' colour of the stage.
struct RingView
{
    bool shown = false;
    FieldStage stage = FieldStage::Normal;
    // The share drawn: part of whole, 0 <= part <= whole, 0 < whole.
    int part = 1;
    int whole = 1;

    friend bool operator==(const RingView &, const RingView &) = default;
};

// The share's sweep in degrees. It ends at twelve o'clock, so that its edge moves on clockwise as a clock's
// hand does while the time runs out.
[[nodiscard]] constexpr double ringSweepDegrees(const RingView &ring)
{
    return ring.whole > 0 ? 360.0 * ring.part / ring.whole : 0.0;
}

// What the fields say besides their colour; empty: nothing.
[[nodiscard]] constexpr std::string_view stageDescription(FieldStage stage)
{
    switch (stage) {
    case FieldStage::Normal:
        break;
    case FieldStage::Warning:
        return kWarningDescription;
    case FieldStage::Overtime:
        return kOvertimeDescription;
    }
    return {};
}

// What a label is asked to show: the text that fits at a pixel size, and the whole text for assistive
// technology where the shown one lost its middle.
struct Caption
{
    std::string_view text;
    int pixelSize;
    std::string_view whole;
};

[[nodiscard]] constexpr std::string_view controlName(Field field)
{
    switch (field) {
    case Field::H:
        return "h";
    case Field::M:
        return "m";
    case Field::S:
        return "s";
    }
    return {};
}

[[nodiscard]] constexpr std::string_view controlName(Label label)
{
    switch (label) {
    case Label::Label1:
        return "Label1";
    case Label::Label2:
        return "Label2";
    case Label::Label3:
        return "Label3";
    case Label::Label4:
        return "Label4";
    }
    return {};
}

[[nodiscard]] constexpr std::string_view controlName(Button button)
{
    switch (button) {
    case Button::Command1:
        return "Command1";
    case Button::Command2:
        return "Command2";
    case Button::Command4:
        return "Command4";
    }
    return {};
}

// What a front end does for the window's logic: it owns the controls and the toolkit, nothing else.
// No call blocks: a box or a file chooser reports its closing later, through WindowLogic::messageClosed
// and WindowLogic::classListChosen.
class Host
{
public:
    virtual ~Host() = default;

    [[nodiscard]] virtual std::string fieldText(Field field) const = 0;
    virtual void setFieldText(Field field, std::string_view text) = 0;
    // Locked: the user cannot change the text; the program still can.
    virtual void setFieldLocked(Field field, bool locked) = 0;
    virtual void setCaption(Label label, const Caption &caption) = 0;
    // The pixel size of a font of this many points, as the host lays the window out now.
    [[nodiscard]] virtual int pixelSize(double points) const = 0;
    // The width in pixels a label has for its text.
    [[nodiscard]] virtual int labelWidth(Label label) const = 0;
    // The width in pixels of a text in the label's font at a pixel size.
    [[nodiscard]] virtual int measureText(Label label, std::string_view text, int pixelSize) const = 0;

    // The window is ready to be seen: the class list has been read.
    virtual void showWindow() = 0;
    virtual void beep() = 0;
    // The time is up in a few seconds (kAlarmLeadSeconds): ready what the beep and the time-up box need,
    // so that they come on their second. Nothing where they are quick anyway.
    virtual void prepareAlarm() { }
    // Starts one of the program's own sounds and returns at once.
    virtual void playSound(sound::Sound sound) = 0;
    // The time digits' colour (fieldTextColour), with the words a screen reader gives the fields
    // (stageDescription), so the colour is never the only sign.
    virtual void setFieldColors(FieldStage stage) = 0;
    // Opens a modal box with the text and the message's answers (answers(message)), titled with the
    // application's title.
    virtual void showMessage(Message message, std::string_view text) = 0;
    // Closes the open box of the message, whose closing then does not come back to the logic.
    virtual void closeMessage(Message message) = 0;
    // Opens a chooser for a class list file, starting in the folder; its outcome comes back through
    // WindowLogic::classListChosen.
    virtual void chooseClassList(std::string_view folder) = 0;
    // Opens the history window with the view, or shows the view in it when it is open already. Its buttons
    // come back through WindowLogic::historyExportAsked and historyClearAsked, its closing through
    // WindowLogic::historyClosed.
    virtual void showHistory(const HistoryView &view) = 0;
    // Opens a chooser for the file the history is saved in, offering the name; its outcome comes back
    // through WindowLogic::exportFileChosen.
    virtual void chooseExportFile(std::string_view fileName) = 0;
    // Writes the bytes to the file the teacher chose, replacing it; false when it could not.
    virtual bool saveFile(std::string_view path, std::string_view bytes) = 0;
    // A line for whoever started the program (standard error, a page's console).
    virtual void writeError(std::string_view text) = 0;
    // Full screen on the monitor that holds the window, or back to the window as it was. The host lays
    // the controls out again (FullScreenPlacement) and then calls WindowLogic::layoutChanged.
    virtual void setFullScreen(bool on) = 0;
    // Keeps the display from blanking or locking for idleness, or lets it again; nothing is shown to the
    // user where the system offers no way.
    virtual void holdScreenAwake(bool hold) = 0;
    // Ends the program with the status; a host that cannot end (a page) stops taking input.
    virtual void quit(int status) = 0;

    // Says the text aloud once in Mandarin through the system's speech, cutting off what it was saying.
    // Returns at once: the speech goes on by itself.
    virtual void speak(std::string_view text) = 0;
    // Cuts off what is still being said; nothing when all is quiet.
    virtual void stopSpeaking() = 0;
    // Whether the system has a voice for Chinese. Asked whenever the menu is built and before speaking; a
    // host that must look for one does so once, not before the window shows, and keeps the answer.
    [[nodiscard]] virtual bool canSpeak() = 0;
    // Tells a screen reader the text once, without moving the focus: politely after what it is reading,
    // or assertively, cutting in.
    virtual void announce(std::string_view text, Politeness politeness) = 0;
    // The system asks for less motion on the screen (its animations turned off).
    [[nodiscard]] virtual bool reducedMotion() = 0;

    // Call WindowLogic::wake at this time (at once when it has passed); nothing: no timer is on. A wake
    // may come early or late; every wake leaves the host asked again for the next one.
    virtual void scheduleWake(std::optional<runtime::SteadyTime> when) = 0;

    [[nodiscard]] virtual FileSystem &files() = 0;
    // What the program remembers across lessons.
    [[nodiscard]] virtual Store &store() = 0;
    // The Chinese Windows code page (GB18030, or GBK where that is missing), decoded to UTF-8.
    [[nodiscard]] virtual std::string decodeLegacy(std::string_view bytes) = 0;
    [[nodiscard]] virtual WallTime readWallClock() = 0;
    // The clock line's text in one of its forms: the date and the time joined by one blank.
    [[nodiscard]] virtual std::string formatClock(const WallTime &when, ClockForm form) = 0;

    // The small window over the slides: false where the host cannot make one, and it is not offered.
    [[nodiscard]] virtual bool canShowSmallWindow() const = 0;
    // Shows the small window with its corner at the point and hides the full window, or shows the full
    // window again in place of the small one. The small window never takes the keyboard focus.
    virtual void showSmallWindow(bool on, ScreenPoint at) = 0;
    virtual void setSmallCaption(SmallLabel label, const Caption &caption) = 0;
    // The small window's time in the colour and with the words of the fields' stage, as setFieldColors
    // gives them to the fields.
    virtual void setSmallTimeColors(FieldStage stage) = 0;
    // The screens there are now; one or none where the host cannot tell them apart. Screens that come or
    // go are reported through WindowLogic::screensChanged.
    [[nodiscard]] virtual std::vector<ScreenInfo> screens() const = 0;
    // Moves the window shown (full screen, the window, or the small one) onto the screen of this index in
    // screens(), as it stands there: full screen covers that screen.
    virtual void moveToScreen(std::size_t index) = 0;
    // Whether this system lets the program have keys pressed while another program has the keyboard.
    [[nodiscard]] virtual bool offersGlobalKeys() const = 0;
    // Takes every key of kGlobalKeys (Ctrl+Alt and its key) for as long as it is on, without ever taking
    // the keyboard, or lets them go. Their presses come back through WindowLogic::globalKeyPressed; once
    // taken, the keys another program holds come back, after this call, through WindowLogic::globalKeysTaken.
    virtual void setGlobalKeys(bool on) = 0;
    // The progress ring as the view says, in the window and in the small window alike (their rings'
    // places: ring_layout.h), or hidden in both. Painted at once; nothing else wakes for it.
    virtual void setRing(const RingView &ring) = 0;
    // 今日缺席…: opens the window of the class's names with a check box each (checked: away today), or shows
    // the view in it when it is open. Each box changed comes back through WindowLogic::awayChanged with its
    // row, the window's closing through WindowLogic::awayClosed.
    virtual void showAway(const AwayView &view) = 0;
    // Opens a names window (抽签结果, 随机分组) with the view, or shows the view in the one open. Its buttons
    // come back through WindowLogic::namesAsked, the group choice through WindowLogic::groupChoiceChanged,
    // its closing through WindowLogic::namesClosed. F11 fills the screen with it and back, Esc leaves full
    // screen, as in the main window.
    virtual void showNames(const NamesView &view) = 0;
    // Puts the text on the clipboard.
    virtual void copyText(std::string_view text) = 0;
    // The width in pixels a small window's label has for its text.
    [[nodiscard]] virtual int smallLabelWidth(SmallLabel label) const = 0;
    // The screen that holds the window shown now (the small one once it is), and the small window's size.
    [[nodiscard]] virtual SmallWindowRoom smallWindowRoom() const = 0;
};

} // namespace window
