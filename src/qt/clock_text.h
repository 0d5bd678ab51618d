#pragma once

#include <QDateTime>
#include <QFont>
#include <QLocale>
#include <QString>

namespace qtfront {

// The date and the time with seconds in the locale's own formats, joined by one blank, as the clock
// line (Label4) shows them: the short date and the short time with seconds added. Where that would be
// wider than the line, the short date with a 24-hour "HH:mm:ss", then "yyyy-MM-dd HH:mm:ss", last in
// Latin digits where the font has no narrow glyphs for the locale's.
[[nodiscard]] QString dateTimeText(const QDateTime &when, const QLocale &locale);

// The same for a line of `width` pixels in `font`. The choice holds for every month and both halves of
// the day, so the line keeps its form as the clock runs.
[[nodiscard]] QString dateTimeText(
    const QDateTime &when, const QLocale &locale, const QFont &font, int width);

// A QTime format with seconds made from a locale's short and long time formats: the short one with
// seconds after the minutes, joined as the long one joins them (or as the short one joins hours and
// minutes); where neither is plain punctuation, the long one. Letters Qt would print as they are (the
// zone 't', CLDR's day period 'B') are left out with the brackets and separators they leave empty; a
// 12-hour clock keeps an AM/PM marker. Empty where neither format has minutes and seconds to go on.
[[nodiscard]] QString clockTimeFormat(const QString &shortFormat, const QString &longFormat);

} // namespace qtfront
