#include "clock_text.h"

#include "fonts.h"
#include "window/layout.h"

#include <QFontMetrics>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace qtfront {

namespace {

enum class Part {
    Hour,
    Minute,
    Second,
    DayPeriod,
    Text,
};

struct Token
{
    Part part;
    QString format; // as written in a format string, quotes included
    bool quoted = false;
};

using Tokens = std::vector<Token>;

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isField(const Token &token)
{
    return token.part != Part::Text;
}

// With `written`, only fields the format spells out count, not a day period still to be decided.
bool hasPart(const Tokens &tokens, Part part, bool written = false)
{
    return std::any_of(tokens.begin(), tokens.end(),
        [part, written](const Token &t) { return t.part == part && (!written || !t.format.isEmpty()); });
}

// Splits a QLocale time format into the fields QTime knows and literal text. Unquoted letters Qt does
// not know (the time zone 't', milliseconds 'z', CLDR's day period 'B') would be printed as they are, so
// they are left out; a day period becomes AM/PM where the format has no marker of its own.
Tokens tokenize(const QString &format)
{
    Tokens tokens;
    std::vector<std::size_t> dayPeriods; // where a 'B' or 'b' stood
    const qsizetype size = format.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            // A quoted run, with '' for a quote inside it; '' alone is a quote too.
            qsizetype end = i + 1;
            if (end < size && format.at(end) == QLatin1Char('\'')) {
                ++end;
            } else {
                while (end < size) {
                    if (format.at(end) == QLatin1Char('\'')) {
                        if (end + 1 < size && format.at(end + 1) == QLatin1Char('\'')) {
                            end += 2;
                            continue;
                        }
                        ++end;
                        break;
                    }
                    ++end;
                }
            }
            tokens.push_back({Part::Text, format.mid(i, end - i), true});
            i = end;
            continue;
        }
        if (!isAsciiLetter(c)) {
            qsizetype end = i;
            while (end < size && !isAsciiLetter(format.at(end)) && format.at(end) != QLatin1Char('\'')) {
                ++end;
            }
            tokens.push_back({Part::Text, format.mid(i, end - i)});
            i = end;
            continue;
        }
        qsizetype run = 1;
        while (i + run < size && format.at(i + run) == c) {
            ++run;
        }
        const char letter = c.toLatin1();
        if (letter == 'h' || letter == 'H' || letter == 'm' || letter == 's') {
            const qsizetype length = std::min<qsizetype>(run, 2);
            const Part part = letter == 'm' ? Part::Minute : letter == 's' ? Part::Second : Part::Hour;
            tokens.push_back({part, format.mid(i, length)});
            i += length;
        } else if (letter == 'a' || letter == 'A') {
            const qsizetype length = i + 1 < size && format.at(i + 1).toLower() == QLatin1Char('p') ? 2 : 1;
            tokens.push_back({Part::DayPeriod, format.mid(i, length)});
            i += length;
        } else {
            if (letter == 'B' || letter == 'b') {
                dayPeriods.push_back(tokens.size());
                tokens.push_back({Part::DayPeriod, QString()});
            }
            i += run;
        }
    }
    if (!dayPeriods.empty() && !hasPart(tokens, Part::DayPeriod, true)) {
        tokens[dayPeriods.front()].format = QStringLiteral("AP");
    }
    std::erase_if(tokens, [](const Token &t) { return t.format.isEmpty(); });
    return tokens;
}

bool lettersFree(const QString &text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Joins neighbouring unquoted text, takes out brackets and separators that a dropped field left empty.
void tidy(Tokens &tokens)
{
    static const QRegularExpression emptyBrackets(
        QStringLiteral("\\(\\s*\\)|\\[\\s*\\]|（\\s*）|【\\s*】|\\{\\s*\\}"));
    Tokens joined;
    for (Token &token : tokens) {
        if (token.part == Part::Text && !token.quoted && !joined.empty() && joined.back().part == Part::Text
            && !joined.back().quoted) {
            joined.back().format += token.format;
        } else {
            joined.push_back(std::move(token));
        }
    }
    for (Token &token : joined) {
        if (token.part == Part::Text && !token.quoted) {
            token.format.remove(emptyBrackets);
        }
    }
    std::erase_if(joined, [](const Token &t) { return t.format.isEmpty(); });
    // Separators at either end next to a field separate nothing ("HH:mm:ss, t" without its zone).
    if (joined.size() > 1 && !joined.front().quoted && joined.front().part == Part::Text
        && lettersFree(joined.front().format) && isField(joined[1])) {
        joined.erase(joined.begin());
    }
    if (joined.size() > 1 && !joined.back().quoted && joined.back().part == Part::Text
        && lettersFree(joined.back().format) && isField(joined[joined.size() - 2])) {
        joined.pop_back();
    }
    tokens = std::move(joined);
}

QString formatOf(const Tokens &tokens)
{
    QString format;
    for (const Token &token : tokens) {
        format += token.format;
    }
    return format;
}

// The unquoted, letter-free text between the first `from` field and the `to` field right after it.
std::optional<QString> separatorBetween(const Tokens &tokens, Part from, Part to)
{
    const auto first = std::find_if(tokens.begin(), tokens.end(), [from](const Token &t) { return t.part == from; });
    if (first == tokens.end()) {
        return std::nullopt;
    }
    QString separator;
    for (auto it = first + 1; it != tokens.end(); ++it) {
        if (it->part == to) {
            if (separator.isEmpty() || !lettersFree(separator)) {
                return std::nullopt;
            }
            return separator;
        }
        if (it->part != Part::Text || it->quoted) {
            return std::nullopt;
        }
        separator += it->format;
    }
    return std::nullopt;
}

// A 12-hour clock needs its AM/PM marker to be read right.
void keepDayPeriod(Tokens &tokens)
{
    const bool twelveHour = std::any_of(tokens.begin(), tokens.end(),
        [](const Token &t) { return t.part == Part::Hour && t.format.front() == QLatin1Char('h'); });
    if (twelveHour && !hasPart(tokens, Part::DayPeriod)) {
        tokens.push_back({Part::Text, QStringLiteral(" ")});
        tokens.push_back({Part::DayPeriod, QStringLiteral("AP")});
    }
}

// The locale's short time with seconds after its minutes, joined as its long time joins them (or as its
// hours and minutes are); where neither is plain punctuation, its long time as it stands.
std::optional<QString> localeTimeFormat(const QLocale &locale)
{
    Tokens shortTime = tokenize(locale.timeFormat(QLocale::ShortFormat));
    tidy(shortTime);
    Tokens longTime = tokenize(locale.timeFormat(QLocale::LongFormat));
    tidy(longTime);
    if (!hasPart(shortTime, Part::Second)) {
        const auto minute = std::find_if(
            shortTime.rbegin(), shortTime.rend(), [](const Token &t) { return t.part == Part::Minute; });
        std::optional<QString> separator = separatorBetween(longTime, Part::Minute, Part::Second);
        if (!separator) {
            separator = separatorBetween(shortTime, Part::Hour, Part::Minute);
        }
        if (minute != shortTime.rend() && separator) {
            const auto at = shortTime.insert(minute.base(), {Part::Text, *separator});
            shortTime.insert(at + 1, {Part::Second, QStringLiteral("ss")});
        } else if (hasPart(longTime, Part::Second)) {
            shortTime = std::move(longTime);
        } else {
            return std::nullopt;
        }
    }
    keepDayPeriod(shortTime);
    return formatOf(shortTime);
}

QString lineText(QDate date, QTime time, const QLocale &locale, const QString &dateFormat, const QString &timeFormat)
{
    return (locale.toString(date, dateFormat) + QLatin1Char(' ') + locale.toString(time, timeFormat)).simplified();
}

// Wide enough for every month's name and both AM/PM texts with two-digit fields.
bool fits(const QFontMetrics &metrics, int width, int year, const QLocale &locale, const QString &dateFormat,
    const QString &timeFormat)
{
    for (int month = 1; month <= 12; ++month) {
        for (const int hour : {11, 23}) {
            const QString sample = lineText(QDate(year, month, 28), QTime(hour, 58, 48), locale, dateFormat, timeFormat);
            if (metrics.horizontalAdvance(sample) > width) {
                return false;
            }
        }
    }
    return true;
}

const window::ControlSpec &clockLine()
{
    return *std::find_if(window::kControls.begin(), window::kControls.end(),
        [](const window::ControlSpec &spec) { return spec.name == "Label4"; });
}

} // namespace

QString dateTimeText(const QDateTime &when, const QLocale &locale, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    const int year = when.date().year();
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString numericTime = QStringLiteral("HH:mm:ss");
    if (const std::optional<QString> localeTime = localeTimeFormat(locale)) {
        if (fits(metrics, width, year, locale, shortDate, *localeTime)) {
            return lineText(when.date(), when.time(), locale, shortDate, *localeTime);
        }
    }
    if (fits(metrics, width, year, locale, shortDate, numericTime)) {
        return lineText(when.date(), when.time(), locale, shortDate, numericTime);
    }
    return lineText(when.date(), when.time(), locale, QStringLiteral("yyyy-MM-dd"), numericTime);
}

QString dateTimeText(const QDateTime &when, const QLocale &locale)
{
    const window::ControlSpec &spec = clockLine();
    const QFont font = classicFont(
        QString::fromUtf8(spec.font.face.data(), static_cast<qsizetype>(spec.font.face.size())), spec.font.points,
        spec.font.bold);
    return dateTimeText(when, locale, font, spec.rect.width / window::kTwipsPerPixelAt96Dpi);
}

} // namespace qtfront
