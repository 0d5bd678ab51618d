/*
 * Reads the local wall clock and turns a window::WallTime into one line, the date, a blank and the
 * time. formatClock() converts the fields to a SYSTEMTIME once; dateText() and timeText() then
 * choose separately between a fixed pattern and the user's regional format, so the two forms can
 * be mixed.
 */
#include "clock_text.h"

#include "text.h"

#include <windows.h>

#include <array>
#include <cstdio>

namespace win32 {

namespace {

// The weekday stays zero; GetDateFormatEx works it out from the date itself.
SYSTEMTIME systemTime(const window::WallTime &when)
{
    SYSTEMTIME time {};
    time.wYear = static_cast<WORD>(when.year);
    time.wMonth = static_cast<WORD>(when.month);
    time.wDay = static_cast<WORD>(when.day);
    time.wHour = static_cast<WORD>(when.hour);
    time.wMinute = static_cast<WORD>(when.minute);
    time.wSecond = static_cast<WORD>(when.second);
    time.wMilliseconds = static_cast<WORD>(when.intoSecond.count());
    return time;
}

// The lengths the system returns count the terminating NUL; 0 is a failure.
std::string formatted(const std::array<wchar_t, 128> &buffer, int length)
{
    // A returned 9 means eight characters and the NUL, so eight are kept. A failure gives an empty
    // string.
    return narrow(std::wstring_view(buffer.data(), length > 0 ? static_cast<std::size_t>(length - 1) : 0));
}

std::string dateText(const SYSTEMTIME &time, window::DateForm form)
{
    if (form == window::DateForm::Iso) {
        std::array<char, 32> text {};
        std::snprintf(text.data(), text.size(), "%04d-%02d-%02d", time.wYear, time.wMonth, time.wDay);
        return text.data();
    }
    std::array<wchar_t, 128> date {};
    return formatted(date,
        GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date.data(),
            static_cast<int>(date.size()), nullptr));
}

std::string timeText(const SYSTEMTIME &time, window::TimeForm form)
{
    if (form == window::TimeForm::Numeric) {
        std::array<char, 32> text {};
        // Padded to two digits: 9, 5 and 3 give "09:05:03".
        std::snprintf(text.data(), text.size(), "%02d:%02d:%02d", time.wHour, time.wMinute, time.wSecond);
        return text.data();
    }
    std::array<wchar_t, 128> clock {};
    return formatted(clock,
        GetTimeFormatEx(
            LOCALE_NAME_USER_DEFAULT, 0, &time, nullptr, clock.data(), static_cast<int>(clock.size())));
}

} // namespace

window::WallTime readWallClock()
{
    SYSTEMTIME now {};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
        std::chrono::milliseconds(now.wMilliseconds)};
}

std::string formatClock(const window::WallTime &when, window::ClockForm form)
{
    const SYSTEMTIME time = systemTime(when);
    // If the system cannot format one half, that half is empty and the blank remains.
    return dateText(time, form.date) + " " + timeText(time, form.time);
}

} // namespace win32
