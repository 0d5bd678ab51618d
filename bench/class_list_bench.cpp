// Hostile class list files through the reader every front end uses: for each, the peak memory above the
// idle process and the time from opening the file to the names or the box's reason.
//   class_list_bench [fuzz corpus or crash files...]
// Each file is read in a fresh process of its own (the peak of one must not hide another's). Prints one
// line a file and the goal beside it.
#include "classlist/class_list_file.h"
#include "classlist/zip.h"
#include "workbook_builder.h"

#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Both limits are inclusive, and a case over either one is marked MISSED and makes the whole run
// exit with 1.
constexpr double kGoalMiB = 32;
constexpr double kGoalSeconds = 1;

// The key must include its colon, because strtol starts right behind it: it skips the blanks and
// stops at " kB", so a line "VmRSS:   1234 kB" gives 1234. The result is -1 when no line starts
// with the key or the file cannot be opened.
long statusKb(std::string_view key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(key)) {
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
        }
    }
    return -1;
}

// The negative window size asks zlib for raw deflate with no zlib header or checksum, the form a
// ZIP entry of method 8 holds. deflateBound gives a buffer large enough for the worst case, so a
// single deflate call with Z_FINISH completes the stream.
std::string deflated(std::string_view data)
{
    z_stream stream {};
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // The buffer was sized for the worst case; this cuts it to the bytes really produced. It must
    // come before deflateEnd, while the stream's counters are still in use.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A ZIP archive of deflated parts, packed for real (the tests' builder only stores or writes literals).
std::string packedZip(const std::vector<classlisttest::ZipItem> &items)
{
    using namespace classlisttest;
    std::string out;
    std::string directory;
    for (const ZipItem &item : items) {
        const std::string packed = deflated(item.data);
        // Taken before the local header is appended, so it is the position of that header, which
        // the directory record has to point to.
        const auto offset = static_cast<std::uint32_t>(out.size());
        // The local header and the central directory record share the run of fields from the
        // version needed to the extra length, so one pass writes both. The directory record has
        // one more field before that run and five after it.
        for (std::string *record : {&out, &directory}) {
            *record += record == &out ? "PK\x03\x04" : "PK\x01\x02";
            if (record == &directory) {
                Append16(*record, 20);
            }
            Append16(*record, 20);
            Append16(*record, 0);
            // Method 8 is deflate and has to agree with how the data was packed above.
            Append16(*record, 8);
            Append32(*record, 0);
            // ZIP wants the checksum and the second size of the unpacked data; only the first size
            // is that of the packed bytes.
            Append32(*record, classlist::Crc32(item.data));
            Append32(*record, static_cast<std::uint32_t>(packed.size()));
            Append32(*record, static_cast<std::uint32_t>(item.data.size()));
            Append16(*record, static_cast<std::uint32_t>(item.name.size()));
            Append16(*record, 0);
            // Only the directory record goes on here: comment length, disk number, internal and
            // external attributes, then the offset of the local header.
            if (record == &directory) {
                Append16(*record, 0);
                Append16(*record, 0);
                Append16(*record, 0);
                Append32(*record, 0);
                Append32(*record, offset);
            }
            *record += item.name;
        }
        // The packed data must follow its local header and name directly; the directory gets none
        // of it.
        out += packed;
    }
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    out += directory;
    out += "PK\x05\x06";
    // One 32-bit zero fills two 16-bit fields, the number of this disk and of the disk where the
    // directory starts.
    Append32(out, 0);
    // The entry count is written twice: entries on this disk and entries in all, the same in an
    // archive of one part.
    Append16(out, static_cast<std::uint32_t>(items.size()));
    Append16(out, static_cast<std::uint32_t>(items.size()));
    Append32(out, static_cast<std::uint32_t>(directory.size()));
    Append32(out, directoryOffset);
    Append16(out, 0);
    return out;
}

// One shared string of 7 MiB used by `cells` cells of column A.
std::string sharedStringBomb(int cells)
{
    std::string sheet;
    for (int row = 1; row <= cells; ++row) {
        // Type "s" makes the value an index into the shared strings, so each cell refers to string
        // 0. A reader that copied the text for each of 16,000 cells would need 16,000 × 7 MiB,
        // about 109 GiB.
        sheet += "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row)
            + "\" t=\"s\"><v>0</v></c></row>";
    }
    return packedZip(classlisttest::WorkbookOfSheets(
        {{"", sheet}}, "<si><t>" + std::string(7 << 20, 'x') + "</t></si>", 0, false));
}

std::string odsRepeats()
{
    // One cell element stands for 1,048,576 × 16,384 = 17,179,869,184 cells, so a reader that
    // expands the repeats cannot finish within the goal.
    const std::string content
        = R"(<office:document-content><office:body><office:spreadsheet><table:table table:name="a">)"
          R"(<table:table-row table:number-rows-repeated="1048576">)"
          R"(<table:table-cell table:number-columns-repeated="16384" office:value-type="string">)"
          R"(<text:p>x</text:p></table:table-cell></table:table-row>)"
          R"(</table:table></office:spreadsheet></office:body></office:document-content>)";
    return packedZip(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}});
}

// Rows each repeating one cell across far more columns than a sheet has, every row a little different
// so that the file packs as a real one would: 2,000 rows make about 2 KB, 35,000 about 30 KB.
std::string odsRepeatedCells(int rows)
{
    std::string content
        = R"(<office:document-content><office:body><office:spreadsheet><table:table table:name="a">)";
    for (int row = 1; row <= rows; ++row) {
        // At 300,000 columns a row, 2,000 rows claim 600 million cells and 35,000 rows claim 10.5
        // billion. The texts cycle through x0 to x6.
        content += R"(<table:table-row><table:table-cell table:number-columns-repeated="300000" )"
                   R"(office:value-type="string"><text:p>x)"
            + std::to_string(row % 7) + R"(</text:p></table:table-cell></table:table-row>)";
    }
    content += R"(</table:table></office:spreadsheet></office:body></office:document-content>)";
    return packedZip(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}});
}

std::string farCells()
{
    std::string sheet = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>王小明</t></is></c></row>)";
    for (int row = 2; row <= 20000; ++row) {
        // Rows lie 50 apart, from 100 to 1,000,000, which stays below the 1,048,576 rows of an
        // xlsx sheet. XFD is its last column, number 16,384, so a table stored densely would be
        // almost entirely empty cells.
        sheet += "<row r=\"" + std::to_string(row * 50) + "\"><c r=\"XFD" + std::to_string(row * 50)
            + "\"><v>1</v></c></row>";
    }
    return packedZip(classlisttest::WorkbookOfSheets({{"", sheet}}, "", 0, false));
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string fileBytes(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The text must not be empty: the parent counts it as the fifth field of the child's line. It may
// contain spaces, since the parent reads it up to the line end.
const char *statusName(classlist::ListStatus status)
{
    switch (status) {
    case classlist::ListStatus::Loaded:
        return "names";
    case classlist::ListStatus::TooManyNames:
        return "box: too many names";
    case classlist::ListStatus::NoNameColumn:
        return "box: no name column";
    case classlist::ListStatus::UnclearNameColumn:
        return "box: unclear name column";
    case classlist::ListStatus::BrokenWorkbook:
        return "box: damaged";
    case classlist::ListStatus::WorkbookTooLarge:
        return "box: too large";
    case classlist::ListStatus::NotAClassList:
        return "box: no class list";
    case classlist::ListStatus::NoSuchSheet:
        return "box: no such sheet";
    }
    return "?";
}

// In the child: idle figure, then the read as the program does it (file into memory, then the reader).
int readOne(const char *path, const char *name)
{
    // Read before the file is loaded, so that program and libraries already in memory are
    // subtracted from the peak.
    const long idleKb = statusKb("VmRSS:");
    // Starts the peak afresh from here.
    std::ofstream("/proc/self/clear_refs") << "5";
    // The temporary stream above is closed at the end of its statement, so the peak is reset
    // before the clock starts.
    const auto started = std::chrono::steady_clock::now();
    const std::clock_t cpuStarted = std::clock();
    const std::string bytes = fileBytes(path);
    // The callback returns its bytes unchanged, so no real text conversion is part of the figures.
    const classlist::ListFileResult read
        = classlist::ReadListFile(name, bytes, [](std::string_view legacy) { return std::string(legacy); });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double cpuSeconds = static_cast<double>(std::clock() - cpuStarted) / CLOCKS_PER_SEC;
    // Read after both times are taken, so that going through the status file does not count
    // towards them.
    const long peakKb = statusKb("VmHWM:");
    // The parent scans these fields in this order. The status comes last because it has spaces, as
    // in "12.50 0.210 0.208 0 box: too large".
    std::printf("%.2f %.3f %.3f %zu %s\n", static_cast<double>(peakKb - idleKb) / 1024, seconds, cpuSeconds,
        read.names.size(), statusName(read.status));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The program starts itself again with these arguments for a single file; any other call runs
    // the whole table.
    if (argc == 4 && std::string_view(argv[1]) == "--one") {
        return readOne(argv[2], argv[3]);
    }
    namespace fs = std::filesystem;
    // The process id keeps two runs at the same time out of each other's files.
    const fs::path folder = fs::temp_directory_path() / ("class_list_bench." + std::to_string(::getpid()));
    fs::create_directories(folder);
    struct Case
    {
        std::string label;
        std::string name;
        fs::path path;
    };
    std::vector<Case> cases;
    // Files are named by their index, since many cases share the name "a.xlsx". That name only
    // goes to the reader, while the label is only printed.
    const auto add = [&](std::string label, std::string name, const std::string &bytes) {
        const fs::path path = folder / std::to_string(cases.size());
        std::ofstream(path, std::ios::binary) << bytes;
        cases.push_back({std::move(label), std::move(name), path});
    };
    add("one 7 MiB shared string in 16,000 cells", "a.xlsx", sharedStringBomb(16000));
    add("one 7 MiB shared string in 1,000 cells", "a.xlsx", sharedStringBomb(1000));
    add("CSV: 4 MiB of empty lines", "a.csv", std::string(4 << 20, '\n'));
    add("CSV: 4 MiB of commas", "a.csv", std::string(4 << 20, ','));
    add("CSV: 4 MiB of CR LF between one-letter fields", "a.csv", [] {
        std::string text;
        // Five bytes are added at a time, so the loop stops at 4,194,300 bytes, 838,860 lines,
        // just under 4 MiB.
        while (text.size() < (4u << 20) - 4) {
            text += "a,b\r\n";
        }
        return text;
    }());
    add("text: 4 MiB in one line", "a.txt", std::string(4 << 20, 'a'));
    add("ODS: a row of 16,384 cells repeated 1,048,576 times", "a.ods", odsRepeats());
    add("xlsx: 20,000 cells in the last column, far apart", "a.xlsx", farCells());
    for (const int rows : {2000, 35000}) {
        const std::string ods = odsRepeatedCells(rows);
        // Adding 512 rounds to the nearest KiB: 1,600 bytes are shown as 2, not 1.
        add("ODS: " + std::to_string(rows) + " rows of a cell repeated 300,000 times, "
                + std::to_string((ods.size() + 512) / 1024) + " KiB",
            "a.ods", ods);
    }
    for (int i = 1; i < argc; ++i) {
        for (const auto &entry : fs::recursive_directory_iterator(argv[i])) {
            if (entry.is_regular_file()) {
                // Each file under each name a list has: the content decides, the name only for text.
                add(entry.path().filename().string(), "a.xlsx", fileBytes(entry.path()));
            }
        }
    }
    // Stays 0, and so gives no warning, when the load cannot be read. On 8 cores the warning comes
    // above 4.0.
    double load = 0;
    if (std::FILE *loadFile = std::fopen("/proc/loadavg", "r")) {
        (void)std::fscanf(loadFile, "%lf", &load);
        std::fclose(loadFile);
    }
    std::printf("load average %.2f on %u cores%s\n", load, std::thread::hardware_concurrency(),
        load > 0.5 * std::thread::hardware_concurrency()
            ? ": other work is running, wall times are not to be trusted"
            : "");
    std::printf(
        "%-56s %9s %9s %9s %7s  %s\n", "hostile file", "MiB peak", "time (s)", "CPU (s)", "names", "result");
    bool met = true;
    for (const Case &each : cases) {
        // The quotes keep a path with spaces in one argument, so that the child sees the argument
        // count it checks for.
        const std::string command
            = "\"" + std::string(argv[0]) + "\" --one \"" + each.path.string() + "\" \"" + each.name + "\"";
        FILE *child = ::popen(command.c_str(), "r");
        char line[256] = {};
        const bool answered = child != nullptr && std::fgets(line, sizeof line, child) != nullptr;
        // pclose waits for the child to end, so the readers run one after another and do not
        // disturb each other's times.
        if (child != nullptr) {
            ::pclose(child);
        }
        double mib = 0;
        double seconds = 0;
        double cpuSeconds = 0;
        std::size_t names = 0;
        char result[128] = {};
        // All five fields must be read; a child that ended without a full line counts as a miss
        // and the table goes on.
        if (!answered
            || std::sscanf(line, "%lf %lf %lf %zu %127[^\n]", &mib, &seconds, &cpuSeconds, &names, result)
                != 5) {
            std::printf("%-56s the reader died\n", each.label.c_str());
            met = false;
            continue;
        }
        // CPU time is printed for comparison but does not decide the goal.
        const bool within = mib <= kGoalMiB && seconds <= kGoalSeconds;
        met = met && within;
        // Labels are padded and cut to 56 characters, so a long file name cannot shift the
        // columns.
        std::printf("%-56.56s %9.2f %9.3f %9.3f %7zu  %s%s\n", each.label.c_str(), mib, seconds, cpuSeconds,
            names, result, within ? "" : "  (MISSED)");
    }
    fs::remove_all(folder);
    std::printf("goal: <= %.0f MiB above idle and <= %.0f s each (%s)\n", kGoalMiB, kGoalSeconds,
        met ? "met" : "MISSED");
    return met ? 0 : 1;
}
