/*
 * Opens ZIP archives held in memory, reads one part by name and checks the status, the start of
 * the data and whether a detail message is present. Most archives come from StoredZip, which also
 * returns the offsets of its records, so a row can overwrite one field and leave the rest
 * consistent; others are fixture files. reads() runs once per row of reads_data(), while the two
 * remaining tests cover the limit across several reads and the checksum function.
 */
#include "classlist/zip.h"

#include "classlist_test_support.h"

#include <QTest>

#include <chrono>
#include <string>

using namespace classlist;
using namespace classlisttest;
using namespace std::string_literals;

namespace {

// The order matters: index 1 in the patch helpers is the sheet that most rows ask for, index 0 the
// workbook beside it. Stored, the sheet has 12 bytes.
const std::vector<ZipItem> kTwoParts
    = {{"xl/workbook.xml", "<workbook/>"}, {"xl/worksheets/sheet1.xml", "<worksheet/>"}};

// The two-part archive with one field of its end record, a directory entry or a local header changed.
std::string patchedEnd(std::size_t field, std::uint32_t value, bool wide = true)
{
    BuiltZip zip = StoredZip(kTwoParts);
    const std::size_t at = zip.endRecord + field;
    // Pass wide as false for 16-bit fields, or the write spills into what follows. The comment
    // size sits at offset 20 of a 22-byte record, so four bytes there would run past the end of
    // the string.
    wide ? Put32(zip.bytes, at, value) : Put16(zip.bytes, at, value);
    return zip.bytes;
}

std::string patchedEntry(std::size_t index, std::size_t field, std::uint32_t value, bool wide = true)
{
    BuiltZip zip = StoredZip(kTwoParts);
    // Only the directory entry changes. The local header keeps the original value, so the two
    // copies of a field such as the size then disagree.
    const std::size_t at = zip.directoryEntries.at(index) + field;
    wide ? Put32(zip.bytes, at, value) : Put16(zip.bytes, at, value);
    return zip.bytes;
}

std::string patchedLocal(std::size_t index, std::size_t field, std::uint32_t value)
{
    BuiltZip zip = StoredZip(kTwoParts);
    Put16(zip.bytes, zip.localHeaders.at(index) + field, value);
    return zip.bytes;
}

} // namespace

class TestZip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reads_data()
    {
        QTest::addColumn<std::string>("archive");
        QTest::addColumn<std::string>("name");
        QTest::addColumn<ZipStatus>("status");
        // Only a prefix is compared, and an empty one matches anything, so rows that expect a
        // failure rest on the status and the detail.
        QTest::addColumn<std::string>("dataStart");
        const std::string sheet = "xl/worksheets/sheet1.xml";

        QTest::newRow("stored part") << StoredZip(kTwoParts).bytes << sheet << ZipStatus::Ok
                                     << "<worksheet/>"s;
        QTest::newRow("name in another case")
            << StoredZip(kTwoParts).bytes << "XL/Workbook.XML"s << ZipStatus::Ok << "<workbook/>"s;
        // The comment has 45 characters, so the 22-byte end record is not at the end of the file
        // and has to be searched for.
        QTest::newRow("archive comment")
            << StoredZip(kTwoParts, "written for a test, longer than an end record").bytes << sheet
            << ZipStatus::Ok << "<worksheet/>"s;
        QTest::newRow("deflated part written by openpyxl")
            << FixtureBytes("header_chinese.openpyxl.xlsx") << "xl/workbook.xml"s << ZipStatus::Ok
            << "<workbook"s;
        QTest::newRow("deflated part written by LibreOffice")
            << FixtureBytes("header_chinese.libreoffice.xlsx") << "xl/workbook.xml"s << ZipStatus::Ok
            << "<?xml"s;
        QTest::newRow("missing part")
            << StoredZip(kTwoParts).bytes << "xl/sharedStrings.xml"s << ZipStatus::Missing << ""s;
        QTest::newRow("empty archive") << StoredZip({}).bytes << sheet << ZipStatus::Missing << ""s;

        QTest::newRow("empty file") << ""s << sheet << ZipStatus::NotAZip << ""s;
        QTest::newRow("text file") << "学号,姓名\n1,王小明\n"s << sheet << ZipStatus::NotAZip << ""s;
        QTest::newRow("old binary workbook") << "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"s + std::string(600, '\0')
                                             << sheet << ZipStatus::NotAZip << ""s;
        // One byte less leaves 21 of the end record's 22 bytes, so no end record is found and the
        // file does not count as a ZIP at all.
        QTest::newRow("end record cut short")
            << StoredZip(kTwoParts).bytes.substr(0, StoredZip(kTwoParts).bytes.size() - 1) << sheet
            << ZipStatus::NotAZip << ""s;
        QTest::newRow("comment longer than the file")
            << patchedEnd(field::kEndCommentSize, 5, false) << sheet << ZipStatus::NotAZip << ""s;
        QTest::newRow("directory past the end record")
            << patchedEnd(field::kEndDirectoryOffset, 0x10000) << sheet << ZipStatus::Broken << ""s;
        QTest::newRow("directory size past the end record")
            << patchedEnd(field::kEndDirectorySize, 0xFFFFFF00) << sheet << ZipStatus::Broken << ""s;
        // Both counts are raised together, so they agree with each other and only the directory,
        // with its two entries, contradicts them.
        QTest::newRow("more entries than the directory holds") << [] {
            BuiltZip zip = StoredZip(kTwoParts);
            Put16(zip.bytes, zip.endRecord + field::kEndEntries, 3);
            Put16(zip.bytes, zip.endRecord + field::kEndEntriesHere, 3);
            return zip.bytes;
        }() << sheet << ZipStatus::Broken << ""s;
        QTest::newRow("name running past the directory")
            << patchedEntry(1, field::kEntryNameSize, 0xFFFF, false) << sheet << ZipStatus::Broken << ""s;
        QTest::newRow("local header past the end")
            << patchedEntry(1, field::kEntryHeaderOffset, 0x7FFFFFFF) << sheet << ZipStatus::Broken << ""s;
        // The offset points at the first directory entry, which lies inside the file but behind
        // the area where local headers belong.
        QTest::newRow("local header offset at the directory") << [] {
            BuiltZip zip = StoredZip(kTwoParts);
            Put32(zip.bytes, zip.directoryEntries[1] + field::kEntryHeaderOffset,
                static_cast<std::uint32_t>(zip.directoryEntries[0]));
            return zip.bytes;
        }() << sheet << ZipStatus::Broken << ""s;
        QTest::newRow("packed size running into the directory")
            << patchedEntry(1, field::kEntryPackedSize, 1000) << sheet << ZipStatus::Broken << ""s;
        QTest::newRow("local name size running into the directory")
            << patchedLocal(1, field::kLocalNameSize, 0xFFFF) << sheet << ZipStatus::Broken << ""s;
        // The name starts after the 30 fixed bytes of a local header, so this turns b.xml into
        // c.xml there while the directory still says b.xml.
        QTest::newRow("local header naming another part") << [] {
            BuiltZip zip = StoredZip({{"a.xml", "<a/>"}, {"b.xml", "<b/>"}});
            zip.bytes[zip.localHeaders[1] + 30] = 'c';
            return zip.bytes;
        }() << "b.xml"s << ZipStatus::Broken << ""s;
        QTest::newRow("two entries sharing one local header") << [] {
            BuiltZip zip = StoredZip({{"a.xml", "<a/>"}, {"a.xml", "<a/>"}});
            Put32(zip.bytes, zip.directoryEntries[1] + field::kEntryHeaderOffset, 0);
            return zip.bytes;
        }() << "a.xml"s << ZipStatus::Broken << ""s;
        QTest::newRow("two parts of one name") << StoredZip({{"a.xml", "<a/>"}, {"a.xml", "<b/>"}}).bytes
                                               << "a.xml"s << ZipStatus::Broken << ""s;
        // Names are looked up without regard to case, so these two collide and the archive is
        // refused instead of one being picked.
        QTest::newRow("two parts of one name in different cases")
            << StoredZip({{"a.xml", "<a/>"}, {"A.XML", "<b/>"}}).bytes << "a.xml"s << ZipStatus::Broken
            << ""s;
        // The data of a.xml runs from 35 to 39, where the next local header starts; a size of 10
        // stretches it to 45. Both sizes change so that they still agree. The part asked for is
        // b.xml, whose own entry is intact, so overlaps count against the neighbour too.
        QTest::newRow("part overlapping the next one") << [] {
            BuiltZip zip = StoredZip({{"a.xml", "<a/>"}, {"b.xml", "<b/>"}});
            Put32(zip.bytes, zip.directoryEntries[0] + field::kEntryPackedSize, 10);
            Put32(zip.bytes, zip.directoryEntries[0] + field::kEntrySize, 10);
            return zip.bytes;
        }() << "b.xml"s << ZipStatus::Broken << ""s;
        QTest::newRow("stored with two sizes")
            << patchedEntry(1, field::kEntrySize, 5) << sheet << ZipStatus::Broken << ""s;
        QTest::newRow("wrong checksum")
            << patchedEntry(1, field::kEntryCrc, 0x12345678) << sheet << ZipStatus::Broken << ""s;
        QTest::newRow("encrypted part")
            << patchedEntry(1, field::kEntryFlags, 1, false) << sheet << ZipStatus::Encrypted << ""s;
        // Unlike an overlap, encryption counts only for the part that is asked for.
        QTest::newRow("another part encrypted")
            << patchedEntry(0, field::kEntryFlags, 1, false) << sheet << ZipStatus::Ok << "<worksheet/>"s;
        QTest::newRow("bzip2 part") << patchedEntry(1, field::kEntryMethod, 12, false) << sheet
                                    << ZipStatus::Unsupported << ""s;
        // In the ZIP format, all bits set in a count or size means that the real value is in a
        // ZIP64 record. The size row below does the same with 32 bits.
        QTest::newRow("ZIP64 entry count") <<
            [] {
                BuiltZip zip = StoredZip(kTwoParts);
                Put16(zip.bytes, zip.endRecord + field::kEndEntries, 0xFFFF);
                Put16(zip.bytes, zip.endRecord + field::kEndEntriesHere, 0xFFFF);
                return zip.bytes;
            }() << sheet << ZipStatus::Unsupported
                                           << ""s;
        QTest::newRow("ZIP64 size of 4 GiB")
            << patchedEntry(1, field::kEntrySize, 0xFFFFFFFF) << sheet << ZipStatus::Unsupported << ""s;
        // Offset 4, right after the signature, holds the number of this disk.
        QTest::newRow("split over disks")
            << patchedEnd(4, 1, false) << sheet << ZipStatus::Unsupported << ""s;
        // One below the ZIP64 marker is an ordinary size again, so the verdict changes from
        // Unsupported to TooLarge. It also comes before the complaint about a stored part with two
        // different sizes.
        QTest::newRow("declared size just under 4 GiB")
            << patchedEntry(1, field::kEntrySize, 0xFFFFFFFE) << sheet << ZipStatus::TooLarge << ""s;
        QTest::newRow("declared size one byte over the part limit")
            << patchedEntry(1, field::kEntrySize, kMaxPartBytes + 1) << sheet << ZipStatus::TooLarge << ""s;
        QTest::newRow("zip bomb declaring its size")
            << FixtureBytes("zip_bomb_declared.xlsx") << sheet << ZipStatus::TooLarge << ""s;
        QTest::newRow("zip bomb claiming a small size")
            << FixtureBytes("zip_bomb_lying.xlsx") << sheet << ZipStatus::Broken << ""s;
    }
    void reads()
    {
        QFETCH(std::string, archive);
        QFETCH(std::string, name);
        QFETCH(ZipStatus, status);
        QFETCH(std::string, dataStart);
        const auto started = std::chrono::steady_clock::now();
        // Opening reports no failure here; even a file that is no ZIP shows it only through the
        // status of the part read next.
        ZipArchive zip = ZipArchive::Open(archive);
        const ZipPart part = zip.read(name);
        QCOMPARE(part.status, status);
        QVERIFY(part.data.starts_with(dataStart));
        // A detail must be there for every failure and must be absent on success.
        QCOMPARE(part.detail.empty(), status == ZipStatus::Ok);
        // However broken, an archive is judged at once.
        QVERIFY(std::chrono::steady_clock::now() - started < std::chrono::seconds(2));
    }

    // Each part may be up to the part limit, but together they may not pass the total.
    void limitsAllPartsTogether()
    {
        const std::string sixMiB(6 * 1024 * 1024, 'x');
        const BuiltZip built = StoredZip({{"a", sixMiB}, {"b", sixMiB}, {"c", sixMiB}, {"d", "small"}});
        ZipArchive zip = ZipArchive::Open(built.bytes);
        QCOMPARE(zip.read("a").status, ZipStatus::Ok);
        QCOMPARE(zip.read("b").status, ZipStatus::Ok);
        // The first two reads used 12 MiB and this one would make 18. The refused part is not
        // charged to the total, which is why the small one after it can still be read.
        QCOMPARE(zip.read("c").status, ZipStatus::TooLarge);
        QCOMPARE(zip.read("d").data, "small"s);
    }

    void checksumsAsZlib()
    {
        // StoredZip fills in its checksums with this same Crc32, so a mistake in it would cancel
        // out in the built archives. The standard check value for the digits 1 to 9 pins it
        // independently.
        QCOMPARE(Crc32(""), 0u);
        QCOMPARE(Crc32("123456789"), 0xCBF43926u);
    }
};

QTEST_APPLESS_MAIN(TestZip)
#include "tst_zip.moc"
