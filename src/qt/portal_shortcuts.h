#pragma once

#include "window/global_key_table.h"

#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace qtfront {

// The global keys through the desktop portal's global shortcuts, on desktops that offer them (Wayland
// above all, where no program may grab keys): a session whose shortcuts the desktop binds, perhaps after
// asking the user, and whose presses it sends whatever window has the keyboard. Every call is
// asynchronous; answers come back on the event loop.
class PortalShortcuts final : public QObject
{
    Q_OBJECT

public:
    PortalShortcuts(std::function<void(window::GlobalKey)> pressed,
        std::function<void(const std::vector<window::GlobalKey> &)> taken, QObject *parent = nullptr);
    ~PortalShortcuts() override;
    PortalShortcuts(const PortalShortcuts &) = delete;
    PortalShortcuts &operator=(const PortalShortcuts &) = delete;

    // Asks the session bus whether the desktop offers global shortcuts; ANSWERED hears once.
    void probe(std::function<void(bool)> answered);
    // Nothing until the probe has answered.
    [[nodiscard]] std::optional<bool> found() const { return m_found; }
    // Binds the keys (the desktop may ask the user first) or lets them go. The keys not bound come back
    // through TAKEN once the desktop has answered.
    void setOn(bool on);

    // The shortcut's id in the session, and the trigger asked for (as the desktop's shortcut texts write
    // it): what the desktop shows the user for each.
    [[nodiscard]] static QString idOf(window::GlobalKey key);
    [[nodiscard]] static QString triggerOf(const window::GlobalKeyBinding &binding);

private Q_SLOTS:
    void requestAnswered(uint response, const QVariantMap &results, const QDBusMessage &message);
    void activated(const QDBusMessage &message);

private:
    enum class Step {
        Idle,
        Creating,
        Binding,
        Bound,
    };

    void createSession();
    void bind();
    void closeSession();
    // Calls the portal; its answer comes with the Request whose path it gives back.
    void call(const QString &method, const QVariantList &arguments, const QString &token);
    void reportAllTaken();

    std::function<void(window::GlobalKey)> m_pressed;
    std::function<void(const std::vector<window::GlobalKey> &)> m_taken;
    std::optional<bool> m_found;
    bool m_wanted = false;
    Step m_step = Step::Idle;
    QString m_session;
    // The Request whose Response is awaited.
    QString m_request;
    unsigned m_tokens = 0;
};

} // namespace qtfront
