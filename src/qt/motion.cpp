#include "motion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace qtfront {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.gnome.desktop.interface");
const QString kKey = QStringLiteral("enable-animations");

} // namespace

MotionSetting::MotionSetting(QObject *parent)
    : QObject(parent)
{
}

void MotionSetting::look()
{
    if (m_looked) {
        return;
    }
    m_looked = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    // The slot's variant is known to the bus by its type's name, registered only once a variant has been
    // made: before that, the first window's connection to the change signal would silently fail.
    qRegisterMetaType<QDBusVariant>();
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
        SLOT(settingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << kGroup << kKey;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isValid()) {
            take(reply.value().variant());
        }
        call->deleteLater();
    });
}

void MotionSetting::settingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    if (group == kGroup && key == kKey) {
        take(value.variant());
    }
}

void MotionSetting::take(const QVariant &value)
{
    // The portal's older Read wraps the value in one more variant than its signal does.
    QVariant unwrapped = value;
    while (
        unwrapped.canConvert<QDBusVariant>() && unwrapped.metaType() == QMetaType::fromType<QDBusVariant>()) {
        unwrapped = unwrapped.value<QDBusVariant>().variant();
    }
    if (unwrapped.metaType() == QMetaType::fromType<bool>()) {
        m_reduced = !unwrapped.toBool();
    }
}

} // namespace qtfront
