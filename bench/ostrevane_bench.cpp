// Measures the real window: how exactly a countdown keeps time, and how fast a draw rolls.
//   ostrevane_bench [countdown|draw|all]
#include "app/main_window.h"
#include "platform/fonts.h"
#include "platform/interval_timer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "process_cpu.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point start, Clock::time_point when)
{
    return std::chrono::duration<double, std::milli>(when - start).count();
}

// A 10-second countdown: each tick's error against start + k seconds, and the alarm's against start + 11 s.
void benchCountdown()
{
    MainWindow window;
    window.show();
    window.findChild<QLineEdit *>(QStringLiteral("m"))->setText(QStringLiteral("0"));
    auto *seconds = window.findChild<QLineEdit *>(QStringLiteral("s"));
    seconds->setText(QStringLiteral("10"));
    constexpr int kTicks = 10;

    std::vector<Clock::time_point> ticks;
    QObject::connect(seconds, &QLineEdit::textChanged, [&] { ticks.push_back(Clock::now()); });
    Clock::time_point alarm;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            alarm = Clock::now();
            poll.stop();
            box->button(QMessageBox::Ok)->click();
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    });
    poll.start(1);

    const Clock::time_point start = Clock::now();
    window.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    QApplication::exec();

    std::printf("countdown of %d s\n%6s %12s %12s\n", kTicks, "tick", "shown", "error (ms)");
    double worst = 0;
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        const double error = msSince(start, ticks[k]) - 1000.0 * double(k + 1);
        worst = std::max(worst, std::abs(error));
        std::printf("%6zu %12d %12.2f\n", k + 1, kTicks - int(k) - 1, error);
    }
    std::printf("max tick error: %.2f ms\nalarm error: %.2f ms (box shown, includes polling up to 1 ms)\n\n",
        worst, msSince(start, alarm) - 1000.0 * (kTicks + 1));
}

// Roll ticks delivered during a real two-second draw, and the CPU the process used meanwhile.
void benchDraw()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("student.txt")));
    file.open(QIODevice::WriteOnly);
    for (int i = 1; i <= 40; ++i) {
        file.write(QStringLiteral("学生%1\r\n").arg(i).toUtf8());
    }
    file.close();
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    MainWindow window;
    if (const auto error = window.load()) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return;
    }
    QDir::setCurrent(previous);
    window.show();
    auto *timer3 = window.findChild<platform::IntervalTimer *>(QStringLiteral("Timer3"));
    auto *timer4 = window.findChild<platform::IntervalTimer *>(QStringLiteral("Timer4"));
    long ticks = 0;
    QObject::connect(timer3, &platform::IntervalTimer::timeout, [&] { ++ticks; });

    Clock::time_point start;
    double cpuAtStart = 0;
    QTimer::singleShot(2500, [&] { // after the start-up pass of the draw's end
        start = Clock::now();
        cpuAtStart = processCpuSeconds();
        window.findChild<QPushButton *>(QStringLiteral("Command4"))->click();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (start != Clock::time_point {} && !timer4->isEnabled()) {
            poll.stop();
            QCoreApplication::quit();
        }
    });
    poll.start(5);
    QApplication::exec();
    const double seconds = msSince(start, Clock::now()) / 1000.0;
    const double cpu = processCpuSeconds() - cpuAtStart;
    std::printf("draw of 2 s over 40 names\nroll ticks: %ld in %.3f s = %.0f a second\nCPU: %.3f s = %.0f %% "
                "of a core\n"
                "winner: %s\n\n",
        ticks, seconds, ticks / seconds, cpu, 100.0 * cpu / seconds,
        qPrintable(window.findChild<QLabel *>(QStringLiteral("Label2"))->text()));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    platform::installFontSubstitutions();
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("all");
    if (what == QLatin1String("countdown") || what == QLatin1String("all")) {
        benchCountdown();
    }
    if (what == QLatin1String("draw") || what == QLatin1String("all")) {
        benchDraw();
    }
    return 0;
}
