#include "clock_text.h"

#include <algorithm>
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

// Stands where a letter was left out until tidy() has seen what it leaves empty.
constexpr QChar kLeftOut(0xFFFF);

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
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
            } else {
                tokens.push_back({Part::Text, QString(kLeftOut)});
            }
            i += run;
        }
    }
    for (const std::size_t at : dayPeriods) {
        if (at == dayPeriods.front() && !hasPart(tokens, Part::DayPeriod, true)) {
            tokens[at].format = QStringLiteral("AP");
        } else {
            tokens[at] = {Part::Text, QString(kLeftOut)};
        }
    }
    return tokens;
}

bool lettersFree(const QString &text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// ASCII blanks only: a no-break space between words is the locale's own.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r'));
}

bool isSeparatorOrLeftOut(QChar c)
{
    static const QString separators = QStringLiteral(",;:/-–—،，、；");
    return c == kLeftOut || isBlank(c) || separators.contains(c);
}

// Brackets holding nothing but blanks and left-out letters, taken out.
QString withoutEmptyBrackets(const QString &text)
{
    static const QString opening = QStringLiteral("([（【");
    static const QString closing = QStringLiteral(")]）】");
    QString result;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype pair = opening.indexOf(text.at(i));
        if (pair >= 0) {
            qsizetype end = i + 1;
            while (end < text.size() && (isBlank(text.at(end)) || text.at(end) == kLeftOut)) {
                ++end;
            }
            if (end < text.size() && text.at(end) == closing.at(pair)) {
                i = end + 1;
                continue;
            }
        }
        result += text.at(i++);
    }
    return result;
}

// Joins neighbouring unquoted text and takes out what the left-out letters leave empty: brackets
// ("HH:mm:ss (t)"), and blanks and separators between them and either end ("t HH:mm:ss", "HH:mm:ss, t"),
// but not a full stop, which ends a word ("H:mm:ss 'ч'. t").
void tidy(Tokens &tokens)
{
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
            token.format = withoutEmptyBrackets(token.format);
        }
    }
    // The run of separators at either end goes where a left-out letter stands in it.
    if (!joined.empty() && joined.front().part == Part::Text && !joined.front().quoted) {
        QString &text = joined.front().format;
        const auto end = std::find_if_not(text.cbegin(), text.cend(), isSeparatorOrLeftOut);
        if (std::find(text.cbegin(), end, kLeftOut) != end) {
            text.remove(0, end - text.cbegin());
        }
    }
    if (!joined.empty() && joined.back().part == Part::Text && !joined.back().quoted) {
        QString &text = joined.back().format;
        const auto start = std::find_if_not(text.crbegin(), text.crend(), isSeparatorOrLeftOut).base();
        if (std::find(start, text.cend(), kLeftOut) != text.cend()) {
            text.truncate(start - text.cbegin());
        }
    }
    for (Token &token : joined) {
        if (token.part == Part::Text && !token.quoted) {
            token.format.remove(kLeftOut);
        }
    }
    std::erase_if(joined, [](const Token &t) { return t.format.isEmpty(); });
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
    const auto first
        = std::find_if(tokens.begin(), tokens.end(), [from](const Token &t) { return t.part == from; });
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

// Trimmed, with no two blanks in a row; a lone blank stays as the locale wrote it (no-break in "p. m.").
QString tidyBlanks(const QString &text)
{
    QString result;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype end = i;
        while (end < text.size() && text.at(end).isSpace()) {
            ++end;
        }
        if (end == i) {
            result += text.at(i++);
            continue;
        }
        if (i > 0 && end < text.size()) {
            result += end - i == 1 ? text.at(i) : QLatin1Char(' ');
        }
        i = end;
    }
    return result;
}

QString lineText(
    QDate date, QTime time, const QLocale &locale, const QString &dateFormat, const QString &timeFormat)
{
    return tidyBlanks(
        locale.toString(date, dateFormat) + QLatin1Char(' ') + locale.toString(time, timeFormat));
}

} // namespace

QString clockTimeFormat(const QString &shortFormat, const QString &longFormat)
{
    Tokens shortTime = tokenize(shortFormat);
    tidy(shortTime);
    Tokens longTime = tokenize(longFormat);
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
            return {};
        }
    }
    keepDayPeriod(shortTime);
    return formatOf(shortTime);
}

QString dateTimeText(const QDateTime &when, const QLocale &locale, window::ClockForm form)
{
    const QString dateFormat = form.date == window::DateForm::Locale ? locale.dateFormat(QLocale::ShortFormat)
                                                                     : QStringLiteral("yyyy-MM-dd");
    QString timeFormat = QStringLiteral("HH:mm:ss");
    if (form.time == window::TimeForm::Locale) {
        struct Made
        {
            QString shortFormat;
            QString longFormat;
            QString format;
        };
        // The clock asks every second, with the same formats unless the system's locale changed.
        thread_local std::optional<Made> made;
        const QString shortFormat = locale.timeFormat(QLocale::ShortFormat);
        const QString longFormat = locale.timeFormat(QLocale::LongFormat);
        if (!made || made->shortFormat != shortFormat || made->longFormat != longFormat) {
            made = Made {shortFormat, longFormat, clockTimeFormat(shortFormat, longFormat)};
        }
        const QString &localeTime = made->format;
        if (!localeTime.isEmpty()) {
            timeFormat = localeTime;
        }
    }
    return lineText(
        when.date(), when.time(), form.latinDigits ? QLocale::c() : locale, dateFormat, timeFormat);
}

} // namespace qtfront
