#pragma once

#include "runtime/clock.h"

#include <chrono>
#include <cstdint>
#include <optional>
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
    LoadError,
};

// The class list file as the front end found it. Texts are UTF-8.
struct ClassListFile
{
    enum class Status {
        Read,
        Missing,
        Folder,
        NotRegular,
        TooLarge,
        Unreadable,
    };
    Status status = Status::Read;
    std::string bytes;
    // The full path looked at, for the error text.
    std::string path;
    // The file's size in bytes, when known.
    std::uint64_t size = 0;
};

// The clock line's text, and how far the wall clock is into its current second.
struct ClockReading
{
    std::string text;
    std::chrono::milliseconds intoSecond {0};
};

// A class list larger than this is refused at once: 1001 long names fit many times over.
inline constexpr std::uint64_t kClassListMaxBytes = 4 * 1024 * 1024;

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
// No call blocks: a message box reports its closing later through WindowLogic::messageClosed.
class Host
{
public:
    virtual ~Host() = default;

    [[nodiscard]] virtual std::string fieldText(Field field) const = 0;
    virtual void setFieldText(Field field, std::string_view text) = 0;
    // Locked: the user cannot change the text; the program still can.
    virtual void setFieldLocked(Field field, bool locked) = 0;
    virtual void setCaption(Label label, std::string_view text) = 0;

    virtual void beep() = 0;
    // Opens a modal box with the text and one OK button, titled with the application's title.
    virtual void showMessage(Message message, std::string_view text) = 0;
    // Ends the program; used once the start-up error has been read.
    virtual void quit(int status) = 0;

    // Call WindowLogic::wake at this time (at once when it has passed); nothing: no timer is on.
    virtual void scheduleWake(std::optional<runtime::SteadyTime> when) = 0;

    [[nodiscard]] virtual ClassListFile readClassList() = 0;
    // The Chinese Windows code page (GB18030, or GBK where that is missing), decoded to UTF-8.
    [[nodiscard]] virtual std::string decodeLegacy(std::string_view bytes) = 0;
    // The current date and time in the system's formats, joined by one blank.
    [[nodiscard]] virtual ClockReading readClock() = 0;
};

} // namespace window
