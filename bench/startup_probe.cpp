// Starts a window the way the program does and reports, on standard output:
//   main, app, window, shown <monotonic ns>   when main() began, the QApplication was made, the window
//                          was built, and its show() returned: the parts of the start before the frame
//   frame <monotonic ns>   when the first frame of the window has been painted
//   rss_kb <n>             resident memory one second later, then rss_file_kb and rss_anon_kb: its parts
//                          mapped from files and private
//   idle_cpu <percent>     CPU used over the next IDLE_SECONDS (the countdown running, for Ostrevane)
// Built three times, all windows of the same size: Ostrevane's window (PROBE_OSTREVANE); one label of
// Chinese text in the program's largest face and size (PROBE_LABEL); an empty QWidget (neither).
// With EXIT_AT_FRAME set the probe ends at the first frame, to profile the start alone (callgrind).
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include "window/layout.h"

#if defined(PROBE_OSTREVANE)
#include "fonts.h"
#include "main_window.h"
#include "message_box.h"
#include "runtime/clock.h"

#include <QLineEdit>
#include <QPushButton>
#elif defined(PROBE_LABEL)
#include "fonts.h"

#include <QLabel>
#endif

#include "process_cpu.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <utility>

namespace {

long long monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A "Name:   123 kB" line of /proc/self/status, in kB.
long statusKb(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key)) {
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

class FirstFrame : public QObject
{
public:
    using QObject::QObject;
    std::function<void()> onFrame;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && onFrame) {
            // Report once the paint has been flushed, on the next turn of the loop.
            QTimer::singleShot(0, this, [frame = std::exchange(onFrame, nullptr)] { frame(); });
        }
        return QObject::eventFilter(watched, event);
    }
};

constexpr int kWidth = window::kClientWidth / window::kTwipsPerPixelAt96Dpi;
constexpr int kHeight = window::kClientHeight / window::kTwipsPerPixelAt96Dpi;

} // namespace

int main(int argc, char *argv[])
{
    const long long mainStarted = monotonicNs();
#if defined(PROBE_OSTREVANE)
    std::jthread fontConfiguration = qtfront::readFontConfigurationAhead();
#endif
    QApplication app(argc, argv);
    const long long appMade = monotonicNs();
    long long windowBuilt = 0;
    const int idleSeconds = qEnvironmentVariableIntValue("IDLE_SECONDS");
#if defined(PROBE_OSTREVANE)
    // As the program's main() does; the class list is student.txt in the current folder.
    QApplication::setApplicationName(qtfront::applicationTitle());
    qtfront::installFontSubstitutions();
    if (fontConfiguration.joinable()) {
        fontConfiguration.join();
    }
    runtime::SteadyClock clock;
    MainWindow window(clock);
    windowBuilt = monotonicNs();
    window.start();
    if (!window.isVisible()) {
        return 1;
    }
#else
    QWidget window;
    window.resize(kWidth, kHeight);
#if defined(PROBE_LABEL)
    qtfront::installFontSubstitutions();
    QLabel label(
        QString::fromUtf8(window::kDrawPrompt.data(), qsizetype(window::kDrawPrompt.size())), &window);
    label.setFont(qtfront::classicFont(
        QString::fromUtf8(window::kTimeFieldFont.face.data(), qsizetype(window::kTimeFieldFont.face.size())),
        window::kTimeFieldFont.points, window::kTimeFieldFont.bold));
    label.setAlignment(Qt::AlignCenter);
    label.setGeometry(0, 0, kWidth, kHeight);
#endif
    windowBuilt = monotonicNs();
#endif
    FirstFrame first;
    window.installEventFilter(&first);
    long long shown = 0;
    first.onFrame = [&] {
        std::printf("main %lld\napp %lld\nwindow %lld\nshown %lld\nframe %lld\n", mainStarted, appMade,
            windowBuilt, shown, monotonicNs());
        std::fflush(stdout);
        if (qEnvironmentVariableIsSet("EXIT_AT_FRAME")) {
            std::exit(0);
        }
        QTimer::singleShot(1000, [&] {
            // All of it, then the part mapped from files (libraries and fonts: clean pages the system can
            // drop and read again) and the private part the process wrote.
            std::printf("rss_kb %ld\nrss_file_kb %ld\nrss_anon_kb %ld\n", statusKb("VmRSS"),
                statusKb("RssFile"), statusKb("RssAnon"));
            std::fflush(stdout);
            if (idleSeconds <= 0) {
                QApplication::quit();
                return;
            }
#if defined(PROBE_OSTREVANE)
            window.findChild<QLineEdit *>(QStringLiteral("h"))->setText(QStringLiteral("23"));
            window.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
#endif
            const double cpuStart = processCpuSeconds();
            const auto wallStart = std::chrono::steady_clock::now();
            QTimer::singleShot(idleSeconds * 1000, [cpuStart, wallStart] {
                const double wall
                    = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
                std::printf("idle_cpu %.3f\n", 100.0 * (processCpuSeconds() - cpuStart) / wall);
                std::fflush(stdout);
                QApplication::quit();
            });
        });
    };
    window.show();
    shown = monotonicNs();
    return QApplication::exec();
}
