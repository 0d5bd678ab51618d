#include "fonts.h"
#include "main_window.h"
#include "message_box.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(qtfront::applicationTitle());
    qtfront::installFontSubstitutions();

    runtime::SteadyClock clock;
    MainWindow window(clock);
    if (window.load()) {
        window.show();
    }
    // Without a class list the error box is open; the program ends with status 1 once it is closed.
    return QApplication::exec();
}
