#pragma once

#include "window/host.h"
#include "window/menu.h"
#include "window/settings.h"

#include <string>
#include <vector>

namespace window {

// The draw's outcome for the ear: a screen reader is told once, and a drawn name is said aloud when the
// teacher asks for it and the system has a Chinese voice.
class ReadAloud
{
public:
    // depends on: the host (announcing, speaking, whether it has a voice), the settings (readAloud).
    ReadAloud(Host &host, Settings &settings);

    // A draw has settled on TEXT: a name (said aloud if asked for) or the prompt's word that none is left.
    void tellSettled(const std::string &text, bool name);
    // Whatever is still being said stops: a new draw, the item turned off, the window closing.
    void stop();

    // 朗读抽中的名字, or what it says where there is no voice.
    [[nodiscard]] MenuItem menuItem() const;
    void toggle();

private:
    [[nodiscard]] bool isOn() const { return m_settings.value(setting::kReadAloud) != 0; }

    Host &m_host;
    Settings &m_settings;
    // Something was said aloud that may not have finished.
    bool m_speaking = false;
};

} // namespace window
