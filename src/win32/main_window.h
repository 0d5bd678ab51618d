#pragma once

#include "class_list_dialogs.h"
#include "class_list_file.h"
#include "controls.h"
#include "handles.h"
#include "runtime/clock.h"
#include "wake_timer.h"
#include "window/host.h"
#include "window/layout.h"
#include "window/window_logic.h"

#include <windows.h>

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace win32 {

// The one window on Win32: builds the controls from the layout table, forwards their events to the
// window's logic, and does what the logic asks of the system. No rule lives here.
class MainWindow final : private window::Host
{
public:
    // The class list is read from classListPath, relative to the current folder unless absolute.
    MainWindow(HINSTANCE instance, runtime::Clock &clock, std::wstring classListPath = L"student.txt");
    ~MainWindow() override;
    MainWindow(const MainWindow &) = delete;
    MainWindow &operator=(const MainWindow &) = delete;

    // See WindowLogic::load.
    [[nodiscard]] bool load() { return m_logic.load(); }
    void show(int showCommand);
    // The message loop, until the program ends; returns its exit status.
    [[nodiscard]] int run();

    // In place of the real error box and Open dialog, which would wait for a person.
    void setClassListDialogs(ClassListDialogs dialogs) { m_dialogs = std::move(dialogs); }

    [[nodiscard]] HWND handle() const { return m_window.get(); }
    [[nodiscard]] HWND control(std::string_view name) const;
    [[nodiscard]] window::WindowLogic &logic() { return m_logic; }
    [[nodiscard]] const WakeTimer &wakeTimer() const { return *m_wake; }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Nothing: the message goes on to DefWindowProcW.
    [[nodiscard]] std::optional<LRESULT> handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void createWindow(HINSTANCE instance);
    void createControls();
    void layOut(UINT dpi);
    // Shows a caption that may be too long for its label at the size it needs.
    void showFitted(window::Label id, std::string_view text);

    void commandReceived(int id, int code);
    [[nodiscard]] std::optional<LRESULT> controlColour(HDC dc, HWND control);
    void doubleClicked(POINT at);
    void dpiChanged(UINT dpi, const RECT &suggested);
    void activated(bool active);
    void focusReceived();
    void wakeTimerFired();
    void showNextMessage(window::Message message);
    // Nothing: the teacher quit instead of choosing.
    void classListChosen(std::optional<std::wstring> path);

    [[nodiscard]] HWND field(window::Field field) const;
    [[nodiscard]] HWND label(window::Label label) const;

    // window::Host
    [[nodiscard]] std::string fieldText(window::Field field) const override;
    void setFieldText(window::Field field, std::string_view text) override;
    void setFieldLocked(window::Field field, bool locked) override;
    void setCaption(window::Label label, std::string_view text) override;
    void beep() override;
    void showMessage(window::Message message, std::string_view text) override;
    void quit(int status) override;
    void scheduleWake(std::optional<runtime::SteadyTime> when) override;
    [[nodiscard]] window::ClassListFile readClassList() override;
    [[nodiscard]] std::string decodeLegacy(std::string_view bytes) override;
    [[nodiscard]] window::ClockReading readClock() override;

    runtime::Clock &m_clock;
    ClassListFile m_classList;
    ClassListDialogs m_dialogs;
    UniqueWindow m_window;
    // The children belong to the window and go with it; their fonts are ours.
    std::array<HWND, window::kControls.size()> m_controls {};
    std::array<UniqueFont, window::kControls.size()> m_fonts;
    // The character height of each control's font in pixels, which a long caption makes smaller.
    std::array<int, window::kControls.size()> m_fontSizes {};
    std::array<window::FittedCaptions, window::kControls.size()> m_fittedCaptions;
    UINT m_dpi = kBaseDpi;
    UniqueBrush m_fieldBackground;
    std::optional<WakeTimer> m_wake;
    // The texts of the boxes posted and not yet opened, oldest first.
    std::deque<std::string> m_pendingMessages;
    HWND m_lastFocus = nullptr;
    bool m_destroying = false;
    window::WindowLogic m_logic;
};

} // namespace win32
