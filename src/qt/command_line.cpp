/*
 * Turns the argument list into a CommandLine: a list path to run with, or an exit code once the
 * matching text has been written and flushed. QCommandLineParser only splits the arguments; the
 * wording of help, version and errors comes from here. Parse errors are answered before help, help
 * before version, and the list is looked at last. Nothing here ends the process: the caller acts
 * on the returned action.
 */
#include "command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#ifndef OSTREVANE_VERSION
#error "OSTREVANE_VERSION must be defined by the build (the CMake project version)"
#endif

namespace qtfront {

namespace {

QString defaultList()
{
    // Relative on purpose: alone it is read from the current folder, and parseCommandLine also
    // joins it to a folder given as the list.
    return QStringLiteral("student.txt");
}

// Written by hand rather than by QCommandLineParser::helpText(), whose headings are English.
QString helpText()
{
    return QStringLiteral("用法: ostrevane [名单]\n"
                          "课堂倒计时与抽签。\n"
                          "\n"
                          "参数:\n"
                          "  名单           班级名单文件（每行一个名字，文件名不限），\n"
                          "                 或存有 student.txt 的文件夹；\n"
                          "                 不给出时读取当前文件夹中的 student.txt\n"
                          "\n"
                          "选项:\n"
                          "  -h, --help     显示帮助\n"
                          "  -v, --version  显示版本\n");
}

CommandLine exitWith(int code)
{
    CommandLine line;
    line.action = CommandLine::Action::Exit;
    line.exitCode = code;
    return line;
}

CommandLine wrongArgument(QTextStream &err, const QString &message)
{
    err << QStringLiteral("ostrevane: ") << message << "\n"
        << QStringLiteral("运行 “ostrevane --help” 查看用法。") << "\n";
    // The stream buffers, so the text is pushed out before the caller gets the exit code and may
    // end the program.
    err.flush();
    return exitWith(2);
}

// QCommandLineParser gives unknown options without their dashes; show them as they were typed.
QString asTyped(const QString &name, const QStringList &arguments)
{
    // Single-dash words are read letter by letter, so a longer name can only have followed two
    // dashes. A one-letter name may have had either: "x" is shown as "--x" if that stands among
    // the arguments, else as "-x".
    if (name.size() > 1 || arguments.contains(QStringLiteral("--") + name)) {
        return QStringLiteral("--") + name;
    }
    return QStringLiteral("-") + name;
}

// The only other parse error with these options: a value given to one of them, as in "--help=x".
QString optionGivenAValue(const QStringList &arguments)
{
    // Starts after the program's name, whose path could itself contain "=".
    for (const QString &argument : arguments.mid(1)) {
        // Whatever follows a bare "--" is positional, so a list named "-a=b" there is not an
        // option.
        if (argument == QStringLiteral("--")) {
            break;
        }
        if (argument.startsWith(QLatin1Char('-')) && argument.contains(QLatin1Char('='))) {
            return argument;
        }
    }
    return {};
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("显示帮助"));
    const QCommandLineOption version(
        {QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("显示版本"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(
        QStringLiteral("名单"), QStringLiteral("班级名单文件，或存有 student.txt 的文件夹"));

    // QCommandLineParser refuses a list without the program's name, which a caller may leave out.
    const QStringList all = arguments.isEmpty() ? QStringList {QStringLiteral("ostrevane")} : arguments;
    // parse() only reports failure, where process() would print its own message and exit.
    if (!parser.parse(all)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            return wrongArgument(err, QStringLiteral("未知选项 “%1”。").arg(asTyped(unknown.first(), all)));
        }
        const QString withValue = optionGivenAValue(all);
        if (!withValue.isEmpty()) {
            return wrongArgument(err,
                QStringLiteral("选项 “%1” 不接受值（写的是 “%2”）。")
                    .arg(withValue.section(QLatin1Char('='), 0, 0), withValue));
        }
        return wrongArgument(err, QStringLiteral("命令行有误（%1）。").arg(parser.errorText()));
    }
    if (parser.isSet(help)) {
        out << helpText();
        out.flush();
        return exitWith(0);
    }
    if (parser.isSet(version)) {
        out << QStringLiteral("ostrevane " OSTREVANE_VERSION "\n");
        out.flush();
        return exitWith(0);
    }

    const QStringList lists = parser.positionalArguments();
    // The parser accepts any number of positional arguments; the one declared above only describes
    // it, so the limit is kept here.
    if (lists.size() > 1) {
        return wrongArgument(err, QStringLiteral("只能给出一个名单，多出的是 “%1”。").arg(lists.at(1)));
    }
    CommandLine line;
    if (lists.isEmpty()) {
        line.listPath = defaultList();
    } else if (lists.first().isEmpty()) {
        // Caught before the path is used, as an empty argument would otherwise be returned as the
        // list to read.
        return wrongArgument(err, QStringLiteral("名单的路径是空的。"));
    } else if (QFileInfo(lists.first()).isDir()) {
        // A folder "class" gives "class/student.txt".
        line.listPath = QDir(lists.first()).filePath(defaultList());
    } else {
        line.listPath = lists.first();
    }
    return line;
}

} // namespace qtfront
