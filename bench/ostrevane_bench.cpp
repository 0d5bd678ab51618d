// Measures the real window: how exactly a countdown keeps time, and how fast and how cheaply a draw rolls.
//   ostrevane_bench [countdown|draw|all]
// Prints one "name value" line a figure (bench/run_bench.py makes the table of them), and the details of
// each measurement on lines starting with "#".
#include "fonts.h"
#include "main_window.h"
#include "message_box.h"
#include "runtime/clock.h"
#include "window/window_logic.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "process_cpu.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point start, Clock::time_point when)
{
    return std::chrono::duration<double, std::milli>(when - start).count();
}

// Calls a hook after every event the application delivers, so the benchmarks can see the window's state
// change the moment it does, without a polling timer that would itself use CPU and wake the loop.
class Application : public QApplication
{
public:
    using QApplication::QApplication;
    // The event's type, and for Show and Paint events its receiver (nullptr for any other event, or when
    // the receiver is gone by then: a single-shot timer deletes itself in its own event).
    std::function<void(QObject *, QEvent::Type)> afterEvent;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        const bool watched = type == QEvent::Show || type == QEvent::Paint;
        const QPointer<QObject> kept = watched ? receiver : nullptr;
        const bool result = QApplication::notify(receiver, event);
        if (afterEvent) {
            afterEvent(kept.data(), type);
        }
        return result;
    }
};

Application *application()
{
    return static_cast<Application *>(QCoreApplication::instance());
}

// A class list of 40 names in a folder of its own, for the length of the benchmark.
class ClassList
{
public:
    ClassList()
    {
        QFile file(m_folder.filePath(QStringLiteral("student.txt")));
        if (!file.open(QIODevice::WriteOnly)) {
            return;
        }
        for (int i = 1; i <= 40; ++i) {
            file.write(QStringLiteral("学生%1\r\n").arg(i).toUtf8());
        }
    }

    [[nodiscard]] QString path() const { return m_folder.filePath(QStringLiteral("student.txt")); }

private:
    QTemporaryDir m_folder;
};

std::unique_ptr<MainWindow> openWindow(runtime::Clock &clock, const ClassList &list)
{
    auto window = std::make_unique<MainWindow>(clock);
    window->start(list.path().toStdString());
    if (!window->isVisible()) {
        std::fprintf(stderr, "the class list %s cannot be read\n", qPrintable(list.path()));
        return nullptr;
    }
    return window;
}

// A 10-second countdown: each tick's error against start + k seconds, and the alarm's against start + 11 s.
bool benchCountdown(const ClassList &list)
{
    runtime::SteadyClock clock;
    const auto window = openWindow(clock, list);
    if (!window) {
        return false;
    }
    window->findChild<QLineEdit *>(QStringLiteral("m"))->setText(QStringLiteral("0"));
    auto *seconds = window->findChild<QLineEdit *>(QStringLiteral("s"));
    seconds->setText(QStringLiteral("10"));
    constexpr int kTicks = 10;

    Clock::time_point start;
    std::vector<Clock::time_point> ticks;
    QObject::connect(seconds, &QLineEdit::textChanged, [&] {
        if (start != Clock::time_point {}) {
            ticks.push_back(Clock::now());
        }
    });
    // The beep comes first, then the box: its Show event marks the alarm, its first paint when it is seen.
    std::optional<Clock::time_point> shown;
    std::optional<Clock::time_point> painted;
    application()->afterEvent = [&](QObject *receiver, QEvent::Type type) {
        auto *box = qobject_cast<QMessageBox *>(receiver);
        if (box == nullptr) {
            return;
        }
        if (type == QEvent::Show && !shown) {
            shown = Clock::now();
        } else if (type == QEvent::Paint && shown && !painted) {
            painted = Clock::now();
            QTimer::singleShot(0, box->button(QMessageBox::Ok), &QAbstractButton::click);
            QTimer::singleShot(0, window.get(), &QCoreApplication::quit);
        }
    };

    // Started once the window is up and idle, as a user would.
    QTimer::singleShot(500, window.get(), [&] {
        start = Clock::now();
        window->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    });
    QTimer::singleShot(
        (kTicks + 15) * 1000, window.get(), &QCoreApplication::quit); // should the box never come
    QApplication::exec();
    application()->afterEvent = nullptr;

    std::printf("# countdown of %d s\n# %6s %12s %12s\n", kTicks, "tick", "shown", "error (ms)");
    std::vector<double> errors;
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        errors.push_back(msSince(start, ticks[k]) - 1000.0 * double(k + 1));
        std::printf("# %6zu %12d %12.2f\n", k + 1, kTicks - int(k) - 1, errors.back());
    }
    double worst = 0;
    for (const double error : errors) {
        worst = std::max(worst, std::abs(error));
    }
    std::printf("countdown_ticks %zu\n", ticks.size());
    std::printf("countdown_tick_error_max_ms %.2f\n", worst);
    if (errors.size() > 1) { // a clock that drifts shows it as errors growing with k
        std::printf("countdown_tick_error_drift_ms %.2f\n", errors.back() - errors.front());
    }
    if (shown && painted) {
        std::printf("alarm_shown_ms %.2f\n", msSince(start, *shown) - 1000.0 * (kTicks + 1));
        std::printf("alarm_painted_ms %.2f\n", msSince(start, *painted) - 1000.0 * (kTicks + 1));
    } else {
        std::printf("# the time-up box never came\n");
    }
    std::printf("\n");
    return ticks.size() == kTicks && shown && painted;
}

// One real two-second draw: roll ticks a second, the CPU the process used meanwhile, how often the draw
// label was painted, and whether the label shows the winner the logic settled on.
bool benchDraw(const ClassList &list, int round)
{
    runtime::SteadyClock clock;
    const auto window = openWindow(clock, list);
    if (!window) {
        return false;
    }
    window::WindowLogic &logic = window->logic();
    auto *label = window->findChild<QLabel *>(QStringLiteral("Label2"));

    Clock::time_point start;
    Clock::time_point end;
    double cpuAtStart = 0;
    double cpu = 0;
    std::uint64_t ticksAtStart = 0;
    std::uint64_t ticks = 0;
    long paints = 0;
    bool drawing = false;
    bool done = false;
    application()->afterEvent = [&](QObject *receiver, QEvent::Type type) {
        if (!drawing) {
            return;
        }
        if (type == QEvent::Paint && receiver == label) {
            ++paints;
        }
        if (!logic.isTimerEnabled(window::TimerId::Timer4)) { // settled
            end = Clock::now();
            cpu = processCpuSeconds() - cpuAtStart;
            ticks = logic.rollTicks() - ticksAtStart;
            drawing = false;
            done = true;
            // Let the last caption reach the screen before comparing.
            QTimer::singleShot(100, window.get(), &QCoreApplication::quit);
        }
    };
    // The program settles an empty draw 2 s after start-up; the draw is started once that has passed.
    QTimer::singleShot(2500, window.get(), [&] {
        if (logic.isTimerEnabled(window::TimerId::Timer4)) {
            std::fprintf(stderr, "the start-up draw has not settled after 2.5 s\n");
            QCoreApplication::quit();
            return;
        }
        ticksAtStart = logic.rollTicks();
        start = Clock::now();
        cpuAtStart = processCpuSeconds();
        window->findChild<QPushButton *>(QStringLiteral("Command4"))->click();
        drawing = true; // only now is the draw's end timer on
    });
    QTimer::singleShot(10000, window.get(), &QCoreApplication::quit); // should the draw never settle
    QApplication::exec();
    application()->afterEvent = nullptr;
    if (!done) {
        std::printf("# draw %d never settled\n", round);
        return false;
    }

    const double seconds = msSince(start, end) / 1000.0;
    const std::string &settled = logic.caption(window::Label::Label2);
    // The names are short, so the label shows them whole: a long one would be shrunk or shortened to fit.
    const QString shown = label->text();
    const bool same = QString::fromStdString(settled) == shown && !shown.isEmpty();
    std::printf("# draw %d: %llu roll ticks in %.3f s, CPU %.3f s, %ld label paints, winner \"%s\", "
                "label shows \"%s\"\n",
        round, static_cast<unsigned long long>(ticks), seconds, cpu, paints, settled.c_str(),
        qPrintable(shown));
    std::printf("draw_seconds %.3f\n", seconds);
    std::printf("draw_roll_ticks_per_s %.1f\n", double(ticks) / seconds);
    std::printf("draw_cpu_percent %.2f\n", 100.0 * cpu / seconds);
    std::printf("draw_label_paints_per_s %.1f\n", double(paints) / seconds);
    std::printf("draw_winner_shown %d\n", same ? 1 : 0);
    return same;
}

} // namespace

int main(int argc, char *argv[])
{
    Application app(argc, argv); // as the program's main() starts
    QApplication::setApplicationName(qtfront::applicationTitle());
    qtfront::installFontSubstitutions();
    const ClassList list;
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("all");
    bool ok = true;
    if (what == QLatin1String("countdown") || what == QLatin1String("all")) {
        // The alarm is one moment a run: three runs, so one late wake of a busy machine does not decide it.
        constexpr int kCountdowns = 3;
        for (int round = 1; round <= kCountdowns; ++round) {
            ok = benchCountdown(list) && ok;
        }
    }
    if (what == QLatin1String("draw") || what == QLatin1String("all")) {
        constexpr int kDraws = 3;
        for (int round = 1; round <= kDraws; ++round) {
            ok = benchDraw(list, round) && ok;
        }
    }
    return ok ? 0 : 1;
}
