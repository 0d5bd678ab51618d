#include "beep.h"

#include <QApplication>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

#include <array>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(OSTREVANE_HAVE_CANBERRA)
#include <canberra.h>
#endif

namespace qtfront {

#if defined(OSTREVANE_HAVE_CANBERRA)
namespace {

// The X bell is silent on most desktops, so ask the sound theme for its bell; one context for the run.
ca_context *soundContext()
{
    static ca_context *context = [] {
        ca_context *created = nullptr;
        if (ca_context_create(&created) != CA_SUCCESS) {
            return static_cast<ca_context *>(nullptr);
        }
        return created;
    }();
    return context;
}

} // namespace
#endif

void prepareBeep()
{
#if defined(OSTREVANE_HAVE_CANBERRA)
    if (ca_context *context = soundContext()) {
        ca_context_open(context);
        ca_context_cache(context, CA_PROP_EVENT_ID, "bell-window-system", nullptr);
    }
#endif
}

void beep()
{
#if defined(Q_OS_WIN)
    MessageBeep(MB_OK);
#else
#if defined(OSTREVANE_HAVE_CANBERRA)
    if (ca_context *context = soundContext()) {
        if (ca_context_play(context, 0, CA_PROP_EVENT_ID, "bell-window-system", CA_PROP_EVENT_DESCRIPTION,
                "Time is up", nullptr)
            == CA_SUCCESS) {
            return;
        }
    }
#endif
    QApplication::beep();
#endif
}

#if defined(OSTREVANE_HAVE_CANBERRA)
namespace {

// The sound written once a run as a WAV file, for the sound server to play; empty when it cannot be.
QString soundFile(sound::Sound which)
{
    static std::array<QString, 3> paths;
    QString &path = paths.at(static_cast<std::size_t>(which));
    if (!path.isEmpty()) {
        return path;
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        folder = QDir::tempPath();
    }
    constexpr std::array names {"chime", "bell", "drum"};
    const QString target = QDir(folder).filePath(
        QStringLiteral("ostrevane-%1.wav").arg(QLatin1String(names.at(static_cast<std::size_t>(which)))));
    const std::string bytes = sound::WaveFile(sound::Samples(which));
    QSaveFile file(target);
    if (file.open(QIODevice::WriteOnly)
        && file.write(bytes.data(), static_cast<qint64>(bytes.size())) == qint64(bytes.size())
        && file.commit()) {
        path = target;
    }
    return path;
}

} // namespace
#endif

void playSound(sound::Sound which)
{
#if defined(OSTREVANE_HAVE_CANBERRA)
    ca_context *context = soundContext();
    const QString path = soundFile(which);
    if (context != nullptr && !path.isEmpty()
        && ca_context_play(context, 0, CA_PROP_MEDIA_FILENAME, QFile::encodeName(path).constData(),
               CA_PROP_EVENT_DESCRIPTION, which == sound::Sound::Chime ? "Time is nearly up" : "Time is up",
               nullptr)
            == CA_SUCCESS) {
        return;
    }
#else
    (void)which;
#endif
    QApplication::beep();
}

} // namespace qtfront
