/*
 * Checks how ParseCommandLine turns the program's arguments into an action, an optional list path,
 * a text to show and an exit status. One table holds the argument lists with the results expected,
 * and one slot compares them. Options are read from left to right, and the first that settles the
 * matter wins.
 */
#include "window/command_line.h"

#include <QTest>

#include <string>
#include <vector>

using namespace std::string_literals;
using window::CommandLine;

// Lets Qt's meta-type system hold the argument list, which addColumn and QFETCH need. It has to
// stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(std::vector<std::string>)

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The action travels as an int, hence the casts here and in the test. The last column is a
    // piece of the text expected; an empty one is found in any text, so those rows check nothing
    // about it.
    void readsAsGnuProgramsDo_data()
    {
        QTest::addColumn<std::vector<std::string>>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<std::string>("list");
        QTest::addColumn<std::string>("says");
        using A = CommandLine::Action;
        using Args = std::vector<std::string>;
        QTest::newRow("nothing: the start folder's list") << Args {} << int(A::Run) << ""s
                                                          << ""s;
        QTest::newRow("one list") << Args {"3班.txt"} << int(A::Run) << "3班.txt"s
                                  << ""s;
        // A dash with nothing after it is no option. After "--" nothing is an option any more, not
        // even --help, as the next rows show.
        QTest::newRow("a lone dash is a name") << Args {"-"} << int(A::Run) << "-"s
                                               << ""s;
        QTest::newRow("a dashed name after --") << Args {"--", "-名单.txt"} << int(A::Run) << "-名单.txt"s
                                                << ""s;
        QTest::newRow("-- then --help is a name") << Args {"--", "--help"} << int(A::Run) << "--help"s
                                                  << ""s;
        QTest::newRow("-h") << Args {"-h"} << int(A::Help) << ""s
                            << "用法：ostrevane [名单]"s;
        QTest::newRow("--help") << Args {"--help"} << int(A::Help) << ""s
                                << "-v, --version"s;
        QTest::newRow("/?") << Args {"/?"} << int(A::Help) << ""s
                            << "用法："s;
        QTest::newRow("-v") << Args {"-v"} << int(A::Version) << ""s
                            << "ostrevane "s;
        // A long option may be shortened as long as its beginning fits just one.
        QTest::newRow("a shortened --vers") << Args {"--vers"} << int(A::Version) << ""s
                                            << "ostrevane "s;
        QTest::newRow("grouped -hv: the first wins") << Args {"-hv"} << int(A::Help) << ""s
                                                     << "用法："s;
        QTest::newRow("grouped -vh: the first wins") << Args {"-vh"} << int(A::Version) << ""s
                                                     << "ostrevane "s;
        // Two lists are an error by themselves, but a later --help still wins over it. An unknown
        // option before --help does not give way like that.
        QTest::newRow("help beside two lists still helps")
            << Args {"a.txt", "b.txt", "--help"} << int(A::Help) << ""s
            << "用法："s;
        QTest::newRow("an unknown long option") << Args {"--bogus"} << int(A::Wrong) << ""s
                                                << "未知选项“--bogus”"s;
        QTest::newRow("an unknown option before help") << Args {"--bogus", "--help"} << int(A::Wrong) << ""s
                                                       << "未知选项“--bogus”"s;
        // The group is read letter by letter, so h has settled the action before x is looked at.
        // Turned round, as -xh, it is an error.
        QTest::newRow("an unknown short option in a group") << Args {"-hx"} << int(A::Help) << ""s
                                                            << "用法："s;
        QTest::newRow("an unknown short option first") << Args {"-xh"} << int(A::Wrong) << ""s
                                                       << "未知选项“-x”"s;
        // 名 takes three bytes in UTF-8. A message that quoted just the first would show a broken
        // character.
        QTest::newRow("a Chinese letter as an option is shown whole") << Args {"-名"} << int(A::Wrong) << ""s
                                                                      << "未知选项“-名”"s;
        QTest::newRow("--=x is no option") << Args {"--=x"} << int(A::Wrong) << ""s
                                           << "未知选项“--=x”"s;
        QTest::newRow("a value for help") << Args {"--help=x"} << int(A::Wrong) << ""s
                                          << "选项“--help”不接受值"s;
        QTest::newRow("two lists") << Args {"a.txt", "b.txt"} << int(A::Wrong) << ""s
                                   << "多出的是“b.txt”"s;
        // An empty argument is not the same as none: without arguments the program runs, with this
        // one it reports an error.
        QTest::newRow("an empty list") << Args {""} << int(A::Wrong) << ""s
                                       << "名单的路径是空的"s;
        QTest::newRow("a wrong line shows the usage") << Args {"--bogus"} << int(A::Wrong) << ""s
                                                      << "用法：ostrevane [名单]"s;
    }
    void readsAsGnuProgramsDo()
    {
        QFETCH(std::vector<std::string>, arguments);
        QFETCH(int, action);
        QFETCH(std::string, list);
        QFETCH(std::string, says);
        const CommandLine line = window::ParseCommandLine(arguments);
        QCOMPARE(int(line.action), action);
        // An absent list compares as empty, so the next line checks has_value() too. Together they
        // make sure that an error or a request for help carries no list.
        QCOMPARE(line.list.value_or(""), list);
        QCOMPARE(line.list.has_value(), !list.empty());
        QVERIFY2(line.text.find(says) != std::string::npos, line.text.c_str());
        // Wrong usage ends with 2; running, help and version give 0.
        QCOMPARE(line.exitStatus(), action == int(CommandLine::Action::Wrong) ? 2 : 0);
    }
};

QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
