#include "speech.h"

#if defined(OSTREVANE_HAVE_SPEECHD)
#include <libspeechd.h>
#endif

#include <cstdlib>

namespace qtfront {

Speech::~Speech()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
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

void Speech::say(std::string text)
{
    post({false, std::move(text)});
}

void Speech::stop()
{
    post({true, {}});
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
                spd_set_language(connection, "zh");
            }
        }
        if (connection != nullptr) {
            spd_cancel(connection);
            if (!request.stop) {
                spd_say(connection, SPD_TEXT, request.text.c_str());
            }
        }
        lock.lock();
    }
    lock.unlock();
    if (connection != nullptr) {
        spd_close(connection);
    }
#endif
}

} // namespace qtfront
