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
#include <dlfcn.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <sched.h>
#endif

namespace qtfront {

#if defined(OSTREVANE_HAVE_CANBERRA)
namespace {

// The sound library, loaded by the sound thread when the first sound is asked for: the window's start
// does not wait for it and its codecs, and a machine without it rings the X bell instead.
struct Canberra
{
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_open) open = nullptr;
    decltype(&ca_context_cache) cache = nullptr;
    decltype(&ca_context_play) play = nullptr;
    ca_context *context = nullptr;
};

// The X bell is silent on most desktops, so ask the sound theme for its bell; one context for the run.
// Only the sound thread calls it.
const Canberra *canberra()
{
    static const Canberra loaded = [] {
        Canberra sound;
        void *library = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            return sound;
        }
        const auto find = [library]<typename Function>(Function &function, const char *name) {
            function = reinterpret_cast<Function>(dlsym(library, name));
        };
        find(sound.create, "ca_context_create");
        find(sound.open, "ca_context_open");
        find(sound.cache, "ca_context_cache");
        find(sound.play, "ca_context_play");
        if (sound.create == nullptr || sound.open == nullptr || sound.cache == nullptr
            || sound.play == nullptr || sound.create(&sound.context) != CA_SUCCESS) {
            sound.context = nullptr;
        }
        return sound;
    }();
    return loaded.context != nullptr ? &loaded : nullptr;
}

// The sound server takes milliseconds to answer each call (more where there is none and every backend is
// tried), so sounds are asked for on a thread of their own and the window never waits for them.
class SoundThread
{
public:
    SoundThread()
        : m_worker([this] { run(); })
    {
    }
    SoundThread(const SoundThread &) = delete;
    SoundThread &operator=(const SoundThread &) = delete;
    ~SoundThread()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_jobs.clear();
        }
        m_wake.notify_one();
        m_worker.join();
    }

    void post(std::function<void()> job)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

private:
    void run()
    {
        // Woken, it waits for the window's thread rather than taking its core: the box comes first.
        const sched_param batch {};
        pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping) {
                return;
            }
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_worker; // last: started once the rest is made
};

void onSoundThread(std::function<void()> job)
{
    static SoundThread thread;
    thread.post(std::move(job));
}

// Where no sound could be played: the X bell, rung from the window's thread.
void bellInstead()
{
    if (QCoreApplication *application = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            application, [] { QApplication::beep(); }, Qt::QueuedConnection);
    }
}

} // namespace
#endif

void prepareBeep()
{
#if defined(OSTREVANE_HAVE_CANBERRA)
    onSoundThread([] {
        if (const Canberra *sound = canberra()) {
            sound->open(sound->context);
            sound->cache(sound->context, CA_PROP_EVENT_ID, "bell-window-system", nullptr);
        }
    });
#endif
}

void beep()
{
#if defined(Q_OS_WIN)
    MessageBeep(MB_OK);
#elif defined(OSTREVANE_HAVE_CANBERRA)
    onSoundThread([] {
        const Canberra *sound = canberra();
        if (sound == nullptr
            || sound->play(sound->context, 0, CA_PROP_EVENT_ID, "bell-window-system",
                   CA_PROP_EVENT_DESCRIPTION, "Time is up", nullptr)
                != CA_SUCCESS) {
            bellInstead();
        }
    });
#else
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
    // The file is written on the sound thread too, the first time each sound plays.
    onSoundThread([which] {
        const Canberra *sound = canberra();
        const QString path = soundFile(which);
        if (sound == nullptr || path.isEmpty()
            || sound->play(sound->context, 0, CA_PROP_MEDIA_FILENAME, QFile::encodeName(path).constData(),
                   CA_PROP_EVENT_DESCRIPTION,
                   which == sound::Sound::Chime ? "Time is nearly up" : "Time is up", nullptr)
                != CA_SUCCESS) {
            bellInstead();
        }
    });
#else
    (void)which;
    QApplication::beep();
#endif
}

} // namespace qtfront
