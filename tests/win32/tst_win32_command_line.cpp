/*
 * Feeds whole command lines, as Windows hands them to a program, to win32::commandLineArguments
 * and compares the resulting words. Each data row pairs one wide command line with the expected
 * UTF-8 words, and Qt runs the check once for every row.
 */
#include "command_line.h"

#include <QTest>

#include <string>
#include <vector>

using namespace std::string_literals;
using Words = std::vector<std::string>;

class TestWin32CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What reaches the shared parser: the words after the program's name, split by the system's rules
    // and whole in UTF-8 whatever the ANSI code page could hold.
    void argumentsArriveAsUtf8_data()
    {
        QTest::addColumn<std::wstring>("commandLine");
        QTest::addColumn<Words>("arguments");
        QTest::newRow("no arguments") << std::wstring(L"ostrevane.exe") << Words {};
        // Blanks after the closing quote must not turn into an empty word.
        QTest::newRow("quoted program path, then only blanks")
            << std::wstring(L"\"C:\\Program Files\\Ostrevane\\ostrevane.exe\" \t ") << Words {};
        QTest::newRow("program name, a tab, a list")
            << std::wstring(L"ostrevane.exe\t名单.txt") << Words {"名单.txt"};
        QTest::newRow("quoted program path with blanks")
            << std::wstring(L"\"C:\\Program Files\\Ostrevane\\ostrevane.exe\" --help") << Words {"--help"};
        QTest::newRow("Chinese name with a blank, quoted") << std::wstring(
            L"ostrevane.exe \"D:\\三年二班\\名单 甲.txt\"") << Words {"D:\\三年二班\\名单 甲.txt"};
        // U+1F600 is two UTF-16 units but the four bytes F0 9F 98 80 in UTF-8, so the pair has to
        // be converted as one character.
        QTest::newRow("letters outside GBK and outside the BMP")
            << std::wstring(L"ostrevane.exe Ševčík\U0001F600.txt") << Words {"Ševčík\xF0\x9F\x98\x80.txt"};
        // The program sees two backslashes before the closing quote. By the system's rules that
        // pair stands for one backslash and the quote still ends the word, so the dash stays a
        // word of its own.
        QTest::newRow("a folder ending in a backslash, quoted")
            << std::wstring(L"ostrevane.exe \"C:\\名单\\\\\" -") << Words {"C:\\名单\\", "-"};
    }
    void argumentsArriveAsUtf8()
    {
        QFETCH(std::wstring, commandLine);
        QFETCH(Words, arguments);
        QCOMPARE(win32::commandLineArguments(commandLine.c_str()), arguments);
    }
};

QTEST_APPLESS_MAIN(TestWin32CommandLine)
#include "tst_win32_command_line.moc"
