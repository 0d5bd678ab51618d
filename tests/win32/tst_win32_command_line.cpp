#include "command_line.h"
#include "text.h"

#include <QTest>

#include <windows.h>

#include <regex>
#include <string>
#include <vector>

using namespace std::string_literals;
using Action = win32::CommandLine::Action;

namespace {

// "{dir}" in a row stands for a fresh folder holding the folder "班级", made once for the whole test.
std::string withFolder(std::string text, const std::string &folder)
{
    for (std::size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at)) {
        text.replace(at, 5, folder);
        at += folder.size();
    }
    return text;
}

} // namespace

class TestWin32CommandLine : public QObject
{
    Q_OBJECT

    std::wstring m_folder;

private Q_SLOTS:
    void initTestCase()
    {
        wchar_t base[MAX_PATH + 1] {};
        GetTempPathW(MAX_PATH + 1, base);
        m_folder = std::wstring(base) + L"ostrevane-command-line-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_folder.c_str(), nullptr);
        QVERIFY(CreateDirectoryW((m_folder + L"\\班级").c_str(), nullptr));
    }
    void cleanupTestCase()
    {
        RemoveDirectoryW((m_folder + L"\\班级").c_str());
        RemoveDirectoryW(m_folder.c_str());
    }

    void parse_data()
    {
        QTest::addColumn<std::vector<std::string>>("arguments");
        QTest::addColumn<int>("action");
        // Run: the list's path; the others: a piece of the box's text.
        QTest::addColumn<std::string>("expected");
        const auto run = int(Action::Run);
        const auto help = int(Action::Help);
        const auto wrong = int(Action::Wrong);
        using Words = std::vector<std::string>;

        QTest::newRow("none: student.txt here") << Words {} << run << "student.txt"s;
        QTest::newRow("a file of any name") << Words {"名单 2.txt"} << run << "名单 2.txt"s;
        QTest::newRow("a missing file is left to start-up")
            << Words {"{dir}\\无.txt"} << run << "{dir}\\无.txt"s;
        QTest::newRow("a folder") << Words {"{dir}\\班级"} << run << "{dir}\\班级\\student.txt"s;
        QTest::newRow("a folder ending in a separator")
            << Words {"{dir}\\班级\\"} << run << "{dir}\\班级\\student.txt"s;
        QTest::newRow("a folder written with slashes")
            << Words {"{dir}/班级"} << run << "{dir}/班级\\student.txt"s;
        QTest::newRow("a dash name after --") << Words {"--", "-名单.txt"} << run << "-名单.txt"s;
        QTest::newRow("a slash path after --") << Words {"--", "/名单.txt"} << run << "/名单.txt"s;
        QTest::newRow("-- after -- is a list") << Words {"--", "--"} << run << "--"s;
        QTest::newRow("a list before --") << Words {"a.txt", "--"} << run << "a.txt"s;

        QTest::newRow("-h") << Words {"-h"} << help << std::string(win32::kUsage);
        QTest::newRow("--help") << Words {"--help"} << help << "-v, --version"s;
        QTest::newRow("/?") << Words {"/?"} << help << "student.txt"s;
        QTest::newRow("help beside a list")
            << Words {"a.txt", "--help"} << help << std::string(win32::kUsage);
        QTest::newRow("help beside two lists") << Words {"a.txt", "b.txt", "-h"} << help << "-h, --help"s;

        QTest::newRow("two lists") << Words {"a.txt", "名单.txt"} << wrong << "多出的是“名单.txt”"s;
        QTest::newRow("three lists name the second") << Words {"a", "b", "c"} << wrong << "多出的是“b”"s;
        QTest::newRow("unknown short option") << Words {"-x"} << wrong << "未知选项“-x”"s;
        QTest::newRow("unknown long option") << Words {"--list=a.txt"} << wrong << "未知选项“--list=a.txt”"s;
        QTest::newRow("an option given a value") << Words {"--help=x"} << wrong << "未知选项“--help=x”"s;
        QTest::newRow("a slash option") << Words {"/s"} << wrong << "未知选项“/s”"s;
        QTest::newRow("a slash path is an option") << Words {"/名单.txt"} << wrong << "未知选项“/名单.txt”"s;
        QTest::newRow("a lone dash") << Words {"-"} << wrong << "未知选项“-”"s;
        QTest::newRow("options are case sensitive") << Words {"-H"} << wrong << "未知选项“-H”"s;
        QTest::newRow("an unknown option wins over help") << Words {"--help", "-x"} << wrong << "“-x”"s;
        QTest::newRow("an empty list") << Words {""} << wrong << "名单的路径是空的"s;
        QTest::newRow("an error shows the usage") << Words {"-x"} << wrong << std::string(win32::kUsage);
    }
    void parse()
    {
        QFETCH(std::vector<std::string>, arguments);
        QFETCH(int, action);
        QFETCH(std::string, expected);
        const std::string folder = win32::narrow(m_folder);
        std::vector<std::wstring> wide;
        for (const std::string &argument : arguments) {
            wide.push_back(win32::widen(withFolder(argument, folder)));
        }
        const win32::CommandLine line = win32::parseCommandLine(wide);
        QCOMPARE(int(line.action), action);
        QCOMPARE(line.exitStatus(), line.action == Action::Wrong ? 2 : 0);
        if (line.action == Action::Run) {
            QCOMPARE(win32::narrow(line.listPath), withFolder(expected, folder));
            QVERIFY(line.text.empty());
        } else {
            QVERIFY2(line.text.find(expected) != std::string::npos, line.text.c_str());
        }
    }

    void version_data()
    {
        QTest::addColumn<std::string>("argument");
        QTest::newRow("-v") << "-v"s;
        QTest::newRow("--version") << "--version"s;
    }
    void version()
    {
        QFETCH(std::string, argument);
        const win32::CommandLine line = win32::parseCommandLine({win32::widen(argument)});
        QCOMPARE(int(line.action), int(Action::Version));
        QCOMPARE(line.exitStatus(), 0);
        // The project's version, filled in by the build.
        QVERIFY2(
            std::regex_match(line.text, std::regex("ostrevane [0-9]+\\.[0-9]+\\.[0-9]+")), line.text.c_str());
    }

    void argumentsLeaveOutTheProgramsName()
    {
        // CTest starts this test without arguments.
        QVERIFY(win32::commandLineArguments().empty());
    }
};

QTEST_APPLESS_MAIN(TestWin32CommandLine)
#include "tst_win32_command_line.moc"
