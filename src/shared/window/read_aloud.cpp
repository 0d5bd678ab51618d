/*
 * Passes each settled draw to the screen reader and, when the stored setting and a voice allow,
 * says a drawn name aloud.
 */
#include "read_aloud.h"

namespace window {

ReadAloud::ReadAloud(Host &host, Settings &settings)
    : m_host(host)
    , m_settings(settings)
{
}

void ReadAloud::tellSettled(const std::string &text, bool name)
{
    m_host.announce(text, Politeness::Polite);
    if (name && isOn() && m_host.canSpeak()) {
        m_speaking = true;
        m_host.speak(text);
    }
}

void ReadAloud::stop()
{
    // Speech that ends by itself leaves the flag set, so the host may be told to stop when already
    // silent.
    if (m_speaking) {
        m_speaking = false;
        m_host.stopSpeaking();
    }
}

MenuItem ReadAloud::menuItem() const
{
    MenuItem item = SettingToggle(m_settings, setting::kReadAloud, Command::ReadAloud);
    // Without a Chinese voice the item says so and stays off, whatever was remembered.
    item.enabled = m_host.canSpeak();
    item.text = item.enabled ? kReadAloudMenuText : kNoVoiceMenuText;
    item.checked = item.enabled && item.checked;
    return item;
}

void ReadAloud::toggle()
{
    const bool on = !isOn();
    // Only turning on needs a voice; a remembered 1 can be cleared without one.
    if (on && !m_host.canSpeak()) {
        return;
    }
    m_settings.setValue(setting::kReadAloud, on ? 1 : 0);
    if (!on) {
        stop();
    }
}

} // namespace window
