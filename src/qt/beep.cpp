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
#include <memory>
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

// What the sound thread shares with the window's thread: on the heap, held by both, so that a call still
// under way when the application goes touches nothing already destroyed.
struct SoundShared
{
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void(SoundShared &)>> jobs;
    bool stopping = false;
    bool busy = false;
    // The sounds' files, once written; only the sound thread uses them.
    std::array<QString, 3> soundFiles;
};

// The sound server takes milliseconds to answer each call (more where there is none and every backend is
// tried), so sounds are asked for on a thread of their own and the window never waits for them.
class SoundThread
{
public:
    SoundThread()
        : m_shared(std::make_shared<SoundShared>())
        , m_worker([shared = m_shared] { run(*shared); })
    {
    }
    SoundThread(const SoundThread &) = delete;
    SoundThread &operator=(const SoundThread &) = delete;
    // An idle thread is joined; one inside a call is let go: a sound library that hangs must not hold
    // the exit. It finishes that call alone and then returns.
    ~SoundThread()
    {
        bool idle = false;
        {
            const std::lock_guard lock(m_shared->mutex);
            m_shared->stopping = true;
            m_shared->jobs.clear();
            idle = !m_shared->busy;
        }
        m_shared->wake.notify_one();
        if (idle) {
            m_worker.join();
        } else {
            m_worker.detach();
        }
    }

    void post(std::function<void(SoundShared &)> job)
    {
        {
            const std::lock_guard lock(m_shared->mutex);
            m_shared->jobs.push_back(std::move(job));
        }
        m_shared->wake.notify_one();
    }

private:
    static void run(SoundShared &shared)
    {
        // Woken, it waits for the window's thread rather than taking its core: the box comes first.
        const sched_param batch {};
        pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
        std::unique_lock lock(shared.mutex);
        for (;;) {
            shared.wake.wait(lock, [&shared] { return shared.stopping || !shared.jobs.empty(); });
            if (shared.stopping) {
                return;
            }
            std::function<void(SoundShared &)> job = std::move(shared.jobs.front());
            shared.jobs.pop_front();
            shared.busy = true;
            lock.unlock();
            job(shared);
            lock.lock();
            shared.busy = false;
        }
    }

    std::shared_ptr<SoundShared> m_shared;
    std::thread m_worker; // last: started once the rest is made
};

// Made with the first sound and ended with the application; without one there is nothing to sound.
std::unique_ptr<SoundThread> &soundThread()
{
    static std::unique_ptr<SoundThread> thread;
    return thread;
}

void onSoundThread(std::function<void(SoundShared &)> job)
{
    std::unique_ptr<SoundThread> &thread = soundThread();
    if (!thread) {
        if (QCoreApplication::instance() == nullptr || QCoreApplication::closingDown()) {
            return;
        }
        thread = std::make_unique<SoundThread>();
        qAddPostRoutine([] { soundThread().reset(); });
    }
    thread->post(std::move(job));
}

// Where no sound could be played: the X bell, rung from the window's thread while the application lasts.
void bellInstead(SoundShared &shared)
{
    const std::lock_guard lock(shared.mutex);
    if (!shared.stopping) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QApplication::beep(); }, Qt::QueuedConnection);
    }
}

} // namespace
#endif

void prepareBeep()
{
#if defined(OSTREVANE_HAVE_CANBERRA)
    onSoundThread([](SoundShared &) {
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
    onSoundThread([](SoundShared &shared) {
        const Canberra *sound = canberra();
        if (sound == nullptr
            || sound->play(sound->context, 0, CA_PROP_EVENT_ID, "bell-window-system",
                   CA_PROP_EVENT_DESCRIPTION, "Time is up", nullptr)
                != CA_SUCCESS) {
            bellInstead(shared);
        }
    });
#else
    QApplication::beep();
#endif
}

#if defined(OSTREVANE_HAVE_CANBERRA)
namespace {

// The sound written once a run as a WAV file, for the sound server to play; empty when it cannot be.
QString soundFile(SoundShared &shared, sound::Sound which)
{
    QString &path = shared.soundFiles.at(static_cast<std::size_t>(which));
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
    onSoundThread([which](SoundShared &shared) {
        const Canberra *sound = canberra();
        const QString path = soundFile(shared, which);
        if (sound == nullptr || path.isEmpty()
            || sound->play(sound->context, 0, CA_PROP_MEDIA_FILENAME, QFile::encodeName(path).constData(),
                   CA_PROP_EVENT_DESCRIPTION,
                   which == sound::Sound::Chime ? "Time is nearly up" : "Time is up", nullptr)
                != CA_SUCCESS) {
            bellInstead(shared);
        }
    });
#else
    (void)which;
    QApplication::beep();
#endif
}

} // namespace qtfront
