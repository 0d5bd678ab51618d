#include "boot_clock.h"

#include <QTest>

#include <ctime>

namespace {

std::chrono::nanoseconds bootTime()
{
    timespec reading {};
    clock_gettime(CLOCK_BOOTTIME, &reading);
    return std::chrono::seconds(reading.tv_sec) + std::chrono::nanoseconds(reading.tv_nsec);
}

} // namespace

class TestBootClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The steady clock stops while the machine sleeps; the countdown's clock must be the one that does not.
    void readsTheClockThatCountsSleep()
    {
        const auto before = bootTime();
        const auto read = qtfront::BootClock().now().time_since_epoch();
        const auto after = bootTime();
        QVERIFY(read >= before);
        QVERIFY(read <= after);
    }
};

QTEST_APPLESS_MAIN(TestBootClock)
#include "tst_boot_clock.moc"
