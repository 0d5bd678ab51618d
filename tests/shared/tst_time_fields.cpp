/*
 * Checks how text typed into a time field becomes a whole number from 0 to a given top, returned
 * as text. The number at the start counts and letters after it are ignored; a fraction is floored,
 * and the result is held between 0 and top. Text that does not start with a number gives 0.
 */
#include "countdown/time_fields.h"

#include <QTest>

#include <string>

using countdown::NormalizeTimeField;
using namespace std::string_literals;

class TestTimeFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalize_data()
    {
        QTest::addColumn<std::string>("typed");
        QTest::addColumn<int>("top");
        QTest::addColumn<std::string>("expected");
        QTest::newRow("empty") << ""s << 59 << "0"s;
        QTest::newRow("letters only") << "abc"s << 59 << "0"s;
        QTest::newRow("fraction floors") << "7.9"s << 59 << "7"s;
        QTest::newRow("fraction at the top") << "59.9"s << 59 << "59"s;
        QTest::newRow("half") << "0.5"s << 59 << "0"s;
        QTest::newRow("negative") << "-3"s << 59 << "0"s;
        // -0.5 floors to -1, which is then raised to 0. The next row makes sure that no minus sign
        // stays on a zero.
        QTest::newRow("negative half floors to -1") << "-0.5"s << 23 << "0"s;
        QTest::newRow("negative zero") << "-0"s << 59 << "0"s;
        QTest::newRow("leading zeros") << "007"s << 59 << "7"s;
        QTest::newRow("blank in front") << " 12"s << 59 << "12"s;
        QTest::newRow("tab in front") << "\t12"s << 23 << "12"s;
        QTest::newRow("trailing letters") << "12abc"s << 59 << "12"s;
        QTest::newRow("hours above range") << "24"s << 23 << "23"s;
        QTest::newRow("minutes above range") << "60"s << 59 << "59"s;
        QTest::newRow("hundred hours") << "100"s << 23 << "23"s;
        QTest::newRow("already normal") << "23"s << 23 << "23"s;
        QTest::newRow("zero stays") << "0"s << 59 << "0"s;
        QTest::newRow("exponent") << "1e1"s << 59 << "10"s;
        QTest::newRow("exponent above range") << "5e3"s << 23 << "23"s;
        // Beyond the range of a double (about 1.8e308) the sign still decides: top for a huge
        // positive number, 0 for a huge negative one. 400 nines written out end at the top as
        // well.
        QTest::newRow("too large for a double") << "1e999"s << 59 << "59"s;
        QTest::newRow("too large negative") << "-1e999"s << 59 << "0"s;
        QTest::newRow("four hundred nines") << std::string(400, '9') << 59 << "59"s;
        QTest::newRow("tiny positive") << "1e-999"s << 59 << "0"s;
        QTest::newRow("plus sign") << "+5"s << 59 << "5"s;
        QTest::newRow("Chinese text") << "五分钟"s << 59 << "0"s;
        // Full-width digits are multi-byte characters in UTF-8, not the ASCII digits, so they
        // count as no number.
        QTest::newRow("full-width digits") << "１２"s << 59 << "0"s;
    }
    void normalize()
    {
        QFETCH(std::string, typed);
        QFETCH(int, top);
        QFETCH(std::string, expected);
        const std::string normal = NormalizeTimeField(typed, top);
        QCOMPARE(normal, expected);
        // Leaving the field again changes nothing.
        QCOMPARE(NormalizeTimeField(normal, top), normal);
    }
};

QTEST_APPLESS_MAIN(TestTimeFields)
#include "tst_time_fields.moc"
