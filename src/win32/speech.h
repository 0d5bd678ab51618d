#pragma once

#include "window/host.h"

#include <windows.h>

#include <string_view>

struct ISpVoice;

namespace win32 {

// The system's speech (SAPI 5) with a Chinese voice. COM, the voice list and the voice are made on first
// use, never at start-up; speaking is asynchronous, so no call waits for the words.
class Speech
{
public:
    Speech() = default;
    ~Speech();
    Speech(const Speech &) = delete;
    Speech &operator=(const Speech &) = delete;

    // Looks for a voice whose language is Chinese (PRC) the first time; later calls answer from that.
    [[nodiscard]] bool hasChineseVoice();
    // Cuts off what is being said and says the text.
    void say(std::string_view text);
    void stop();

private:
    bool m_looked = false;
    bool m_comStarted = false;
    ISpVoice *m_voice = nullptr;
};

// Tells screen readers the text once: a UI Automation notification from the window where the system has
// them (Windows 10 1709 and later), else the name change of the label, one of no size kept for this.
void announce(HWND window, HWND label, std::string_view text, window::Politeness politeness);

// The system asks for less motion: its client-area animations are off.
[[nodiscard]] bool clientAreaAnimationOff();

} // namespace win32
