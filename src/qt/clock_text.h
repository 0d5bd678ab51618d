#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace qtfront {

// The date and the time in the locale's own formats, joined by one blank: the short date, and the
// time with its seconds but without a time zone, which would not fit the clock line.
[[nodiscard]] QString dateTimeText(const QDateTime &when, const QLocale &locale);

} // namespace qtfront
