#pragma once

#include "runtime/clock.h"
#include "window/host.h"
#include "window/records.h"
#include "window/store.h"
#include "window/window_logic.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Files held in memory, under the start folder "/class".
class FakeFiles final : public window::FileSystem
{
public:
    struct Entry
    {
        window::FileLook::Kind kind = window::FileLook::Kind::Regular;
        std::string bytes;
        // What opening it finds, which may differ from what looking at it found.
        window::FileRead::Outcome opened = window::FileRead::Outcome::Read;
        // The size a look reports; the bytes' own size when nothing.
        std::optional<std::uint64_t> size;
    };
    std::map<std::string, Entry> entries;
    std::vector<std::string> reads;

    [[nodiscard]] static std::string full(std::string_view path)
    {
        return path.starts_with('/') ? std::string(path) : "/class/" + std::string(path);
    }

    [[nodiscard]] window::FileLook look(std::string_view path) override
    {
        window::FileLook look;
        look.fullPath = full(path);
        look.folder = look.fullPath.substr(0, look.fullPath.rfind('/'));
        const auto found = entries.find(look.fullPath);
        if (found == entries.end()) {
            look.kind = window::FileLook::Kind::Missing;
            return look;
        }
        look.kind = found->second.kind;
        look.size = found->second.size.value_or(found->second.bytes.size());
        return look;
    }
    [[nodiscard]] window::FileRead read(std::string_view path, std::size_t maxBytes) override
    {
        reads.push_back(full(path));
        window::FileRead read;
        const auto found = entries.find(full(path));
        if (found == entries.end()) {
            read.outcome = window::FileRead::Outcome::Missing;
            return read;
        }
        read.outcome = found->second.opened;
        if (read.outcome == window::FileRead::Outcome::Read) {
            read.bytes = found->second.bytes.substr(0, maxBytes);
            read.sizeAfter = found->second.bytes.size();
        }
        return read;
    }
    [[nodiscard]] std::string inFolder(std::string_view folder, std::string_view name) override
    {
        return std::string(folder) + "/" + std::string(name);
    }
};

// A front end with no toolkit: it keeps the fields' texts, records every call the logic makes in order,
// and wakes the logic when the manual clock reaches the time it was asked for, as a one-shot timer of an
// event loop would, on time, early or late.
class FakeHost final : public window::Host
{
public:
    std::array<std::string, 3> fields {"0", "5", "0"};
    // What each label shows, at which pixel size, and its whole text.
    std::array<std::string, 4> painted;
    std::array<int, 4> paintedSizes {};
    std::array<std::string, 4> wholes;
    std::array<bool, 3> locked {};
    std::vector<std::string> calls;
    std::vector<std::string> errors;
    // Each hold and release of the screen, apart from the other calls.
    std::vector<std::string> holds;
    // What is said aloud and told to screen readers, in order, apart from the other calls.
    std::vector<std::string> heard;
    bool voice = true;
    bool calm = false;
    std::optional<runtime::SteadyTime> wakeAt;
    std::vector<window::Message> openBoxes;
    std::optional<int> quitStatus;
    bool shown = false;
    bool screenHeld = false;
    window::FieldStage stage = window::FieldStage::Normal;
    FakeFiles fakeFiles;
    window::MemoryStore memoryStore;
    // A store that outlives this host: lessons one after another on one PC.
    window::Store *sharedStore = nullptr;
    // The history window as last shown; nothing while it has not been opened.
    std::optional<window::HistoryView> history;
    // 今日缺席, 抽签结果 and 随机分组 as last shown, and what was last copied.
    std::optional<window::AwayView> away;
    std::optional<window::NamesView> results;
    std::optional<window::NamesView> groups;
    std::string clipboard;
    // What the export chooser answers, and the files saved.
    std::optional<std::string> exportPath;
    std::map<std::string, std::string> saved;
    bool saveFails = false;

    // The logic holds on to the store it is given at its making: this one picks the store at each call.
    struct ForwardStore final : window::Store
    {
        FakeHost &host;
        explicit ForwardStore(FakeHost &owner)
            : host(owner)
        {
        }
        window::Store &to() const
        {
            return host.sharedStore != nullptr ? *host.sharedStore : host.memoryStore;
        }
        Document fetch(std::string_view name) override { return to().fetch(name); }
        Appended append(std::string_view name, std::string_view header, std::string_view text) override
        {
            return to().append(name, header, text);
        }
        Written write(std::string_view name, std::string_view text) override
        {
            return to().write(name, text);
        }
        bool setAside(std::string_view name, std::string_view suffix) override
        {
            return to().setAside(name, suffix);
        }
        std::string place() const override { return to().place(); }
    } forward {*this};
    window::WallTime wall {2026, 12, 15, 8, 0, 0};
    // Each label's width in pixels; the layout's at 96 dpi unless a test narrows it.
    std::array<int, 4> widths {4575 / 15, 5175 / 15, 3015 / 15, 3855 / 15};
    std::string clockText;
    int label2Paints = 0;
    // Kept apart from the other calls, as the alarm's own calls are what tests of the countdown look at.
    int alarmsPrepared = 0;
    // The small window: whether the host can make one, whether it shows, and what it shows.
    bool smallWindowAvailable = true;
    bool smallShown = false;
    std::array<std::string, 2> smallPainted;
    std::array<int, 2> smallSizes {};
    std::array<std::string, 2> smallWholes;
    window::FieldStage smallStage = window::FieldStage::Normal;
    int smallNameWidth = 3450 / 15;
    window::SmallWindowRoom room {{0, 0, 1920, 1040}, 240, 150};
    int clockLines = 0;
    int measures = 0;
    // The progress ring as last painted, and how often it was.
    window::RingView ring;
    int ringPaints = 0;
    // Whether the system offers global keys, and whether the host holds them.
    bool globalKeysOffered = true;
    bool globalKeysHeld = false;
    // The screens, the one holding the window marked.
    std::vector<window::ScreenInfo> screenList {{"Screen 1", {0, 0, 1920, 1080}, true}};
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
    void setCaption(window::Label label, const window::Caption &caption) override
    {
        spend();
        const auto i = static_cast<std::size_t>(label);
        painted.at(i) = caption.text;
        paintedSizes.at(i) = caption.pixelSize;
        wholes.at(i) = caption.whole;
        if (label == window::Label::Label2) {
            ++label2Paints;
        } else if (label == window::Label::Label4) {
            // The clock line runs all along; tests that care count it apart from the other calls.
            ++clockLines;
        } else {
            record("caption " + std::string(window::controlName(label)) + " " + std::string(caption.text));
        }
    }
    // As Windows at 96 dpi: 4 pixels to 3 points.
    [[nodiscard]] int pixelSize(double points) const override
    {
        return static_cast<int>(points * 4 / 3 + 0.5);
    }
    [[nodiscard]] int labelWidth(window::Label label) const override
    {
        return widths.at(static_cast<std::size_t>(label));
    }
    // A character as wide as the font is high, an ASCII one half that.
    [[nodiscard]] int measureText(window::Label, std::string_view text, int pixelSize) const override
    {
        ++const_cast<FakeHost *>(this)->measures;
        int width = 0;
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80) {
                width += pixelSize / 2;
            } else if ((byte & 0xC0) != 0x80) {
                width += pixelSize;
            }
        }
        return width;
    }
    void showWindow() override
    {
        shown = true;
        record("show");
    }
    void beep() override
    {
        spend();
        record("beep");
    }
    void prepareAlarm() override { ++alarmsPrepared; }
    void playSound(sound::Sound sound) override
    {
        spend();
        constexpr std::array names {"chime", "bell", "drum"};
        record(std::string("sound ") + names.at(static_cast<std::size_t>(sound)));
    }
    void setFieldColors(window::FieldStage shown) override
    {
        spend();
        constexpr std::array names {"normal", "warning", "overtime"};
        stage = shown;
        record(std::string("colours ") + names.at(static_cast<std::size_t>(shown)));
    }
    void showMessage(window::Message message, std::string_view text) override
    {
        spend();
        openBoxes.push_back(message);
        record("box " + std::string(text));
    }
    void closeMessage(window::Message message) override
    {
        const auto open = std::find(openBoxes.rbegin(), openBoxes.rend(), message);
        if (open != openBoxes.rend()) {
            openBoxes.erase(std::next(open).base());
        }
        record("close box");
    }
    void chooseClassList(std::string_view folder) override { record("choose in " + std::string(folder)); }
    void writeError(std::string_view text) override { errors.emplace_back(text); }
    void setFullScreen(bool on) override { record(on ? "full screen" : "window"); }
    void holdScreenAwake(bool hold) override
    {
        screenHeld = hold;
        holds.emplace_back(hold ? "hold screen" : "release screen");
    }
    void quit(int status) override
    {
        quitStatus = status;
        record("quit " + std::to_string(status));
    }
    void speak(std::string_view text) override { heard.push_back("speak " + std::string(text)); }
    void stopSpeaking() override { heard.emplace_back("stop speaking"); }
    [[nodiscard]] bool canSpeak() override { return voice; }
    void announce(std::string_view text, window::Politeness politeness) override
    {
        heard.push_back(std::string(politeness == window::Politeness::Polite ? "polite " : "assertive ")
            + std::string(text));
    }
    [[nodiscard]] bool reducedMotion() override { return calm; }
    void scheduleWake(std::optional<runtime::SteadyTime> when) override { wakeAt = when; }
    [[nodiscard]] window::FileSystem &files() override { return fakeFiles; }
    [[nodiscard]] window::Store &store() override { return forward; }
    void showHistory(const window::HistoryView &view) override
    {
        history = view;
        record("history " + view.title);
    }
    void showAway(const window::AwayView &view) override
    {
        away = view;
        record("away " + view.title);
    }
    void showNames(const window::NamesView &view) override
    {
        (view.window == window::NamesWindow::Groups ? groups : results) = view;
        record("names " + view.title);
    }
    void copyText(std::string_view text) override { clipboard = text; }
    void chooseExportFile(std::string_view fileName) override
    {
        record("choose export " + std::string(fileName));
    }
    bool saveFile(std::string_view path, std::string_view bytes) override
    {
        if (saveFails) {
            return false;
        }
        saved[std::string(path)] = bytes;
        return true;
    }
    [[nodiscard]] std::string decodeLegacy(std::string_view bytes) override
    {
        return "legacy:" + std::string(bytes);
    }
    [[nodiscard]] window::WallTime readWallClock() override
    {
        spend();
        return wall;
    }
    // Forms of different widths, so that narrowing the line shows which one was taken.
    [[nodiscard]] std::string formatClock(const window::WallTime &when, window::ClockForm form) override
    {
        if (!clockText.empty()) {
            return clockText;
        }
        const auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
        std::string date = form.date == window::DateForm::Locale
            ? std::to_string(when.year) + "年" + std::to_string(when.month) + "月" + std::to_string(when.day)
                + "日"
            : std::to_string(when.year) + "-" + two(when.month) + "-" + two(when.day);
        std::string time = form.time == window::TimeForm::Locale
            ? std::string(when.hour < 12 ? "上午" : "下午") + std::to_string((when.hour + 11) % 12 + 1) + ":"
                + two(when.minute) + ":" + two(when.second)
            : two(when.hour) + ":" + two(when.minute) + ":" + two(when.second);
        return date + " " + time;
    }

    [[nodiscard]] bool canShowSmallWindow() const override { return smallWindowAvailable; }
    void showSmallWindow(bool on, window::ScreenPoint at) override
    {
        smallShown = on;
        record(
            on ? "small window at " + std::to_string(at.left) + "," + std::to_string(at.top) : "full window");
    }
    void setSmallCaption(window::SmallLabel label, const window::Caption &caption) override
    {
        spend();
        const auto i = static_cast<std::size_t>(label);
        smallPainted.at(i) = caption.text;
        smallSizes.at(i) = caption.pixelSize;
        smallWholes.at(i) = caption.whole;
    }
    void setSmallTimeColors(window::FieldStage shown) override { smallStage = shown; }
    [[nodiscard]] std::vector<window::ScreenInfo> screens() const override { return screenList; }
    void moveToScreen(std::size_t index) override
    {
        for (window::ScreenInfo &screen : screenList) {
            screen.holdsWindow = &screen == &screenList.at(index);
        }
        record("to screen " + screenList.at(index).name);
    }
    [[nodiscard]] bool offersGlobalKeys() const override { return globalKeysOffered; }
    void setGlobalKeys(bool on) override
    {
        globalKeysHeld = on;
        record(on ? "take global keys" : "release global keys");
    }
    void setRing(const window::RingView &shown) override
    {
        spend();
        ring = shown;
        ++ringPaints;
    }
    [[nodiscard]] int smallLabelWidth(window::SmallLabel) const override { return smallNameWidth; }
    [[nodiscard]] window::SmallWindowRoom smallWindowRoom() const override { return room; }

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

    // How far from the asked time the host's timer fires: negative early, positive late.
    std::chrono::microseconds timerSkew {0};

    explicit Rig(std::string classList = "Ann\r\nBob\r\nCy\r\n")
    {
        host.fakeFiles.entries["/class/student.txt"].bytes = std::move(classList);
        host.clock = &clock;
        logic.random().seed(7);
    }

    [[nodiscard]] FakeFiles::Entry &classList() { return host.fakeFiles.entries["/class/student.txt"]; }

    // Reads the class list and shows the window; false when it could not.
    bool load(const std::optional<std::string> &list = std::nullopt)
    {
        logic.start(list);
        return host.shown;
    }

    // When the host's timer fires: skewed, but an early one still waits a little, as a real one would.
    [[nodiscard]] runtime::SteadyTime firing() const
    {
        const runtime::SteadyTime skewed = *host.wakeAt + timerSkew;
        if (skewed > clock.now()) {
            return skewed;
        }
        return std::min(*host.wakeAt, clock.now() + std::chrono::milliseconds(1));
    }

    // Lets time pass, waking the logic each time the host's one-shot timer fires: a running event loop.
    // Gives the number of wakes.
    int run(std::chrono::microseconds span)
    {
        const runtime::SteadyTime end = clock.now() + span;
        int wakes = 0;
        while (host.wakeAt && firing() <= end) {
            const runtime::SteadyTime fires = firing();
            host.wakeAt.reset();
            if (fires > clock.now()) {
                clock.advance(fires - clock.now());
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
        (void)load();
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
