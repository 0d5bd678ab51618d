#pragma once

#include "runtime/clock.h"
#include "window/files.h"
#include "window/small_layout.h"
#include "window/store.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace window {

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
};

// The buttons a box offers; the one the user pressed comes back with the box's closing.
enum class Answer {
    Ok,
    ChooseList,
    Quit,
};

struct AnswerSpec
{
    Answer answer;
    std::string_view label;
};

inline constexpr std::array<AnswerSpec, 1> kOkAnswers {{{Answer::Ok, "确定"}}};
inline constexpr std::array<AnswerSpec, 2> kLoadErrorAnswers {{
    {Answer::ChooseList, "选择名单…"},
    {Answer::Quit, "退出"},
}};

// A box's buttons in order: the first is the default, the last is what closing the box answers.
[[nodiscard]] constexpr std::span<const AnswerSpec> answers(Message message)
{
    if (message == Message::LoadError) {
        return kLoadErrorAnswers;
    }
    return kOkAnswers;
}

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

// The keys the window answers besides typing.
enum class Key {
    FullScreen,
    Escape,
    Up,
    Down,
    PageUp,
    PageDown,
    // To the small window over the slides (F10).
    SmallWindow,
};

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
    // Opens a modal box with the text and the message's answers (answers(message)), titled with the
    // application's title.
    virtual void showMessage(Message message, std::string_view text) = 0;
    // Opens a chooser for a class list file, starting in the folder; its outcome comes back through
    // WindowLogic::classListChosen.
    virtual void chooseClassList(std::string_view folder) = 0;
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
    // The width in pixels a small window's label has for its text.
    [[nodiscard]] virtual int smallLabelWidth(SmallLabel label) const = 0;
    // The screen that holds the window shown now (the small one once it is), and the small window's size.
    [[nodiscard]] virtual SmallWindowRoom smallWindowRoom() const = 0;
};

} // namespace window
