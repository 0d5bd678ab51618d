#include "speech.h"

#if defined(OSTREVANE_HAVE_SPEECHD)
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
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
        if (m_socket >= 0) {
            // What the thread waits for then fails at once; it sees the end before it closes the socket.
            ::shutdown(m_socket, SHUT_RDWR);
        }
    }
    m_posted.notify_one();
    if (m_thread.joinable()) {
        m_thread.join();
    }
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
        const std::lock_guard lock(m_mutex);
        connecting = m_thread.joinable();
    }
    if (!connecting) {
        post({Request::Kind::Connect, {}});
    }
    return m_voice != Voice::None;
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
    {
        const std::lock_guard lock(m_mutex);
        // A name not yet handed to the service is not worth saying once another request follows it.
        m_requests.clear();
        m_requests.push_back(std::move(request));
        if (!m_thread.joinable()) {
            m_thread = std::thread(&Speech::run, this);
        }
    }
    m_posted.notify_one();
}

#if defined(OSTREVANE_HAVE_SPEECHD)
namespace {

// Asks the output module the service chose for its voices: espeak-ng lists thousands, a few seconds' work
// for the service, which is why only this thread ever waits for it.
bool hasMandarin(SPDConnection *connection)
{
    SPDVoice **voices = spd_list_synthesis_voices(connection);
    if (voices == nullptr) {
        return false;
    }
    std::vector<std::string> languages;
    for (SPDVoice **voice = voices; *voice != nullptr; ++voice) {
        if ((*voice)->language != nullptr) {
            languages.emplace_back((*voice)->language);
        }
    }
    free_spd_voices(voices);
    return window::FirstMandarinVoice(languages).has_value();
}

} // namespace
#endif

void Speech::run()
{
#if defined(OSTREVANE_HAVE_SPEECHD)
    SPDConnection *connection = nullptr;
    bool failed = false;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_posted.wait(lock, [this] { return m_ending || !m_requests.empty(); });
        if (m_ending) {
            break;
        }
        const Request request = std::move(m_requests.front());
        m_requests.pop_front();
        lock.unlock();
        if (connection == nullptr && !failed) {
            char *error = nullptr;
            // The address from SPEECHD_ADDRESS, else the user's own service, started if it is not running.
            connection = spd_open2("ostrevane", "names", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
            std::free(error);
            // A service that cannot be reached is not asked again each draw.
            failed = connection == nullptr;
            if (connection != nullptr) {
                {
                    const std::lock_guard socketLock(m_mutex);
                    m_socket = connection->socket;
                }
                spd_set_language(connection, "zh");
            }
            m_voice = connection != nullptr && hasMandarin(connection) ? Voice::Mandarin : Voice::None;
        }
        if (connection != nullptr && request.kind != Request::Kind::Connect) {
            spd_cancel(connection);
            if (request.kind == Request::Kind::Say && m_voice == Voice::Mandarin) {
                spd_say(connection, SPD_TEXT, request.text.c_str());
            }
        }
        lock.lock();
    }
    m_socket = -1;
    lock.unlock();
    if (connection != nullptr) {
        spd_close(connection);
    }
#endif
}

} // namespace qtfront
