#include "message_loop.h"
#include "wake_timer.h"

#include <QTest>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>

using namespace std::chrono_literals;
using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;

namespace {

constexpr UINT_PTR kWakeId = 1;
constexpr UINT_PTR kGiveUpId = 2;
constexpr wchar_t kBoxTitle[] = L"wake test";

// A window that only receives messages: the wake timer's WM_TIMER, and a timer of the test's own.
class Receiver
{
public:
    Receiver()
    {
        WNDCLASSW windowClass {};
        windowClass.lpfnWndProc = &Receiver::procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"OstrevaneWakeTest";
        RegisterClassW(&windowClass);
        m_window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
            windowClass.hInstance, nullptr);
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~Receiver() { DestroyWindow(m_window); }
    Receiver(const Receiver &) = delete;
    Receiver &operator=(const Receiver &) = delete;

    [[nodiscard]] HWND window() const { return m_window; }
    std::function<void(UINT_PTR)> timerFired;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto *self = reinterpret_cast<Receiver *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_TIMER && self != nullptr && self->timerFired) {
            self->timerFired(wParam);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND m_window = nullptr;
};

// Lateness of each wake against its deadline.
struct Lateness
{
    microseconds least = microseconds::max();
    microseconds most = microseconds::min();
    int count = 0;

    void add(microseconds late)
    {
        least = std::min(least, late);
        most = std::max(most, late);
        ++count;
    }
};

} // namespace

class TestWin32WakeTimer : public QObject
{
    Q_OBJECT

    runtime::SteadyClock m_clock;

private Q_SLOTS:
    void rollWakesAboutEveryMillisecond_data()
    {
        QTest::addColumn<bool>("tryHighResolution");
        QTest::newRow("high-resolution timer where the system has it") << true;
        QTest::newRow("plain timer at a 1 ms period, as on older systems") << false;
    }
    void rollWakesAboutEveryMillisecond()
    {
        QFETCH(bool, tryHighResolution);
        Receiver receiver;
        win32::WakeTimer timer(receiver.window(), kWakeId, m_clock, tryHighResolution);
        QVERIFY(tryHighResolution || !timer.isHighResolution());
        const auto start = m_clock.now();
        runtime::SteadyTime deadline = start + 1ms;
        Lateness lateness;
        timer.schedule(deadline);
        const auto woke = [&] {
            if (!timer.takeDue()) {
                return;
            }
            const auto now = m_clock.now();
            lateness.add(duration_cast<microseconds>(now - deadline));
            if (now - start >= 1s) {
                timer.schedule(std::nullopt);
                PostQuitMessage(0);
                return;
            }
            // As the draw's roll does: the next millisecond from now.
            deadline = now + 1ms;
            timer.schedule(deadline);
        };
        receiver.timerFired = [&](UINT_PTR) { woke(); };
        QCOMPARE(win32::runMessageLoop(nullptr, timer.handle(), woke), 0);
        const double seconds = std::chrono::duration<double>(m_clock.now() - start).count();
        std::printf("   %d wakes in %.3f s (%.0f a second), %s timer, lateness %lld to %lld us\n",
            lateness.count, seconds, lateness.count / seconds,
            timer.isHighResolution() ? "high-resolution" : "1 ms period",
            static_cast<long long>(lateness.least.count()), static_cast<long long>(lateness.most.count()));
        QVERIFY(lateness.least >= 0us);
        // Window timers alone could not wake more than 100 times a second.
        QVERIFY(lateness.count / seconds >= 200);
    }

    void deadlinesAreMetNeverEarly()
    {
        Receiver receiver;
        win32::WakeTimer timer(receiver.window(), kWakeId, m_clock);
        Lateness lateness;
        runtime::SteadyTime deadline {};
        int left = 3;
        const auto next = [&] {
            deadline = m_clock.now() + 1000ms;
            timer.schedule(deadline);
        };
        const auto woke = [&] {
            if (!timer.takeDue()) {
                return;
            }
            lateness.add(duration_cast<microseconds>(m_clock.now() - deadline));
            if (--left == 0) {
                timer.schedule(std::nullopt);
                PostQuitMessage(0);
            } else {
                next();
            }
        };
        receiver.timerFired = [&](UINT_PTR) { woke(); };
        next();
        QCOMPARE(win32::runMessageLoop(nullptr, timer.handle(), woke), 0);
        std::printf("   three 1000 ms deadlines met %lld to %lld us late\n",
            static_cast<long long>(lateness.least.count()), static_cast<long long>(lateness.most.count()));
        QCOMPARE(lateness.count, 3);
        QVERIFY(lateness.least >= 0us);
        // Loose: a loaded machine may be late now and then; a wrong unit or a missed timer is far later.
        QVERIFY(lateness.most < 50ms);
    }

    void windowTimerStandsInDuringAMessageBox()
    {
        Receiver receiver;
        win32::WakeTimer timer(receiver.window(), kWakeId, m_clock);
        const runtime::SteadyTime deadline = m_clock.now() + 200ms;
        std::optional<microseconds> late;
        receiver.timerFired = [&](UINT_PTR id) {
            if (id == kWakeId && !timer.takeDue()) {
                return;
            }
            if (id == kWakeId) {
                late = duration_cast<microseconds>(m_clock.now() - deadline);
                timer.schedule(std::nullopt);
            }
            KillTimer(receiver.window(), kGiveUpId);
            PostMessageW(FindWindowW(L"#32770", kBoxTitle), WM_COMMAND, IDOK, 0);
        };
        timer.schedule(deadline);
        SetTimer(receiver.window(), kGiveUpId, 5000, nullptr);
        // The box runs its own loop, which never waits on the fine timer.
        MessageBoxW(nullptr, L"waiting for a wake", kBoxTitle, MB_OK);
        QVERIFY2(late.has_value(), "no wake while the box was open");
        std::printf("   woken %lld us late inside the box\n", static_cast<long long>(late->count()));
        QVERIFY(*late >= 0us);
        QVERIFY(*late < 100ms);
    }

    void cancelledWakeNeverComes()
    {
        Receiver receiver;
        win32::WakeTimer timer(receiver.window(), kWakeId, m_clock);
        int wakes = 0;
        const auto woke = [&] { wakes += timer.takeDue() ? 1 : 0; };
        receiver.timerFired = [&](UINT_PTR id) {
            if (id == kGiveUpId) {
                PostQuitMessage(0);
            } else {
                woke();
            }
        };
        timer.schedule(m_clock.now() + 20ms);
        timer.schedule(std::nullopt);
        SetTimer(receiver.window(), kGiveUpId, 150, nullptr);
        QCOMPARE(win32::runMessageLoop(nullptr, timer.handle(), woke), 0);
        KillTimer(receiver.window(), kGiveUpId);
        QCOMPARE(wakes, 0);
    }

    void deadlineAlreadyPastWakesAtOnce()
    {
        Receiver receiver;
        win32::WakeTimer timer(receiver.window(), kWakeId, m_clock);
        const auto scheduled = m_clock.now();
        std::optional<milliseconds> after;
        const auto woke = [&] {
            if (timer.takeDue()) {
                after = duration_cast<milliseconds>(m_clock.now() - scheduled);
                timer.schedule(std::nullopt);
                PostQuitMessage(0);
            }
        };
        receiver.timerFired = [&](UINT_PTR) { woke(); };
        timer.schedule(scheduled - 5ms);
        QCOMPARE(win32::runMessageLoop(nullptr, timer.handle(), woke), 0);
        QVERIFY(after.has_value());
        QVERIFY(*after < 5ms);
    }
};

QTEST_APPLESS_MAIN(TestWin32WakeTimer)
#include "tst_win32_wake_timer.moc"
