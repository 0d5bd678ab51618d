/*
 * Tests the conversions between text and double, rounding down, and the random source.
 * LeadingNumber reads as much of a text's start as forms a number and gives 0 if nothing does;
 * NumberToText writes a value that ToNumber must read back. The Random tests check the range of
 * the values from a fixed seed and that two clock seeds lead to different sequences.
 */
#include "platform/core/numbers.h"
#include "platform/core/random.h"

#include <QTest>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

using namespace runtime;

class TestNumbers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters only") << "abc" << 0.0;
        QTest::newRow("plain") << "42" << 42.0;
        QTest::newRow("leading zeros") << "007" << 7.0;
        QTest::newRow("blanks and tabs before") << " \t 12" << 12.0;
        QTest::newRow("letters after") << "12abc" << 12.0;
        QTest::newRow("blank inside ends it") << "1 2" << 1.0;
        QTest::newRow("fraction") << "7.9" << 7.9;
        QTest::newRow("fraction only") << ".5" << 0.5;
        QTest::newRow("trailing period") << "5." << 5.0;
        QTest::newRow("lone period") << "." << 0.0;
        QTest::newRow("plus sign") << "+8" << 8.0;
        QTest::newRow("minus sign") << "-3" << -3.0;
        QTest::newRow("sign without digits") << "-x" << 0.0;
        QTest::newRow("sign then blank") << "- 5" << 0.0;
        QTest::newRow("exponent") << "1.5e2" << 150.0;
        QTest::newRow("negative exponent") << "25E-1" << 2.5;
        // An e belongs to the number only if digits follow it, with or without a sign between;
        // otherwise the number ends before the e and what was read so far counts.
        QTest::newRow("exponent without digits ends before e") << "3e" << 3.0;
        QTest::newRow("exponent sign without digits") << "3e+x" << 3.0;
        QTest::newRow("comma is no decimal point") << "2,5" << 2.0;
        QTest::newRow("overflow") << "1e999" << inf;
        QTest::newRow("negative overflow") << "-1e999" << -inf;
        // About 1e400, while a double ends near 1.8e308, so plain digits without an exponent
        // overflow too.
        QTest::newRow("many digits overflow") << QString(400, QLatin1Char('9')) << inf;
        QTest::newRow("underflow") << "1e-999" << 0.0;
        // Range is judged on the whole value, not on the exponent alone: 0.0001e310 is 1e306 and
        // fits, though 310 by itself is too large. The next row comes to 1e316 and does not fit.
        QTest::newRow("small mantissa, exponent in range") << "0.0001e310" << 1e306;
        QTest::newRow("small mantissa, exponent past range") << "0.0001e320" << inf;
        // The exponent's twenty digits exceed even a 64-bit integer, so reading them must not wrap
        // round to a small or negative exponent.
        QTest::newRow("huge exponent digits") << "1e99999999999999999999" << inf;
        QTest::newRow("full-width digits are not digits") << "１２" << 0.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        // QCOMPARE allows doubles a tiny relative difference, but an expected 0 matches only zero
        // and an infinity only one of the same sign.
        QCOMPARE(LeadingNumber(text.toStdString()), expected);
    }

    void numberToText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << "0";
        // The sign of zero is dropped in the text. The way back gives plain 0, which still
        // compares equal to -0.0.
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("one digit") << 7.0 << "7";
        QTest::newRow("two digits") << 59.0 << "59";
        QTest::newRow("negative") << -1.0 << "-1";
        QTest::newRow("beyond int") << 12345678901234.0 << "12345678901234";
        // 1e20 is past the 64-bit integer range, so a conversion by way of an integer would fail
        // here.
        QTest::newRow("large whole number in plain digits") << 1e20 << "100000000000000000000";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "inf";
        QTest::newRow("negative infinity") << -std::numeric_limits<double>::infinity() << "-inf";
    }
    void numberToText()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        // The text is read back below for the infinite rows too, so ToNumber must accept "inf" and
        // "-inf".
        const std::string text = NumberToText(value);
        QCOMPARE(QString::fromStdString(text), expected);
        // Every text it writes reads back as the same value.
        QCOMPARE(ToNumber(text), value);
    }

    void floorRoundsDown_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("positive fraction") << 7.9 << 7.0;
        // Cutting off the fraction would give 0 here; rounding down goes to the next lower whole
        // number.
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
        random.seed(12345);
        // The bounds start at the wrong ends, so the first draw already replaces them.
        float lowest = 1.0f;
        float highest = 0.0f;
        for (int i = 0; i < 2'000'000; ++i) {
            const float v = random.next();
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        QVERIFY(lowest >= 0.0f);
        // 1 itself must not occur: a value scaled by a count n would then give n, one past the
        // last index. Rounding to float can turn a value just below 1 into 1.0f, hence the many
        // draws.
        QVERIFY(highest < 1.0f);
        QVERIFY(highest > 0.99f); // and it does use the range
    }

    void reseedingFromClockGivesAnotherSequence()
    {
        Random first;
        Random second;
        first.reseedFromClock();
        // The pause lets the clock move on, so that the two seeds differ.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        second.reseedFromClock();
        // Different sequences may share a first value by chance, so the test fails only if the
        // second values match as well.
        QVERIFY(first.next() != second.next() || first.next() != second.next());
    }
};

QTEST_APPLESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
