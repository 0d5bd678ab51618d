/*
 * Reads the cells of one worksheet from an Excel 97-2003 (BIFF8) file. CompoundFile joins the
 * scattered sectors of the Workbook stream into one string, and Records walks that string record
 * by record. ReadXlsRows first goes through the workbook's globals for the sheet list, the active
 * tab and the shared strings, then chooses a sheet, and ReadCells starts at that sheet's offset
 * and fills a SheetBuilder. The shared strings must be finished before cells are made from them.
 * Text of both one-byte and two-byte strings goes through AppendUtf16 and comes out as UTF-8.
 */
#include "xls.h"

#include "runtime/text_encoding.h"
#include "zip.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace classlist {

namespace {

constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kDirectoryEntrySize = 128;
constexpr std::size_t kHeaderFatEntries = 109;
// This mark and the next stand in sector tables where a sector number would. Both lie far above
// real sector numbers, so a bounds check rejects them where they are not handled first.
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint8_t kStreamEntry = 2;
constexpr std::uint8_t kRootEntry = 5;

constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kFilePass = 0x002F;
constexpr std::uint16_t kWindow1 = 0x003D;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kLabelSst = 0x00FD;
constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kRString = 0x00D6;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kRk = 0x027E;
constexpr std::uint16_t kMulRk = 0x00BD;
constexpr std::uint16_t kBoolErr = 0x0205;
constexpr std::uint16_t kFormula = 0x0006;
constexpr std::uint16_t kString = 0x0207;
// This and the next two are values inside a BOF record, not record types: the version at byte 0
// and the kind of substream at byte 2.
constexpr std::uint16_t kBiff8 = 0x0600;
constexpr std::uint16_t kGlobals = 0x0005;
constexpr std::uint16_t kWorksheet = 0x0010;

// Little-endian. The index is not checked, so callers make sure that both bytes exist. The casts
// keep a byte such as 0xFE from being extended as a negative char.
[[nodiscard]] std::uint16_t Read16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(
        static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

[[nodiscard]] std::uint32_t Read32(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(Read16(bytes, at))
        | (static_cast<std::uint32_t>(Read16(bytes, at + 2)) << 16);
}

// Collects the bits from the last byte down to the first, then copies them into the double, which
// avoids an unaligned or aliased read. Needs eight bytes from the position on.
[[nodiscard]] double ReadDouble(std::string_view bytes, std::size_t at)
{
    std::uint64_t bits = 0;
    for (std::size_t i = 8; i-- > 0;) {
        bits = (bits << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 becomes "0.3", and 2023001 stays
// "2023001" without a decimal point. From 1e15 on the text has an exponent. The clamp covers an
// error result from snprintf.
[[nodiscard]] std::string NumberText(double value)
{
    std::array<char, 32> text {};
    const int length = std::snprintf(text.data(), text.size(), "%.15g", value);
    return std::string(text.data(), static_cast<std::size_t>(std::clamp(length, 0, 31)));
}

// Unpacks a number squeezed into 32 bits. Bit 1 tells an integer in the upper 30 bits from the top
// of a double, and bit 0 asks for division by 100. For example 4939 is 1234 * 4 + 3, so both bits
// are set and the value is 12.34; 0x3FF00000 has neither and gives 1.0.
[[nodiscard]] double RkValue(std::uint32_t rk)
{
    double value = 0;
    if ((rk & 2) != 0) {
        // Shifted as a signed number so that negatives survive: 0xFFFFFFFE gives -1.
        value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        // The two flag bits are masked out, and the lower 32 bits of the double, which the format
        // does not store, are zero.
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) != 0 ? value / 100 : value;
}

// Carries the reason out of CompoundFile; ReadXlsRows turns it into a result.
struct Failure
{
    WorkbookStatus status;
    std::string detail;
};

// The compound file's sectors and the one stream the workbook lives in.
class CompoundFile
{
public:
    // Keeps a view only, so the file's bytes must outlive this object.
    explicit CompoundFile(std::string_view bytes)
        : m_bytes(bytes)
    {
    }

    // The Workbook stream's bytes, or why not.
    [[nodiscard]] std::optional<Failure> readWorkbook(std::string &stream)
    {
        // The size test comes first because the header fields are read at fixed offsets, up to the
        // sector list that ends at byte 512.
        if (m_bytes.size() < kHeaderSize || Read16(m_bytes, 0x1C) != 0xFFFE) {
            return Failure {WorkbookStatus::Broken, "compound file header damaged"};
        }
        const std::uint16_t shift = Read16(m_bytes, 0x1E);
        const std::uint16_t miniShift = Read16(m_bytes, 0x20);
        // Shifts of 9 and 12 mean sectors of 512 and 4096 bytes. The mini shift of 6 means 64
        // bytes, which the mini stream code below relies on.
        if ((shift != 9 && shift != 12) || miniShift != 6) {
            return Failure {WorkbookStatus::Broken, "compound file sector sizes unknown"};
        }
        m_sectorSize = std::size_t {1} << shift;
        // The header takes up the first sector's space and is not counted; a partial sector at the
        // end is. With 512-byte sectors, 2000 bytes give 2 whole sectors and a partial one, so 3.
        // The min keeps a file shorter than one sector from wrapping below zero.
        m_sectorCount = (m_bytes.size() - std::min(m_bytes.size(), m_sectorSize)) / m_sectorSize
            + ((m_bytes.size() % m_sectorSize) != 0 ? 1 : 0);
        // Must come before the first chain(), which follows m_fat.
        if (auto failure = readFat()) {
            return failure;
        }
        std::string directory;
        // The directory's length is not passed on here, so the chain is read to its end mark.
        if (!chain(m_fat, Read32(m_bytes, 0x30), m_sectorSize, SIZE_MAX, directory, false)) {
            return Failure {WorkbookStatus::Broken, "compound file directory damaged"};
        }
        std::optional<std::size_t> workbook;
        bool oldBook = false;
        // Goes through the entries as a flat list, without following the directory's tree; an
        // incomplete entry at the end is left out.
        for (std::size_t at = 0; at + kDirectoryEntrySize <= directory.size(); at += kDirectoryEntrySize) {
            const std::string_view entry = std::string_view(directory).substr(at, kDirectoryEntrySize);
            const std::uint8_t type = static_cast<std::uint8_t>(entry[0x42]);
            // The root entry, first in the directory, holds the start and size of the mini stream,
            // needed below when the workbook is small.
            if (at == 0 && type == kRootEntry) {
                m_miniStart = Read32(entry, 0x74);
                m_miniSize = Read32(entry, 0x78);
            }
            if (type != kStreamEntry) {
                continue;
            }
            const std::string name = EntryName(entry);
            if (name == "workbook" && !workbook) {
                workbook = at;
            } else if (name == "book") {
                // Only remembered: a file may hold both streams, and then the newer one is read.
                // Alone, it gives a clearer message.
                oldBook = true;
            }
        }
        if (!workbook) {
            return oldBook ? Failure {WorkbookStatus::Broken, "an Excel 5.0/95 workbook"}
                           : Failure {WorkbookStatus::NotAWorkbook, "a compound file without a workbook"};
        }
        const std::string_view entry = std::string_view(directory).substr(*workbook, kDirectoryEntrySize);
        const std::uint32_t start = Read32(entry, 0x74);
        const std::size_t size = Read32(entry, 0x78);
        // Checked before the stream is gathered, so a false size cannot make it grow past the
        // file's own length.
        if (size > m_bytes.size()) {
            return Failure {WorkbookStatus::Broken, "Workbook stream larger than the file"};
        }
        const std::uint32_t cutoff = Read32(m_bytes, 0x38);
        // Streams shorter than the header's cutoff are kept in 64-byte pieces inside the mini
        // stream instead of in sectors of their own.
        if (size >= cutoff) {
            if (!chain(m_fat, start, m_sectorSize, size, stream, true)) {
                return Failure {WorkbookStatus::Broken, "Workbook stream damaged"};
            }
            return std::nullopt;
        }
        std::string miniFatBytes;
        std::string miniStream;
        // The mini FAT is read to its end mark, but the mini stream must have the full size its
        // root entry states. Both are ordinary chains in the main FAT.
        if (!chain(m_fat, Read32(m_bytes, 0x3C), m_sectorSize, SIZE_MAX, miniFatBytes, false)
            || !chain(m_fat, m_miniStart, m_sectorSize, m_miniSize, miniStream, true)) {
            return Failure {WorkbookStatus::Broken, "compound file mini stream damaged"};
        }
        std::vector<std::uint32_t> miniFat;
        for (std::size_t at = 0; at + 4 <= miniFatBytes.size(); at += 4) {
            miniFat.push_back(Read32(miniFatBytes, at));
        }
        const std::string_view whole = m_bytes;
        // chain() reads from m_bytes and checks against m_sectorCount, so both are switched to the
        // mini stream for one call. They are put back before the result is looked at: miniStream
        // is local, and a view of it would dangle after the return.
        m_bytes = miniStream;
        const std::size_t sectorCount = m_sectorCount;
        m_sectorCount = miniStream.size() / 64;
        const bool read = chain(miniFat, start, 64, size, stream, true, true);
        m_bytes = whole;
        m_sectorCount = sectorCount;
        if (!read) {
            return Failure {WorkbookStatus::Broken, "Workbook stream damaged"};
        }
        return std::nullopt;
    }

private:
    // Lower-cases ASCII letters so that "Workbook" and "WORKBOOK" compare alike, and turns other
    // characters into '?', which matches neither name looked for. The stored length is in bytes
    // and is held to the 64 bytes of the name field.
    [[nodiscard]] static std::string EntryName(std::string_view entry)
    {
        const std::size_t length = std::min<std::size_t>(Read16(entry, 0x40), 64);
        std::string name;
        for (std::size_t at = 0; at + 2 <= length; at += 2) {
            const std::uint16_t c = Read16(entry, at);
            if (c == 0) {
                break;
            }
            name += c < 0x80 ? static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) : '?';
        }
        return name;
    }

    // Builds m_fat in two steps: it lists the sectors that hold the FAT, the first 109 from the
    // header and the rest from the DIFAT chain, then joins their entries in that order. The order
    // matters, since an entry's index is the sector it speaks for.
    [[nodiscard]] std::optional<Failure> readFat()
    {
        const std::size_t fatSectors = Read32(m_bytes, 0x2C);
        if (fatSectors > m_sectorCount) {
            return Failure {WorkbookStatus::Broken, "more FAT sectors than the file has"};
        }
        std::vector<std::uint32_t> fatList;
        for (std::size_t i = 0; i < kHeaderFatEntries && fatList.size() < fatSectors; ++i) {
            fatList.push_back(Read32(m_bytes, 0x4C + 4 * i));
        }
        // Further FAT sector numbers follow in DIFAT sectors, each ending with the next one's number.
        std::uint32_t difat = Read32(m_bytes, 0x44);
        for (std::size_t steps = 0; fatList.size() < fatSectors; ++steps) {
            // The end mark fails this test as well, so a chain that stops before all FAT sectors
            // are listed counts as damaged.
            if (difat >= m_sectorCount || steps > m_sectorCount) {
                return Failure {WorkbookStatus::Broken, "DIFAT chain damaged"};
            }
            // One is added because sector 0 starts after the header. The bound just tested keeps
            // the offset inside the file, where substr would throw otherwise.
            const std::string_view sector = m_bytes.substr((difat + 1) * m_sectorSize, m_sectorSize);
            if (sector.size() < m_sectorSize) {
                return Failure {WorkbookStatus::Broken, "DIFAT sector past the end"};
            }
            // The last four bytes are the link to the next DIFAT sector and no entry, so a
            // 512-byte sector lists 127 FAT sectors.
            for (std::size_t at = 0; at + 4 < m_sectorSize && fatList.size() < fatSectors; at += 4) {
                fatList.push_back(Read32(sector, at));
            }
            difat = Read32(sector, m_sectorSize - 4);
        }
        m_fat.reserve(fatSectors * (m_sectorSize / 4));
        for (const std::uint32_t sector : fatList) {
            // Here the sector must be complete, since its entries are read to the last; a partial
            // one at the file's end is refused.
            if (sector >= m_sectorCount || (sector + 2) * m_sectorSize > m_bytes.size()) {
                return Failure {WorkbookStatus::Broken, "FAT sector past the end"};
            }
            const std::string_view fat = m_bytes.substr((sector + 1) * m_sectorSize, m_sectorSize);
            for (std::size_t at = 0; at < m_sectorSize; at += 4) {
                m_fat.push_back(Read32(fat, at));
            }
        }
        return std::nullopt;
    }

    // Follows a chain of sectors from start, appending their bytes to out up to size (all of them when
    // size is SIZE_MAX). Fails on a sector outside the file, a loop (more steps than there are sectors)
    // or, when exact, a chain shorter than size.
    [[nodiscard]] bool chain(const std::vector<std::uint32_t> &table, std::uint32_t start,
        std::size_t sectorSize, std::size_t size, std::string &out, bool exact, bool mini = false) const
    {
        std::uint32_t sector = start;
        for (std::size_t steps = 0; sector != kEndOfChain && out.size() < size; ++steps) {
            // A free mark as the start means that there is no such chain, which is fine for an
            // optional part and leaves out empty. Later in a chain, or when an exact size is
            // wanted, it is damage.
            if (sector == kFreeSector && !exact && steps == 0) {
                return true;
            }
            if (sector >= table.size() || sector >= m_sectorCount || steps > m_sectorCount) {
                return false;
            }
            // The mini stream has no header in front, so its sector 0 lies at offset 0.
            const std::size_t offset = mini ? sector * sectorSize : (sector + 1) * sectorSize;
            if (offset >= m_bytes.size()) {
                return false;
            }
            // The last piece is cut to what is still wanted: 1000 bytes from 512-byte sectors are
            // 512 and then 488.
            const std::string_view data = m_bytes.substr(offset, std::min(sectorSize, size - out.size()));
            out += data;
            sector = table[sector];
        }
        return !exact || out.size() == size;
    }

    std::string_view m_bytes;
    std::size_t m_sectorSize = 512;
    // Sectors after the header, or those of the mini stream while chain() reads from it.
    std::size_t m_sectorCount = 0;
    // Entry n is the number of the sector that follows sector n in its chain, or a mark.
    std::vector<std::uint32_t> m_fat;
    // Stays an end mark when the first entry is not the root, which makes the mini stream empty.
    std::uint32_t m_miniStart = kEndOfChain;
    std::size_t m_miniSize = 0;
};

struct Record
{
    std::uint16_t type = 0;
    std::string_view data;
};

// The records of the Workbook stream from an offset, one at a time.
class Records
{
public:
    Records(std::string_view stream, std::size_t at)
        : m_stream(stream)
        , m_at(at)
    {
    }

    [[nodiscard]] std::optional<Record> next()
    {
        // The position may be an offset taken from the file. Testing it against the size first
        // keeps the subtraction from wrapping.
        if (m_at > m_stream.size() || m_stream.size() - m_at < 4) {
            return std::nullopt;
        }
        const std::uint16_t type = Read16(m_stream, m_at);
        const std::size_t length = Read16(m_stream, m_at + 2);
        // A record cut off by the end of the stream ends the walk, just as the end itself does.
        if (m_stream.size() - m_at - 4 < length) {
            return std::nullopt;
        }
        // The data is a view into the stream, so the stream must outlive the records.
        Record record {type, m_stream.substr(m_at + 4, length)};
        m_at += 4 + length;
        return record;
    }

    // Reads from a copy, which leaves this object's position where it was.
    [[nodiscard]] std::optional<Record> peek() const { return Records(*this).next(); }

private:
    std::string_view m_stream;
    std::size_t m_at;
};

// Takes one UTF-16 unit at a time. A high surrogate waits in pendingHigh, zero meaning none, until
// the next call: 0xD83D then 0xDE00 gives U+1F600. Surrogates without a partner become U+FFFD.
// After the last unit the caller must append U+FFFD itself if one is still waiting.
void AppendUtf16(std::string &out, std::uint16_t c, std::uint16_t &pendingHigh)
{
    if (c >= 0xD800 && c <= 0xDBFF) {
        if (pendingHigh != 0) {
            runtime::AppendUtf8(out, 0xFFFD);
        }
        pendingHigh = c;
        return;
    }
    if (c >= 0xDC00 && c <= 0xDFFF && pendingHigh != 0) {
        runtime::AppendUtf8(out, 0x10000 + ((char32_t {pendingHigh} - 0xD800) << 10) + (c - 0xDC00));
        pendingHigh = 0;
        return;
    }
    if (pendingHigh != 0) {
        runtime::AppendUtf8(out, 0xFFFD);
        pendingHigh = 0;
    }
    runtime::AppendUtf8(out, c >= 0xD800 && c <= 0xDFFF ? char32_t {0xFFFD} : char32_t {c});
}

// Reads across an SST record and its CONTINUE records: a string's characters that go on in the next
// record start it with a new options byte saying whether they are one byte or two.
class Segments
{
public:
    explicit Segments(std::vector<std::string_view> parts)
        : m_parts(std::move(parts))
    {
    }

    // Crosses record borders without looking for an options byte, because only a string's
    // characters have one there.
    [[nodiscard]] bool skip(std::size_t count)
    {
        while (count > 0) {
            if (!settle()) {
                return false;
            }
            const std::size_t taken = std::min(count, m_parts[m_part].size() - m_at);
            m_at += taken;
            count -= taken;
        }
        return true;
    }

    // Goes byte by byte since a number may be split between two records. The lowest byte comes
    // first, and four bytes are the most that fit.
    [[nodiscard]] std::optional<std::uint32_t> read(std::size_t bytes)
    {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            if (!settle()) {
                return std::nullopt;
            }
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(m_parts[m_part][m_at++]))
                << (8 * i);
        }
        return value;
    }

    // Needs a read() just before it, which leaves m_part on an existing part. The count is in
    // characters, not bytes, and pendingHigh lives across records, so a surrogate pair split
    // between two of them is still joined.
    [[nodiscard]] bool characters(std::size_t count, bool wide, std::string &out)
    {
        std::uint16_t pendingHigh = 0;
        while (count > 0) {
            // settle() is not used here, because the new part's first byte must be taken as
            // options. Three one-byte characters may end one record and two two-byte ones follow
            // in the next, after an options byte of 1.
            if (m_at == m_parts[m_part].size()) {
                if (m_part + 1 >= m_parts.size() || m_parts[m_part + 1].empty()) {
                    return false;
                }
                ++m_part;
                m_at = 0;
                wide = (m_parts[m_part][m_at++] & 1) != 0;
            }
            const std::string_view part = m_parts[m_part];
            const std::size_t width = wide ? 2 : 1;
            const std::size_t here = std::min(count, (part.size() - m_at) / width);
            // Happens when a single byte is left for a two-byte character, which is taken as
            // damage and not joined over the border.
            if (here == 0) {
                return false;
            }
            for (std::size_t i = 0; i < here; ++i) {
                const std::uint16_t c
                    = wide ? Read16(part, m_at + 2 * i) : static_cast<unsigned char>(part[m_at + i]);
                AppendUtf16(out, c, pendingHigh);
            }
            m_at += here * width;
            count -= here;
        }
        if (pendingHigh != 0) {
            runtime::AppendUtf8(out, 0xFFFD);
        }
        return true;
    }

    // Also moves on to the next part that has bytes, which does no harm between strings.
    [[nodiscard]] bool atEnd() { return !settle(); }

private:
    // Moves past finished parts; false at the very end.
    [[nodiscard]] bool settle()
    {
        // A loop and not a single step, so that empty parts are passed over too.
        while (m_part < m_parts.size() && m_at == m_parts[m_part].size()) {
            ++m_part;
            m_at = 0;
        }
        return m_part < m_parts.size();
    }

    std::vector<std::string_view> m_parts;
    std::size_t m_part = 0;
    std::size_t m_at = 0;
};

// One XLUnicodeRichExtendedString of the SST.
[[nodiscard]] bool ReadSstString(Segments &in, std::string &out)
{
    // The fields come in a fixed order: character count, options, the optional run count and
    // extension size, the characters, then the runs and the extension. The last two are not used
    // but must be skipped exactly, or the next string would start in the wrong place. Two runs,
    // for example, are 8 bytes.
    const auto count = in.read(2);
    const auto options = in.read(1);
    if (!count || !options) {
        return false;
    }
    std::size_t runs = 0;
    std::size_t extended = 0;
    if ((*options & 0x08) != 0) {
        const auto value = in.read(2);
        if (!value) {
            return false;
        }
        runs = *value;
    }
    if ((*options & 0x04) != 0) {
        const auto value = in.read(4);
        if (!value) {
            return false;
        }
        extended = *value;
    }
    return in.characters(*count, (*options & 1) != 0, out) && in.skip(4 * runs) && in.skip(extended);
}

// A string inside one record: a count of 1 or 2 bytes, the options byte, the characters.
[[nodiscard]] std::string RecordString(std::string_view data, std::size_t at, std::size_t countBytes)
{
    // Too short for even the count and options gives empty text, which the cell reader then leaves
    // out.
    if (data.size() < at + countBytes + 1) {
        return {};
    }
    const std::size_t count = countBytes == 2 ? Read16(data, at) : static_cast<unsigned char>(data[at]);
    const bool wide = (data[at + countBytes] & 1) != 0;
    const std::size_t options = static_cast<unsigned char>(data[at + countBytes]);
    std::size_t start = at + countBytes + 1;
    // The optional run count and extension size stand before the characters. What they describe
    // comes after the text and is not read.
    start += (options & 0x08) != 0 ? 2 : 0;
    start += (options & 0x04) != 0 ? 4 : 0;
    std::string out;
    std::uint16_t pendingHigh = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t offset = start + i * (wide ? 2 : 1);
        // A count larger than the record keeps the characters that are there.
        if (offset + (wide ? 2 : 1) > data.size()) {
            break;
        }
        AppendUtf16(out, wide ? Read16(data, offset) : static_cast<unsigned char>(data[offset]), pendingHigh);
    }
    if (pendingHigh != 0) {
        runtime::AppendUtf8(out, 0xFFFD);
    }
    return out;
}

// A sheet as the globals list it. The offset is that of its BOF record in the Workbook stream.
struct BoundSheet
{
    std::string name;
    std::size_t offset = 0;
    bool visible = false;
    bool worksheet = false;
};

[[nodiscard]] WorkbookRows Failed(WorkbookStatus status, std::string detail)
{
    WorkbookRows result;
    result.status = status;
    result.detail = std::move(detail);
    return result;
}

// Confirms that the listed offset really leads to a worksheet's first record; an offset outside
// the stream simply gives false.
[[nodiscard]] bool IsWorksheetAt(std::string_view stream, std::size_t offset)
{
    const std::optional<Record> bof = Records(stream, offset).next();
    return bof && bof->type == kBof && bof->data.size() >= 4 && Read16(bof->data, 2) == kWorksheet;
}

// Expects an offset that passed IsWorksheetAt and strings on which finish() was called. Records
// too short for their type are skipped, and the rest of the sheet is still read.
void ReadCells(std::string_view stream, std::size_t offset, const SharedStrings &strings, SheetBuilder &rows)
{
    // The sheet's own BOF is taken off first, because the loop below stops at one.
    Records records(stream, offset);
    (void)records.next();
    // Leaves out empty text, so blank cells do not use up the sheet's limit. A cell that does not
    // fit is dropped and reading goes on.
    const auto place = [&rows](std::size_t row, std::size_t column, Cell cell) {
        if (!cell.text().empty()) {
            (void)rows.place(row, column, std::move(cell));
        }
    };
    while (const std::optional<Record> record = records.next()) {
        const std::string_view data = record->data;
        // A further BOF starts another substream, such as an embedded chart, whose records must
        // not be taken for this sheet's cells.
        if (record->type == kEof || record->type == kBof) {
            return;
        }
        if (data.size() < 6) {
            continue;
        }
        // Read for other record types as well, where the values mean something else and go unused.
        const std::size_t row = Read16(data, 0);
        const std::size_t column = Read16(data, 2);
        switch (record->type) {
        case kLabelSst:
            // The index is checked first because SharedStrings::cell() throws on one out of range.
            if (data.size() >= 10 && Read32(data, 6) < strings.size()) {
                place(row, column, strings.cell(Read32(data, 6)));
            }
            break;
        case kLabel:
        case kRString:
            place(row, column, Cell(RecordString(data, 6, 2)));
            break;
        case kNumber:
            if (data.size() >= 14) {
                place(row, column, Cell(NumberText(ReadDouble(data, 6)), true));
            }
            break;
        case kRk:
            if (data.size() >= 10) {
                place(row, column, Cell(NumberText(RkValue(Read32(data, 6))), true));
            }
            break;
        case kMulRk:
            // After the row and first column come six-byte pairs of a format index and a packed
            // number, and the last column closes the record. The extra 2 keeps that field from
            // being read as a pair: a record of 24 bytes gives pairs at 4, 10 and 16.
            for (std::size_t at = 4, i = 0; at + 6 + 2 <= data.size(); at += 6, ++i) {
                place(row, column + i, Cell(NumberText(RkValue(Read32(data, at + 2))), true));
            }
            break;
        case kBoolErr:
            if (data.size() >= 8) {
                // A truth value gives 0 or 1 and an error its code as a number; being numeric,
                // neither can pass for a name.
                place(row, column, Cell(std::to_string(static_cast<unsigned char>(data[6])), true));
            }
            break;
        case kFormula:
            if (data.size() >= 14) {
                // The result takes bytes 6 to 13. With 0xFFFF in its top two bytes it is no
                // number: byte 6 then gives the kind, 0 for text, 1 for a truth value and 2 for an
                // error, and byte 8 holds the value of the last two. Other kinds give no cell.
                const bool special = Read16(data, 12) == 0xFFFF;
                const auto kind = static_cast<unsigned char>(data[6]);
                if (!special) {
                    place(row, column, Cell(NumberText(ReadDouble(data, 6)), true));
                } else if (kind == 0) {
                    // The text result is in the STRING record that follows.
                    const std::optional<Record> string = records.peek();
                    // Taken only when it is the text, so that another record in its place still
                    // goes through the loop.
                    if (string && string->type == kString) {
                        place(row, column, Cell(RecordString(records.next()->data, 0, 2)));
                    }
                } else if (kind == 1 || kind == 2) {
                    place(row, column, Cell(std::to_string(static_cast<unsigned char>(data[8])), true));
                }
            }
            break;
        default:
            break;
        }
    }
}

} // namespace

WorkbookRows ReadXlsRows(std::string_view fileBytes, std::string_view sheetName)
{
    if (fileBytes.size() > kMaxArchiveBytes) {
        return Failed(WorkbookStatus::TooLarge, "the file is over the size limit");
    }
    // Records and the shared string parts are views into this, so it has to live until the cells
    // are read.
    std::string stream;
    CompoundFile file(fileBytes);
    if (std::optional<Failure> failure = file.readWorkbook(stream)) {
        return Failed(failure->status, std::move(failure->detail));
    }
    Records records(stream, 0);
    const std::optional<Record> bof = records.next();
    if (!bof || bof->type != kBof || bof->data.size() < 4) {
        return Failed(WorkbookStatus::Broken, "the Workbook stream does not start with BOF");
    }
    if (Read16(bof->data, 0) != kBiff8 || Read16(bof->data, 2) != kGlobals) {
        return Failed(WorkbookStatus::Broken, "not an Excel 97-2003 (BIFF8) workbook");
    }
    std::vector<BoundSheet> sheets;
    std::size_t activeTab = 0;
    SharedStrings strings;
    while (const std::optional<Record> record = records.next()) {
        const std::string_view data = record->data;
        if (record->type == kEof) {
            break;
        }
        // The records after this one are encrypted, so reading stops before they are taken for
        // sheets or strings.
        if (record->type == kFilePass) {
            return Failed(WorkbookStatus::Broken, "the workbook is encrypted");
        }
        if (record->type == kWindow1 && data.size() >= 12) {
            // Counts all tabs, hidden ones and charts included. That is why the next branch stores
            // those too, to be ruled out later by usable().
            activeTab = Read16(data, 10);
        } else if (record->type == kBoundSheet && data.size() >= 6) {
            sheets.push_back(
                {RecordString(data, 6, 1), Read32(data, 0), (data[4] & 0x03) == 0, data[5] == 0});
        } else if (record->type == kSst && data.size() >= 8 && strings.size() == 0) {
            // The first eight bytes are two counts, of which the second, the number of different
            // strings, is used below.
            std::vector<std::string_view> parts {data.substr(8)};
            while (const std::optional<Record> more = records.peek()) {
                if (more->type != kContinue) {
                    break;
                }
                // Only CONTINUE records are consumed, so the first of another type is left for the
                // outer loop.
                parts.push_back(records.next()->data);
            }
            Segments in(std::move(parts));
            const std::size_t unique = Read32(data, 4);
            // Nothing is reserved for the claimed count, and the loop also ends with the data, so
            // a huge count costs nothing.
            for (std::size_t i = 0; i < unique && !in.atEnd(); ++i) {
                // The string is decoded straight into the shared store; end() then notes where it
                // lies.
                strings.start();
                if (!ReadSstString(in, strings.store())) {
                    return Failed(WorkbookStatus::Broken, "shared strings damaged");
                }
                strings.end();
            }
        }
    }
    // Runs even when there were no shared strings, and before ReadCells, since cells point into
    // the finished store.
    strings.finish();
    // Checks the range first, because the active tab is a number from the file that may lie past
    // the list.
    const auto usable = [&](std::size_t index) {
        return index < sheets.size() && sheets[index].visible && sheets[index].worksheet
            && IsWorksheetAt(stream, sheets[index].offset);
    };
    std::vector<std::string> names;
    std::optional<std::size_t> chosen;
    for (std::size_t index = 0; index < sheets.size(); ++index) {
        // A sheet without a name cannot be asked for again, so it is never offered as a class.
        if (usable(index) && !sheets[index].name.empty()) {
            names.push_back(sheets[index].name);
            // The first usable sheet of the requested name wins.
            if (!sheetName.empty() && !chosen && sheets[index].name == sheetName) {
                chosen = index;
            }
        }
    }
    if (!sheetName.empty() && !chosen) {
        return Failed(WorkbookStatus::NoSuchSheet, "no visible worksheet of that name");
    }
    // Without a requested name the active tab comes first, then the first usable sheet in the
    // list. If the active tab 0 is hidden and tab 1 is a worksheet, tab 1 is read.
    if (!chosen && usable(activeTab)) {
        chosen = activeTab;
    }
    for (std::size_t index = 0; !chosen && index < sheets.size(); ++index) {
        if (usable(index)) {
            chosen = index;
        }
    }
    if (!chosen) {
        return Failed(WorkbookStatus::NotAWorkbook, "no visible worksheet in the workbook");
    }
    SheetBuilder rows;
    ReadCells(stream, sheets[*chosen].offset, strings, rows);
    WorkbookRows result;
    result.rows = rows.take();
    result.sheets = std::move(names);
    result.sheet = sheets[*chosen].name;
    return result;
}

} // namespace classlist
