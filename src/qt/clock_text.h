#pragma once

#include <QDateTime>
#include <QFont>
#include <QLocale>
#include <QString>

namespace qtfront {

// The date and the time with seconds in the locale's own formats, joined by one blank, as the clock
// line (Label4) shows them: the short date and the short time with seconds added. Where that would be
// wider than the line, the short date with a 24-hour "HH:mm:ss", and last "yyyy-MM-dd HH:mm:ss".
[[nodiscard]] QString dateTimeText(const QDateTime &when, const QLocale &locale);

// The same for a line of `width` pixels in `font`. The choice holds for every month and both halves of
// the day, so the line keeps its form as the clock runs.
[[nodiscard]] QString dateTimeText(const QDateTime &when, const QLocale &locale, const QFont &font, int width);

} // namespace qtfront
