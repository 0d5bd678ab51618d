#include "command_line.h"
#include "display_check.h"
#include "fonts.h"
#include "main_window.h"
#include "message_box.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Help and version need no display: answer them before the toolkit starts.
    if (arguments.contains(QStringLiteral("-h")) || arguments.contains(QStringLiteral("--help"))
        || arguments.contains(QStringLiteral("-v")) || arguments.contains(QStringLiteral("--version"))) {
        const qtfront::CommandLine early = qtfront::parseCommandLine(arguments, out, err);
        if (early.action == qtfront::CommandLine::Action::Exit) {
            return early.exitCode;
        }
    }

    // Without a display Qt would abort with advice to reinstall; say plainly what is missing instead.
    qtfront::DisplayStartGuard displayGuard("ostrevane");
    QApplication app(argc, argv);
    displayGuard.applicationCreated();
    QApplication::setApplicationName(qtfront::applicationTitle());
    // Qt has taken its own options (-platform, -style) out of the arguments by now.
    const qtfront::CommandLine commandLine = qtfront::parseCommandLine(QApplication::arguments(), out, err);
    if (commandLine.action == qtfront::CommandLine::Action::Exit) {
        return commandLine.exitCode;
    }
    qtfront::installFontSubstitutions();

    runtime::SteadyClock clock;
    MainWindow window(clock, commandLine.listPath);
    if (window.load()) {
        window.show();
    }
    // Without a class list the error box is open; the program ends with status 1 once it is closed,
    // unless the teacher picks a list there.
    return QApplication::exec();
}
