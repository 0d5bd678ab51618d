#pragma once

#include <QObject>

#include <optional>

class QDBusPendingCallWatcher;

namespace qtfront {

// Keeps the desktop's screen saver and screen lock away while held, through the session bus's
// org.freedesktop.ScreenSaver (what GNOME, KDE, Xfce and LXQt answer). Without a bus or such a service
// nothing is held and nothing is said. Calls never wait for their answer.
class ScreenSaverInhibitor : public QObject
{
    Q_OBJECT

public:
    explicit ScreenSaverInhibitor(QObject *parent = nullptr);
    ~ScreenSaverInhibitor() override;

    void hold(bool on);

private:
    void inhibit();
    void uninhibit();

    bool m_wanted = false;
    // The service's cookie for the hold in place.
    std::optional<uint> m_cookie;
    QDBusPendingCallWatcher *m_pending = nullptr;
};

} // namespace qtfront
