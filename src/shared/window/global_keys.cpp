/*
 * Keeps the remembered setting and the host's hold on the keys in step through m_held, the last
 * state asked of the host. start and toggle call the host only when m_held changes. closing lets
 * the keys go but leaves the setting, so a later start can take them again.
 */
#include "global_keys.h"

#include <string>

namespace window {

GlobalKeys::GlobalKeys(Host &host, Settings &settings)
    : m_host(host)
    , m_settings(settings)
{
}

void GlobalKeys::start()
{
    if (isOn() && !m_held) {
        m_held = true;
        m_host.setGlobalKeys(true);
    }
}

MenuItem GlobalKeys::menuItem() const
{
    MenuItem item = SettingToggle(m_settings, setting::kGlobalKeys, Command::GlobalKeys);
    // Where the system offers no way, the item says so and stays off, whatever was remembered.
    item.enabled = m_host.offersGlobalKeys();
    item.text = item.enabled ? kGlobalKeysMenuText : kNoGlobalKeysMenuText;
    item.checked = item.enabled && item.checked;
    return item;
}

void GlobalKeys::toggle()
{
    if (!m_host.offersGlobalKeys()) {
        return;
    }
    const bool on = m_settings.value(setting::kGlobalKeys) == 0;
    m_settings.setValue(setting::kGlobalKeys, on ? 1 : 0);
    if (on != m_held) {
        m_held = on;
        m_host.setGlobalKeys(on);
    }
}

void GlobalKeys::taken(const std::vector<GlobalKey> &refused)
{
    std::string keys;
    for (const GlobalKey key : refused) {
        // The enum value indexes both m_told and kGlobalKeys, so the table must stay in the enum's
        // order.
        const auto i = static_cast<std::size_t>(key);
        if (i < m_told.size() && !m_told[i]) {
            m_told[i] = true;
            keys += (keys.empty() ? "" : "、") + std::string(kGlobalKeys[i].text);
        }
    }
    if (!keys.empty()) {
        std::string text(kKeysTakenText);
        // kKeysTakenText must contain {keys}, 6 characters long; without it find returns npos and
        // replace throws.
        text.replace(text.find("{keys}"), 6, keys);
        m_host.showMessage(Message::KeysTaken, text);
    }
}

void GlobalKeys::closing()
{
    if (m_held) {
        m_held = false;
        m_host.setGlobalKeys(false);
    }
}

} // namespace window
