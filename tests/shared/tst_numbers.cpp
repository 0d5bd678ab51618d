/*
 * These tests fix how text and numbers turn into each other and what the random source may return.
 * Each pair of a _data method and its test runs row by row: leading numbers are read from mixed
 * text, numbers are written and read back, and Floor is checked below zero. The two tests of
 * Random need no rows: one watches the range over a long seeded run, the other compares two
 * generators seeded from the clock at different moments.
 */
#include "runtime/numbers.h"
#include "runtime/random.h"

#include <QTest>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

using namespace runtime;
using namespace std::string_literals;

class TestNumbers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leadingNumber_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<double>("expected");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("empty") << ""s << 0.0;
        QTest::newRow("letters only") << "abc"s << 0.0;
        QTest::newRow("plain") << "42"s << 42.0;
        QTest::newRow("leading zeros") << "007"s << 7.0;
        QTest::newRow("blanks and tabs before") << " \t 12"s << 12.0;
        QTest::newRow("letters after") << "12abc"s << 12.0;
        // Reading stops at the first character that cannot continue the number, and what follows
        // is ignored, so this is 1 and not 12.
        QTest::newRow("blank inside ends it") << "1 2"s << 1.0;
        QTest::newRow("fraction") << "7.9"s << 7.9;
        QTest::newRow("fraction only") << ".5"s << 0.5;
        QTest::newRow("trailing period") << "5."s << 5.0;
        QTest::newRow("lone period") << "."s << 0.0;
        QTest::newRow("plus sign") << "+8"s << 8.0;
        QTest::newRow("minus sign") << "-3"s << -3.0;
        QTest::newRow("sign without digits") << "-x"s << 0.0;
        QTest::newRow("sign then blank") << "- 5"s << 0.0;
        QTest::newRow("exponent") << "1.5e2"s << 150.0;
        QTest::newRow("negative exponent") << "25E-1"s << 2.5;
        QTest::newRow("exponent without digits ends before e") << "3e"s << 3.0;
        // An exponent counts only if digits follow it. Otherwise the number ends before the e and
        // keeps its value.
        QTest::newRow("exponent sign without digits") << "3e+x"s << 3.0;
        QTest::newRow("comma is no decimal point") << "2,5"s << 2.0;
        QTest::newRow("overflow") << "1e999"s << inf;
        QTest::newRow("negative overflow") << "-1e999"s << -inf;
        // 400 nines are about 1e400, past the largest double of about 1.8e308, without an exponent
        // in the text.
        QTest::newRow("many digits overflow") << std::string(400, '9') << inf;
        QTest::newRow("underflow") << "1e-999"s << 0.0;
        // The exponent alone is past a double's range, but with the mantissa the value is 1e306.
        // Mantissa and exponent must be joined before the range is judged.
        QTest::newRow("small mantissa, exponent in range") << "0.0001e310"s << 1e306;
        QTest::newRow("small mantissa, exponent past range") << "0.0001e320"s << inf;
        // The exponent itself is too long for a 64-bit integer and must still end in infinity, not
        // wrap round to a small one.
        QTest::newRow("huge exponent digits") << "1e99999999999999999999"s << inf;
        QTest::newRow("full-width digits are not digits") << "１２"s << 0.0;
    }
    void leadingNumber()
    {
        QFETCH(std::string, text);
        QFETCH(double, expected);
        QCOMPARE(LeadingNumber(text), expected);
    }

    void numberToText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<std::string>("expected");
        QTest::newRow("zero") << 0.0 << "0"s;
        // The sign of zero is dropped in the text. Reading back still passes, since 0.0 and -0.0
        // compare equal.
        QTest::newRow("negative zero") << -0.0 << "0"s;
        QTest::newRow("one digit") << 7.0 << "7"s;
        QTest::newRow("two digits") << 59.0 << "59"s;
        QTest::newRow("negative") << -1.0 << "-1"s;
        QTest::newRow("beyond int") << 12345678901234.0 << "12345678901234"s;
        // 1e20 is beyond a 64-bit integer, so the digits cannot come from a cast to one, and no
        // exponent may appear.
        QTest::newRow("large whole number in plain digits") << 1e20 << "100000000000000000000"s;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "inf"s;
        QTest::newRow("negative infinity") << -std::numeric_limits<double>::infinity() << "-inf"s;
    }
    void numberToText()
    {
        QFETCH(double, value);
        QFETCH(std::string, expected);
        const std::string text = NumberToText(value);
        QCOMPARE(text, expected);
        // Every text it writes reads back as the same value.
        QCOMPARE(ToNumber(text), value);
    }

    void floorRoundsDown_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("positive fraction") << 7.9 << 7.0;
        // Rounding goes towards minus infinity. A cast to an integer would give 0 here.
        QTest::newRow("negative half") << -0.5 << -1.0;
        QTest::newRow("whole") << 3.0 << 3.0;
    }
    void floorRoundsDown()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(Floor(value), expected);
    }

    void randomStaysBelowOne()
    {
        Random random;
        // A fixed seed gives the same two million values in each run, so the test does not pass or
        // fail by luck.
        random.seed(12345);
        // Both start at the opposite end of the range, so the first value drawn replaces them.
        float lowest = 1.0f;
        float highest = 0.0f;
        for (int i = 0; i < 2'000'000; ++i) {
            const float v = random.next();
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        QVERIFY(lowest >= 0.0f);
        // Strictly below one: a float made from a large integer can round up to exactly 1.0, which
        // must not come out.
        QVERIFY(highest < 1.0f);
        QVERIFY(highest > 0.99f); // and it does use the range
    }

    void reseedingFromClockGivesAnotherSequence()
    {
        Random first;
        Random second;
        first.reseedFromClock();
        // Lets the clock move on between the two seeds.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        second.reseedFromClock();
        // A single value could be equal by chance, so a second pair is drawn when the first one
        // matches.
        QVERIFY(first.next() != second.next() || first.next() != second.next());
    }
};

QTEST_APPLESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
