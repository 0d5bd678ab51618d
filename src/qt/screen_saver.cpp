/*
 * Holds at most one screen saver inhibition over D-Bus and gives it back when it is no longer
 * wanted. hold stores the wish; m_pending marks an Inhibit still unanswered and m_cookie one that
 * was granted, and together they decide whether a call is sent.
 */
#include "screen_saver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace qtfront {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

QDBusMessage call(const QString &method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kService, method);
}

} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(QObject *parent)
    : QObject(parent)
{
}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    m_wanted = false;
    uninhibit();
}

void ScreenSaverInhibitor::hold(bool on)
{
    m_wanted = on;
    // Off and on again during this wait sends nothing: the cookie that arrives is simply kept.
    if (m_pending != nullptr) {
        // The answer to the last Inhibit decides what to do next.
        return;
    }
    if (on && !m_cookie) {
        inhibit();
    } else if (!on && m_cookie) {
        uninhibit();
    }
}

void ScreenSaverInhibitor::inhibit()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage message = call(QStringLiteral("Inhibit"));
    message << QStringLiteral("Ostrevane") << QStringLiteral("倒计时进行中");
    m_pending = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
    connect(m_pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *watcher) {
        const QDBusPendingReply<uint> reply = *watcher;
        watcher->deleteLater();
        // Cleared on failure too, so that the next hold(true) can ask again.
        m_pending = nullptr;
        if (reply.isValid()) {
            m_cookie = reply.value();
        }
        // Released while the answer was on its way.
        if (!m_wanted && m_cookie) {
            uninhibit();
        }
    });
}

void ScreenSaverInhibitor::uninhibit()
{
    if (!m_cookie) {
        return;
    }
    QDBusMessage message = call(QStringLiteral("UnInhibit"));
    message << *m_cookie;
    // Emptied as the cookie is handed back, so a second uninhibit returns early and no cookie is
    // released twice.
    m_cookie.reset();
    QDBusConnection::sessionBus().send(message);
}

} // namespace qtfront
