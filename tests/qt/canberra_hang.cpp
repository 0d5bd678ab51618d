// Stands in for the desktop's sound library where a sound server hangs: the first play never returns.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace {

std::atomic<bool> playing {false};
int context = 0;

} // namespace

extern "C" {

struct ca_context;

__attribute__((visibility("default"))) int ca_context_create(ca_context **made)
{
    *made = reinterpret_cast<ca_context *>(&context);
    return 0;
}

__attribute__((visibility("default"))) int ca_context_open(ca_context *)
{
    return 0;
}

__attribute__((visibility("default"))) int ca_context_cache(ca_context *, ...)
{
    return 0;
}

__attribute__((visibility("default"))) int ca_context_play(ca_context *, std::uint32_t, ...)
{
    playing = true;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::hours(1));
    }
}

// For the program under test: whether a sound is now stuck in play.
__attribute__((visibility("default"))) bool ostrevane_hanging_play_entered()
{
    return playing;
}

} // extern "C"
