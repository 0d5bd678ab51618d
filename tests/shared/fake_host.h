#pragma once

#include "runtime/clock.h"
#include "window/host.h"
#include "window/window_logic.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

// A front end with no toolkit: it keeps the fields' texts, records every call the logic makes in order,
// and wakes the logic when the manual clock reaches the time it was asked for, as an event loop would.
class FakeHost final : public window::Host
{
public:
    std::array<std::string, 3> fields {"0", "5", "0"};
    std::array<std::string, 4> painted;
    std::array<bool, 3> locked {};
    std::vector<std::string> calls;
    std::optional<runtime::SteadyTime> wakeAt;
    std::vector<window::Message> openBoxes;
    std::optional<int> quitStatus;
    window::ClassListFile file {
        window::ClassListFile::Status::Read, "Ann\r\nBob\r\nCy\r\n", "/class/student.txt", 0};
    std::string clockText = "2026-12-15 08:00:00";
    std::chrono::milliseconds intoSecond {0};
    int label2Paints = 0;
    int clockLines = 0;
    // What every call to the host costs: a slow machine.
    std::chrono::microseconds cost {0};
    runtime::ManualClock *clock = nullptr;

    [[nodiscard]] std::string fieldText(window::Field field) const override
    {
        return fields.at(static_cast<std::size_t>(field));
    }
    void setFieldText(window::Field field, std::string_view text) override
    {
        spend();
        fields.at(static_cast<std::size_t>(field)) = text;
        record("text " + std::string(window::controlName(field)) + " " + std::string(text));
    }
    void setFieldLocked(window::Field field, bool on) override
    {
        spend();
        locked.at(static_cast<std::size_t>(field)) = on;
        record(std::string(on ? "lock " : "unlock ") + std::string(window::controlName(field)));
    }
    void setCaption(window::Label label, std::string_view text) override
    {
        spend();
        painted.at(static_cast<std::size_t>(label)) = text;
        if (label == window::Label::Label2) {
            ++label2Paints;
        } else if (label == window::Label::Label4) {
            // The clock line runs all along; tests that care count it apart from the other calls.
            ++clockLines;
        } else {
            record("caption " + std::string(window::controlName(label)) + " " + std::string(text));
        }
    }
    void beep() override
    {
        spend();
        record("beep");
    }
    void showMessage(window::Message message, std::string_view text) override
    {
        spend();
        openBoxes.push_back(message);
        record("box " + std::string(text));
    }
    void quit(int status) override
    {
        quitStatus = status;
        record("quit " + std::to_string(status));
    }
    void scheduleWake(std::optional<runtime::SteadyTime> when) override { wakeAt = when; }
    [[nodiscard]] window::ClassListFile readClassList() override { return file; }
    [[nodiscard]] std::string decodeLegacy(std::string_view bytes) override
    {
        return "legacy:" + std::string(bytes);
    }
    [[nodiscard]] window::ClockReading readClock() override
    {
        spend();
        return {clockText, intoSecond};
    }

    void record(std::string call) { calls.push_back(std::move(call)); }
    void spend()
    {
        if (clock != nullptr) {
            clock->advance(cost);
        }
    }
};

// A window's logic over the fake host, with a clock that moves only when the test says so.
struct Rig
{
    runtime::ManualClock clock;
    FakeHost host;
    window::WindowLogic logic {host, clock};

    explicit Rig(std::string classList = "Ann\r\nBob\r\nCy\r\n")
    {
        host.file.bytes = std::move(classList);
        host.clock = &clock;
        logic.random().seed(7);
    }

    // Lets time pass, waking the logic each time the host was asked to: a running event loop.
    // Gives the number of wakes.
    int run(std::chrono::microseconds span)
    {
        const runtime::SteadyTime end = clock.now() + span;
        int wakes = 0;
        while (host.wakeAt && *host.wakeAt <= end) {
            if (*host.wakeAt > clock.now()) {
                clock.advance(*host.wakeAt - clock.now());
            }
            logic.wake();
            ++wakes;
        }
        if (end > clock.now()) {
            clock.advance(end - clock.now());
        }
        return wakes;
    }

    // Loads and lets the start-up's first two seconds pass, as a window that has been open a while.
    void settled()
    {
        (void)logic.load();
        run(std::chrono::milliseconds(2100));
    }

    // The fields as "h m s", as if typed without leaving them.
    void setTime(const std::string &time)
    {
        const auto first = time.find(' ');
        const auto second = time.find(' ', first + 1);
        host.fields
            = {time.substr(0, first), time.substr(first + 1, second - first - 1), time.substr(second + 1)};
    }

    [[nodiscard]] std::string time() const
    {
        return host.fields[0] + " " + host.fields[1] + " " + host.fields[2];
    }

    void closeBox()
    {
        const window::Message message = host.openBoxes.back();
        host.openBoxes.pop_back();
        logic.messageClosed(message);
    }
};
