/*
 * Keeps the window on the screen picked for the set of screens now attached, and offers those
 * screens in a menu. Each event and each menu request takes a fresh list from the host, turns it
 * into display names and reads or writes one setting whose key is built from all the names
 * together. An index is a position in that list, so it means nothing once the screens change. The
 * full window's screen is stored when one is chosen, the small window's when it closes, under
 * separate keys.
 */
#include "screen_choice.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace window {

namespace {

// A name as one line of the settings, which "=" would cut.
std::string keyPart(std::string_view name)
{
    std::string part(name);
    std::replace_if(
        part.begin(), part.end(), [](char c) { return c == '=' || c == '\n' || c == '\r'; }, '_');
    return part;
}

// Replaces the first occurrence of each placeholder, in the order listed; a placeholder the text
// lacks is passed over.
std::string filled(
    std::string_view text, std::initializer_list<std::pair<std::string_view, std::string>> values)
{
    std::string out(text);
    for (const auto &[placeholder, value] : values) {
        if (const std::size_t at = out.find(placeholder); at != std::string::npos) {
            out.replace(at, placeholder.size(), value);
        }
    }
    return out;
}

} // namespace

std::vector<std::string> ScreenNames(const std::vector<ScreenInfo> &screens)
{
    std::vector<std::string> names;
    for (const ScreenInfo &screen : screens) {
        const std::string name = keyPart(screen.name);
        const auto same = std::count_if(screens.begin(), screens.end(),
            [&screen](const ScreenInfo &other) { return other.name == screen.name; });
        // Counts the earlier screens of the same name by address, which works because the loop
        // variable refers to the vector's own element. For DP-1, screen, screen the counts are 0,
        // 0 and 1, giving "DP-1", "screen 1" and "screen 2".
        const auto before = std::count_if(screens.data(), &screen,
            [&screen](const ScreenInfo &other) { return other.name == screen.name; });
        names.push_back(same > 1 ? name + " " + std::to_string(before + 1) : name);
    }
    return names;
}

std::string ScreenSetKey(std::vector<std::string> names, const SettingSpec &spec)
{
    // Sorts a copy: the caller's names must stay in the host's order, since indexes are taken from
    // them.
    std::sort(names.begin(), names.end());
    std::string key(spec.key);
    for (std::size_t i = 0; i < names.size(); ++i) {
        key += (i == 0 ? "." : "+") + names[i];
    }
    return key;
}

ScreenChoice::ScreenChoice(Host &host, Settings &settings)
    : m_host(host)
    , m_settings(settings)
{
}

std::optional<std::size_t> ScreenChoice::remembered(
    const std::vector<ScreenInfo> &screens, const SettingSpec &spec) const
{
    if (screens.size() < 2) {
        return std::nullopt;
    }
    const std::vector<std::string> names = ScreenNames(screens);
    const std::string chosen = m_settings.text(ScreenSetKey(names, spec));
    const auto found = std::find(names.begin(), names.end(), chosen);
    // A key never stored reads as empty text, which counts as no choice.
    if (chosen.empty() || found == names.end()) {
        return std::nullopt;
    }
    // The names run parallel to the screens, so a position among them is also the host's index.
    return static_cast<std::size_t>(found - names.begin());
}

void ScreenChoice::start()
{
    if (const std::optional<std::size_t> index = remembered(m_host.screens())) {
        m_host.moveToScreen(*index);
    }
}

void ScreenChoice::screensChanged()
{
    const std::vector<ScreenInfo> screens = m_host.screens();
    // Without this, the last step would ask for screen 0 of an empty list.
    if (screens.empty()) {
        return;
    }
    // A remembered choice wins even if the window already stands on another attached screen.
    if (const std::optional<std::size_t> index = remembered(screens)) {
        m_host.moveToScreen(*index);
        return;
    }
    // The screen that held the window is gone: back to the first that is there.
    const bool held = std::any_of(
        screens.begin(), screens.end(), [](const ScreenInfo &screen) { return screen.holdsWindow; });
    if (!held) {
        // This move is not stored, so the choices made for other sets of screens stay as they
        // were.
        m_host.moveToScreen(0);
    }
}

void ScreenChoice::choose(int index)
{
    const std::vector<ScreenInfo> screens = m_host.screens();
    if (index < 0 || static_cast<std::size_t>(index) >= screens.size()) {
        return;
    }
    const std::vector<std::string> names = ScreenNames(screens);
    // The result is not looked at: the window moves even when the store refuses the write.
    m_settings.set(ScreenSetKey(names), names[static_cast<std::size_t>(index)]);
    m_host.moveToScreen(static_cast<std::size_t>(index));
}

// Must run while the small window still stands on its screen, because holdsWindow is what tells
// which one to store.
void ScreenChoice::smallClosing()
{
    const std::vector<ScreenInfo> screens = m_host.screens();
    const auto holding = std::find_if(
        screens.begin(), screens.end(), [](const ScreenInfo &screen) { return screen.holdsWindow; });
    if (screens.size() < 2 || holding == screens.end()) {
        return;
    }
    const std::vector<std::string> names = ScreenNames(screens);
    const std::string &name = names[static_cast<std::size_t>(holding - screens.begin())];
    // Written only when it changed: most lessons never move the small window off its screen.
    if (m_settings.text(ScreenSetKey(names, setting::kSmallScreenChoice)) != name) {
        m_settings.set(ScreenSetKey(names, setting::kSmallScreenChoice), name);
    }
}

void ScreenChoice::smallOpened()
{
    const std::vector<ScreenInfo> screens = m_host.screens();
    const std::optional<std::size_t> index = remembered(screens, setting::kSmallScreenChoice);
    // Leaves the window alone when it is already on the remembered screen.
    if (index && !screens[*index].holdsWindow) {
        m_host.moveToScreen(*index);
    }
}

MenuItem ScreenChoice::menuItem(MenuItem fullScreen) const
{
    const std::vector<ScreenInfo> screens = m_host.screens();
    if (screens.size() < 2) {
        return fullScreen;
    }
    const std::vector<std::string> names = ScreenNames(screens);
    MenuItem menu;
    menu.kind = MenuItem::Kind::Submenu;
    menu.text = fullScreen.text;
    // The text is copied before this, as the move may leave fullScreen without it.
    menu.items.push_back(std::move(fullScreen));
    menu.items.emplace_back().kind = MenuItem::Kind::Separator;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        // The reference is valid only until the next emplace_back, so each item is completed
        // within its own pass.
        MenuItem &item = menu.items.emplace_back();
        item.kind = MenuItem::Kind::Option;
        item.text = filled(kScreenOptionText,
            {{"{name}", names[i]}, {"{width}", std::to_string(screens[i].rect.width)},
                {"{height}", std::to_string(screens[i].rect.height)}});
        item.choice = {Command::ChooseScreen, static_cast<int>(i)};
        item.checked = screens[i].holdsWindow;
    }
    return menu;
}

} // namespace window
