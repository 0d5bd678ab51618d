#include "interrupt_clock.h"

#include <windows.h>

#include <algorithm>

namespace win32 {

namespace {

using Ticks = std::chrono::duration<unsigned long long, std::ratio<1, 10'000'000>>;

// Not in older import libraries, nor on Windows 7 and 8 (nor in Wine): looked up where it lives now, then
// where it was forwarded from.
FARPROC realTimeFunction(const char *name)
{
    for (const wchar_t *module : {L"kernelbase.dll", L"kernel32.dll"}) {
        if (const HMODULE loaded = GetModuleHandleW(module)) {
            if (const FARPROC found = GetProcAddress(loaded, name)) {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace

runtime::SteadyTime RefinedTickCount::at(
    std::uint64_t tickCount, std::int64_t counter, std::int64_t frequency)
{
    const std::chrono::nanoseconds tick = std::chrono::milliseconds(tickCount);
    const auto counted = [&] {
        const std::int64_t counts = counter - m_counterAtTie;
        // Whole seconds and the rest apart, so that a long run cannot overflow.
        return std::chrono::seconds(counts / frequency)
            + std::chrono::nanoseconds((counts % frequency) * 1'000'000'000 / frequency);
    };
    std::chrono::nanoseconds fine = m_tickAtTie + counted();
    if (!m_last || fine > tick + kTolerance || fine < tick - kTolerance) {
        m_tickAtTie = tick;
        m_counterAtTie = counter;
        fine = tick;
    }
    const runtime::SteadyTime time(std::chrono::duration_cast<runtime::SteadyTime::duration>(fine));
    m_last = m_last ? std::max(*m_last, time) : time;
    return *m_last;
}

InterruptClock::InterruptClock()
    : InterruptClock(Source::RefinedTickCount, nullptr)
{
    if (const auto precise = from(Source::InterruptTimePrecise)) {
        *this = *precise;
    }
}

InterruptClock::InterruptClock(Source source, Query query)
    : m_source(source)
    , m_query(query)
{
}

std::optional<InterruptClock> InterruptClock::from(Source source)
{
    if (source == Source::RefinedTickCount) {
        return InterruptClock(source, nullptr);
    }
    const FARPROC found = realTimeFunction("QueryInterruptTimePrecise");
    if (found == nullptr) {
        return std::nullopt;
    }
    // Through void (*)(), the one function type GCC lets any other be cast from without a warning.
    return InterruptClock(source, reinterpret_cast<Query>(reinterpret_cast<void (*)()>(found)));
}

runtime::SteadyTime InterruptClock::now() const
{
    if (m_query != nullptr) {
        unsigned long long time = 0;
        m_query(&time);
        return runtime::SteadyTime(std::chrono::duration_cast<runtime::SteadyTime::duration>(Ticks(time)));
    }
    LARGE_INTEGER counter {};
    LARGE_INTEGER frequency {};
    QueryPerformanceCounter(&counter);
    // Fixed at boot; asked every time rather than kept, as it costs next to nothing.
    QueryPerformanceFrequency(&frequency);
    return m_ticks.at(GetTickCount64(), counter.QuadPart, frequency.QuadPart);
}

} // namespace win32
