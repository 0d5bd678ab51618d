#include "boot_clock.h"
#include "display_check.h"
#include "fonts.h"
#include "main_window.h"
#include "message_box.h"
#include "window/command_line.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char *argv[])
{
    // The whole command line is answered before a display is needed.
    const window::CommandLine commandLine
        = window::ParseCommandLine(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    switch (commandLine.action) {
    case window::CommandLine::Action::Help:
    case window::CommandLine::Action::Version:
        std::fputs((commandLine.text + "\n").c_str(), stdout);
        return commandLine.exitStatus();
    case window::CommandLine::Action::Wrong:
        std::fputs(("ostrevane: " + commandLine.text + "\n").c_str(), stderr);
        return commandLine.exitStatus();
    case window::CommandLine::Action::Run:
        break;
    }

    // Without a display Qt would abort with advice to reinstall; say plainly what is missing instead.
    qtfront::DisplayStartGuard displayGuard("ostrevane");
    std::jthread fontConfiguration = qtfront::readFontConfigurationAhead();
    QApplication app(argc, argv);
    displayGuard.applicationCreated();
    QApplication::setApplicationName(qtfront::applicationTitle());
    qtfront::installFontSubstitutions();
    if (fontConfiguration.joinable()) {
        fontConfiguration.join();
    }

    qtfront::BootClock clock;
    MainWindow window(clock);
    // The window shows once the class list has been read; else the error box is open, and the program
    // ends with status 1 once it is closed, unless the teacher picks another list there.
    window.start(commandLine.list);
    return QApplication::exec();
}
