#include "clock_text.h"
#include "fonts.h"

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
        QTest::newRow("C") << "C" << "28 Dec 2026 23:58:47";
        QTest::newRow("Simplified Chinese") << "zh_CN" << "2026/12/28 23:58:47";
        // Its formats' day period 'B', unknown to Qt, becomes the AM/PM marker; the zone's brackets go.
        QTest::newRow("Traditional Chinese") << "zh_TW" << "2026/12/28 下午11:58:47";
        QTest::newRow("US English") << "en_US" << "12/28/26 11:58:47 PM";
        QTest::newRow("German") << "de_DE" << "28.12.26 23:58:47";
    }
    void dateThenTimeWithSecondsAndNoZone()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        const QLocale system(locale);
        const QString text = qtfront::dateTimeText(kLate, system);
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
        const QString text = qtfront::dateTimeText(kLate, locale);
        const QString shown = QStringLiteral("%1 [%2 | %3]")
                                  .arg(text, locale.dateFormat(QLocale::ShortFormat),
                                      locale.timeFormat(QLocale::ShortFormat));

        // The date first (the locale's, or ISO where that is too wide), then one blank and the time.
        const QString shortDate = locale.toString(kLate.date(), QLocale::ShortFormat).simplified();
        const QString isoDate = locale.toString(kLate.date(), QStringLiteral("yyyy-MM-dd"));
        const QString date = text.startsWith(shortDate + QLatin1Char(' ')) ? shortDate : isoDate;
        QVERIFY2(text.startsWith(date + QLatin1Char(' ')), qPrintable(shown));
        QVERIFY2(text == text.simplified(), qPrintable(shown));
        const QString time = text.mid(date.size() + 1);
        QVERIFY2(!time.isEmpty(), qPrintable(shown));

        static const QRegularExpression emptyBrackets(QStringLiteral("\\(\\s*\\)|\\[\\s*\\]|（\\s*）|【\\s*】"));
        QVERIFY2(!text.contains(emptyBrackets), qPrintable(shown));

        QVERIFY2(time.contains(locale.toString(47)), qPrintable(shown)); // seconds, in the locale's digits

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
        QTest::newRow("12-hour time gives way to 24-hour") << "en_US" << "12/28/26 23:58:47"
                                                          << "12/28/26 23:58:47";
        QTest::newRow("marker before the hour gives way too") << "zh_TW" << "2026/12/28 23:58:47"
                                                             << "2026/12/28 23:58:47";
        // Narrower than anything: the ISO date, in the locale's digits.
        QTest::newRow("nothing fits: ISO date") << "de_DE" << "" << "2026-12-28 23:58:47";
        QTest::newRow("nothing fits: ISO date in Persian digits") << "fa_IR" << "" << "۲۰۲۶-۱۲-۲۸ ۲۳:۵۸:۴۷";
    }
    void tooNarrowFallsBackToNumericTime()
    {
        QFETCH(QString, locale);
        QFETCH(QString, shorter);
        QFETCH(QString, expected);
        const QFont font = lineFont();
        const int width = shorter.isEmpty() ? 1 : QFontMetrics(font).horizontalAdvance(shorter);
        QCOMPARE(qtfront::dateTimeText(kLate, QLocale(locale), font, width), expected);
    }

    // The form is chosen for the whole year and both halves of the day, so the line does not change its
    // form when the month or the AM/PM text does.
    void formHoldsAsTheClockRuns_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("wider");
        QTest::newRow("month name") << "C" << kLate << QDateTime(QDate(2026, 5, 28), QTime(23, 58, 47), Qt::UTC);
        QTest::newRow("AM/PM text") << "en_US" << kLate << QDateTime(QDate(2026, 12, 28), QTime(11, 58, 47), Qt::UTC);
    }
    void formHoldsAsTheClockRuns()
    {
        QFETCH(QString, locale);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, wider);
        const QLocale system(locale);
        const QFont font = lineFont();
        const QFontMetrics metrics(font);
        const QString roomy = qtfront::dateTimeText(now, system, font, 10000);
        const int width = metrics.horizontalAdvance(roomy);
        const QString widerText = qtfront::dateTimeText(wider, system, font, 10000);
        if (metrics.horizontalAdvance(widerText) <= width) {
            QSKIP(qPrintable(QStringLiteral("%1 is no wider than %2 in this font").arg(widerText, roomy)));
        }
        // Wide enough for now only: the form must already give way, or it would flip later.
        QVERIFY(qtfront::dateTimeText(now, system, font, width) != roomy);
    }
};

QTEST_MAIN(TestClockText)
#include "tst_clock_text.moc"
