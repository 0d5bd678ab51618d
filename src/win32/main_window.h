#pragma once

#include "away_window.h"
#include "controls.h"
#include "dialogs.h"
#include "file_store.h"
#include "files.h"
#include "handles.h"
#include "history_window.h"
#include "names_window.h"
#include "runtime/clock.h"
#include "small_window.h"
#include "speech.h"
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
#include <vector>

namespace win32 {

// The one window on Win32: builds the controls from the layout table, forwards their events to the
// window's logic, and does what the logic asks of the system. No rule lives here.
class MainWindow final : private window::Host
{
public:
    // Created hidden; showCommand is how it shows once its class list has been read.
    MainWindow(HINSTANCE instance, runtime::Clock &clock, int showCommand = SW_SHOWDEFAULT);
    ~MainWindow() override;
    MainWindow(const MainWindow &) = delete;
    MainWindow &operator=(const MainWindow &) = delete;

    // See WindowLogic::start: LIST from the command line, or nothing.
    void start(const std::optional<std::string> &list) { m_logic.start(list); }
    // The message loop, until the program ends; returns its exit status.
    [[nodiscard]] int run();

    // In place of the real boxes and Open dialog, which would wait for a person.
    void setDialogs(Dialogs dialogs) { m_dialogs = std::move(dialogs); }

    [[nodiscard]] HWND handle() const { return m_window.get(); }
    [[nodiscard]] HWND control(std::string_view name) const;
    [[nodiscard]] window::WindowLogic &logic() { return m_logic; }
    // The label of no size whose text is what screen readers were told last; none before the first.
    [[nodiscard]] HWND announcement() const { return m_announcement; }
    // What a label shows, which may be shorter than its window text.
    [[nodiscard]] std::string shownCaption(window::Label label) const;
    [[nodiscard]] SmallWindow &smallWindow() { return *m_small; }
    [[nodiscard]] AwayWindow &awayWindow() { return m_away; }
    [[nodiscard]] NamesWindow &namesWindow(window::NamesWindow which)
    {
        return which == window::NamesWindow::Groups ? m_groups : m_results;
    }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Nothing: the message goes on to DefWindowProcW.
    [[nodiscard]] std::optional<LRESULT> handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void createWindow(HINSTANCE instance);
    [[nodiscard]] NamesWindow::Actions namesActions(window::NamesWindow which);
    void createControls();
    // Places the controls and makes their fonts for the DPI, as a window or in full screen.
    void layOut(UINT dpi);
    [[nodiscard]] RECT controlRect(const window::ControlSpec &entry) const;
    // Full screen: the whole monitor that holds the window, the layout grown to fill it.
    void coverMonitor();
    void setFont(std::size_t control, int pixelSize);

    // The keys and the wheel, whichever control has the focus; true when the message was used.
    [[nodiscard]] bool previewMessage(const MSG &message);
    [[nodiscard]] bool keyDown(HWND target, WPARAM key);
    // A typed character: "+" from the main keyboard or the keypad, whatever the layout.
    [[nodiscard]] bool characterTyped(WPARAM character);
    [[nodiscard]] bool wheelTurned(POINT onScreen, int delta);
    [[nodiscard]] std::optional<window::Field> fieldOf(HWND control) const;

    void commandReceived(int id, int code);
    [[nodiscard]] std::optional<LRESULT> systemCommand(WPARAM command);
    // An item of the window's menu, by its command number: true when it was one.
    bool menuCommand(UINT command);
    // Adds the logic's menu items to a menu, numbering them in m_menuChoices.
    void appendMenu(HMENU menu, const std::vector<window::MenuItem> &items);
    // The window's items at the end of the system menu, as the logic has them now.
    void refreshSystemMenu();
    // The window's menu on its background or from the keyboard; nothing: a field's own menu.
    [[nodiscard]] std::optional<LRESULT> contextMenu(HWND target, POINT at);
    void filesDropped(HDROP drop);
    void displayChanged();
    [[nodiscard]] std::optional<LRESULT> controlColour(HDC dc, HWND control);
    void drawItem(const DRAWITEMSTRUCT &item);
    void doubleClicked(POINT at);
    void dpiChanged(UINT dpi, const RECT &suggested);
    void activated(bool active);
    void focusReceived();
    void closing();
    void destroyed();
    void wakeTimerFired();
    // Puts m_copying on the clipboard, or tries again shortly while another program holds it.
    void tryCopying();
    void openNextMessage();
    void openChooser();
    void openExportChooser();
    // Boxes of a window not yet shown stand alone.
    [[nodiscard]] HWND boxOwner() const;

    [[nodiscard]] HWND field(window::Field field) const;
    [[nodiscard]] HWND label(window::Label label) const;

    // window::Host
    [[nodiscard]] std::string fieldText(window::Field field) const override;
    void setFieldText(window::Field field, std::string_view text) override;
    void setFieldLocked(window::Field field, bool locked) override;
    void setCaption(window::Label label, const window::Caption &caption) override;
    [[nodiscard]] int pixelSize(double points) const override;
    [[nodiscard]] int labelWidth(window::Label label) const override;
    [[nodiscard]] int measureText(window::Label label, std::string_view text, int pixelSize) const override;
    void showWindow() override;
    void beep() override;
    void playSound(sound::Sound sound) override;
    void setFieldColors(window::FieldStage stage) override;
    void showMessage(window::Message message, std::string_view text) override;
    void closeMessage(window::Message message) override;
    void chooseClassList(std::string_view folder) override;
    void showHistory(const window::HistoryView &view) override;
    void showAway(const window::AwayView &view) override;
    void showNames(const window::NamesView &view) override;
    void copyText(std::string_view text) override;
    void chooseExportFile(std::string_view fileName) override;
    bool saveFile(std::string_view path, std::string_view bytes) override;
    void writeError(std::string_view text) override;
    void setFullScreen(bool on) override;
    void holdScreenAwake(bool hold) override;
    void quit(int status) override;
    void speak(std::string_view text) override;
    void stopSpeaking() override;
    [[nodiscard]] bool canSpeak() override;
    void announce(std::string_view text, window::Politeness politeness) override;
    [[nodiscard]] bool reducedMotion() override;
    void scheduleWake(std::optional<runtime::SteadyTime> when) override;
    [[nodiscard]] window::FileSystem &files() override { return m_files; }
    [[nodiscard]] window::Store &store() override { return m_store; }
    [[nodiscard]] std::string decodeLegacy(std::string_view bytes) override;
    [[nodiscard]] window::WallTime readWallClock() override;
    [[nodiscard]] std::string formatClock(const window::WallTime &when, window::ClockForm form) override;
    [[nodiscard]] bool canShowSmallWindow() const override { return true; }
    void showSmallWindow(bool on, window::ScreenPoint at) override;
    void setSmallCaption(window::SmallLabel label, const window::Caption &caption) override;
    void setSmallTimeColors(window::FieldStage stage) override;
    [[nodiscard]] std::vector<window::ScreenInfo> screens() const override;
    void moveToScreen(std::size_t index) override;
    [[nodiscard]] bool offersGlobalKeys() const override { return true; }
    void setGlobalKeys(bool on) override;
    void setRing(const window::RingView &ring) override;
    [[nodiscard]] int smallLabelWidth(window::SmallLabel label) const override;
    [[nodiscard]] window::SmallWindowRoom smallWindowRoom() const override;

    struct PendingMessage
    {
        window::Message message;
        std::string text;
    };

    int m_showCommand;
    Files m_files;
    FileStore m_store;
    Dialogs m_dialogs;
    UniqueWindow m_window;
    // The children belong to the window and go with it.
    std::array<HWND, window::kControls.size()> m_controls {};
    // Every font the controls use or the labels are measured in; replaced as a whole when the DPI changes.
    // Mutable: measuring, which the logic asks of a const host, fills it.
    mutable FontCache m_fonts;
    // The character height in pixels of each control's font, which a long caption makes smaller.
    std::array<int, window::kControls.size()> m_fontSizes {};
    // What each label that the window draws itself shows, fitted by the logic.
    std::array<std::wstring, window::kControls.size()> m_shown;
    UniqueDc m_measuring;
    UINT m_dpi = kBaseDpi;
    // Where the layout lies: as designed in a window, grown and centred in full screen.
    window::Placement m_placement;
    // Set while the window is full screen.
    std::optional<win32::WindowedFrame> m_windowed;
    // The controls lie as m_placement puts them in full screen.
    bool m_laidOutFullScreen = false;
    // What the wheel turned short of a whole notch (touchpads give small steps).
    UniqueBrush m_fieldBackground;
    window::FieldStage m_fieldStage = window::FieldStage::Normal;
    // The program's sounds as WAV images, made when first played: the system plays them from here, so
    // they stay until the window goes.
    std::array<std::string, 3> m_sounds;
    std::optional<WakeTimer> m_wake;
    // The boxes posted and not yet opened, oldest first.
    std::deque<PendingMessage> m_pendingMessages;
    // The box open now, and whether the logic has closed it: its answer then goes nowhere.
    std::optional<window::Message> m_openMessage;
    bool m_openMessageClosed = false;
    // The folder each Open dialog posted and not yet opened starts in.
    std::deque<std::string> m_pendingChoosers;
    // The file name each Save dialog posted and not yet opened offers, and the window it opens over.
    std::deque<std::pair<std::string, HWND>> m_pendingExports;
    // The window whose button asked last: an export it asks for opens over it.
    HWND m_exportAsker = nullptr;
    // Text 复制 asked for while another program holds the clipboard, and how often it was tried.
    std::wstring m_copying;
    int m_copyTries = 0;
    HWND m_lastFocus = nullptr;
    HWND m_announcement = nullptr;
    // The progress ring, drawn by the window itself; hidden while it is off.
    HWND m_ring = nullptr;
    window::RingView m_ringView;
    Speech m_speech;
    // Shown once: the system's voices are looked for only after that.
    bool m_shownOnce = false;
    // What each numbered item of the open or next menu chooses, and how many items the system menu has
    // of its own.
    std::vector<window::MenuChoice> m_menuChoices;
    int m_systemMenuItems = 0;
    // Inside run(): only then does destroying the window end the loop.
    bool m_running = false;
    bool m_destroying = false;
    HistoryWindow m_history;
    AwayWindow m_away;
    NamesWindow m_results;
    NamesWindow m_groups;
    std::optional<SmallWindow> m_small;
    window::WindowLogic m_logic;
};

} // namespace win32
