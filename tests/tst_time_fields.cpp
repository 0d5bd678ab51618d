/*
 * Tests how NormalizeTimeField turns whatever was typed into a whole number from 0 to a given top,
 * written as plain text. The rows cover text without a number, fractions, signs, exponents and
 * values too large for a double, and each result is normalized a second time.
 */
#include "countdown/time_fields.h"

#include <QTest>

using countdown::NormalizeTimeField;

class TestTimeFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalize_data()
    {
        QTest::addColumn<QString>("typed");
        // The highest value allowed, itself included: 23 for hours, 59 for minutes and seconds.
        QTest::addColumn<int>("top");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << 59 << "0";
        QTest::newRow("letters only") << "abc" << 59 << "0";
        QTest::newRow("fraction floors") << "7.9" << 59 << "7";
        // 59.9 is above the top but floors to 59, which is just in range.
        QTest::newRow("fraction at the top") << "59.9" << 59 << "59";
        QTest::newRow("half") << "0.5" << 59 << "0";
        QTest::newRow("negative") << "-3" << 59 << "0";
        // Rounding down gives -1, which is then raised to 0.
        QTest::newRow("negative half floors to -1") << "-0.5" << 23 << "0";
        // The result must be "0", without the sign.
        QTest::newRow("negative zero") << "-0" << 59 << "0";
        QTest::newRow("leading zeros") << "007" << 59 << "7";
        QTest::newRow("blank in front") << " 12" << 59 << "12";
        QTest::newRow("tab in front") << "\t12" << 23 << "12";
        QTest::newRow("trailing letters") << "12abc" << 59 << "12";
        // Values above the top stop there and do not wrap: 24 hours become 23, not 0.
        QTest::newRow("hours above range") << "24" << 23 << "23";
        QTest::newRow("minutes above range") << "60" << 59 << "59";
        QTest::newRow("hundred hours") << "100" << 23 << "23";
        QTest::newRow("already normal") << "23" << 23 << "23";
        QTest::newRow("zero stays") << "0" << 59 << "0";
        QTest::newRow("exponent") << "1e1" << 59 << "10";
        // The exponent counts, so this is 5000 and is cut to 23; reading just the 5 would give
        // "5".
        QTest::newRow("exponent above range") << "5e3" << 23 << "23";
        // Overflow acts as a very large number, so it ends at the top, and its negative
        // counterpart at 0.
        QTest::newRow("too large for a double") << "1e999" << 59 << "59";
        QTest::newRow("too large negative") << "-1e999" << 59 << "0";
        QTest::newRow("four hundred nines") << QString(400, QLatin1Char('9')) << 59 << "59";
        QTest::newRow("tiny positive") << "1e-999" << 59 << "0";
        QTest::newRow("plus sign") << "+5" << 59 << "5";
        QTest::newRow("Chinese text") << "五分钟" << 59 << "0";
        QTest::newRow("full-width digits") << "１２" << 59 << "0";
    }
    void normalize()
    {
        QFETCH(QString, typed);
        QFETCH(int, top);
        QFETCH(QString, expected);
        // Feeding the result back in must return it as it is: "007" gives "7", and "7" stays "7".
        const std::string normal = NormalizeTimeField(typed.toStdString(), top);
        QCOMPARE(QString::fromStdString(normal), expected);
        // Leaving the field again changes nothing.
        QCOMPARE(NormalizeTimeField(normal, top), normal);
    }
};

QTEST_APPLESS_MAIN(TestTimeFields)
#include "tst_time_fields.moc"
