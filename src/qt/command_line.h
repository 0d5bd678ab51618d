#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

namespace qtfront {

// What the command line asks for: run on a class list, or exit at once (help, version, or a wrong
// argument, whose message has been written).
struct CommandLine
{
    enum class Action { Run, Exit };
    Action action = Action::Run;
    int exitCode = 0; // for Exit: 0 after help or version, 2 after a wrong argument
    // The class list to read: LIST itself, LIST/student.txt for a folder, or "student.txt" (in the
    // current folder) without LIST. Whether it exists is left to start-up, which shows its own errors.
    QString listPath;
};

// Reads "ostrevane [LIST]", "--help" and "--version" from the arguments (the program's name first).
// Help and version go to out; a wrong argument gets a message on err.
[[nodiscard]] CommandLine parseCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace qtfront
