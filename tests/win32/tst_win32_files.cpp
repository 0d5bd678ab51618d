/*
 * Runs win32::Files and window::ReadClassListFile against real files, folders, locks and device
 * names. A test that needs the disk first makes a TemporaryFolder, puts something at a path in it,
 * then reads that path through Files and checks the outcome reported. Files keeps the list it read
 * last open, so the order in which objects are destroyed matters: whatever holds a file in the
 * folder is declared after the folder and is gone before the folder is removed.
 */
#include "files.h"
#include "handles.h"
#include "text.h"

#include <QTest>

#include <windows.h>

#include <string>

using namespace std::string_literals;
using Status = window::ClassListFile::Status;

namespace {

// A fresh, empty folder under the system's temporary folder; removed with everything in it.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        wchar_t base[MAX_PATH + 1] {};
        GetTempPathW(MAX_PATH + 1, base);
        // GetTempPathW ends its result with a backslash, so none is added here. The process id
        // keeps test programs running side by side apart, and the counter keeps apart the folders
        // made within one run.
        m_path = std::wstring(base) + L"ostrevane-test-" + std::to_wstring(GetCurrentProcessId()) + L"-"
            + std::to_wstring(++s_count);
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    // Windows will not delete a file that is held open without delete sharing, so handles into the
    // folder must be closed before this runs.
    ~TemporaryFolder() { removeTree(m_path); }
    // A copy would make two destructors remove the same tree.
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

    // An empty name gives the folder itself with a trailing backslash, which some tests use as the
    // folder's path.
    [[nodiscard]] std::wstring file(const std::wstring &name) const { return m_path + L"\\" + name; }

private:
    static void removeTree(const std::wstring &path)
    {
        WIN32_FIND_DATAW found {};
        const HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            // FindFirstFileW has already filled in the first entry, so the body runs before
            // FindNextFileW is asked for another.
            do {
                const std::wstring name = found.cFileName;
                // Following these two entries would recurse into the same folder without end, or
                // climb to the parent and delete what lies there.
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
            // An open search keeps a handle on the folder, so it is closed before the folder is
            // removed.
            FindClose(search);
        }
        // RemoveDirectoryW only removes an empty folder, which is why the children go first.
        RemoveDirectoryW(path.c_str());
    }

    static inline int s_count = 0;
    std::wstring m_path;
};

// Creates the file or replaces all of its old content. The handle is opened without sharing and
// closes on return, so the file can be opened again as soon as this is done.
void writeFile(const std::wstring &path, const std::string &bytes)
{
    const win32::UniqueHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// A file of the given size that takes no room on disk.
void writeSparseFile(const std::wstring &path, std::uint64_t size)
{
    const win32::UniqueHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER end {};
    end.QuadPart = static_cast<LONGLONG>(size);
    // Moving the pointer past the end and marking the end there sets the length without writing
    // any content; such bytes read back as zeros.
    SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN);
    SetEndOfFile(file.get());
}

// What stands at the path before it is read. Only File uses the row's bytes, and only LargeFile
// uses its size.
enum class Setup {
    Nothing,
    File,
    Folder,
    LargeFile,
    LockedFile,
};

// Whether a program that wants the file to itself can open it.
bool canOpenAlone(const std::wstring &path)
{
    // With a share mode of 0 the open is refused while another handle has the file open for
    // reading or writing. The handle is a temporary, so a successful try is closed again before
    // the function returns.
    return static_cast<bool>(
        win32::UniqueHandle(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)));
}

} // namespace

class TestWin32Files : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void classifiesWhatItFinds_data()
    {
        QTest::addColumn<int>("setup");
        QTest::addColumn<std::uint64_t>("size");
        QTest::addColumn<int>("status");
        QTest::addColumn<std::string>("bytes");
        const auto row
            = [](const char *tag, Setup setup, std::uint64_t size, Status status, std::string bytes) {
                  QTest::newRow(tag) << int(setup) << size << int(status) << bytes;
              };
        row("a class list", Setup::File, 0, Status::Read, "Ann\r\n张三\r\n");
        row("empty file", Setup::File, 0, Status::Read, "");
        row("missing", Setup::Nothing, 0, Status::Missing, "");
        row("a folder of that name", Setup::Folder, 0, Status::Folder, "");
        // The limit itself is still allowed: a file of exactly kClassListMaxBytes is read, and one
        // byte more is refused.
        row("exactly the largest size", Setup::LargeFile, window::kClassListMaxBytes, Status::Read, "");
        row("one byte too large", Setup::LargeFile, window::kClassListMaxBytes + 1, Status::TooLarge, "");
        row("locked by another program", Setup::LockedFile, 0, Status::Unreadable, "");
    }
    void classifiesWhatItFinds()
    {
        QFETCH(int, setup);
        QFETCH(std::uint64_t, size);
        QFETCH(int, status);
        QFETCH(std::string, bytes);
        TemporaryFolder folder;
        const std::wstring path = folder.file(L"student.txt");
        // Lives until the end of the test, so the lock still holds during the read. Declared after
        // the folder, it is released before the folder is removed.
        win32::UniqueHandle lock;
        switch (static_cast<Setup>(setup)) {
        case Setup::Nothing:
            break;
        case Setup::File:
            writeFile(path, bytes);
            break;
        case Setup::Folder:
            CreateDirectoryW(path.c_str(), nullptr);
            break;
        case Setup::LargeFile:
            writeSparseFile(path, size);
            break;
        case Setup::LockedFile:
            writeFile(path, "Ann");
            // Opened with no sharing at all, as some editors and sync tools do.
            lock.adopt(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
            // If the lock were not taken, the row would test an ordinary readable file.
            QVERIFY(lock);
            break;
        }
        win32::Files files;
        const window::ClassListFile read = window::ReadClassListFile(files, win32::narrow(path));
        QCOMPARE(int(read.status), status);
        // The path is reported whatever the status, so a failure can still name the file.
        QCOMPARE(read.path, win32::narrow(path));
        // Where the Open dialog starts when this list fails.
        QCOMPARE(read.folder, win32::narrow(folder.file(L"")));
        if (read.status == Status::Read) {
            // A size of 0 in the row means that the bytes column tells the length: "Ann", CR LF,
            // two Chinese characters of three bytes each and CR LF make 13. The large file gives
            // only its size, so its content is not compared.
            QCOMPARE(read.bytes.size(), static_cast<std::size_t>(size == 0 ? bytes.size() : size));
            QVERIFY(size != 0 || read.bytes == bytes);
        } else {
            // A failed read hands over no partial content.
            QVERIFY(read.bytes.empty());
        }
        if (read.status == Status::TooLarge) {
            QCOMPARE(read.size, size);
        }
    }

    void devicesAreNoOrdinaryFiles_data()
    {
        QTest::addColumn<std::string>("path");
        // Windows reserves names such as NUL and CON, in either letter case, so a path can look
        // like a plain file and still mean a device.
        QTest::newRow("NUL") << "NUL"s;
        QTest::newRow("CON in a folder") << "C:\\windows\\con"s;
        QTest::newRow("a device path") << "\\\\.\\NUL"s;
    }
    void devicesAreNoOrdinaryFiles()
    {
        QFETCH(std::string, path);
        win32::Files files;
        QCOMPARE(int(files.look(path).kind), int(window::FileLook::Kind::Other));
        // Also when asked to read one without looking first: it could block the start for ever.
        QCOMPARE(int(files.read(path, 16).outcome), int(window::FileRead::Outcome::NotRegular));
    }

    void missingFolderOnTheWayIsMissing()
    {
        TemporaryFolder folder;
        win32::Files files;
        // The folder on the way is missing, not just the file. Windows has a separate error code
        // for that case, and both must come out as Missing.
        const std::string path = win32::narrow(folder.file(L"没有\\student.txt"));
        QCOMPARE(int(files.look(path).kind), int(window::FileLook::Kind::Missing));
        QCOMPARE(int(files.read(path, 16).outcome), int(window::FileRead::Outcome::Missing));
    }

    void readStopsAtTheCapAndTellsTheWholeSize()
    {
        TemporaryFolder folder;
        const std::wstring path = folder.file(L"student.txt");
        writeFile(path, "0123456789");
        win32::Files files;
        // With a cap of 4 the ten-byte file gives "0123", while sizeAfter still says 10; the
        // difference shows that the content was cut.
        const window::FileRead read = files.read(win32::narrow(path), 4);
        QCOMPARE(int(read.outcome), int(window::FileRead::Outcome::Read));
        QCOMPARE(read.bytes, "0123"s);
        QCOMPARE(read.sizeAfter, std::uint64_t {10});
    }

    void relativePathIsResolvedAgainstTheCurrentFolder()
    {
        TemporaryFolder folder;
        writeFile(folder.file(L"student.txt"), "Ann");
        // The current folder belongs to the whole process. It is put back before the checks,
        // because a failing QCOMPARE leaves the function at once, and Windows does not remove a
        // folder that is still the current one.
        wchar_t previous[MAX_PATH + 1] {};
        GetCurrentDirectoryW(MAX_PATH + 1, previous);
        SetCurrentDirectoryW(folder.file(L"").c_str());
        win32::Files files;
        const window::ClassListFile read = window::ReadClassListFile(files, "student.txt");
        SetCurrentDirectoryW(previous);
        QCOMPARE(int(read.status), int(Status::Read));
        QCOMPARE(read.bytes, "Ann"s);
        // The caller gets the full path back, not the relative one it passed in.
        QCOMPARE(read.path, win32::narrow(folder.file(L"student.txt")));
    }

    void namesInAFolder_data()
    {
        QTest::addColumn<std::string>("folder");
        QTest::addColumn<std::string>("path");
        QTest::newRow("a folder") << "C:\\三年二班"s
                                  << "C:\\三年二班\\student.txt"s;
        // A separator that is already there must not be doubled; the drive's root below is the
        // same case.
        QTest::newRow("a folder ending in a separator") << "C:\\三年二班\\"s
                                                        << "C:\\三年二班\\student.txt"s;
        QTest::newRow("a drive's root") << "D:\\"s
                                        << "D:\\student.txt"s;
    }
    void namesInAFolder()
    {
        QFETCH(std::string, folder);
        QFETCH(std::string, path);
        win32::Files files;
        QCOMPARE(files.inFolder(folder, "student.txt"), path);
    }

    void listInUseStaysOpenYetLetsTheTeacherEditAndRenameIt()
    {
        TemporaryFolder folder;
        const std::wstring path = folder.file(L"student.txt");
        const std::wstring other = folder.file(L"名单.txt");
        writeFile(path, "Ann");
        writeFile(other, "Bob");
        win32::Files files;
        QCOMPARE(int(files.read(win32::narrow(path), 16).outcome), int(window::FileRead::Outcome::Read));
        // Still open: a program that wants the file to itself cannot have it...
        QVERIFY(!canOpenAlone(path));
        // Asked straight after the failed open, before another system call can replace the code.
        // It shows that the open was refused for sharing and not, say, because the file was
        // missing.
        QCOMPARE(GetLastError(), DWORD {ERROR_SHARING_VIOLATION});
        // ...but an editor can save into it, and the file can be renamed.
        {
            // This open succeeds only if both sides agree: the handle kept by Files must share
            // writing, and the editor must share the reading that Files does.
            const win32::UniqueHandle editor(CreateFileW(
                path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
            QVERIFY(editor);
            DWORD written = 0;
            QVERIFY(WriteFile(editor.get(), "Bob", 3, &written, nullptr));
        }
        const std::wstring renamed = folder.file(L"old student.txt");
        // Renaming needs delete access, so the handle kept by Files must share that too. The
        // editor's handle did not, which is why its block has ended by now.
        QVERIFY(MoveFileW(path.c_str(), renamed.c_str()));
        // The next list read takes its place: the old one is let go.
        QCOMPARE(int(files.read(win32::narrow(other), 16).outcome), int(window::FileRead::Outcome::Read));
        // The handle follows the file and not its name, so the old list is looked for under its
        // new name.
        QVERIFY(canOpenAlone(renamed));
        QVERIFY(!canOpenAlone(other));
    }
};

QTEST_APPLESS_MAIN(TestWin32Files)
#include "tst_win32_files.moc"
