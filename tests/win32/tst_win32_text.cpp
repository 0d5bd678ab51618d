/*
 * Checks the conversions between UTF-8 and UTF-16 in win32::widen and win32::narrow, and the
 * decoding of Chinese code page bytes to UTF-8. Besides plain text, the rows cover the edges:
 * empty input, an embedded NUL, characters that need two UTF-16 units, and malformed or cut-off
 * sequences, which must give replacement characters or keep the readable rest.
 */
#include "runtime/text_encoding.h"
#include "text.h"

#include <QTest>

#include <string>

using namespace std::string_literals;

class TestWin32Text : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void convertsBothWays_data()
    {
        QTest::addColumn<std::string>("utf8");
        QTest::addColumn<std::wstring>("utf16");
        QTest::newRow("empty") << ""s << std::wstring();
        QTest::newRow("ASCII name") << "Ann & Bob"s << L"Ann & Bob"s;
        QTest::newRow("Chinese name") << "张三"s << L"\u5f20\u4e09"s;
        // U+20000 less 0x10000 leaves 0x10000. Its upper ten bits are 0x40 and its lower ten are
        // 0, which gives the pair D840 DC00.
        QTest::newRow("outside the basic plane") << "\xF0\xA0\x80\x80"s << L"\xD840\xDC00"s;
        // The s suffix keeps the length of the literal, so the text does not end at the NUL.
        QTest::newRow("line ends and a NUL kept") << "a\r\n\0b"s << L"a\r\n\0b"s;
    }
    void convertsBothWays()
    {
        QFETCH(std::string, utf8);
        QFETCH(std::wstring, utf16);
        QVERIFY(win32::widen(utf8) == utf16);
        QCOMPARE(win32::narrow(utf16), utf8);
    }

    void malformedInputBecomesReplacementCharacters_data()
    {
        QTest::addColumn<std::string>("utf8");
        QTest::addColumn<std::wstring>("utf16");
        QTest::newRow("stray continuation byte") << "a\x80z"s << L"a\xFFFDz"s;
        // D5 announces a two-byte sequence, but C5 cannot continue one, so each byte is replaced
        // by itself.
        QTest::newRow("GBK bytes read as UTF-8") << "\xD5\xC5"s << L"\xFFFD\xFFFD"s;
    }
    void malformedInputBecomesReplacementCharacters()
    {
        QFETCH(std::string, utf8);
        QFETCH(std::wstring, utf16);
        QVERIFY(win32::widen(utf8) == utf16);
    }

    void unpairedSurrogateBecomesReplacementCharacter()
    {
        // EF BF BD is U+FFFD in UTF-8.
        QCOMPARE(win32::narrow(L"a\xD800z"), "a\xEF\xBF\xBDz"s);
    }

    void decodesTheChineseCodePage_data()
    {
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<std::string>("text");
        QTest::newRow("empty") << ""s
                               << ""s;
        QTest::newRow("ASCII") << "Ann\r\nBob"s
                               << "Ann\r\nBob"s;
        QTest::newRow("GBK names, CR LF kept") << "\xD5\xC5\xC8\xFD\r\n\xC0\xEE\xCB\xC4"s
                                               << "张三\r\n李四"s;
        QTest::newRow("GB18030 byte order mark dropped") << "\x84\x31\x95\x33\xD5\xC5\xC8\xFD"s
                                                         << "张三"s;
        // Both bytes of a GB2312 character are A1 or higher, so 81 40 exists only in the larger
        // set.
        QTest::newRow("GBK-only character outside GB2312") << "\x81\x40"s
                                                           << "丂"s;
    }
    void decodesTheChineseCodePage()
    {
        QFETCH(std::string, bytes);
        QFETCH(std::string, text);
        // As a class list reaches it: the shared reader takes every byte order mark off first.
        QCOMPARE(runtime::DecodeClassList(bytes, win32::decodeChineseCodePage), text);
    }

    void unfinishedLastCharacterKeepsTheRest()
    {
        // The last D5 is a first byte with no second. What it turns into is left open; the checks
        // only ask that the two names' characters stay and that something follows them.
        const std::string text = win32::decodeChineseCodePage("\xD5\xC5\xC8\xFD\xD5"s);
        QVERIFY(text.starts_with("张三"));
        QVERIFY(text.size() > "张三"s.size());
    }

    void gb18030FourByteSequences()
    {
        if (win32::chineseCodePage() != 54936) {
            QSKIP("this system has no GB18030 code page; GBK stands in for it");
        }
        // U+20000, beyond GBK: only GB18030's four-byte form reaches it.
        QCOMPARE(win32::decodeChineseCodePage("\x95\x32\x82\x36"s), "\xF0\xA0\x80\x80"s);
    }
};

QTEST_APPLESS_MAIN(TestWin32Text)
#include "tst_win32_text.moc"
