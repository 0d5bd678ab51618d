#include "speech.h"

#if defined(OSTREVANE_HAVE_SPEECHD)
#include <dlfcn.h>
#include <libspeechd.h>
#endif

#include "window/voices.h"

#include <sys/socket.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace qtfront {

Speech::~Speech()
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->ending = true;
    if (m_shared->socket >= 0) {
        // Reading only: the thread still says goodbye to the service before it closes the socket.
        ::shutdown(m_shared->socket, SHUT_RD);
    }
    m_shared->posted.notify_one();
}

bool Speech::available()
{
#if defined(OSTREVANE_HAVE_SPEECHD)
    return true;
#else
    return false;
#endif
}

bool Speech::hasChineseVoice()
{
    if (!available()) {
        return false;
    }
    bool connecting = false;
    {
        const std::lock_guard lock(m_shared->mutex);
        connecting = m_shared->running;
    }
    if (!connecting) {
        post({Request::Kind::Connect, {}});
    }
    return m_shared->voice != Voice::None;
}

void Speech::say(std::string text)
{
    post({Request::Kind::Say, std::move(text)});
}

void Speech::stop()
{
    post({Request::Kind::Stop, {}});
}

void Speech::post(Request request)
{
    if (!available()) {
        return;
    }
    const std::lock_guard lock(m_shared->mutex);
    // A name not yet handed to the service is not worth saying once another request follows it.
    m_shared->requests.clear();
    m_shared->requests.push_back(std::move(request));
    if (!m_shared->running) {
        m_shared->running = true;
        std::thread(&Speech::run, m_shared).detach();
    }
    m_shared->posted.notify_one();
}

#if defined(OSTREVANE_HAVE_SPEECHD)
namespace {

// The service's client library, loaded by the speech thread when it first connects: the window's start
// does not wait for it, and a machine without it has no voice.
struct SpeechLibrary
{
    decltype(&spd_open2) open = nullptr;
    decltype(&spd_close) close = nullptr;
    decltype(&spd_set_language) setLanguage = nullptr;
    decltype(&spd_cancel) cancel = nullptr;
    decltype(&spd_say) say = nullptr;
    decltype(&spd_list_synthesis_voices) listVoices = nullptr;
    decltype(&free_spd_voices) freeVoices = nullptr;
};

const SpeechLibrary *speechLibrary()
{
    static const SpeechLibrary loaded = [] {
        SpeechLibrary functions;
        void *library = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            return functions;
        }
        const auto find = [library]<typename Function>(Function &function, const char *name) {
            function = reinterpret_cast<Function>(dlsym(library, name));
        };
        find(functions.open, "spd_open2");
        find(functions.close, "spd_close");
        find(functions.setLanguage, "spd_set_language");
        find(functions.cancel, "spd_cancel");
        find(functions.say, "spd_say");
        find(functions.listVoices, "spd_list_synthesis_voices");
        find(functions.freeVoices, "free_spd_voices");
        return functions;
    }();
    const bool whole = loaded.open && loaded.close && loaded.setLanguage && loaded.cancel && loaded.say
        && loaded.listVoices && loaded.freeVoices;
    return whole ? &loaded : nullptr;
}

// Asks the output module the service chose for its voices: espeak-ng lists thousands, a few seconds' work
// for the service, which is why only this thread ever waits for it.
bool hasMandarin(const SpeechLibrary &spd, SPDConnection *connection)
{
    SPDVoice **voices = spd.listVoices(connection);
    if (voices == nullptr) {
        return false;
    }
    std::vector<std::string> languages;
    for (SPDVoice **voice = voices; *voice != nullptr; ++voice) {
        if ((*voice)->language != nullptr) {
            languages.emplace_back((*voice)->language);
        }
    }
    spd.freeVoices(voices);
    return window::FirstMandarinVoice(languages).has_value();
}

} // namespace
#endif

void Speech::run(std::shared_ptr<Shared> shared)
{
#if defined(OSTREVANE_HAVE_SPEECHD)
    SPDConnection *connection = nullptr;
    const SpeechLibrary *spd = nullptr;
    bool failed = false;
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->posted.wait(lock, [&shared] { return shared->ending || !shared->requests.empty(); });
        if (shared->ending) {
            break;
        }
        const Request request = std::move(shared->requests.front());
        shared->requests.pop_front();
        lock.unlock();
        if (connection == nullptr && !failed) {
            spd = speechLibrary();
            char *error = nullptr;
            // The address from SPEECHD_ADDRESS, else the user's own service, started if it is not running.
            connection = spd == nullptr
                ? nullptr
                : spd->open("ostrevane", "names", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
            std::free(error);
            // A service that cannot be reached is not asked again each draw.
            failed = connection == nullptr;
            if (connection != nullptr) {
                {
                    const std::lock_guard socketLock(shared->mutex);
                    // The window closed while the service was being reached: nothing more is awaited.
                    if (shared->ending) {
                        ::shutdown(connection->socket, SHUT_RD);
                    }
                    shared->socket = connection->socket;
                }
                spd->setLanguage(connection, "zh");
            }
            shared->voice
                = connection != nullptr && hasMandarin(*spd, connection) ? Voice::Mandarin : Voice::None;
        }
        if (connection != nullptr && request.kind != Request::Kind::Connect) {
            spd->cancel(connection);
            if (request.kind == Request::Kind::Say && shared->voice == Voice::Mandarin) {
                spd->say(connection, SPD_TEXT, request.text.c_str());
            }
        }
        lock.lock();
    }
    shared->socket = -1;
    lock.unlock();
    if (connection != nullptr) {
        spd->close(connection);
    }
#else
    (void)shared;
#endif
}

} // namespace qtfront
