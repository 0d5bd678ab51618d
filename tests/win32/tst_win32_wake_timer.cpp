/*
 * Runs win32::WakeTimer and win32::runMessageLoop against the real clock. A test schedules a
 * deadline and enters the loop, which calls the test's woke function when the timer's handle is
 * signalled; woke asks takeDue whether the deadline has really come, then schedules the next one
 * or quits the loop. The exit code tells how it ended, and in most tests a second window timer
 * ends the wait if no wake arrives. The wake timer also sends WM_TIMER to its window, which
 * matters while some other loop is running, such as that of a message box.
 */
#include "handles.h"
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

// Both timers belong to the same window and are told apart only by the id that WM_TIMER carries,
// so the two must differ.
constexpr UINT_PTR kWakeId = 1;
constexpr UINT_PTR kGiveUpId = 2;
// Used both to open the box and to find it again, so the two places must agree.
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
        // The class stays registered for the life of the process. For later Receivers this call
        // changes nothing, and their windows use the first registration.
        RegisterClassW(&windowClass);
        // HWND_MESSAGE makes a window that is not shown and gets no broadcasts, yet still has
        // timers and posted messages.
        m_window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
            windowClass.hInstance, nullptr);
        // Set only once the window exists, so messages sent during its creation find a null
        // pointer, which the procedure allows for.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // The tests declare the WakeTimer after the Receiver, so the timer goes first and its window
    // is still there while it cleans up.
    ~Receiver() { DestroyWindow(m_window); }
    // The window holds this object's address, which a copy would not take over.
    Receiver(const Receiver &) = delete;
    Receiver &operator=(const Receiver &) = delete;

    [[nodiscard]] HWND window() const { return m_window; }
    // Gets the id of the timer that fired. While it is empty, WM_TIMER goes to the default
    // handling.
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

// A small window on the screen that reports the keys it is sent and its paints.
class ScreenWindow
{
public:
    ScreenWindow()
    {
        WNDCLASSW windowClass {};
        windowClass.lpfnWndProc = &ScreenWindow::procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"OstrevanePaintTest";
        RegisterClassW(&windowClass);
        // WS_VISIBLE is needed because a hidden window gets no WM_PAINT; the tool window style
        // keeps it off the taskbar.
        m_window = CreateWindowExW(WS_EX_TOOLWINDOW, windowClass.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0,
            0, 40, 40, nullptr, nullptr, windowClass.hInstance, nullptr);
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~ScreenWindow() { DestroyWindow(m_window); }
    ScreenWindow(const ScreenWindow &) = delete;
    ScreenWindow &operator=(const ScreenWindow &) = delete;

    [[nodiscard]] HWND window() const { return m_window; }
    // Called with WM_PAINT or WM_KEYDOWN, after the painting itself is finished.
    std::function<void(UINT message)> served;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto *self = reinterpret_cast<ScreenWindow *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_PAINT) {
            PAINTSTRUCT paint {};
            // BeginPaint marks the window as up to date. Without it Windows would go on asking for
            // the same paint, and the loop would have no rest.
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
        }
        if ((message == WM_PAINT || message == WM_KEYDOWN) && self != nullptr && self->served) {
            self->served(message);
        }
        if (message == WM_PAINT) {
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND m_window = nullptr;
};

// Lateness of each wake against its deadline.
struct Lateness
{
    // Starting from the opposite extremes lets the first add set both values. With no wake at all,
    // least would still pass a check for being early, so the tests check the count first.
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
    void fineTimerWakesTheLoopOnItsOwn_data()
    {
        QTest::addColumn<bool>("tryHighResolution");
        QTest::newRow("high-resolution timer where the system has it") << true;
        QTest::newRow("plain timer at a 1 ms period, as on older systems") << false;
    }
    void fineTimerWakesTheLoopOnItsOwn()
    {
        QFETCH(bool, tryHighResolution);
        Receiver receiver;
        win32::WakeTimer timer(receiver.window(), kWakeId, m_clock, tryHighResolution);
        // The plain row must not get the high-resolution timer. The other row accepts either kind,
        // since an older system may not have it.
        QVERIFY(tryHighResolution || !timer.isHighResolution());
        const auto start = m_clock.now();
        runtime::SteadyTime deadline = start + 1ms;
        Lateness lateness;
        constexpr int kWakes = 100;
        timer.schedule(deadline);
        const auto woke = [&] {
            // The loop can call this without a deadline having come, and such a call must not
            // count as a wake.
            if (!timer.takeDue()) {
                return;
            }
            // Measured against the deadline just met, before the variable moves on to the next
            // one.
            lateness.add(duration_cast<microseconds>(m_clock.now() - deadline));
            if (lateness.count == kWakes) {
                // Cancelled before quitting, so that no further wake is pending when the loop
                // ends.
                timer.schedule(std::nullopt);
                PostQuitMessage(0);
                return;
            }
            // As the draw's roll does: the next millisecond from now.
            deadline = m_clock.now() + 1ms;
            timer.schedule(deadline);
        };
        // Only the loop's wait on the timer handle wakes it; the window timer's stand-in is ignored, and
        // only a broken timer takes until the test gives up.
        receiver.timerFired = [&](UINT_PTR id) {
            if (id == kGiveUpId) {
                PostQuitMessage(1);
            }
        };
        // After 30 seconds the loop ends with exit code 1, and the comparison below fails instead
        // of hanging.
        SetTimer(receiver.window(), kGiveUpId, 30'000, nullptr);
        QCOMPARE(win32::runMessageLoop(nullptr, timer.handle(), woke), 0);
        KillTimer(receiver.window(), kGiveUpId);
        // With 100 wakes at least 1 ms apart this cannot be under 0.1 s. It is only printed, as
        // the upper end depends on how busy the machine is.
        const double seconds = std::chrono::duration<double>(m_clock.now() - start).count();
        std::printf("   %d wakes in %.3f s, %s timer, lateness %lld to %lld us\n", lateness.count, seconds,
            timer.isHighResolution() ? "high-resolution" : "1 ms period",
            static_cast<long long>(lateness.least.count()), static_cast<long long>(lateness.most.count()));
        QCOMPARE(lateness.count, kWakes);
        // If the earliest wake is not before its deadline, none of them is.
        QVERIFY(lateness.least >= 0us);
    }

    void deadlinesAreMetNeverEarly()
    {
        Receiver receiver;
        win32::WakeTimer timer(receiver.window(), kWakeId, m_clock);
        Lateness lateness;
        runtime::SteadyTime deadline {};
        int left = 3;
        // Each deadline counts from the moment it is set, so the lateness of one wake does not add
        // to the next.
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
        // Both ways of waking lead to the same function here, whichever comes first. The count of
        // three checked below shows that no deadline is taken twice.
        receiver.timerFired = [&](UINT_PTR) { woke(); };
        next();
        QCOMPARE(win32::runMessageLoop(nullptr, timer.handle(), woke), 0);
        std::printf("   three 1000 ms deadlines met %lld to %lld us late\n",
            static_cast<long long>(lateness.least.count()), static_cast<long long>(lateness.most.count()));
        QCOMPARE(lateness.count, 3);
        QVERIFY(lateness.least >= 0us);
        // Loose: a loaded machine may be late now and then; a wrong unit or a missed timer is far later.
        QVERIFY(lateness.most < 5s);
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
                // Only a real wake sets this. When the give-up timer fires, the box is closed all
                // the same and the empty value fails the check below.
                late = duration_cast<microseconds>(m_clock.now() - deadline);
                timer.schedule(std::nullopt);
            }
            KillTimer(receiver.window(), kGiveUpId);
            // #32770 is the window class of system dialogs, and WM_COMMAND with IDOK acts like
            // pressing the OK button. It is posted, so the handler returns before the box closes.
            PostMessageW(FindWindowW(L"#32770", kBoxTitle), WM_COMMAND, IDOK, 0);
        };
        timer.schedule(deadline);
        // Without it a missing wake would leave the box open until somebody clicked it.
        SetTimer(receiver.window(), kGiveUpId, 30'000, nullptr);
        // The box runs its own loop, which never waits on the fine timer.
        MessageBoxW(nullptr, L"waiting for a wake", kBoxTitle, MB_OK);
        QVERIFY2(late.has_value(), "no wake while the box was open");
        std::printf("   woken %lld us late inside the box\n", static_cast<long long>(late->count()));
        QVERIFY(*late >= 0us);
    }

    void cancelledWakeNeverComes()
    {
        Receiver receiver;
        win32::WakeTimer timer(receiver.window(), kWakeId, m_clock);
        int wakes = 0;
        // Counts only wakes that takeDue confirms; a wake without a due deadline is harmless.
        const auto woke = [&] { wakes += timer.takeDue() ? 1 : 0; };
        receiver.timerFired = [&](UINT_PTR id) {
            if (id == kGiveUpId) {
                // Here running out of time is the expected end, so the exit code is 0.
                PostQuitMessage(0);
            } else {
                woke();
            }
        };
        timer.schedule(m_clock.now() + 20ms);
        timer.schedule(std::nullopt);
        // The cancelled wake was due after 20 ms. Waiting 150 ms leaves ample time for it to show
        // up if the cancelling did not work.
        SetTimer(receiver.window(), kGiveUpId, 150, nullptr);
        QCOMPARE(win32::runMessageLoop(nullptr, timer.handle(), woke), 0);
        KillTimer(receiver.window(), kGiveUpId);
        QCOMPARE(wakes, 0);
    }

    void inputAndPaintingComeBetweenWakes()
    {
        // A timer that is due again at once after every wake, as for a countdown catching up after a
        // stall: an event that stays signalled until the test resets it.
        const win32::UniqueHandle due(CreateEventW(nullptr, TRUE, TRUE, nullptr));
        ScreenWindow screen;
        // A limit in wakes and not in time: the event stays signalled, so a loop that starves its
        // messages reaches the limit quickly.
        constexpr int kGiveUp = 1000;
        int wakes = 0;
        // The number of wakes so far when the key and the paint were first served; empty until
        // then.
        std::optional<int> keyAt;
        std::optional<int> paintAt;
        const auto stopOnceBothCame = [&] {
            if (keyAt && paintAt) {
                // The event would otherwise stay signalled and keep waking the loop.
                ResetEvent(due.get());
                PostQuitMessage(0);
            }
        };
        const auto woke = [&] {
            ++wakes;
            if (wakes == 1) {
                // Input and a paint arrive while the program is busy with its timer.
                PostMessageW(screen.window(), WM_KEYDOWN, 'A', 0);
                // Windows hands out WM_PAINT only when no other message is waiting, so painting is
                // the first to starve if the loop favours the timer.
                InvalidateRect(screen.window(), nullptr, FALSE);
            } else if (wakes == kGiveUp) {
                ResetEvent(due.get());
                PostQuitMessage(1);
            }
        };
        // Only what comes after the first wake counts: the window's first paints may come before it.
        screen.served = [&](UINT message) {
            if (wakes == 0) {
                return;
            }
            std::optional<int> &at = message == WM_PAINT ? paintAt : keyAt;
            // Keeps the first number seen; a later paint does not overwrite it.
            at = at.value_or(wakes);
            stopOnceBothCame();
        };
        const int status = win32::runMessageLoop(nullptr, due.get(), woke);
        // Prints -1 for one that was not served.
        std::printf(
            "   key served after wake %d, paint after wake %d\n", keyAt.value_or(-1), paintAt.value_or(-1));
        QCOMPARE(status, 0);
        // Both before the next wake: the loop serves what is queued between two of them.
        QCOMPARE(keyAt, std::optional<int> {1});
        // A value of 1 means it was served before woke ran a second time; one wake later would
        // give 2.
        QCOMPARE(paintAt, std::optional<int> {1});
    }

    void deadlineAlreadyPastWakesAtOnce()
    {
        Receiver receiver;
        win32::WakeTimer timer(receiver.window(), kWakeId, m_clock);
        const auto scheduled = m_clock.now();
        std::optional<milliseconds> after;
        const auto woke = [&] {
            if (timer.takeDue()) {
                // Counted from the moment of scheduling, not from the deadline, which was already
                // 5 ms in the past by then.
                after = duration_cast<milliseconds>(m_clock.now() - scheduled);
                timer.schedule(std::nullopt);
                PostQuitMessage(0);
            }
        };
        receiver.timerFired = [&](UINT_PTR id) {
            if (id == kGiveUpId) {
                PostQuitMessage(1);
            }
        };
        SetTimer(receiver.window(), kGiveUpId, 30'000, nullptr);
        // The give-up timer is already running at this point, so a past deadline that is ignored
        // ends the loop with exit code 1.
        timer.schedule(scheduled - 5ms);
        QCOMPARE(win32::runMessageLoop(nullptr, timer.handle(), woke), 0);
        KillTimer(receiver.window(), kGiveUpId);
        // Woken by the fine timer alone: the window timer's stand-in is ignored here.
        QVERIFY(after.has_value());
        // The delay is only printed; what the test demands is that the wake comes before the
        // give-up timer.
        std::printf("   woken %lld ms after it was set\n", static_cast<long long>(after->count()));
    }
};

QTEST_APPLESS_MAIN(TestWin32WakeTimer)
#include "tst_win32_wake_timer.moc"
