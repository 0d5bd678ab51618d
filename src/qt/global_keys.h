#pragma once

#include "portal_shortcuts.h"
#include "window/global_key_table.h"

#include <QAbstractNativeEventFilter>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace qtfront {

// The global keys: the desktop portal's global shortcuts where the desktop offers them (PortalShortcuts),
// else on X11 passive grabs of Ctrl+Alt and each key on the root window. The server hands the press to
// us and leaves the focus where it is, with the slide show; a key another client grabbed already comes
// back as an error, which is how it is known to be taken. Elsewhere there are none.
class GlobalKeys final : public QAbstractNativeEventFilter
{
public:
    GlobalKeys(std::function<void(window::GlobalKey)> pressed,
        std::function<void(const std::vector<window::GlobalKey> &)> taken);
    ~GlobalKeys() override;
    GlobalKeys(const GlobalKeys &) = delete;
    GlobalKeys &operator=(const GlobalKeys &) = delete;

    // Whether there is a way: the portal, or an X server.
    [[nodiscard]] bool offered() const;
    void setOn(bool on);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    // Asks once whether the desktop has the portal; what is wanted is applied when it answers.
    void probe();
    void apply();
    void grabOn(bool on);
    void grab(bool on);
    // Once the server answered the request sent after the grabs, every refusal has come: reported.
    void reportWhenAnswered();

    std::function<void(window::GlobalKey)> m_pressed;
    std::function<void(const std::vector<window::GlobalKey> &)> m_taken;
    // Each key's code on this keyboard; 0: none types it.
    std::array<std::uint8_t, window::kGlobalKeys.size()> m_codes {};
    // The sequence numbers of each key's grab requests, and whether the server refused one.
    std::vector<std::pair<unsigned, std::size_t>> m_grabs;
    std::array<bool, window::kGlobalKeys.size()> m_refused {};
    unsigned m_answer = 0;
    bool m_on = false;
    bool m_wanted = false;
    bool m_probing = false;
    QTimer m_poll;
    PortalShortcuts m_portal;
};

} // namespace qtfront
