#include "clock_text.h"

#include "text.h"

#include <array>

namespace win32 {

std::string dateTimeText(const SYSTEMTIME &when)
{
    std::array<wchar_t, 128> date {};
    std::array<wchar_t, 128> time {};
    const int dateLength = GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &when, nullptr,
        date.data(), static_cast<int>(date.size()), nullptr);
    const int timeLength = GetTimeFormatEx(
        LOCALE_NAME_USER_DEFAULT, 0, &when, nullptr, time.data(), static_cast<int>(time.size()));
    // The lengths count the terminating NUL; 0 is a failure.
    const std::wstring_view dateText(
        date.data(), dateLength > 0 ? static_cast<std::size_t>(dateLength - 1) : 0);
    const std::wstring_view timeText(
        time.data(), timeLength > 0 ? static_cast<std::size_t>(timeLength - 1) : 0);
    return narrow(dateText) + " " + narrow(timeText);
}

window::ClockReading readLocalClock()
{
    SYSTEMTIME now {};
    GetLocalTime(&now);
    return {dateTimeText(now), std::chrono::milliseconds(now.wMilliseconds)};
}

} // namespace win32
