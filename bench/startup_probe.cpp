// Starts a window the way the program does and reports, on standard output:
//   frame <monotonic ns>   when the first frame of the window has been painted
//   rss_kb <n>             resident memory one second later
//   idle_cpu <percent>     CPU used over the next IDLE_SECONDS (the countdown running, for Ostrevane)
// Built twice: as Ostrevane's window (PROBE_OSTREVANE) and as a bare QWidget of the same size.
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#if defined(PROBE_OSTREVANE)
#include "app/main_window.h"
#include "platform/fonts.h"
#include "platform/message_box.h"

#include <QLineEdit>
#include <QPushButton>
#endif

#include "process_cpu.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

long long monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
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

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int idleSeconds = qEnvironmentVariableIntValue("IDLE_SECONDS");
#if defined(PROBE_OSTREVANE)
    QApplication::setApplicationName(platform::applicationTitle());
    platform::installFontSubstitutions();
    MainWindow window;
    if (const auto error = window.load()) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 1;
    }
#else
    QWidget window;
    window.resize(857, 284);
#endif
    FirstFrame first;
    window.installEventFilter(&first);
    first.onFrame = [&] {
        std::printf("frame %lld\n", monotonicNs());
        std::fflush(stdout);
        QTimer::singleShot(1000, [&] {
            std::printf("rss_kb %ld\n", residentKb());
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
    return QApplication::exec();
}
