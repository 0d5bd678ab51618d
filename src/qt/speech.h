#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace qtfront {

// Speaks through speech-dispatcher in Mandarin. Every call returns at once: a thread of its own opens the
// connection on the first call (starting the service if need be) and talks to it, so neither start-up
// nor a draw waits for the service. Where the program was built without it, nothing is said.
class Speech
{
public:
    Speech() = default;
    ~Speech();
    Speech(const Speech &) = delete;
    Speech &operator=(const Speech &) = delete;

    // Whether this build can speak at all.
    [[nodiscard]] static bool available();
    // Whether the service has a Mandarin voice. The first call sends for its list of voices and, until the
    // answer comes, says yes: a name asked for meanwhile is said only if one is found.
    [[nodiscard]] bool hasChineseVoice();
    // Cuts off what is being said and says the text.
    void say(std::string text);
    void stop();

private:
    struct Request
    {
        enum class Kind {
            Connect,
            Say,
            Stop,
        };
        Kind kind = Kind::Connect;
        std::string text;
    };

    enum class Voice {
        Unknown,
        Mandarin,
        None,
    };

    void post(Request request);
    void run();

    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<Request> m_requests;
    bool m_ending = false;
    std::atomic<Voice> m_voice = Voice::Unknown;
    std::thread m_thread;
    // The service's socket while the thread has it open, so that closing the window need not wait for an
    // answer (a voice list takes the service seconds).
    int m_socket = -1;
};

} // namespace qtfront
