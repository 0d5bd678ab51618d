#include "runtime/text_encoding.h"

#include <QTest>

#include <string>
#include <string_view>

using namespace runtime;
using namespace std::string_literals;

namespace {

// Stands in for the system's Chinese code page, so that a row shows which way the file went.
std::string fakeCodePage(std::string_view bytes)
{
    return "legacy:" + std::string(bytes);
}

const std::string kReplacement = "\xEF\xBF\xBD";

} // namespace

class TestTextEncoding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guessesEncoding_data()
    {
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<int>("bomLength");
        const int utf8 = static_cast<int>(TextEncoding::Utf8);
        const int utf16LE = static_cast<int>(TextEncoding::Utf16LE);
        const int utf16BE = static_cast<int>(TextEncoding::Utf16BE);
        const int legacy = static_cast<int>(TextEncoding::Legacy);
        QTest::newRow("empty file") << ""s << utf8 << 0;
        QTest::newRow("ASCII names") << "Ann\r\nBob\r\n"s << utf8 << 0;
        QTest::newRow("UTF-8 mark") << "\xEF\xBB\xBF"
                                       "Ann"s
                                    << utf8 << 3;
        QTest::newRow("UTF-16 LE mark") << "\xFF\xFE"
                                           "A\x00"s
                                        << utf16LE << 2;
        QTest::newRow("UTF-16 BE mark") << "\xFE\xFF\x00"
                                           "A"s
                                        << utf16BE << 2;
        // 王小明 李四 张伟 刘洋 in UTF-8 after the mark, enough to outweigh the mark's bad bytes: the mark
        // wins.
        QTest::newRow("GB18030 mark goes to the code page")
            << "\x84\x31\x95\x33\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E\n\xE6\x9D\x8E\xE5\x9B\x9B\n\xE5\xBC\xA0"
               "\xE4\xBC\x9F\n\xE5\x88\x98\xE6\xB4\x8B\n"s
            << legacy << 4;
        QTest::newRow("UTF-16 LE Latin names, no mark") << "A\x00n\x00n\x00\n\x00"
                                                           "B\x00o\x00"
                                                           "b\x00\n\x00"s
                                                        << utf16LE << 0;
        QTest::newRow("UTF-16 BE Latin names, no mark") << "\x00"
                                                           "A\x00n\x00n\x00\n\x00"
                                                           "B\x00o\x00"
                                                           "b\x00\n"s
                                                        << utf16BE << 0;
        // 李四 LF: only the line end has a NUL byte.
        QTest::newRow("UTF-16 LE Chinese name, no mark") << "Ng\xDBV\n\x00"s << utf16LE << 0;
        QTest::newRow("UTF-16 BE Chinese name, no mark") << "gNV\xDB\x00\n"s << utf16BE << 0;
        // 张一 LF: 一 is U+4E00, whose NUL byte sits where the other byte order puts it.
        QTest::newRow("UTF-16 LE name with U+4E00, no mark") << " _\x00N\n\x00"s << utf16LE << 0;
        QTest::newRow("UTF-16 BE name with U+4E00, no mark") << "_ N\x00\x00\n"s << utf16BE << 0;
        QTest::newRow("UTF-16 LE with NUL padding after it")
            << "A\x00n\x00n\x00\n\x00\x00\x00\x00\x00"s << utf16LE << 0;
        // 王小明 LF 李四 LF, then zeros from an interrupted save; the first zero follows LF at an even
        // offset.
        QTest::newRow("UTF-8 with NUL padding after it")
            << "\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E\n\xE6\x9D\x8E\xE5\x9B\x9B\n\x00\x00\x00\x00\x00"s << utf8
            << 0;
        QTest::newRow("UTF-8 list with one stray NUL")
            << "\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E\x00\n" // 王小明, then a stray NUL
               "\xE6\x9D\x8E\xE5\x9B\x9B\n" // 李四
               "\xE5\xBC\xA0\xE4\xBC\x9F\n" // 张伟
               "\xE5\x88\x98\xE6\xB4\x8B\n" // 刘洋
               "\xE9\x99\x88\xE9\x9D\x99\n" // 陈静
               "\xE6\x9D\xA8\xE5\xB8\x86\n"s // 杨帆
            << utf8 << 0;
    }
    void guessesEncoding()
    {
        QFETCH(std::string, bytes);
        QFETCH(int, encoding);
        QFETCH(int, bomLength);
        const EncodingGuess guess = GuessEncoding(bytes);
        QCOMPARE(static_cast<int>(guess.encoding), encoding);
        QCOMPARE(static_cast<int>(guess.bomLength), bomLength);
    }

    // Without a mark, UTF-8 and the code page are told apart by evidence over the whole file.
    void choosesUtf8OrCodePage_data()
    {
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<std::string>("expected");

        const std::string li4 = "\xC0\xEE\xCB\xC4"s; // 李四
        const std::string wangXiaoMing = "\xCD\xF5\xD0\xA1\xC3\xF7"s; // 王小明
        QTest::newRow("GBK, one two-character name") << li4 << fakeCodePage(li4);
        QTest::newRow("GBK, one three-character name") << wangXiaoMing << fakeCodePage(wangXiaoMing);
        const std::string ouYangNaNa = "\xC5\xB7\xD1\xF4\xC4\xC8\xC4\xC8\r\n"s; // 欧阳娜娜 CR LF
        QTest::newRow("GBK, one four-character name and a line end")
            << ouYangNaNa << fakeCodePage(ouYangNaNa);
        // 王小明 李四 张伟, CR LF after each.
        const std::string several = "\xCD\xF5\xD0\xA1\xC3\xF7\r\n\xC0\xEE\xCB\xC4\r\n\xD5\xC5\xCE\xB0\r\n"s;
        QTest::newRow("GBK, several names") << several << fakeCodePage(several);
        // A class of twenty, CR LF after each name.
        const std::string longList = "\xCD\xF5\xD0\xA1\xC3\xF7\r\n" // 王小明
                                     "\xC0\xEE\xCB\xC4\r\n" // 李四
                                     "\xD5\xC5\xCE\xB0\r\n" // 张伟
                                     "\xC1\xF5\xD1\xF3\r\n" // 刘洋
                                     "\xB3\xC2\xBE\xB2\r\n" // 陈静
                                     "\xD1\xEE\xB7\xAB\r\n" // 杨帆
                                     "\xBB\xC6\xC0\xDA\r\n" // 黄磊
                                     "\xD5\xD4\xC3\xF4\r\n" // 赵敏
                                     "\xCE\xE2\xEA\xBB\xC8\xBB\r\n" // 吴昊然
                                     "\xD6\xDC\xD7\xD3\xBA\xAD\r\n" // 周子涵
                                     "\xD0\xEC\xD0\xC0\xE2\xF9\r\n" // 徐欣怡
                                     "\xCB\xEF\xBA\xC6\xD3\xEE\r\n" // 孙浩宇
                                     "\xC2\xED\xBC\xD1\xE7\xF7\r\n" // 马佳琪
                                     "\xD6\xEC\xB3\xBF\xEA\xD8\r\n" // 朱晨曦
                                     "\xBA\xFA\xD3\xEA\xDD\xE6\r\n" // 胡雨萱
                                     "\xB9\xF9\xCB\xBC\xD4\xB6\r\n" // 郭思远
                                     "\xBA\xCE\xBF\xA1\xBD\xDC\r\n" // 何俊杰
                                     "\xB8\xDF\xE6\xC3\xE6\xC3\r\n" // 高婷婷
                                     "\xC1\xD6\xD6\xBE\xC7\xBF\r\n" // 林志强
                                     "\xC2\xDE\xCF\xFE\xB6\xAB\r\n"s; // 罗晓东
        QTest::newRow("GBK, a class of twenty") << longList << fakeCodePage(longList);
        // 谢小英: D0 BB, D0 A1, D3 A2 are each a well-formed two-byte UTF-8 sequence, so the whole name is
        // valid UTF-8 (reading "лСӢ").
        const std::string xieXiaoYing = "\xD0\xBB\xD0\xA1\xD3\xA2"s;
        QTest::newRow("GBK name that is also valid UTF-8") << xieXiaoYing << fakeCodePage(xieXiaoYing);
        // Real names, CR LF after each, every one of them valid UTF-8 as well.
        const std::string allValidUtf8 = "\xD0\xBB\xD0\xA1\xD3\xA2\r\n" // 谢小英
                                         "\xCA\xAF\xCE\xB0\r\n" // 石伟
                                         "\xCE\xBA\xD6\xBE\xC7\xBF\r\n" // 魏志强
                                         "\xC2\xBD\xD0\xA1\xC6\xBD\r\n"s; // 陆小平
        QTest::newRow("GBK list that is also valid UTF-8") << allValidUtf8 << fakeCodePage(allValidUtf8);
        // 郑小明 LF 毛思然 LF: UTF-8-like pairs (郑小, 毛思然) among others (明).
        const std::string someLikeUtf8 = "\xD6\xA3\xD0\xA1\xC3\xF7\n\xC3\xAB\xCB\xBC\xC8\xBB\n"s;
        QTest::newRow("GBK list, some names valid UTF-8") << someLikeUtf8 << fakeCodePage(someLikeUtf8);
        // 郑娅玥: 郑 reads as a two-byte sequence, 娅 (E6 AB) with the lead byte of 玥 (AB 68) as a
        // three-byte one, and the trail byte of 玥 as the letter h.
        const std::string extensionAfterLevel2 = "\xD6\xA3\xE6\xAB\xAB\x68\r\n"s;
        QTest::newRow("GBK name that is valid UTF-8 up to a GBK extension character")
            << extensionAfterLevel2 << fakeCodePage(extensionAfterLevel2);
        // 谢皓博 石翊安: 皓博 and 翊安 read as four-byte sequences beyond plane 1.
        const std::string asFourByte = "\xD0\xBB\xF0\xA9\xB2\xA9\r\n\xCA\xAF\xF1\xB4\xB0\xB2\r\n"s;
        QTest::newRow("GBK names that are valid four-byte UTF-8") << asFourByte << fakeCodePage(asFourByte);
        // 王堃 李喆: characters from the GBK extension, with trail bytes below 80.
        const std::string extension = "\xCD\xF5\x88\xD2\r\n\xC0\xEE\x86\xB4\r\n"s;
        QTest::newRow("GBK extension characters") << extension << fakeCodePage(extension);
        // 张𠮷: 𠮷 has four bytes in GB18030.
        const std::string fourByte = "\xD5\xC5\x95"
                                     "4\xB2"
                                     "5\r\n"s;
        QTest::newRow("GB18030 four-byte character") << fourByte << fakeCodePage(fourByte);
        const std::string marked = "\x84\x31\x95\x33\xC0\xEE\xCB\xC4"s; // mark, 李四
        // Every host's decoder gets the text without its mark: the mark is no part of the first name.
        QTest::newRow("GB18030 mark taken off before the code page")
            << marked << fakeCodePage(marked.substr(4));

        const std::string utf8Li4 = "\xE6\x9D\x8E\xE5\x9B\x9B"s;
        // Read as GBK, these bytes are valid too, as 鏉庡洓.
        QTest::newRow("UTF-8 two-character name") << utf8Li4 << utf8Li4;
        QTest::newRow("UTF-8 one character") << "\xE4\xB8\x80"s
                                             << "\xE4\xB8\x80"s; // 一
        const std::string utf8List
            = "\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E\n\xE6\x9D\x8E\xE5\x9B\x9B\n\xE5\xBC\xA0"
              "\xE4\xBC\x9F\n"s; // 王小明 李四 张伟
        QTest::newRow("UTF-8 list") << utf8List << utf8List;
        const std::string latin = "Jos\xC3\xA9\nZo\xC3\xAB\nM\xC3\xBCller\n"s; // José Zoë Müller
        QTest::newRow("UTF-8 accented Latin names") << latin << latin;
        const std::string pinyin = "L\xC7\x9A Xi\xC7\x8Eo\n"s; // Lǚ Xiǎo
        QTest::newRow("UTF-8 pinyin with tone marks") << pinyin << pinyin;
        const std::string cyrillic
            = "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\n\xD0\x9E\xD0\xBB\xD1\x8C\xD0\xB3\xD0\xB0\n"s;
        QTest::newRow("UTF-8 Cyrillic names") << cyrillic << cyrillic; // Иван Ольга
        QTest::newRow("UTF-8 emoji") << "Tom \xF0\x9F\x98\x80"s
                                     << "Tom \xF0\x9F\x98\x80"s;
        // 王A LF 李B: each Chinese character is followed straight by a Latin letter.
        const std::string withLetters = "\xE7\x8E\x8B"
                                        "A\n\xE6\x9D\x8E"
                                        "B\n"s;
        QTest::newRow("UTF-8 names followed by Latin letters") << withLetters << withLetters;
        // An English class with one 王Li.
        const std::string oneChinese = "Tom\nAmy\n\xE7\x8E\x8B"
                                       "Li\nSam\n"s;
        QTest::newRow("UTF-8 English class with one Chinese name") << oneChinese << oneChinese;
        QTest::newRow("UTF-8 name followed by a digit") << "\xE6\x9D\x8E"
                                                           "2\n"s
                                                        << "\xE6\x9D\x8E"
                                                           "2\n"s;
        // 张三 李四 José, the last saved in Latin-1 by another editor: one bad byte among four good
        // characters.
        QTest::newRow("UTF-8 list with one stray Latin-1 byte")
            << "\xE5\xBC\xA0\xE4\xB8\x89\n\xE6\x9D\x8E\xE5\x9B\x9B\nJos\xE9\n"s
            << "\xE5\xBC\xA0\xE4\xB8\x89\n\xE6\x9D\x8E\xE5\x9B\x9B\nJos" + kReplacement + "\n";
        // 李四 José: two characters are too little evidence against one bad byte.
        const std::string tooLittle = "\xE6\x9D\x8E\xE5\x9B\x9B\nJos\xE9\n"s;
        QTest::newRow("stray byte among too few UTF-8 characters") << tooLittle << fakeCodePage(tooLittle);
        // 王小明 LF 李, then the first two of the three bytes of 四.
        QTest::newRow("UTF-8 list cut off inside its last character")
            << "\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E\n\xE6\x9D\x8E\xE5\x9B"s
            << "\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E\n\xE6\x9D\x8E" + kReplacement;
    }
    void choosesUtf8OrCodePage()
    {
        QFETCH(std::string, bytes);
        QFETCH(std::string, expected);
        QCOMPARE(DecodeClassList(bytes, fakeCodePage), expected);
    }

    // After a UTF-8 mark, each maximal bad part of a sequence is one U+FFFD and nothing else is lost.
    void replacesMalformedUtf8_data()
    {
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<std::string>("expected");
        const std::string &r = kReplacement;
        QTest::newRow("mark alone") << ""s
                                    << ""s;
        QTest::newRow("names after the mark") << "Ann\r\nBob"s
                                              << "Ann\r\nBob"s;
        QTest::newRow("lone continuation byte") << "A\x80"
                                                   "B"s
                                                << "A" + r + "B";
        QTest::newRow("character cut off before a line end") << "\xE6\x9D\nB"s << r + "\nB";
        QTest::newRow("overlong two-byte form") << "\xC0\xAF"s << r + r;
        QTest::newRow("overlong three-byte form") << "\xE0\x80\xAF"s << r + r + r;
        QTest::newRow("encoded surrogate") << "\xED\xA0\x80"s << r + r + r;
        QTest::newRow("beyond U+10FFFF") << "\xF4\x90\x80\x80"s << r + r + r + r;
        QTest::newRow("four-byte character cut off before a letter") << "\xF0\x9F\x98"
                                                                        "A"s
                                                                     << r + "A";
        QTest::newRow("byte never used in UTF-8") << "\xFF\n"s << r + "\n";
        QTest::newRow("second mark is text") << "\xEF\xBB\xBF"
                                                "A"s
                                             << "\xEF\xBB\xBF"
                                                "A"s;
    }
    void replacesMalformedUtf8()
    {
        QFETCH(std::string, bytes);
        QFETCH(std::string, expected);
        QCOMPARE(DecodeClassList("\xEF\xBB\xBF" + bytes, fakeCodePage), expected);
    }

    void decodesUtf16_data()
    {
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<std::string>("expected");
        const std::string &r = kReplacement;
        const std::string names
            = "\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E\r\n\xE6\x9D\x8E\xE5\x9B\x9B\r\n"s; // 王小明 李四
        QTest::newRow("LE with mark") << "\xFF\xFE\x8Bs\x0F\x5C\x0E"
                                         "f\r\x00\n\x00Ng\xDBV\r\x00\n\x00"s
                                      << names;
        QTest::newRow("BE with mark") << "\xFE\xFFs\x8B\x5C\x0F"
                                         "f\x0E\x00\r\x00\ngNV\xDB\x00\r\x00\n"s
                                      << names;
        QTest::newRow("LE without mark") << "A\x00n\x00n\x00\n\x00"
                                            "B\x00o\x00"
                                            "b\x00\n\x00"s
                                         << "Ann\nBob\n"s;
        QTest::newRow("mark alone") << "\xFF\xFE"s
                                    << ""s;
        QTest::newRow("LE surrogate pair") << "\xFF\xFE"
                                              "B\xD8\xB7\xDF"s
                                           << "\xF0\xA0\xAE\xB7"s; // 𠮷
        QTest::newRow("BE surrogate pair") << "\xFE\xFF\xD8\x3D\xDE\x00"s
                                           << "\xF0\x9F\x98\x80"s;
        QTest::newRow("lone high surrogate keeps the line end after it") << "\xFF\xFE\x3D\xD8\n\x00"
                                                                            "B\x00"s
                                                                         << r + "\nB";
        QTest::newRow("lone low surrogate") << "\xFF\xFE\x00\xDC"
                                               "A\x00"s
                                            << r + "A";
        QTest::newRow("high surrogate before a pair")
            << "\xFF\xFE\x3D\xD8\x3D\xD8\x00\xDE"s << r + "\xF0\x9F\x98\x80";
        QTest::newRow("high surrogate at the end") << "\xFF\xFE"
                                                      "A\x00\x3D\xD8"s
                                                   << "A" + r;
        // A lone last byte must not show as one more name after the last line end.
        QTest::newRow("LE lone last byte after a line end") << "\xFF\xFE"
                                                               "A\x00\n\x00"
                                                               "B"s
                                                            << "A\n"s;
        QTest::newRow("BE lone last byte after a line end") << "\xFE\xFF\x00"
                                                               "A\x00\n\x00"s
                                                            << "A\n"s;
        QTest::newRow("LE lone last byte, no mark") << "A\x00\n\x00"
                                                       "B"s
                                                    << "A\n"s;
        QTest::newRow("high surrogate, then a lone last byte") << "\xFF\xFE\x3D\xD8\xDE"s << r;
    }
    void decodesUtf16()
    {
        QFETCH(std::string, bytes);
        QFETCH(std::string, expected);
        QCOMPARE(DecodeClassList(bytes, fakeCodePage), expected);
    }
};

QTEST_APPLESS_MAIN(TestTextEncoding)
#include "tst_text_encoding.moc"
