#pragma once

#include <QObject>

class QDBusVariant;
class QVariant;

namespace qtfront {

// Whether the desktop asks for less motion: GNOME's "enable-animations" switched off, read through the
// desktop portal's settings on the session bus. Asked once after the first frame and then followed by
// the portal's change signal, never waited for; until an answer comes, motion is as usual.
class MotionSetting : public QObject
{
    Q_OBJECT

public:
    explicit MotionSetting(QObject *parent = nullptr);

    void look();
    [[nodiscard]] bool reduced() const { return m_reduced; }

private Q_SLOTS:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void take(const QVariant &value);

    bool m_reduced = false;
    bool m_looked = false;
};

} // namespace qtfront
