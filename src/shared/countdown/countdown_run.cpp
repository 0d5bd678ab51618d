/*
 * Runs a countdown whose whole state is three texts. Each call reads the fields as numbers,
 * decides, and a tick writes back only the fields it changes, so nothing but the Time itself has
 * to be kept between calls.
 */
#include "countdown_run.h"

#include "runtime/numbers.h"

namespace countdown {

namespace {

bool isZero(const Time &time)
{
    using runtime::ToNumber;
    return ToNumber(time.h) == 0 && ToNumber(time.m) == 0 && ToNumber(time.s) == 0;
}

std::string minusOne(const std::string &field)
{
    return runtime::NumberToText(runtime::ToNumber(field) - 1);
}

} // namespace

Time StartTime()
{
    return {"0", "5", "0"};
}

bool StartStop(const Time &time, bool timerOn)
{
    if (isZero(time)) {
        return false;
    }
    return !timerOn;
}

TickOutcome CountdownTick(Time &time)
{
    if (isZero(time)) {
        return TickOutcome::TimeUp;
    }
    if (runtime::ToNumber(time.s) != 0) {
        time.s = minusOne(time.s);
        return TickOutcome::Counted;
    }
    // Borrows from the next field up: 0 1 0 becomes 0 0 59, and 1 0 0 becomes 0 59 59. The time is
    // not zero here, so when seconds and minutes both are, the hours are not.
    time.s = "59";
    if (runtime::ToNumber(time.m) != 0) {
        time.m = minusOne(time.m);
    } else {
        time.m = "59";
        time.h = minusOne(time.h);
    }
    return TickOutcome::Counted;
}

double SecondsLeft(const Time &time)
{
    using runtime::ToNumber;
    return ToNumber(time.h) * 3600 + ToNumber(time.m) * 60 + ToNumber(time.s);
}

Time ResetCountdown()
{
    return StartTime();
}

} // namespace countdown
