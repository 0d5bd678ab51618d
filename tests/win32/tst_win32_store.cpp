/*
 * Checks how documents are kept on disk: win32::replaceFile and win32::FileStore, window::Records
 * on top of the store, and the choice made by win32::storeFolder. Most checks write through the
 * store and then look at the files directly with readFile and exists, so that an error shared by
 * the store's reading and writing cannot hide.
 */
#include "file_store.h"
#include "handles.h"
#include "text.h"
#include "window/records.h"

#include <QTest>

#include <windows.h>

#include <string>

using namespace std::string_literals;

namespace {

// A fresh, empty folder under the system's temporary folder; removed with everything in it.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        wchar_t base[MAX_PATH + 1] {};
        GetTempPathW(MAX_PATH + 1, base);
        // The process id and the counter together give each folder a name of its own, also when
        // several test programs run at once.
        m_path = std::wstring(base) + L"ostrevane-test-" + std::to_wstring(GetCurrentProcessId()) + L"-"
            + std::to_wstring(++s_count);
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    // The tree can only go once no handle holds a file in it.
    ~TemporaryFolder() { removeTree(m_path); }
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

    [[nodiscard]] std::wstring file(const std::wstring &name) const { return m_path + L"\\" + name; }

private:
    static void removeTree(const std::wstring &path)
    {
        WIN32_FIND_DATAW found {};
        const HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                // Without this the walk would recurse into the folder itself or into its parent.
                if (name == L"." || name == L"..") {
                    continue;
                }
                const std::wstring child = path + L"\\" + name;
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                    removeTree(child);
                } else {
                    DeleteFileW(child.c_str());
                }
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(path.c_str());
    }

    static inline int s_count = 0;
    std::wstring m_path;
};

// Gives back at most the first 4096 bytes, enough for the short texts here. A file that cannot be
// opened or read gives "(none)", which then shows up in the failed comparison; an empty file gives
// an empty string.
std::string readFile(const std::wstring &path)
{
    const win32::UniqueHandle file(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    std::string bytes(4096, '\0');
    DWORD got = 0;
    if (!file || !ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) {
        return "(none)";
    }
    bytes.resize(got);
    return bytes;
}

// True for a folder as well as for a file.
bool exists(const std::wstring &path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

class TestWin32Store : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void documentsAreKeptInFiles_data()
    {
        QTest::addColumn<std::string>("folder");
        QTest::addColumn<std::string>("before");
        QTest::addColumn<bool>("kept");
        // Under "file": a file stands where the folder's parent should be, so it can never be made.
        QTest::newRow("a folder made on the first write") << "Ostrevane"s
                                                          << ""s << true;
        // The old text has 41 bytes and the new one 30, so writing over it in place without
        // cutting it would leave 11 old bytes at the end.
        QTest::newRow("a document replaced whole") << "Ostrevane"s
                                                   << "ostrevane history 1\nmuch longer old text\n"s << true;
        QTest::newRow("a folder that cannot be made") << "file\\Ostrevane"s
                                                      << ""s << false;
    }
    void documentsAreKeptInFiles()
    {
        QFETCH(std::string, folder);
        QFETCH(std::string, before);
        QFETCH(bool, kept);
        TemporaryFolder temporary;
        // The unnamed handle closes at the end of this statement and leaves an empty file behind.
        // It only gets in the way of the row whose folder lies under it.
        win32::UniqueHandle(CreateFileW(temporary.file(L"file").c_str(), GENERIC_WRITE, 0, nullptr,
            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        const std::wstring place = temporary.file(win32::widen(folder));
        // With no earlier text the folder is not made here, so the store has to make it on its
        // first write.
        if (!before.empty()) {
            CreateDirectoryW(place.c_str(), nullptr);
            QVERIFY(win32::replaceFile(place + L"\\history", before));
        }
        win32::FileStore store(place);
        const std::string text = "ostrevane history 1\n王小明\n";
        QCOMPARE(store.write("history", text) == window::Store::Written::Kept, kept);
        // After a failed write there must be no document at all, rather than an empty one.
        QCOMPARE(store.read("history"), kept ? std::optional(text) : std::nullopt);
        if (kept) {
            QCOMPARE(readFile(place + L"\\history"), text);
            // The temporary file took the old one's place: nothing is left beside it.
            QVERIFY(!exists(place + L"\\history.new"));
        }
    }

    void aDamagedFileIsSetAsideAndStartedAfresh()
    {
        TemporaryFolder temporary;
        // The bytes FF and FE cannot occur in UTF-8, and the header line is missing too.
        QVERIFY(win32::replaceFile(temporary.file(L"history"), "\xff\xfe half a line"));
        win32::FileStore store(temporary.file(L""));
        window::Records records(store);
        // Fixes the time from which the name of the set-aside file is made: 2026-12-15 08:30:00
        // becomes 20261215-083000.
        records.setNow({2026, 12, 15, 8, 30, 0});
        QVERIFY(records.history("/c/1.txt").empty());
        records.recordDraw({"2026-12-15 08:30:00", "/c/1.txt", "王小明"});
        // The damaged bytes survive unchanged under the new name.
        QCOMPARE(readFile(temporary.file(L"history.damaged-20261215-083000")), "\xff\xfe half a line"s);
        QVERIFY(records.takeNotice());
        // A second Records on the same store sees the one draw, so it was written out and not just
        // remembered by the first.
        QCOMPARE(window::Records(store).history("/c/1.txt").size(), 1u);
    }

    void thePortableFolderBesideTheProgramComesFirst()
    {
        TemporaryFolder temporary;
        // Changes the variable for this process only. The value ends in a backslash, so the
        // expected path has two in a row, which Windows accepts.
        SetEnvironmentVariableW(L"APPDATA", temporary.file(L"").c_str());
        QCOMPARE(win32::storeFolder(), temporary.file(L"") + L"\\Ostrevane");
        std::wstring program(MAX_PATH, L'\0');
        // The call returns the length without the closing NUL, and resizing to it drops the unused
        // rest of the buffer.
        program.resize(GetModuleFileNameW(nullptr, program.data(), MAX_PATH));
        const std::wstring portable = program.substr(0, program.find_last_of(L'\\') + 1) + L"ostrevane-data";
        // This also fails if the folder exists already, so a leftover from another run is noticed.
        QVERIFY(CreateDirectoryW(portable.c_str(), nullptr));
        const std::wstring chosen = win32::storeFolder();
        // Removed before the check, since a failing QVERIFY returns at once and a folder left here
        // would change what storeFolder picks in later runs.
        RemoveDirectoryW(portable.c_str());
        QVERIFY(chosen == portable);
    }
};

QTEST_APPLESS_MAIN(TestWin32Store)
#include "tst_win32_store.moc"
