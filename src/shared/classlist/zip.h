#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reading the parts of a ZIP archive held in memory, as a workbook is: stored and deflated parts only,
// every size and offset checked against the bytes before it is used, and hard limits on what unpacks,
// so that a broken or hostile file fails at once with a reason instead of hanging or eating memory.
namespace classlist {

// The largest workbook read at all; the caller refuses bigger files before reading them.
inline constexpr std::size_t kMaxArchiveBytes = 4 * 1024 * 1024;
// The largest part unpacked, and all parts read from one archive together.
inline constexpr std::size_t kMaxPartBytes = 8 * 1024 * 1024;
inline constexpr std::size_t kMaxTotalPartBytes = 16 * 1024 * 1024;

enum class ZipStatus {
    Ok,
    // No end of central directory record: not a ZIP archive at all.
    NotAZip,
    // Sizes or offsets that do not fit the file, overlapping parts, two parts of one name (in any ASCII
    // case), a bad checksum, corrupt deflate data.
    Broken,
    Encrypted,
    // ZIP64, a compression method other than stored and deflate, or an archive split over disks.
    Unsupported,
    // A part over kMaxPartBytes, or the parts read over kMaxTotalPartBytes.
    TooLarge,
    // No part of that name.
    Missing,
};

struct ZipPart
{
    ZipStatus status = ZipStatus::Ok;
    std::string data;
    // What was wrong, in a few words for a log; empty when the part was read.
    std::string detail;
};

class ZipArchive
{
public:
    // Reads and checks the central directory and every local header; status() tells the outcome. The
    // archive's bytes are not copied and must outlive it.
    [[nodiscard]] static ZipArchive Open(std::string_view bytes);

    [[nodiscard]] ZipStatus status() const { return m_status; }
    [[nodiscard]] const std::string &detail() const { return m_detail; }
    [[nodiscard]] bool contains(std::string_view name) const;
    // Unpacks a part, found by its exact name or else by the name in any ASCII case, as part names are
    // compared in workbooks. Its bytes count against kMaxTotalPartBytes even when the read fails later.
    [[nodiscard]] ZipPart read(std::string_view name);

private:
    struct Entry
    {
        std::string name;
        std::uint16_t flags = 0;
        std::uint16_t method = 0;
        std::uint32_t crc = 0;
        std::uint32_t packedSize = 0;
        std::uint32_t size = 0;
        std::uint32_t headerOffset = 0;
        std::size_t dataOffset = 0;
    };

    ZipArchive() = default;
    void readDirectory();
    [[nodiscard]] bool fail(ZipStatus status, std::string detail);
    [[nodiscard]] const Entry *find(std::string_view name) const;

    std::string_view m_bytes;
    ZipStatus m_status = ZipStatus::Ok;
    std::string m_detail;
    std::vector<Entry> m_entries;
    std::size_t m_readTotal = 0;
};

// The CRC-32 that ZIP stores for each part (the one of zlib and PNG).
[[nodiscard]] std::uint32_t Crc32(std::string_view bytes);

} // namespace classlist
