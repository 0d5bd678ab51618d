#pragma once

#include "window/host.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace qtfront {

// The clock line in one of its forms: the date and the time with seconds joined by one blank. The
// locale's forms are its short date and its short time with seconds added.
[[nodiscard]] QString dateTimeText(const QDateTime &when, const QLocale &locale, window::ClockForm form);

// A QTime format with seconds made from a locale's short and long time formats: the short one with
// seconds after the minutes, joined as the long one joins them (or as the short one joins hours and
// minutes); where neither is plain punctuation, the long one. Letters Qt would print as they are (the
// zone 't', CLDR's day period 'B') are left out with the brackets and separators they leave empty; a
// 12-hour clock keeps an AM/PM marker. Empty where neither format has minutes and seconds to go on.
[[nodiscard]] QString clockTimeFormat(const QString &shortFormat, const QString &longFormat);

} // namespace qtfront
