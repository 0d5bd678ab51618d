/*
 * Drives the Win32 class-list reader against real files and checks the status, path and bytes it
 * hands back. The tests that need a file build it in a temporary folder, construct a reader on its
 * path and then call read(). The win32 ClassListFile is the reader and the window type of the same
 * name is its result. The last test relies on the reader still holding its file open after read(),
 * so object lifetimes matter throughout.
 */
#include "class_list_file.h"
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
        // GetTempPathW ends its result with a backslash, so none is added. The process id keeps
        // two running test programs apart, and the counter separates folders within one.
        m_path = std::wstring(base) + L"ostrevane-test-" + std::to_wstring(GetCurrentProcessId()) + L"-"
            + std::to_wstring(++s_count);
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~TemporaryFolder() { removeTree(m_path); }
    // A copy would delete the folder while the first object still used it.
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

    [[nodiscard]] std::wstring file(const std::wstring &name) const { return m_path + L"\\" + name; }

private:
    // Works depth first, because RemoveDirectoryW removes only an empty folder.
    static void removeTree(const std::wstring &path)
    {
        WIN32_FIND_DATAW found {};
        const HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                // Following "." would recurse without end and ".." would climb out of the folder.
                // In a do-while loop, continue still evaluates the condition, so the search moves
                // on.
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
            // The search handle is closed before the folder is removed, since an open one keeps
            // the folder in use.
            FindClose(search);
        }
        RemoveDirectoryW(path.c_str());
    }

    static inline int s_count = 0;
    std::wstring m_path;
};

void writeFile(const std::wstring &path, const std::string &bytes)
{
    // Opened with no sharing, so the handle must be gone before the reader opens the file; it is
    // local and closes on return.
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
    // The end of the file is moved without writing a byte. What the extended part holds is not
    // defined, so the test compares only its length.
    LARGE_INTEGER end {};
    end.QuadPart = static_cast<LONGLONG>(size);
    SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN);
    SetEndOfFile(file.get());
}

// What is put at the path before reading; the test table carries it as an int and the test casts
// it back.
enum class Setup {
    Nothing,
    File,
    Folder,
    LargeFile,
    LockedFile,
};

} // namespace

class TestWin32ClassListFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void classifiesWhatItFinds_data()
    {
        QTest::addColumn<int>("setup");
        // Zero means the expected length comes from the bytes column; otherwise this is the length
        // of the file to create.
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
        // This row and the next pin the limit as inclusive: kClassListMaxBytes is read whole, one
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
        // Declared outside the switch so that the lock lasts through read(), and after the folder
        // so that it is released before the folder is removed.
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
            // Without the lock this row would only test an ordinary readable file.
            QVERIFY(lock);
            break;
        }
        win32::ClassListFile file(path);
        const window::ClassListFile read = file.read();
        QCOMPARE(int(read.status), status);
        QCOMPARE(read.path, win32::narrow(path));
        if (read.status == Status::Read) {
            // The first row has size 0, so its length comes from bytes; the largest-size row has
            // an empty bytes column and uses size.
            QCOMPARE(read.bytes.size(), static_cast<std::size_t>(size == 0 ? bytes.size() : size));
            QVERIFY(size != 0 || read.bytes == bytes);
        } else {
            QVERIFY(read.bytes.empty());
        }
        if (read.status == Status::TooLarge) {
            // A refused file returns no bytes but still reports its real size.
            QCOMPARE(read.size, size);
        }
    }

    void deviceNameIsNotAnOrdinaryFile()
    {
        // Windows opens the null device under this name from any folder, so a successful open does
        // not prove a regular file.
        win32::ClassListFile file(L"NUL");
        const window::ClassListFile read = file.read();
        QCOMPARE(int(read.status), int(Status::NotRegular));
        QVERIFY(read.bytes.empty());
    }

    void relativePathIsResolvedAgainstTheCurrentFolder()
    {
        TemporaryFolder folder;
        writeFile(folder.file(L"student.txt"), "Ann");
        wchar_t previous[MAX_PATH + 1] {};
        GetCurrentDirectoryW(MAX_PATH + 1, previous);
        // The current folder belongs to the whole process. It is put back before the checks,
        // because a failing QCOMPARE returns at once, and a current folder could not be removed.
        SetCurrentDirectoryW(folder.file(L"").c_str());
        win32::ClassListFile file(L"student.txt");
        const window::ClassListFile read = file.read();
        SetCurrentDirectoryW(previous);
        QCOMPARE(int(read.status), int(Status::Read));
        QCOMPARE(read.bytes, "Ann"s);
        // The reported path is absolute although a relative one was given.
        QCOMPARE(read.path, win32::narrow(folder.file(L"student.txt")));
    }

    void staysOpenYetLetsTheTeacherEditAndRenameIt()
    {
        TemporaryFolder folder;
        const std::wstring path = folder.file(L"student.txt");
        writeFile(path, "Ann");
        win32::ClassListFile file(path);
        QCOMPARE(int(file.read().status), int(Status::Read));
        // Still open: a program that wants the file to itself cannot have it...
        const win32::UniqueHandle exclusive(
            CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        QVERIFY(!exclusive);
        // Read straight after the failed open, before another Win32 call can overwrite the code.
        QCOMPARE(GetLastError(), DWORD {ERROR_SHARING_VIOLATION});
        // ...but an editor can save into it, and the file can be renamed.
        {
            // Sharing only reads, this open succeeds only if the reader asked for no write access
            // itself and shares writing with others.
            const win32::UniqueHandle editor(CreateFileW(
                path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
            QVERIFY(editor);
            DWORD written = 0;
            QVERIFY(WriteFile(editor.get(), "Bob", 3, &written, nullptr));
        }
        // Renaming needs delete access, which the reader must share. The editor did not share it,
        // so its scope has to end first.
        QVERIFY(MoveFileW(path.c_str(), folder.file(L"old student.txt").c_str()));
    }
};

QTEST_APPLESS_MAIN(TestWin32ClassListFile)
#include "tst_win32_class_list_file.moc"
