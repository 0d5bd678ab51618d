#include "clock_text.h"
#include "fonts.h"
#include "window/clock_line.h"

#include <QApplication>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// The clock line, Label4: 3855 twips wide, 宋体 15.75 pt bold.
constexpr int kLineWidth = 3855 / 15;

QFont lineFont()
{
    return qtfront::classicFont(QStringLiteral("宋体"), 15.75, true);
}

// A late time with two-digit fields everywhere: the longest the line gets.
const QDateTime kLate(QDate(2026, 12, 28), QTime(23, 58, 47), Qt::UTC);

// The text of every quoted run in a format: words the locale itself puts in its times ("Kl.", "h").
QStringList quotedWords(const QString &format)
{
    QStringList words;
    static const QRegularExpression quoted(QStringLiteral("'([^']+)'"));
    for (const QRegularExpressionMatch &match : quoted.globalMatch(format)) {
        words << match.captured(1);
    }
    return words;
}

// The clock line as the window shows it: the shared ladder of forms, formatted and measured by Qt.
QString line(
    const QDateTime &when, const QLocale &locale, const QFont &font = lineFont(), int width = kLineWidth)
{
    const QFontMetrics metrics(font);
    const window::ClockForm form = window::ChooseClockForm(
        when.date().year(), width,
        [&locale](const window::WallTime &at, window::ClockForm candidate) {
            const QDateTime sample(QDate(at.year, at.month, at.day), QTime(at.hour, at.minute, at.second));
            return qtfront::dateTimeText(sample, locale, candidate).toStdString();
        },
        [&metrics](std::string_view text) {
            return metrics.horizontalAdvance(
                QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        });
    return qtfront::dateTimeText(when, locale, form);
}

} // namespace

class TestClockText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qtfront::installFontSubstitutions(); }

    void dateThenTimeWithSecondsAndNoZone_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("C") << "C"
                           << "28 Dec 2026 23:58:47";
        QTest::newRow("Simplified Chinese") << "zh_CN"
                                            << "2026/12/28 23:58:47";
        // Its formats' day period 'B', unknown to Qt, becomes the AM/PM marker; the zone's brackets go.
        QTest::newRow("Traditional Chinese") << "zh_TW"
                                             << "2026/12/28 下午11:58:47";
        QTest::newRow("US English") << "en_US"
                                    << "12/28/26 11:58:47 PM";
        QTest::newRow("German") << "de_DE"
                                << "28.12.26 23:58:47";
    }
    void dateThenTimeWithSecondsAndNoZone()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        const QLocale system(locale);
        const QString text = line(kLate, system);
        QCOMPARE(text, expected);
        QVERIFY2(text.startsWith(system.toString(kLate.date(), QLocale::ShortFormat) + QLatin1Char(' ')),
            qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("47")), qPrintable(text)); // seconds
        QVERIFY2(
            !text.contains(QStringLiteral("UTC")) && !text.contains(QStringLiteral("GMT")), qPrintable(text));
        QVERIFY2(!text.endsWith(QLatin1Char(' ')), qPrintable(text));

        // It fits the clock line in its font.
        const QFontMetrics metrics(lineFont());
        QVERIFY2(metrics.horizontalAdvance(text) <= kLineWidth,
            qPrintable(QStringLiteral("%1: %2 px").arg(text).arg(metrics.horizontalAdvance(text))));
    }

    void timeFormatWithSeconds_data()
    {
        QTest::addColumn<QString>("shortFormat");
        QTest::addColumn<QString>("longFormat");
        QTest::addColumn<QString>("expected");
        // Formats of Qt 6.4's locales.
        QTest::newRow("seconds already there (C)") << "HH:mm:ss"
                                                   << "HH:mm:ss t"
                                                   << "HH:mm:ss";
        QTest::newRow("zone before the time (zh_CN)") << "HH:mm"
                                                      << "t HH:mm:ss"
                                                      << "HH:mm:ss";
        QTest::newRow("day period B becomes AM/PM (zh_TW)") << "Bh:mm"
                                                            << "Bh:mm:ss [t]"
                                                            << "APh:mm:ss";
        QTest::newRow("marker before the hour (zh_HK)") << "APh:mm"
                                                        << "APh:mm:ss [t]"
                                                        << "APh:mm:ss";
        QTest::newRow("marker after the time (en_US)") << "h:mm AP"
                                                       << "h:mm:ss AP t"
                                                       << "h:mm:ss AP";
        QTest::newRow("joined as the long format joins them (da_DK)") << "HH.mm"
                                                                      << "HH.mm.ss t"
                                                                      << "HH.mm.ss";
        QTest::newRow("long format joins with words (ko_KR)") << "AP h:mm"
                                                              << "AP h시 m분 s초 t"
                                                              << "AP h:mm:ss";
        QTest::newRow("quoted word after the time (bg_BG)") << "H:mm 'ч'."
                                                            << "H:mm:ss 'ч'. t"
                                                            << "H:mm:ss 'ч'.";
        QTest::newRow("quoted word before the time (nds_DE)") << "'Kl'. H.mm"
                                                              << "'Klock' H.mm:ss (t)"
                                                              << "'Kl'. H.mm:ss";
        QTest::newRow("unquoted words around the fields (dz_BT)") << "ཆུ་ཚོད་ h སྐར་མ་ mm AP"
                                                                  << "ཆུ་ཚོད་ h སྐར་མ་ mm:ss AP t"
                                                                  << "ཆུ་ཚོད་ h སྐར་མ་ mm:ss AP";
        QTest::newRow("words between all fields take the long format (fr_CA)") << "HH 'h' mm"
                                                                               << "HH 'h' mm 'min' ss 's' t"
                                                                               << "HH 'h' mm 'min' ss 's'";
        // What a left-out zone leaves behind where the long format is taken.
        QTest::newRow("comma before the zone") << "H 'h' mm"
                                               << "H 'h' mm 'min' ss 's', t"
                                               << "H 'h' mm 'min' ss 's'";
        QTest::newRow("comma after a leading zone") << "H 'h' mm"
                                                    << "t, H 'h' mm 'min' ss 's'"
                                                    << "H 'h' mm 'min' ss 's'";
        QTest::newRow("zone in full-width brackets") << "H 'h' mm"
                                                     << "H 'h' mm 'min' ss 's'（t）"
                                                     << "H 'h' mm 'min' ss 's'";
        QTest::newRow("full stop of an abbreviation stays") << "H 'h' mm"
                                                            << "H 'h' mm 'min' ss 's'. t"
                                                            << "H 'h' mm 'min' ss 's'.";
        QTest::newRow("milliseconds left out") << "H 'h' mm"
                                               << "H 'h' mm 'min' ss 's' zzz"
                                               << "H 'h' mm 'min' ss 's'";
        QTest::newRow("quote doubled inside a quoted word") << "'o''clock' H:mm"
                                                            << "'o''clock' H:mm:ss"
                                                            << "'o''clock' H:mm:ss";
        QTest::newRow("12-hour clock without a marker gets one") << "h:mm"
                                                                 << "h:mm:ss"
                                                                 << "h:mm:ss AP";
        QTest::newRow("no minutes to go on") << "HH"
                                             << "HH t"
                                             << "";
    }
    void timeFormatWithSeconds()
    {
        QFETCH(QString, shortFormat);
        QFETCH(QString, longFormat);
        QFETCH(QString, expected);
        QCOMPARE(qtfront::clockTimeFormat(shortFormat, longFormat), expected);
    }

    void everyLocaleGivesACleanLineThatFits_data()
    {
        QTest::addColumn<QLocale>("locale");
        QSet<QString> names;
        for (const QLocale &locale :
            QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            // Some names stand for more than one script (az_AZ: Latin and Cyrillic).
            QString name = locale.name();
            if (names.contains(name)) {
                name += QLatin1Char(' ') + QLocale::scriptToString(locale.script());
            }
            for (int n = 2; names.contains(name); ++n) {
                name = locale.name() + QLatin1Char(' ') + QString::number(n);
            }
            names.insert(name);
            QTest::newRow(qPrintable(name)) << locale;
        }
    }
    void everyLocaleGivesACleanLineThatFits()
    {
        QFETCH(QLocale, locale);
        const QString text = line(kLate, locale);
        const QString shown = QStringLiteral("%1 [%2 | %3]")
                                  .arg(text, locale.dateFormat(QLocale::ShortFormat),
                                      locale.timeFormat(QLocale::ShortFormat));

        // The date first (the locale's short date, or ISO where that is too wide, in Latin digits where
        // even the locale's digits are), then one blank and the time.
        const QString shortDate = locale.toString(kLate.date(), QLocale::ShortFormat);
        const QString isoDate = locale.toString(kLate.date(), QStringLiteral("yyyy-MM-dd"));
        const QString latinIsoDate = QStringLiteral("2026-12-28");
        QString date;
        for (const QString &candidate : {shortDate, isoDate, latinIsoDate}) {
            if (date.isEmpty() && text.startsWith(candidate + QLatin1Char(' '))) {
                date = candidate;
            }
        }
        QVERIFY2(!date.isEmpty(), qPrintable(shown));
        const QString time = text.mid(date.size() + 1);
        QVERIFY2(!time.isEmpty() && !time.front().isSpace() && !time.back().isSpace(), qPrintable(shown));
        static const QRegularExpression twoBlanks(QStringLiteral("\\s\\s"));
        QVERIFY2(!text.contains(twoBlanks), qPrintable(shown));

        static const QRegularExpression emptyBrackets(
            QStringLiteral("\\(\\s*\\)|\\[\\s*\\]|（\\s*）|【\\s*】"));
        QVERIFY2(!text.contains(emptyBrackets), qPrintable(shown));

        // The seconds, in the locale's digits unless the whole line fell back to Latin ones.
        const QString seconds
            = date == latinIsoDate && date != isoDate ? QStringLiteral("47") : locale.toString(47);
        QVERIFY2(time.contains(seconds), qPrintable(shown));

        // No format letter is left over: past the date, Latin letters come only from the AM/PM texts
        // and from words the locale quotes in its own time formats (nds "Kl.", fr_CA "h", hsb "hodź").
        QString rest = time;
        QStringList words = quotedWords(locale.timeFormat(QLocale::ShortFormat))
            + quotedWords(locale.timeFormat(QLocale::LongFormat));
        words << locale.amText() << locale.pmText();
        for (const QString &word : std::as_const(words)) {
            rest.remove(word, Qt::CaseInsensitive);
        }
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        QVERIFY2(!rest.contains(latin), qPrintable(shown + QStringLiteral(" leaves ") + rest));

        const int width = QFontMetrics(lineFont()).horizontalAdvance(text);
        QVERIFY2(width <= kLineWidth, qPrintable(QStringLiteral("%1: %2 px").arg(shown).arg(width)));
    }

    void tooNarrowFallsBackToNumericTime_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shorter");
        QTest::addColumn<QString>("expected");
        // Just too narrow for the first form: the short date stays, the time becomes 24-hour.
        QTest::newRow("12-hour time gives way to 24-hour") << "en_US"
                                                           << "12/28/26 23:58:47"
                                                           << "12/28/26 23:58:47";
        QTest::newRow("marker before the hour gives way too") << "zh_TW"
                                                              << "2026/12/28 23:58:47"
                                                              << "2026/12/28 23:58:47";
        // "28. 12. 2026. 23:58:47" is wider than the ISO date with the same time.
        QTest::newRow("long short date gives way to ISO") << "bs_BA"
                                                          << "2026-12-28 23:58:47"
                                                          << "2026-12-28 23:58:47";
        // Narrower than anything: the ISO date in Latin digits, which the font surely has.
        QTest::newRow("nothing fits") << "de_DE"
                                      << ""
                                      << "2026-12-28 23:58:47";
        QTest::newRow("nothing fits in Persian digits either") << "fa_IR"
                                                               << ""
                                                               << "2026-12-28 23:58:47";
    }
    void tooNarrowFallsBackToNumericTime()
    {
        QFETCH(QString, locale);
        QFETCH(QString, shorter);
        QFETCH(QString, expected);
        const QFont font = lineFont();
        const int width = shorter.isEmpty() ? 1 : QFontMetrics(font).horizontalAdvance(shorter);
        QCOMPARE(line(kLate, QLocale(locale), font, width), expected);
    }

    // The form is chosen for the whole year and both halves of the day, so the line does not change its
    // form when the month or the AM/PM text does.
    void formHoldsAsTheClockRuns_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("wider");
        // "1/28/26" in January, "12/28/26" in December.
        QTest::newRow("one-digit month")
            << "en_US" << QDateTime(QDate(2026, 1, 28), QTime(23, 58, 47), Qt::UTC) << kLate;
        // "PG" in the morning, "PTG" in the afternoon.
        QTest::newRow("AM/PM text") << "ms_MY" << QDateTime(QDate(2026, 12, 28), QTime(11, 58, 47), Qt::UTC)
                                    << kLate;
    }
    void formHoldsAsTheClockRuns()
    {
        QFETCH(QString, locale);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, wider);
        const QLocale system(locale);
        const QFont font = lineFont();
        const QFontMetrics metrics(font);
        const QString roomy = line(now, system, font, 10000);
        const int width = metrics.horizontalAdvance(roomy);
        const QString widerText = line(wider, system, font, 10000);
        if (metrics.horizontalAdvance(widerText) <= width) {
            QSKIP(qPrintable(QStringLiteral("%1 is no wider than %2 in this font").arg(widerText, roomy)));
        }
        // Wide enough for now only: the form must already give way, or it would flip later.
        QVERIFY(line(now, system, font, width) != roomy);
    }
};

QTEST_MAIN(TestClockText)
#include "tst_clock_text.moc"
