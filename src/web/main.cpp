#include "page_host.h"
#include "page_layout.h"
#include "window/front_end.h"
#include "window/today_view.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The page's script calls these for every event it forwards; they hand it to the one window.
namespace {

std::unique_ptr<webfront::PageHost> &page()
{
    static std::unique_ptr<webfront::PageHost> host;
    return host;
}

// The window, unless the page has ended and takes no more input.
webfront::PageHost *live()
{
    webfront::PageHost *host = page().get();
    return host != nullptr && !host->hasEnded() ? host : nullptr;
}

std::optional<window::Field> field(int index)
{
    if (index < 0 || index > static_cast<int>(window::Field::S)) {
        return std::nullopt;
    }
    return static_cast<window::Field>(index);
}

std::optional<window::NamesWindow> namesWindow(int index)
{
    if (index < 0 || index > static_cast<int>(window::NamesWindow::Groups)) {
        return std::nullopt;
    }
    return static_cast<window::NamesWindow>(index);
}

std::optional<std::string> text(const char *value)
{
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

} // namespace

extern "C" {

// bytes: the file's first length bytes, of its whole size (no more is read of a list over the cap).
EMSCRIPTEN_KEEPALIVE void ostrevane_put_file(
    const char *name, const char *bytes, int length, double size, bool besidePage)
{
    page()->memoryFiles().put(name, std::string(bytes, static_cast<std::size_t>(length)),
        static_cast<std::uint64_t>(size), besidePage);
}

// A list the page found no memory for.
EMSCRIPTEN_KEEPALIVE void ostrevane_put_unreadable(const char *name, double size)
{
    page()->memoryFiles().putUnreadable(name, static_cast<std::uint64_t>(size));
}

// How many bytes of a list the page reads: one past the cap shows it is over.
EMSCRIPTEN_KEEPALIVE double ostrevane_list_read_limit()
{
    return static_cast<double>(window::kClassListMaxBytes + 1);
}

// Of the things dropped (each a window::DroppedKind), the one to read as the list; -1 for none.
EMSCRIPTEN_KEEPALIVE int ostrevane_list_among_dropped(const int *kinds, int count)
{
    std::vector<window::DroppedKind> dropped;
    for (int i = 0; i < count; ++i) {
        dropped.push_back(static_cast<window::DroppedKind>(std::clamp(kinds[i], 0, 2)));
    }
    const std::optional<std::size_t> list = window::ListAmongDropped(dropped);
    return list ? static_cast<int>(*list) : -1;
}

// version: the page's, as the build wrote it, or null; keptLists: a list beside the page came from the
// page's worker, the server not being reached.
EMSCRIPTEN_KEEPALIVE void ostrevane_start(
    const char *list, const char *pageFolder, const char *version, bool keptLists)
{
    page()->start(text(list), pageFolder, text(version), keptLists);
}

EMSCRIPTEN_KEEPALIVE void ostrevane_field_left(int index)
{
    if (auto *host = live(); host && field(index)) {
        host->logic().fieldLeft(*field(index));
    }
}

EMSCRIPTEN_KEEPALIVE void ostrevane_clicked(int index)
{
    if (auto *host = live(); host && index >= 0 && index <= static_cast<int>(window::Button::Command4)) {
        host->logic().clicked(static_cast<window::Button>(index));
    }
}

EMSCRIPTEN_KEEPALIVE void ostrevane_background_double_clicked()
{
    if (auto *host = live()) {
        host->logic().backgroundDoubleClicked();
    }
}

EMSCRIPTEN_KEEPALIVE void ostrevane_message_closed(int message, int answer)
{
    if (auto *host = live()) {
        host->messageClosed(static_cast<window::Message>(message), static_cast<window::Answer>(answer));
    }
}

EMSCRIPTEN_KEEPALIVE void ostrevane_list_chosen(const char *name)
{
    if (auto *host = live()) {
        host->classListChosen(text(name));
    }
}

EMSCRIPTEN_KEEPALIVE void ostrevane_list_dropped(const char *name)
{
    if (auto *host = live()) {
        host->listDropped(name);
    }
}

EMSCRIPTEN_KEEPALIVE bool ostrevane_key(
    const char *key, int index, bool shift, bool control, bool alt, bool meta)
{
    auto *host = live();
    return host != nullptr
        && host->keyPressed(
            key, field(index), {.shift = shift, .control = control, .alt = alt, .meta = meta});
}

EMSCRIPTEN_KEEPALIVE void ostrevane_wheel(int index, double delta, int deltaMode)
{
    if (auto *host = live(); host && field(index)) {
        host->wheelTurned(*field(index), delta, deltaMode);
    }
}

EMSCRIPTEN_KEEPALIVE void ostrevane_full_screen_toggled()
{
    if (auto *host = live()) {
        host->logic().fullScreenToggled();
    }
}

// The window's menu as it stands now, as JSON; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char *ostrevane_menu()
{
    static std::string json;
    auto *host = live();
    json = host != nullptr ? webfront::menuJson(host->logic().menu()) : "[]";
    return json.c_str();
}

EMSCRIPTEN_KEEPALIVE void ostrevane_menu_chosen(int command, int value)
{
    if (auto *host = live()) {
        host->logic().menuChosen({static_cast<window::Command>(command), value});
    }
}

EMSCRIPTEN_KEEPALIVE void ostrevane_history_export()
{
    if (auto *host = live()) {
        host->logic().historyExportAsked();
    }
}

EMSCRIPTEN_KEEPALIVE void ostrevane_history_clear()
{
    if (auto *host = live()) {
        host->logic().historyClearAsked();
    }
}

EMSCRIPTEN_KEEPALIVE void ostrevane_history_closed()
{
    if (auto *host = live()) {
        host->logic().historyClosed();
    }
}

EMSCRIPTEN_KEEPALIVE void ostrevane_away_changed(int row, bool away)
{
    if (auto *host = live(); host && row >= 0) {
        host->logic().awayChanged(static_cast<std::size_t>(row), away);
    }
}

EMSCRIPTEN_KEEPALIVE void ostrevane_away_closed()
{
    if (auto *host = live()) {
        host->logic().awayClosed();
    }
}

EMSCRIPTEN_KEEPALIVE void ostrevane_names_asked(int index, int action)
{
    if (auto *host = live(); host && namesWindow(index) && action >= 0
        && action <= static_cast<int>(window::NamesAction::Regroup)) {
        host->logic().namesAsked(*namesWindow(index), static_cast<window::NamesAction>(action));
    }
}

EMSCRIPTEN_KEEPALIVE void ostrevane_group_choice(bool bySize, int value)
{
    if (auto *host = live()) {
        host->logic().groupChoiceChanged({bySize ? window::GroupBy::Size : window::GroupBy::Count, value, 0});
    }
}

EMSCRIPTEN_KEEPALIVE void ostrevane_names_closed(int index)
{
    if (auto *host = live(); host && namesWindow(index)) {
        host->logic().namesClosed(*namesWindow(index));
    }
}

// How a names window lays its cells out in its room (window::FitNamesGrid): the columns and the pixel size
// go into grid[0] and grid[1].
EMSCRIPTEN_KEEPALIVE void ostrevane_fit_names(
    int cells, int lines, int widest, int width, int height, int *grid)
{
    const window::NamesGrid fitted
        = window::FitNamesGrid(static_cast<std::size_t>(std::max(cells, 0)), lines, widest, width, height);
    grid[0] = fitted.columns;
    grid[1] = fitted.pixelSize;
}

EMSCRIPTEN_KEEPALIVE void ostrevane_export_chosen(const char *name)
{
    if (auto *host = live()) {
        host->logic().exportFileChosen(name != nullptr ? std::optional<std::string>(name) : std::nullopt);
    }
}

EMSCRIPTEN_KEEPALIVE void ostrevane_small_clicked(int index)
{
    if (auto *host = live(); host && index >= 0 && index <= static_cast<int>(window::SmallButton::Back)) {
        host->logic().smallButtonClicked(static_cast<window::SmallButton>(index));
    }
}

EMSCRIPTEN_KEEPALIVE void ostrevane_small_closed()
{
    if (auto *host = live()) {
        host->smallWindowClosed();
    }
}

EMSCRIPTEN_KEEPALIVE bool ostrevane_is_full_screen()
{
    auto *host = live();
    return host != nullptr && host->logic().isFullScreen();
}

EMSCRIPTEN_KEEPALIVE void ostrevane_full_screen_changed(bool on, int width, int height)
{
    if (auto *host = live()) {
        host->fullScreenChanged(on, width, height);
    }
}

// The page learned the browser's screens, or they changed.
EMSCRIPTEN_KEEPALIVE void ostrevane_screens_changed()
{
    if (auto *host = live()) {
        host->logic().screensChanged();
    }
}

EMSCRIPTEN_KEEPALIVE void ostrevane_visibility_changed(bool hidden)
{
    if (auto *host = live()) {
        host->visibilityChanged(hidden);
    }
}

EMSCRIPTEN_KEEPALIVE void ostrevane_wake()
{
    if (auto *host = live()) {
        host->wake();
    }
}

EMSCRIPTEN_KEEPALIVE void ostrevane_closing()
{
    if (auto *host = live()) {
        host->logic().closing();
    }
}

// For the benchmarks: how many roll ticks the logic has run.
EMSCRIPTEN_KEEPALIVE double ostrevane_roll_ticks()
{
    return page() ? static_cast<double>(page()->logic().rollTicks()) : 0;
}

// For the tests: the bytes of lists the page still holds.
EMSCRIPTEN_KEEPALIVE double ostrevane_list_bytes_held()
{
    return page() ? static_cast<double>(page()->memoryFiles().heldBytes()) : 0;
}

} // extern "C"

int main()
{
    // The runtime stays after main returns: the page's events drive the window from here on.
    page() = std::make_unique<webfront::PageHost>();
    return 0;
}
