/*
 * Reads a ZIP archive held in memory: opening it parses and checks the whole central directory,
 * and a single part is unpacked only when asked for. The layout checks made on opening are what
 * lets a read slice out a part's data without testing its offsets again, so they must all pass
 * before any entry is used. Reads of one archive share a running total of unpacked bytes, and each
 * compares size and checksum before handing data out.
 */
#include "zip.h"

#include "inflate.h"

#include <algorithm>
#include <array>
#include <optional>

namespace classlist {

namespace {

// Sizes of the fixed part of each record; names, extra fields and comments follow it and are added
// separately.
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kMaxCommentSize = 0xFFFF;
constexpr std::size_t kDirectoryEntrySize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::uint16_t kEncrypted = 0x0001;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

constexpr std::string_view kEndSignature = "PK\x05\x06";
constexpr std::string_view kDirectorySignature = "PK\x01\x02";
constexpr std::string_view kLocalSignature = "PK\x03\x04";

// ZIP numbers are little-endian: bytes 34 12 give 0x1234. The casts keep bytes from 0x80 up from
// turning negative where char is signed. Callers must have checked that both bytes exist.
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

[[nodiscard]] bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Works out, for each byte value, the effect of eight single-bit CRC steps, so Crc32 can take a
// byte at a time. The constant is the usual CRC-32 polynomial in reflected form, which is why the
// shifts go right.
constexpr std::array<std::uint32_t, 256> MakeCrcTable()
{
    std::array<std::uint32_t, 256> table {};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

} // namespace

// The standard CRC-32, starting from all ones and inverted at the end: "123456789" gives
// 0xCBF43926, and empty input gives 0.
std::uint32_t Crc32(std::string_view bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc = kCrcTable[(crc ^ static_cast<unsigned char>(c)) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

ZipArchive ZipArchive::Open(std::string_view bytes)
{
    ZipArchive archive;
    archive.m_bytes = bytes;
    archive.readDirectory();
    // A failure can come after some entries were added; dropping them makes contains() false for
    // every name, while read() reports the stored status.
    if (archive.m_status != ZipStatus::Ok) {
        archive.m_entries.clear();
    }
    return archive;
}

// Records the outcome but stops nothing: the caller has to return straight after it, or later
// steps would run on and could overwrite the status.
bool ZipArchive::fail(ZipStatus status, std::string detail)
{
    m_status = status;
    m_detail = std::move(detail);
    return false;
}

void ZipArchive::readDirectory()
{
    const std::string_view bytes = m_bytes;
    if (bytes.size() < kEndRecordSize) {
        (void)fail(ZipStatus::NotAZip, "too short for a ZIP archive");
        return;
    }
    // The end record is the last thing in the file, followed only by its comment.
    std::optional<std::size_t> end;
    // The comment's length is a 16-bit field, which bounds the search. In a file of 100000 bytes
    // it runs from 99978 down to 34443; in one of 1000 bytes, from 978 to 0.
    const std::size_t lowest
        = bytes.size() - kEndRecordSize - std::min(bytes.size() - kEndRecordSize, kMaxCommentSize);
    // Starts one above the first offset because the condition lowers at before the body runs; this
    // way the loop also ends properly when lowest is 0.
    for (std::size_t at = bytes.size() - kEndRecordSize + 1; at-- > lowest;) {
        // The signature may also turn up by chance inside a comment, so the comment length it
        // declares must fit in the bytes that remain.
        if (bytes.substr(at, 4) == kEndSignature
            && Read16(bytes, at + 20) <= bytes.size() - at - kEndRecordSize) {
            end = at;
            break;
        }
    }
    if (!end) {
        (void)fail(ZipStatus::NotAZip, "no end of central directory record");
        return;
    }
    const std::uint16_t disk = Read16(bytes, *end + 4);
    const std::uint16_t directoryDisk = Read16(bytes, *end + 6);
    const std::uint16_t entriesHere = Read16(bytes, *end + 8);
    const std::uint16_t entryCount = Read16(bytes, *end + 10);
    const std::uint32_t directorySize = Read32(bytes, *end + 12);
    const std::uint32_t directoryOffset = Read32(bytes, *end + 16);
    // These fields at their largest value mean that the real numbers are in ZIP64 records, so they
    // must not be used as counts or offsets.
    if (entryCount == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) {
        (void)fail(ZipStatus::Unsupported, "ZIP64 archive");
        return;
    }
    if (disk != 0 || directoryDisk != 0 || entriesHere != entryCount) {
        (void)fail(ZipStatus::Unsupported, "archive split over several disks");
        return;
    }
    // The offset is compared first so that the subtraction cannot wrap below zero. The directory
    // has to end at or before the end record.
    if (directoryOffset > *end || directorySize > *end - directoryOffset) {
        (void)fail(ZipStatus::Broken, "central directory outside the file");
        return;
    }
    const std::string_view directory = bytes.substr(directoryOffset, directorySize);
    std::size_t at = 0;
    m_entries.reserve(entryCount);
    for (int i = 0; i < entryCount; ++i) {
        // The position never passes the directory's end, so the subtraction holds, and the fixed
        // fields are read only once 46 bytes are known to be there. A count larger than the real
        // number of entries ends here.
        if (directory.size() - at < kDirectoryEntrySize || directory.substr(at, 4) != kDirectorySignature) {
            (void)fail(ZipStatus::Broken, "central directory truncated");
            return;
        }
        Entry entry;
        entry.flags = Read16(directory, at + 8);
        entry.method = Read16(directory, at + 10);
        entry.crc = Read32(directory, at + 16);
        entry.packedSize = Read32(directory, at + 20);
        entry.size = Read32(directory, at + 24);
        const std::size_t nameSize = Read16(directory, at + 28);
        const std::size_t extraSize = Read16(directory, at + 30);
        const std::size_t commentSize = Read16(directory, at + 32);
        entry.headerOffset = Read32(directory, at + 42);
        const std::size_t entrySize = kDirectoryEntrySize + nameSize + extraSize + commentSize;
        // The three variable lengths come from the file, so their sum is checked before the name
        // is cut out and the position moves on.
        if (directory.size() - at < entrySize) {
            (void)fail(ZipStatus::Broken, "central directory truncated");
            return;
        }
        entry.name = std::string(directory.substr(at + kDirectoryEntrySize, nameSize));
        if (entry.packedSize == 0xFFFFFFFF || entry.size == 0xFFFFFFFF || entry.headerOffset == 0xFFFFFFFF) {
            (void)fail(ZipStatus::Unsupported, "ZIP64 entry " + entry.name);
            return;
        }
        at += entrySize;
        m_entries.push_back(std::move(entry));
    }
    // Two parts of one name (in any ASCII case) would let a reader and a checker see different data.
    std::vector<std::string> names;
    names.reserve(m_entries.size());
    for (const Entry &entry : m_entries) {
        std::string name = entry.name;
        std::transform(name.begin(), name.end(), name.begin(),
            [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        names.push_back(std::move(name));
    }
    // Sorting the lowercased names puts equal ones side by side, so XL/a.xml and xl/A.xml are
    // caught by looking at neighbours only. It also means that a lookup in find() can match one
    // entry at most.
    std::sort(names.begin(), names.end());
    if (const auto twice = std::adjacent_find(names.begin(), names.end()); twice != names.end()) {
        (void)fail(ZipStatus::Broken, "two parts named " + *twice);
        return;
    }
    // Each part's data must lie between its local header and the directory, and apart from every other
    // part's: overlapping parts are how the worst zip bombs multiply their size.
    for (Entry &entry : m_entries) {
        const std::size_t header = entry.headerOffset;
        // Compares before subtracting, as header may lie beyond the directory. The 30 bytes this
        // guarantees are what the reads of the name and extra lengths below rely on.
        if (header > directoryOffset || directoryOffset - header < kLocalHeaderSize
            || bytes.substr(header, 4) != kLocalSignature) {
            (void)fail(ZipStatus::Broken, "no local header for " + entry.name);
            return;
        }
        // The local header has its own lengths, and its extra field may differ from the
        // directory's, so the data offset must come from here. A header at 0 with a 19-byte name
        // and no extra field puts the data at 30 + 19 = 49.
        const std::size_t nameSize = Read16(bytes, header + 26);
        const std::size_t extraSize = Read16(bytes, header + 28);
        entry.dataOffset = header + kLocalHeaderSize + nameSize + extraSize;
        if (entry.dataOffset > directoryOffset || directoryOffset - entry.dataOffset < entry.packedSize) {
            (void)fail(ZipStatus::Broken, "data of " + entry.name + " past the end");
            return;
        }
        if (bytes.substr(header + kLocalHeaderSize, nameSize) != entry.name) {
            (void)fail(ZipStatus::Broken, "local header of " + entry.name + " names another part");
            return;
        }
    }
    // Sorts pointers, leaving m_entries in directory order; they stay valid because no entry is
    // added from here on.
    std::vector<const Entry *> byOffset;
    byOffset.reserve(m_entries.size());
    for (const Entry &entry : m_entries) {
        byOffset.push_back(&entry);
    }
    std::sort(byOffset.begin(), byOffset.end(),
        [](const Entry *a, const Entry *b) { return a->headerOffset < b->headerOffset; });
    for (std::size_t i = 1; i < byOffset.size(); ++i) {
        // In header order, checking neighbours is enough to keep all parts apart. Two entries
        // sharing one header fail too, since data begins at least 30 bytes after it. A part may
        // end exactly where the next header begins, and gaps are allowed.
        if (byOffset[i - 1]->dataOffset + byOffset[i - 1]->packedSize > byOffset[i]->headerOffset) {
            (void)fail(ZipStatus::Broken,
                "parts " + byOffset[i - 1]->name + " and " + byOffset[i]->name + " overlap");
            return;
        }
    }
}

// Tries the exact name first, then ignores ASCII case, as a workbook may spell a part's name
// differently from the archive. The pointer leads into m_entries and is null when nothing matches.
const ZipArchive::Entry *ZipArchive::find(std::string_view name) const
{
    const auto exact = std::find_if(
        m_entries.begin(), m_entries.end(), [name](const Entry &entry) { return entry.name == name; });
    if (exact != m_entries.end()) {
        return &*exact;
    }
    const auto folded = std::find_if(m_entries.begin(), m_entries.end(),
        [name](const Entry &entry) { return EqualIgnoringAsciiCase(entry.name, name); });
    return folded != m_entries.end() ? &*folded : nullptr;
}

bool ZipArchive::contains(std::string_view name) const
{
    return find(name) != nullptr;
}

ZipPart ZipArchive::read(std::string_view name)
{
    ZipPart part;
    // Clears the data on the way out, so a part with a failed status never carries bytes that did
    // not pass the checks.
    const auto failed = [&part](ZipStatus status, std::string detail) {
        part.status = status;
        part.detail = std::move(detail);
        part.data.clear();
        return std::move(part);
    };
    if (m_status != ZipStatus::Ok) {
        return failed(m_status, m_detail);
    }
    const Entry *entry = find(name);
    if (entry == nullptr) {
        return failed(ZipStatus::Missing, "no part " + std::string(name));
    }
    if ((entry->flags & kEncrypted) != 0) {
        return failed(ZipStatus::Encrypted, entry->name + " is encrypted");
    }
    if (entry->method != kStored && entry->method != kDeflated) {
        return failed(ZipStatus::Unsupported,
            entry->name + " uses compression method " + std::to_string(entry->method));
    }
    // The total never exceeds its limit, so the subtraction cannot wrap. With 10 bytes left, an
    // entry of 11 is refused and one of 10 still fits.
    if (entry->size > kMaxPartBytes || entry->size > kMaxTotalPartBytes - m_readTotal) {
        return failed(ZipStatus::TooLarge,
            entry->name + " unpacks to " + std::to_string(entry->size) + " bytes, over the limit");
    }
    // Charged before unpacking and not given back, so a part that proves corrupt still counts, and
    // one read twice counts twice.
    m_readTotal += entry->size;
    const std::string_view packed = m_bytes.substr(entry->dataOffset, entry->packedSize);
    if (entry->method == kStored) {
        // Stored data is not compressed, so both sizes must agree; the limits above were tested
        // against the unpacked size alone.
        if (entry->packedSize != entry->size) {
            return failed(ZipStatus::Broken, entry->name + " is stored with two different sizes");
        }
        part.data = std::string(packed);
    } else {
        // The declared size is the limit: data that unpacks to more is lying about it.
        std::optional<std::string> unpacked = Inflate(packed, entry->size);
        if (!unpacked || unpacked->size() != entry->size) {
            return failed(ZipStatus::Broken, entry->name + " is corrupt or not of its declared size");
        }
        part.data = std::move(*unpacked);
    }
    // The checksum covers the unpacked bytes, so it is tested last, for stored and deflated parts
    // alike.
    if (Crc32(part.data) != entry->crc) {
        return failed(ZipStatus::Broken, entry->name + " fails its checksum");
    }
    return part;
}

} // namespace classlist
