#include "clock_text.h"
#include "fonts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>

class TestClockText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qtfront::installFontSubstitutions(); }

    void dateThenTimeWithSecondsAndNoZone_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("C") << "C";
        QTest::newRow("Simplified Chinese") << "zh_CN";
        QTest::newRow("Traditional Chinese") << "zh_TW";
        QTest::newRow("US English") << "en_US";
        QTest::newRow("German") << "de_DE";
    }
    void dateThenTimeWithSecondsAndNoZone()
    {
        QFETCH(QString, locale);
        const QLocale system(locale);
        // A late time with two-digit fields everywhere: the longest the line gets.
        const QDateTime when(QDate(2026, 12, 28), QTime(23, 58, 47), Qt::UTC);
        const QString text = qtfront::dateTimeText(when, system);
        QVERIFY2(text.startsWith(system.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')),
            qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("47")), qPrintable(text)); // seconds
        QVERIFY2(
            !text.contains(QStringLiteral("UTC")) && !text.contains(QStringLiteral("GMT")), qPrintable(text));
        QVERIFY2(!text.endsWith(QLatin1Char(' ')), qPrintable(text));

        // It fits the clock line in its font.
        const QFontMetrics metrics(qtfront::classicFont(QStringLiteral("宋体"), 15.75, true));
        QVERIFY2(metrics.horizontalAdvance(text) <= 3855 / 15,
            qPrintable(QStringLiteral("%1: %2 px").arg(text).arg(metrics.horizontalAdvance(text))));
    }
};

QTEST_MAIN(TestClockText)
#include "tst_clock_text.moc"
