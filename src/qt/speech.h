#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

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

    // What the window and the thread share. The thread holds it as long as it runs, so the window never
    // waits for the service when it closes: the thread is let go and ends on its own.
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable posted;
        std::deque<Request> requests;
        bool ending = false;
        bool running = false;
        std::atomic<Voice> voice = Voice::Unknown;
        // The service's socket while the thread has it open: shut for reading when the window closes, so
        // that an answer awaited (a voice list takes the service seconds) ends at once.
        int socket = -1;
    };

    void post(Request request);
    static void run(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

} // namespace qtfront
