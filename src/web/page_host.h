#pragma once

#include "page_clock.h"
#include "page_files.h"
#include "window/front_end.h"
#include "window/host.h"
#include "window/layout.h"
#include "window/window_logic.h"

#include <bitset>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace webfront {

// The window as a page: the page's script builds the controls from the layout table and forwards their
// events here; this does what the logic asks through the Web APIs. No rule lives here.
// What the program remembers, in the browser's local storage under keys that hold the page's address, so
// that two copies of the page in different places keep apart.
class PageStore final : public window::Store
{
public:
    [[nodiscard]] Document fetch(std::string_view name) override;
    Written write(std::string_view name, std::string_view text) override;
    bool setAside(std::string_view name, std::string_view suffix) override;
    [[nodiscard]] std::string place() const override;
};

class PageHost final : public window::Host
{
public:
    PageHost();
    PageHost(const PageHost &) = delete;
    PageHost &operator=(const PageHost &) = delete;

    // The page folder's address, and the list to start with (a remembered one), or nothing; the page's
    // version as the build wrote it, if it has one; whether a list beside the page was one the page's
    // worker kept from before, the server not being reached.
    void start(const std::optional<std::string> &list, std::string pageFolder,
        const std::optional<std::string> &version, bool keptLists);
    [[nodiscard]] MemoryFiles &memoryFiles() { return m_files; }
    [[nodiscard]] window::WindowLogic &logic() { return m_logic; }
    // After the page has ended nothing is taken any more.
    [[nodiscard]] bool hasEnded() const { return m_ended; }

    void classListChosen(const std::optional<std::string> &name);
    // A box closed with one of its answers.
    void messageClosed(window::Message message, window::Answer answer);
    void listDropped(const std::string &name);
    // A key by its DOM name, pressed in a field or elsewhere; true when it was used.
    [[nodiscard]] bool keyPressed(
        std::string_view key, std::optional<window::Field> field, window::KeyModifiers held);
    // A wheel's turn as the DOM reports it (pixels, lines or pages).
    void wheelTurned(window::Field field, double delta, int deltaMode);
    // Full screen began or ended (or was refused), or the page's size changed meanwhile.
    void fullScreenChanged(bool on, int width, int height);
    void visibilityChanged(bool hidden);
    void wake();
    // The browser closed the small window (its own close button): the full window is back.
    void smallWindowClosed();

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
    // Where the browser has Document Picture-in-Picture; the browser places that window itself.
    [[nodiscard]] bool canShowSmallWindow() const override { return m_canShowSmall; }
    void showSmallWindow(bool on, window::ScreenPoint at) override;
    void setSmallCaption(window::SmallLabel label, const window::Caption &caption) override;
    void setSmallTimeColors(window::FieldStage stage) override;
    // The screens as the browser last told the page, where it has the Window Management API and the
    // teacher has let the page see them; else none, one screen as before. Unnamed ones are numbered.
    [[nodiscard]] std::vector<window::ScreenInfo> screens() const override;
    // A page reaches another screen only by filling it: full screen there, now where the browser allows it
    // (in the teacher's click or key, or already full screen), else at the next full screen.
    void moveToScreen(std::size_t index) override;
    // A page has its own keys only: a browser lets no page have keys pressed in another program.
    [[nodiscard]] bool offersGlobalKeys() const override { return false; }
    void setGlobalKeys(bool) override { }
    void setRing(const window::RingView &ring) override;
    [[nodiscard]] int smallLabelWidth(window::SmallLabel label) const override;
    [[nodiscard]] window::SmallWindowRoom smallWindowRoom() const override;

private:
    void layOut(const window::Placement &placement);
    // The ring as last set, where the placement puts it.
    void paintRing();
    void armWake();
    // The list just handed over is kept by the browser for the next visit, unless the logic refused it.
    void rememberUnlessRefused(const std::string &name);
    void keepListInUse();
    // Where the browser's first Mandarin voice stands in its list, if it has one.
    [[nodiscard]] static std::optional<std::size_t> mandarinVoice();

    PageClock m_clock;
    MemoryFiles m_files;
    PageStore m_store;
    window::Placement m_placement;
    window::RingView m_ring;
    std::optional<runtime::SteadyTime> m_wake;
    bool m_hidden = false;
    bool m_screenHeld = false;
    bool m_listRefused = false;
    bool m_ended = false;
    bool m_toldNotRemembered = false;
    bool m_started = false;
    bool m_canShowSmall = false;
    // The boxes open now: while one is, the window's keys wait, as under a desktop's modal box.
    std::bitset<window::kMessageKinds> m_openMessages;
    window::WindowLogic m_logic;
};

} // namespace webfront
