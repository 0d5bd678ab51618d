#pragma once

#include "window/host.h"

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

namespace win32 {

// What the speech thread asks of the system's voices. Only that thread calls these, one at a time; a test
// gives a fake.
class Voices
{
public:
    virtual ~Voices() = default;
    // Looks for a voice whose language is Chinese (PRC) and takes it: slow where many voices are installed.
    [[nodiscard]] virtual bool findChinese() = 0;
    // Cuts off what is being said and says the text; only after findChinese found a voice.
    virtual void say(const std::wstring &text) = 0;
    virtual void stop() = 0;
};

// SAPI 5. COM, the voice list and the voice are made on the speech thread when first needed.
[[nodiscard]] std::unique_ptr<Voices> systemVoices();

// The system's speech with a Chinese voice. Every call returns at once: a thread of its own looks for the
// voice on the first call and speaks, so neither a menu nor a draw waits for the voice list.
class Speech
{
public:
    explicit Speech(std::unique_ptr<Voices> voices = systemVoices());
    ~Speech();
    Speech(const Speech &) = delete;
    Speech &operator=(const Speech &) = delete;

    // The first call starts the search and, until it ends, says yes: a name asked for meanwhile is said
    // only if a voice is found.
    [[nodiscard]] bool hasChineseVoice();
    // Cuts off what is being said and says the text.
    void say(std::string_view text);
    void stop();

private:
    struct Shared;
    struct Request;

    void post(Request request);
    static void run(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared;
};

// Tells screen readers the text once: a UI Automation notification from the window where the system has
// them (Windows 10 1709 and later), else the name change of the label, one of no size kept for this.
void announce(HWND window, HWND label, std::string_view text, window::Politeness politeness);

// The system asks for less motion: its client-area animations are off.
[[nodiscard]] bool clientAreaAnimationOff();

} // namespace win32
