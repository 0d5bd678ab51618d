/*
 * Unpacks raw deflate data block by block into a string that is not allowed past maxOutput. Stored
 * blocks are copied as bytes; fixed and dynamic blocks get their two Huffman codes from Build and
 * share codes(), which writes literals and copies matches. Input position, bit buffer and output
 * carry over between blocks, so a match may reach back into an earlier one. Failure is a flag, not
 * an exception: bits() sets it and returns 0, which looks like a real value, so m_failed must be
 * tested before what was read is relied on.
 */
#include "inflate.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace classlist {

namespace {

constexpr int kMaxCodeBits = 15;
// The fixed code needs all 288 symbols to be complete, though 286 and 287 stand for no length and
// codes() refuses them.
constexpr int kLiteralLengthSymbols = 288;
constexpr int kDistanceSymbols = 30;
constexpr int kCodeLengthSymbols = 19;
constexpr std::size_t kWindow = 32768;
constexpr std::size_t kFirstOutputSize = 64 * 1024;

// A match length is a base plus the value of some extra bits: symbol 266 is entry 9, base 13 with
// one extra bit, so 13 or 14.
constexpr std::array<std::uint16_t, 29> kLengthBase = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27,
    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra
    = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Distances work the same way: symbol 10 has base 33 and four extra bits, so 33 to 48. The last
// entry reaches 24577 + 8191 = 32768, exactly kWindow.
constexpr std::array<std::uint16_t, kDistanceSymbols> kDistanceBase = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33,
    49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, kDistanceSymbols> kDistanceExtra
    = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block sends the lengths of its code-length code; those left off the
// end stay 0, meaning unused.
constexpr std::array<std::uint8_t, kCodeLengthSymbols> kCodeLengthOrder
    = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

enum class CodeKind {
    CodeLengths,
    LiteralsOrDistances,
};

// A canonical Huffman code as the count of codes of each length and the symbols in code order: small
// to build, which matters because every block brings its own code.
struct Huffman
{
    // Entry 0 counts the symbols without a code; decode() starts at length 1 and passes over it.
    std::array<std::uint16_t, kMaxCodeBits + 1> count {};
    std::array<std::uint16_t, kLiteralLengthSymbols> symbol {};
};

// Refuses over-subscribed lengths and incomplete ones, except where zlib also accepts them: no code at
// all, or a single code of one bit (a block that uses one distance). Either fails once a missing code is
// read, as zlib does.
[[nodiscard]] bool Build(Huffman &code, std::span<const std::uint8_t> lengths, CodeKind kind)
{
    code.count.fill(0);
    for (const std::uint8_t length : lengths) {
        ++code.count[length];
    }
    int longest = kMaxCodeBits;
    while (longest > 0 && code.count[longest] == 0) {
        --longest;
    }
    // With no code at all the symbol table stays unused, and decode() returns -1 whatever bits
    // come.
    if (longest == 0) {
        return true;
    }
    // Counts the codes still free at each length. Lengths 1, 2, 2 leave 1, then 0: complete.
    // Lengths 1, 1, 1 give 2 - 3 = -1: over-subscribed.
    int left = 1;
    for (int length = 1; length <= kMaxCodeBits; ++length) {
        left = left * 2 - code.count[length];
        if (left < 0) {
            return false;
        }
    }
    if (left > 0 && (kind == CodeKind::CodeLengths || longest != 1)) {
        return false;
    }
    // Where each length's symbols start, so that they end up sorted by length, then by value.
    // Lengths {2, 1, 0, 2} give the starts 0 and 1 for lengths 1 and 2, and the symbol order 1, 0,
    // 3.
    std::array<std::uint16_t, kMaxCodeBits + 1> offset {};
    for (int length = 1; length < kMaxCodeBits; ++length) {
        offset[length + 1] = static_cast<std::uint16_t>(offset[length] + code.count[length]);
    }
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        if (lengths[symbol] != 0) {
            code.symbol[offset[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
        }
    }
    return true;
}

// Good for one run only: run() moves the output away, and nothing resets the position or the
// failure flag.
class Inflater
{
public:
    Inflater(std::string_view input, std::size_t maxOutput)
        : m_input(input)
        , m_maxOutput(maxOutput)
    {
    }

    [[nodiscard]] std::optional<std::string> run()
    {
        bool last = false;
        while (!last && !m_failed) {
            // A header cut off by the end of the input reads as type 0, but m_failed is set
            // already and stored() finds no length bytes.
            last = bits(1) == 1;
            switch (bits(2)) {
            case 0:
                stored();
                break;
            case 1:
                fixed();
                break;
            case 2:
                dynamic();
                break;
            default:
                m_failed = true;
                break;
            }
        }
        if (m_failed) {
            return std::nullopt;
        }
        // The string is grown ahead of the data, so the unused room is cut off here.
        m_output.resize(m_size);
        return std::move(m_output);
    }

private:
    // Bits come least significant first; past the end of the input every read fails the stream.
    int bits(int count)
    {
        // Bytes are fetched only when needed, so fewer than 8 bits stay behind after a read;
        // stored() relies on that. A count of 0 takes no input and gives 0.
        while (m_bitCount < count) {
            if (m_position == m_input.size()) {
                m_failed = true;
                return 0;
            }
            m_bitBuffer |= static_cast<std::uint32_t>(static_cast<unsigned char>(m_input[m_position++]))
                << m_bitCount;
            m_bitCount += 8;
        }
        const auto value = static_cast<int>(m_bitBuffer & ((1u << count) - 1));
        m_bitBuffer >>= count;
        m_bitCount -= count;
        return value;
    }

    // A symbol, or -1 for a bit pattern the code does not have.
    int decode(const Huffman &code)
    {
        // Code bits arrive highest first, so value grows at its low end. With the symbol order 1,
        // 0, 3 from Build's example, the bits 1, 1 miss at length 1; at length 2 value is 3, first
        // 2 and index 1, giving symbol[2], which is 3.
        int value = 0;
        int first = 0;
        int index = 0;
        for (int length = 1; length <= kMaxCodeBits; ++length) {
            value |= bits(1);
            const int count = code.count[length];
            if (value - count < first) {
                return code.symbol[index + (value - first)];
            }
            index += count;
            first = (first + count) * 2;
            value *= 2;
        }
        return -1;
    }

    // Room for count more bytes, grown by doubling up to the limit and never past it.
    bool reserve(std::size_t count)
    {
        // Written as a subtraction because m_size never exceeds m_maxOutput, while a sum could
        // wrap.
        if (count > m_maxOutput - m_size) {
            return false;
        }
        if (m_size + count > m_output.size()) {
            // With 65536 bytes full and one more needed, the string doubles to 131072, or stops at
            // a limit of 100000.
            const std::size_t wanted = std::max({m_size + count, m_output.size() * 2, kFirstOutputSize});
            m_output.resize(std::min(wanted, m_maxOutput));
        }
        return true;
    }

    void stored()
    {
        // Stored data starts on a byte boundary. The buffer holds less than a byte, so clearing it
        // drops only the rest of the byte already begun.
        m_bitBuffer = 0;
        m_bitCount = 0;
        if (m_input.size() - m_position < 4) {
            m_failed = true;
            return;
        }
        const auto byte = [this](std::size_t at) { return static_cast<unsigned char>(m_input[at]); };
        const std::size_t length = byte(m_position) | (byte(m_position + 1) << 8);
        const std::size_t complement = byte(m_position + 2) | (byte(m_position + 3) << 8);
        m_position += 4;
        // The length comes with its complement as a check: 05 00 must be followed by FA FF. Room
        // is reserved last, so a truncated block allocates nothing.
        if (length != (~complement & 0xFFFF) || m_input.size() - m_position < length || !reserve(length)) {
            m_failed = true;
            return;
        }
        std::copy_n(m_input.data() + m_position, length, m_output.data() + m_size);
        m_position += length;
        m_size += length;
    }

    void fixed()
    {
        // Built at the first fixed block and kept for later ones in the stream.
        if (!m_fixedBuilt) {
            std::array<std::uint8_t, kLiteralLengthSymbols> lengths {};
            std::fill(lengths.begin(), lengths.begin() + 144, 8);
            std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
            std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
            std::fill(lengths.begin() + 280, lengths.end(), 8);
            // Two more than there are valid distances: 30 codes of five bits would be incomplete
            // and Build would refuse them. codes() rejects symbols 30 and 31.
            std::array<std::uint8_t, kDistanceSymbols + 2> distances {};
            distances.fill(5);
            // Both are complete codes, so building cannot fail.
            m_fixedBuilt = Build(m_fixedLiterals, lengths, CodeKind::LiteralsOrDistances)
                && Build(m_fixedDistances, distances, CodeKind::LiteralsOrDistances);
        }
        codes(m_fixedLiterals, m_fixedDistances);
    }

    void dynamic()
    {
        const int literalCount = bits(5) + 257;
        const int distanceCount = bits(5) + 1;
        const int codeLengthCount = bits(4) + 4;
        if (m_failed || literalCount > 286 || distanceCount > kDistanceSymbols) {
            m_failed = true;
            return;
        }
        std::array<std::uint8_t, kLiteralLengthSymbols + kDistanceSymbols> lengths {};
        for (int i = 0; i < codeLengthCount; ++i) {
            lengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(bits(3));
        }
        Huffman codeLengths;
        if (m_failed
            || !Build(codeLengths, std::span(lengths).first(kCodeLengthSymbols), CodeKind::CodeLengths)) {
            m_failed = true;
            return;
        }
        // The first code now lives in codeLengths, so the array can be reused for the lengths it
        // describes.
        lengths.fill(0);
        // Literal and distance lengths form one sequence, and a repeat may run across the border
        // between them.
        const int total = literalCount + distanceCount;
        int index = 0;
        while (index < total) {
            const int symbol = decode(codeLengths);
            if (m_failed || symbol < 0) {
                m_failed = true;
                return;
            }
            if (symbol < 16) {
                lengths[index++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            std::uint8_t repeated = 0;
            int times = 0;
            if (symbol == 16) {
                // Symbol 16 repeats the length before it, so it cannot come first; 17 and 18
                // repeat zeros.
                if (index == 0) {
                    m_failed = true;
                    return;
                }
                repeated = lengths[index - 1];
                times = 3 + bits(2);
            } else if (symbol == 17) {
                times = 3 + bits(3);
            } else {
                times = 11 + bits(7);
            }
            if (m_failed || index + times > total) {
                m_failed = true;
                return;
            }
            std::fill_n(lengths.begin() + index, times, repeated);
            index += times;
        }
        // Without a code for the end of the block the block could never end.
        Huffman literals;
        // This code may be empty in a block of literals alone; decoding fails only if a match then
        // asks for a distance.
        Huffman distances;
        if (lengths[256] == 0
            || !Build(literals, std::span(lengths).first(literalCount), CodeKind::LiteralsOrDistances)
            || !Build(distances, std::span(lengths).subspan(literalCount, distanceCount),
                CodeKind::LiteralsOrDistances)) {
            m_failed = true;
            return;
        }
        codes(literals, distances);
    }

    void codes(const Huffman &literals, const Huffman &distances)
    {
        for (;;) {
            const int symbol = decode(literals);
            if (m_failed || symbol < 0) {
                m_failed = true;
                return;
            }
            if (symbol < 256) {
                if (!reserve(1)) {
                    m_failed = true;
                    return;
                }
                m_output[m_size++] = static_cast<char>(symbol);
                continue;
            }
            if (symbol == 256) {
                return;
            }
            const int lengthSymbol = symbol - 257;
            if (lengthSymbol >= static_cast<int>(kLengthBase.size())) {
                m_failed = true;
                return;
            }
            // If the extra bits run out here, the m_failed test after the distance symbol catches
            // it before length is used.
            const std::size_t length = kLengthBase[lengthSymbol] + bits(kLengthExtra[lengthSymbol]);
            const int distanceSymbol = decode(distances);
            if (m_failed || distanceSymbol < 0 || distanceSymbol >= kDistanceSymbols) {
                m_failed = true;
                return;
            }
            const std::size_t distance = kDistanceBase[distanceSymbol] + bits(kDistanceExtra[distanceSymbol]);
            // A match cannot reach back before the start of the output. reserve() may move the
            // string's memory, so the pointer is taken only afterwards.
            if (m_failed || distance > m_size || distance > kWindow || !reserve(length)) {
                m_failed = true;
                return;
            }
            // Byte by byte: a match may overlap the bytes it is copying.
            char *out = m_output.data();
            // After "ab", distance 2 and length 5 append "ababa", the later bytes being copies of
            // ones just written.
            for (std::size_t i = 0; i < length; ++i, ++m_size) {
                out[m_size] = out[m_size - distance];
            }
        }
    }

    std::string_view m_input;
    std::size_t m_position = 0;
    std::uint32_t m_bitBuffer = 0;
    int m_bitCount = 0;
    bool m_failed = false;

    std::string m_output;
    // Bytes written so far; m_output.size() is the room made for them and may be larger.
    std::size_t m_size = 0;
    std::size_t m_maxOutput;

    bool m_fixedBuilt = false;
    Huffman m_fixedLiterals;
    Huffman m_fixedDistances;
};

} // namespace

std::optional<std::string> InflateOwn(std::string_view deflated, std::size_t maxOutput)
{
    return Inflater(deflated, maxOutput).run();
}

#ifdef OSTREVANE_OWN_INFLATE
std::optional<std::string> Inflate(std::string_view deflated, std::size_t maxOutput)
{
    return InflateOwn(deflated, maxOutput);
}
#endif

} // namespace classlist
