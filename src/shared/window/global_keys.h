#pragma once

#include "window/global_key_table.h"
#include "window/host.h"
#include "window/menu.h"
#include "window/settings.h"

#include <array>
#include <string_view>
#include <vector>

namespace window {

// 全局快捷键: keys that reach the program while another one (the slide show) has the keyboard, which
// they never take from it. The host takes them where its system lets it and reports the presses and the
// keys another program holds; this unit decides what each does and what the teacher is told.
class GlobalKeys
{
public:
    // depends on: the host (taking the keys, the box about those taken), the settings (globalKeys).
    GlobalKeys(Host &host, Settings &settings);

    // The window is ready: the keys are taken if the teacher asked for them.
    void start();
    [[nodiscard]] MenuItem menuItem() const;
    void toggle();
    // The host took what it could; those another program holds are left out and said once a session.
    void taken(const std::vector<GlobalKey> &refused);
    // Whether a press the host reports is to be used: the keys are on.
    [[nodiscard]] bool isOn() const
    {
        return m_host.offersGlobalKeys() && m_settings.value(setting::kGlobalKeys) != 0;
    }
    // The window is closing: the keys go back to the system.
    void closing();

private:
    Host &m_host;
    Settings &m_settings;
    // The keys the host was asked to take.
    bool m_held = false;
    // The keys already said to be held by another program.
    std::array<bool, kGlobalKeys.size()> m_told {};
};

} // namespace window
