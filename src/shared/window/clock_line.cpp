/*
 * Tries the clock forms in order against sample times and returns the first whose samples all fit
 * the width.
 */
#include "clock_line.h"

namespace window {

ClockForm ChooseClockForm(int year, int width, const FormatClock &format, const MeasureLine &measure)
{
    // Stops before the last form, which is returned unmeasured.
    for (std::size_t i = 0; i + 1 < kClockForms.size(); ++i) {
        bool fits = true;
        for (int month = 1; month <= 12 && fits; ++month) {
            // Both hours have two digits, as do the day, minute and second.
            for (const int hour : {11, 23}) {
                WallTime sample;
                sample.year = year;
                sample.month = month;
                sample.day = 28;
                sample.hour = hour;
                sample.minute = 58;
                sample.second = 48;
                if (measure(format(sample, kClockForms[i])) > width) {
                    fits = false;
                    break;
                }
            }
        }
        if (fits) {
            return kClockForms[i];
        }
    }
    return kClockForms.back();
}

} // namespace window
