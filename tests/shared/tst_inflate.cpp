/*
 * Runs deflate streams, good and broken, through both InflateOwn and Inflate and expects the same
 * result from the two: the text, or an empty optional on failure. BitWriter builds most streams
 * field by field, so that a broken row is wrong in one chosen place and right everywhere else. The
 * helpers add a stream made by zlib, a full window of data and a dynamic block whose code lengths
 * can be set. The limit on the output is part of each row.
 */
#include "classlist/inflate.h"

#include <QTest>

#include <cstdint>
#include <optional>
#include <string>

using namespace classlist;
using namespace std::string_literals;

using Output = std::optional<std::string>;

namespace {

// Writes deflate streams bit by bit, so that a row shows exactly which field it gets wrong.
class BitWriter
{
public:
    // Header fields and extra bits: least significant bit first.
    BitWriter &bits(std::uint32_t value, int count)
    {
        // The lowest bit goes out first: the value 6 in three bits is written as 0, 1, 1.
        for (int i = 0; i < count; ++i) {
            put((value >> i) & 1);
        }
        return *this;
    }
    // Huffman codes: most significant bit first.
    BitWriter &code(std::uint32_t value, int length)
    {
        // The highest bit goes out first, because a decoder walks a Huffman code from its first
        // bit: the value 6 in three bits is written as 1, 1, 0.
        for (int i = length - 1; i >= 0; --i) {
            put((value >> i) & 1);
        }
        return *this;
    }
    // One bit says whether this is the last block, then two bits give its type: 0 stored, 1 fixed
    // codes, 2 dynamic codes. A final fixed block is written as 1, 1, 0.
    BitWriter &blockHeader(bool final, int type) { return bits(final ? 1 : 0, 1).bits(type, 2); }
    // A literal/length symbol in the fixed code.
    BitWriter &fixedSymbol(int symbol)
    {
        // The code length depends on the symbol's range. The letter a is 97 and becomes 0x30 + 97
        // = 0x91 in eight bits; the end of the block, 256, is seven zero bits; 286 becomes 0xC6 in
        // eight bits.
        if (symbol < 144) {
            return code(0x30 + symbol, 8);
        }
        if (symbol < 256) {
            return code(0x190 + symbol - 144, 9);
        }
        if (symbol < 280) {
            return code(symbol - 256, 7);
        }
        return code(0xC0 + symbol - 280, 8);
    }
    // Distance codes in a fixed block are plain five-bit numbers, so the symbols 30 and 31 can be
    // written although they stand for no distance.
    BitWriter &fixedDistance(int symbol) { return code(symbol, 5); }
    BitWriter &text(std::string_view text)
    {
        for (const char c : text) {
            // Without the cast, bytes from 0x80 up would be negative where char is signed and
            // would pick a wrong symbol.
            fixedSymbol(static_cast<unsigned char>(c));
        }
        return *this;
    }
    BitWriter &stored(bool final, std::string_view data)
    {
        blockHeader(final, 0);
        // Stored data begins on a byte boundary. Setting the count to zero leaves the rest of the
        // header's byte as zero bits, and whatever is written later starts a new byte.
        m_used = 0;
        // The length and its complement take two bytes each, low byte first: seven bytes of data
        // give 07 00 F8 FF. The data must not be longer than 65535 bytes, or its length would not
        // fit.
        for (const std::uint32_t value :
            {static_cast<std::uint32_t>(data.size()), static_cast<std::uint32_t>(~data.size() & 0xFFFF)}) {
            m_bytes += static_cast<char>(value & 0xFF);
            m_bytes += static_cast<char>(value >> 8);
        }
        m_bytes += data;
        return *this;
    }
    BitWriter &raw(std::string_view bytes)
    {
        // Drops the rest of the current byte as stored() does, but adds no length, so a row can
        // supply a wrong one itself.
        m_used = 0;
        m_bytes += bytes;
        return *this;
    }
    [[nodiscard]] std::string bytes() const { return m_bytes; }

private:
    // Bits fill a byte from its lowest place upwards. A count of zero means that no byte is open,
    // so one is added first and back() has something to change.
    void put(std::uint32_t bit)
    {
        if (m_used == 0) {
            m_bytes += '\0';
        }
        m_bytes.back() = static_cast<char>(m_bytes.back() | (bit << m_used));
        m_used = (m_used + 1) % 8;
    }

    std::string m_bytes;
    int m_used = 0;
};

std::string fromHex(std::string_view hex)
{
    std::string bytes;
    // Takes two digits for each byte. The i + 1 keeps the pair inside the text, so a lone last
    // digit would be left out.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    }
    return bytes;
}

// Made by zlib at level 9: one final block with its own (dynamic) Huffman codes.
const std::string kDynamicBlock = fromHex(
    "4dcc4d0a82501885e1796b39839bf6bbbb06119278352ad0811444294420a42864bbf15cbbbb28c2c1377d7978f9b831acc16"
    "ccf28805965f4ee234739ae520abdf6598426d6e0f539d4314caa1968f4877a480ed89ebbf624940b7ab1297da126b08967d3"
    "44a8e9ef95b3d90835c3a7aafacb56a839ec6bdd356fa116e02e376921d4128c4a730cffea0b");
const std::string kDynamicText = "学号,姓名,性别\n2023000,王小明,女\n2023001,李华,男\n2023002,张伟,女\n"
                                 "2023003,刘洋,男\n2023004,陈静,女\n2023005,杨帆,男\n2023006,赵磊,女\n"
                                 "2023007,黄丽,男\n2023008,周杰,女\n2023009,吴敏,男\n";

// Returns 32768 bytes, the furthest a deflate match can reach back, repeating the alphabet so that
// the oldest three are abc.
std::string window()
{
    std::string data;
    for (int i = 0; i < 32768; ++i) {
        data += static_cast<char>('a' + i % 26);
    }
    return data;
}

// "a", then ten more copied from one byte back.
std::string repeatedA()
{
    return BitWriter()
        .blockHeader(true, 1)
        .text("a")
        .fixedSymbol(264)
        .fixedDistance(0)
        .fixedSymbol(256)
        .bytes();
}

// A dynamic block holding only its end: literal/length codes of 8 bits, then of 9 (the end of the block
// among these), no distances. The code length code gives 8 one bit and 0 and 9 the lengths asked, so
// that 2 and 2 make it complete and 3 and 3 leave a code unused.
std::string dynamicEmptyBlock(int zeroLength, int nineLength, int eightBitCodes, int nineBitCodes)
{
    BitWriter writer;
    // The counts are stored less their minimum: 254 + 4 codes are written as 258 - 257 = 1, the 0
    // means one distance code, and the 3 means seven code length code lengths.
    writer.blockHeader(true, 2).bits(eightBitCodes + nineBitCodes - 257, 5).bits(0, 5).bits(3, 4);
    // Code length code lengths in their stored order 16, 17, 18, 0, 8, 7, 9.
    writer.bits(0, 3).bits(0, 3).bits(0, 3).bits(zeroLength, 3).bits(1, 3).bits(0, 3).bits(nineLength, 3);
    // Canonical codes: 8 has the one-bit code 0, so the next code is 10 in two bits or 100 in
    // three, and 9 takes the one after it. This holds only if both lengths are equal and at least
    // 2.
    const std::uint32_t zeroCode = 0b10 << (zeroLength - 2);
    const std::uint32_t nineCode = zeroCode + 1;
    for (int i = 0; i < eightBitCodes; ++i) {
        writer.code(0, 1);
    }
    for (int i = 0; i < nineBitCodes; ++i) {
        writer.code(nineCode, nineLength);
    }
    // Gives the single distance code a length of zero, which means that the block uses no
    // distances. For the end of the block below, 254 codes of eight bits put the first nine-bit
    // code at 508, and symbol 256 is the third of these, 510.
    writer.code(zeroCode, zeroLength);
    // Canonical codes: the 9-bit ones follow on from the last 8-bit one.
    return writer.code((eightBitCodes << 1) + (256 - eightBitCodes), 9).bytes();
}

} // namespace

class TestInflate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void inflates_data()
    {
        QTest::addColumn<std::string>("deflated");
        QTest::addColumn<int>("maxOutput");
        QTest::addColumn<Output>("expected");
        const std::string emptyBlock = BitWriter().blockHeader(true, 1).fixedSymbol(256).bytes();
        // The most that one stored block can hold, as its length has 16 bits.
        const std::string big(65535, 'x');

        QTest::newRow("empty fixed block") << emptyBlock << 100 << Output(""s);
        // The limit is the largest size allowed, so an output of no bytes still fits a limit of
        // zero.
        QTest::newRow("empty output at a limit of zero") << emptyBlock << 0 << Output(""s);
        QTest::newRow("stored block")
            << BitWriter().stored(true, "Ann\nBob").bytes() << 100 << Output("Ann\nBob"s);
        QTest::newRow("stored block, then fixed block")
            << BitWriter().stored(false, "Ann").blockHeader(true, 1).text("\nBob").fixedSymbol(256).bytes()
            << 100 << Output("Ann\nBob"s);
        QTest::newRow("match overlapping its own output") << repeatedA() << 100 << Output("aaaaaaaaaaa"s);
        // Symbol 257 copies three bytes. Distance symbol 29 starts at 24577 and its 13 extra bits
        // add 8191, which makes 32768, so the copy begins at the first byte of the window and
        // gives abc.
        QTest::newRow("match from the far end of the window") << BitWriter()
                                                                     .stored(false, window())
                                                                     .blockHeader(true, 1)
                                                                     .fixedSymbol(257)
                                                                     .fixedDistance(29)
                                                                     .bits(32768 - 24577, 13)
                                                                     .fixedSymbol(256)
                                                                     .bytes()
                                                              << 40000 << Output(window() + "abc");
        QTest::newRow("dynamic Huffman block") << kDynamicBlock << 1000 << Output(kDynamicText);
        QTest::newRow("output growing past its first buffer")
            << BitWriter().stored(false, big).stored(false, big).stored(true, big).bytes() << 3 * 65535
            << Output(big + big + big);
        QTest::newRow("bytes after the final block ignored") << emptyBlock + "junk"s << 100 << Output(""s);

        // One literal and ten copied bytes make 11. The same stream with a limit of 10 fails as a
        // whole and does not return a shortened text.
        QTest::newRow("output exactly at the limit") << repeatedA() << 11 << Output("aaaaaaaaaaa"s);
        QTest::newRow("match one byte over the limit") << repeatedA() << 10 << Output();
        QTest::newRow("stored block over the limit")
            << BitWriter().stored(true, "Ann\nBob").bytes() << 6 << Output();

        QTest::newRow("empty input") << ""s << 100 << Output();
        // The block itself ends properly, but it is not marked as the last one and no other
        // follows.
        QTest::newRow("no final block")
            << BitWriter().blockHeader(false, 1).fixedSymbol(256).bytes() << 100 << Output();
        // Two bytes are 16 bits: three for the header, eight for the letter, and five of the seven
        // that the length symbol needs.
        QTest::newRow("cut off inside a code") << repeatedA().substr(0, 2) << 100 << Output();
        QTest::newRow("reserved block type") << BitWriter().blockHeader(true, 3).bytes() << 100 << Output();
        // Distance symbol 1 means two bytes back, but only one byte has been written by then.
        QTest::newRow("distance before the start of the output") << BitWriter()
                                                                        .blockHeader(true, 1)
                                                                        .text("a")
                                                                        .fixedSymbol(257)
                                                                        .fixedDistance(1)
                                                                        .fixedSymbol(256)
                                                                        .bytes()
                                                                 << 100 << Output();
        // The fixed code has room for 286 and 287, but no length belongs to them, so the symbol
        // can be read and must still be refused.
        QTest::newRow("length symbol 286")
            << BitWriter().blockHeader(true, 1).fixedSymbol(286).bytes() << 100 << Output();
        QTest::newRow("distance symbol 30") << BitWriter()
                                                   .blockHeader(true, 1)
                                                   .text("abc")
                                                   .fixedSymbol(257)
                                                   .fixedDistance(30)
                                                   .fixedSymbol(256)
                                                   .bytes()
                                            << 100 << Output();
        // The complement of 07 00 is F8 FF, so F7 is one bit off. The s suffix keeps the zero
        // byte, at which a plain literal would end, and the literal is split because the A of Ann
        // would otherwise be read as part of the last hex escape.
        QTest::newRow("stored length and its complement disagree") << BitWriter()
                                                                          .blockHeader(true, 0)
                                                                          .raw("\x07\x00\xF7\xFF"
                                                                               "Ann\nBob"s)
                                                                          .bytes()
                                                                   << 100 << Output();
        // Eight bytes hold the header byte, four length bytes and Ann, while the length promises
        // seven bytes of data.
        QTest::newRow("stored block shorter than its length")
            << BitWriter().stored(true, "Ann\nBob").bytes().substr(0, 8) << 100 << Output();
        // A code is complete when its shares add up to one: 254/256 + 4/512 = 1.
        QTest::newRow("dynamic block, complete codes")
            << dynamicEmptyBlock(2, 2, 254, 4) << 100 << Output(""s);
        // The code length code takes 1/2 + 1/8 + 1/8 = 3/4, which leaves bit patterns without a
        // meaning.
        QTest::newRow("dynamic block, incomplete code length code")
            << dynamicEmptyBlock(3, 3, 254, 4) << 100 << Output();
        // One eight-bit code more gives 255/256 + 4/512 = 257/256, more than there are bit
        // patterns.
        QTest::newRow("dynamic block, over-subscribed literal code")
            << dynamicEmptyBlock(2, 2, 255, 4) << 100 << Output();
        // The shares still add up to one, 225/256 + 62/512, so the number of codes is the only
        // thing wrong: deflate allows at most 286.
        QTest::newRow("dynamic block with 287 literal codes")
            << dynamicEmptyBlock(2, 2, 225, 62) << 100 << Output();
        // Gives one bit each to 16, which repeats the previous length, and to 17, so that this
        // code is complete. The first code read is then 16, with no length before it to repeat.
        // The 32 zero bits after it keep the input from running out first.
        QTest::newRow("dynamic block repeating a length before any") << BitWriter()
                                                                            .blockHeader(true, 2)
                                                                            .bits(0, 5)
                                                                            .bits(0, 5)
                                                                            .bits(0, 4)
                                                                            .bits(1, 3)
                                                                            .bits(1, 3)
                                                                            .bits(0, 3)
                                                                            .bits(0, 3)
                                                                            .code(0, 1)
                                                                            .bits(0, 32)
                                                                            .bytes()
                                                                     << 100 << Output();
    }
    void inflates()
    {
        QFETCH(std::string, deflated);
        QFETCH(int, maxOutput);
        QFETCH(Output, expected);
        // Both functions get the same row, so a difference between them shows up as a failure of
        // one of the two lines.
        QCOMPARE(InflateOwn(deflated, static_cast<std::size_t>(maxOutput)), expected);
        QCOMPARE(Inflate(deflated, static_cast<std::size_t>(maxOutput)), expected);
    }
};

QTEST_APPLESS_MAIN(TestInflate)
#include "tst_inflate.moc"
