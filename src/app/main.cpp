/*
 * Starts Qt, loads the class list before the window is shown, and exits with code 1 after an error
 * box if loading fails.
 */
#include "main_window.h"

#include "platform/fonts.h"
#include "platform/message_box.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(platform::applicationTitle());
    platform::installFontSubstitutions();

    MainWindow window;
    if (const auto error = window.load()) {
        platform::showFatalError(*error);
        return 1;
    }
    window.show();
    return QApplication::exec();
}
