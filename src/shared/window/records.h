#pragma once

#include "window/host.h"
#include "window/store.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace window {

// The classes the menu offers, newest first.
inline constexpr std::size_t kRecentClasses = 20;
// Draws kept over all classes; the oldest go first. Years of lessons, and the file stays small.
inline constexpr std::size_t kHistoryLimit = 20000;
// A name or a path longer than this is not one a class list gives: it is kept no longer than this.
inline constexpr std::size_t kRecordFieldLimit = 4096;

inline constexpr std::string_view kClassesDocument = "classes";
inline constexpr std::string_view kHistoryDocument = "history";
inline constexpr std::string_view kRoundDocument = "round";
// The pupils away today, by class and day.
inline constexpr std::string_view kAwayDocument = "away";
// Each class's own: its id, whether its draws are fair across lessons, its last place, its names.
inline constexpr std::string_view kClassBookDocument = "classbook";
// Classes whose own settings are kept, however many the recent list holds.
inline constexpr std::size_t kKnownClasses = 2000;
// The history is appended to; past this size it is rewritten with its newest kHistoryLimit draws.
inline constexpr std::uint64_t kHistoryCompactBytes = 4 * 1024 * 1024;

// A class list the teacher used, by where it was read (see ClassKey), and whether its draws are fair
// across lessons.
struct ClassEntry
{
    std::string path;
    bool fair = false;
};

// One settled draw.
struct Draw
{
    // yyyy-MM-dd HH:mm:ss on the wall clock.
    std::string time;
    // The class (see ClassIdentity): the place its list was first read.
    std::string path;
    std::string name;

    friend bool operator==(const Draw &, const Draw &) = default;
};

// A class is a list file, or one worksheet of a workbook that has several. Its key is the file's path,
// and for a worksheet the mark and the sheet's name after it: no path holds the mark.
inline constexpr char kSheetMark = '\x1F';

struct ClassPlace
{
    std::string path;
    // Empty for the whole file.
    std::string sheet;
};

[[nodiscard]] std::string ClassKey(std::string_view path, std::string_view sheet);
[[nodiscard]] ClassPlace PlaceOfClass(std::string_view key);

// The name a class goes by: its worksheet's name, else its list's file name without the folder and the
// extension.
[[nodiscard]] std::string ClassName(std::string_view key);
[[nodiscard]] std::string RecordTime(const WallTime &when);

// Something the teacher should hear of once: the short text for the prompt, the whole for the log.
struct StoreNotice
{
    std::string prompt;
    std::string detail;
};

// What the program remembers across lessons, over the store: the recent classes (by where their lists
// were read), each class's own settings and names, the draws, and the names out of the current fair
// round. Each change reads the document again and lays itself over it, so two copies of the program lose
// nothing either wrote; draws are appended. A document that cannot be read is set aside and started
// afresh; one that is there but cannot be read now is never written over: changes wait in memory.
class Records
{
public:
    explicit Records(Store &store);

    // The places of the classes used last, newest first, each with whether its draws are fair.
    [[nodiscard]] std::vector<ClassEntry> classes();
    // The list at PLACE holding NAMES is in use: gives its class (see ClassIdentity), remembered as the
    // newest. Nothing is written when it is the class of the last lesson, read where it was then.
    std::string classUsed(const std::string &place, const std::vector<std::string> &names);
    [[nodiscard]] bool fair(const std::string &classId);
    void setFair(const std::string &classId, bool on);

    // The class's draws, oldest first.
    [[nodiscard]] std::vector<Draw> history(const std::string &classId);
    void recordDraw(const Draw &draw);
    // Several draws at once, appended together.
    void recordDraws(const std::vector<Draw> &draws);
    void clearHistory(const std::string &classId);

    // The names drawn in the class's current fair round.
    [[nodiscard]] std::vector<std::string> round(const std::string &classId);
    void addToRound(const std::string &classId, const std::vector<std::string> &names);
    void clearRound(const std::string &classId);

    // The pupils of the class marked away on DAY (yyyy-MM-dd); marks of other days are not kept.
    [[nodiscard]] std::vector<std::string> away(const std::string &classId, const std::string &day);
    void setAway(const std::string &classId, const std::string &day, const std::vector<std::string> &names);

    // What waited for a document that could not be read is written, where it can be now.
    void saveWaiting();
    // A document of the settings could not be read: said as the records' own are.
    void settingsUnreadable(std::string_view place);

    // What has gone wrong since it was last asked, each kind said once a session.
    [[nodiscard]] std::optional<StoreNotice> takeNotice();
    [[nodiscard]] bool remembers() const { return !m_refused; }
    // The wall clock now, so that a document set aside is named by when it happened.
    void setNow(const WallTime &when);

private:
    using Line = std::vector<std::string>;
    using Change = std::function<void(std::vector<Line> &)>;
    // The document's lines of fields; a damaged one is set aside and read as empty; nothing when it is
    // there but cannot be read now.
    [[nodiscard]] std::optional<std::vector<Line>> load(std::string_view name, std::size_t fields);
    // The document as it is with the changes that wait for it; those are written now if it can be read.
    [[nodiscard]] std::vector<Line> view(std::string_view name, std::size_t fields);
    // Reads the document, lays the change over it and writes it; or keeps the change for later.
    void change(std::string_view name, std::size_t fields, Change change);
    void save(std::string_view name, const std::vector<Line> &lines);
    void refused();
    void unreadable(std::string_view name);
    // Draws waiting to be appended go first.
    void appendDraws();

    Store &m_store;
    std::optional<StoreNotice> m_notice;
    bool m_damageSaid = false;
    bool m_refused = false;
    bool m_refusalSaid = false;
    bool m_unreadableSaid = false;
    // Changes made while their document could not be read, in order, with its lines' fields.
    struct Waiting
    {
        std::size_t fields = 0;
        std::vector<Change> changes;
    };
    std::map<std::string, Waiting, std::less<>> m_waiting;
    // Draws not yet appended, as lines of the history.
    std::string m_unappended;
    // The history has been read whole once this session.
    bool m_historyChecked = false;
    // The time in the name of a document set aside.
    std::string m_asideTime;
};

// Which remembered class a list is: the one whose names are mostly the same (at least half of the
// longer list's), wherever its list was read; else the one last read at that place; else none.
// KNOWN: each class's id, last place and names.
struct KnownClass
{
    std::string id;
    std::string place;
    std::vector<std::string> names;
};
[[nodiscard]] std::optional<std::string> ClassIdentity(
    const std::vector<KnownClass> &known, const std::string &place, const std::vector<std::string> &names);

// What the history window shows for a class: texts only, laid out by each host.
struct HistoryView
{
    struct NameRow
    {
        std::string name;
        int count = 0;
        // When last drawn; empty when never.
        std::string last;
    };

    std::string title;
    std::vector<NameRow> names;
    // Newest first.
    std::vector<Draw> draws;

    // The whole view as plain text, for a host that shows it in one read-only box.
    [[nodiscard]] std::string text() const;
};

// The names of the class in its list's order (each once, blank ones left out), with names drawn that the
// list no longer holds after them.
[[nodiscard]] HistoryView MakeHistoryView(
    const std::string &path, const std::vector<std::string> &names, const std::vector<Draw> &draws);

// A field of a CSV file for Excel: quoted where it must be, and never read as a formula.
[[nodiscard]] std::string CsvField(std::string_view field);
// The UTF-8 byte order mark, by which Excel reads a CSV file's Chinese.
inline constexpr std::string_view kCsvStart = "\xEF\xBB\xBF";
// The class's draws as a CSV file for Excel: UTF-8 with a byte order mark, CR LF, oldest first.
[[nodiscard]] std::string HistoryCsv(const std::vector<Draw> &draws);
// The file name the save chooser offers.
[[nodiscard]] std::string HistoryFileName(const std::string &path);

} // namespace window
