/*
 * Drives ScreenSaverInhibitor, first alone and then through the main window's countdown, against a
 * fake screen saver that logs each call as text. A Service object puts the fake on the bus for the
 * length of one test and takes it off again, so the test without a service finds the name free.
 * Calls and replies arrive through the event loop, so the checks poll the log, and short waits let
 * a reply get back to the inhibitor.
 */
#include "main_window.h"
#include "screen_saver.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Stands in for the desktop's screen saver on the test's private session bus, and records what it is asked.
class StandInScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QStringList calls;
    // Raised before it is returned, so the first hold gets 42 and a second one 43. A new Service
    // starts again from 41, which is why the expected logs name 42.
    uint nextCookie = 41;

public Q_SLOTS:
    uint Inhibit(const QString &application, const QString &reason)
    {
        // Only the application name is logged, so the wording of the reason can change without
        // touching the expected lists.
        calls << QStringLiteral("Inhibit %1").arg(application);
        Q_UNUSED(reason)
        return ++nextCookie;
    }
    void UnInhibit(uint cookie) { calls << QStringLiteral("UnInhibit %1").arg(cookie); }
};

namespace {

// The stand-in speaks from a connection of its own, so the calls cross the bus as a desktop's would.
struct Service
{
    Service()
        : bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("standIn")))
    {
        bus.registerObject(
            QStringLiteral("/org/freedesktop/ScreenSaver"), &standIn, QDBusConnection::ExportAllSlots);
        // False when the name could not be taken, for example because a real screen saver owns it.
        registered = bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
    }
    // The body runs before the members are destroyed, so the fake leaves the bus while it still
    // exists.
    ~Service()
    {
        bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
        QDBusConnection::disconnectFromBus(QStringLiteral("standIn"));
    }
    StandInScreenSaver standIn;
    QDBusConnection bus;
    bool registered = false;
};

} // namespace

class TestScreenSaver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here keeps QtTest from running the other tests.
        if (!QDBusConnection::sessionBus().isConnected()) {
            QFAIL("run under a private session bus: dbus-run-session -- tst_screen_saver");
        }
    }

    void holdsAndReleases_data()
    {
        // Words split at spaces: "hold" and "release" act on the inhibitor, and any other word
        // waits.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("hold, then release")
            << "hold wait release" << QStringList {"Inhibit Ostrevane", "UnInhibit 42"};
        // No wait between the two steps, so the release comes before the cookie is known.
        // UnInhibit 42 is still expected, so the inhibitor has to send it once the reply is in.
        QTest::newRow("released before the answer came")
            << "hold release" << QStringList {"Inhibit Ostrevane", "UnInhibit 42"};
        QTest::newRow("held twice is one hold") << "hold wait hold wait" << QStringList {"Inhibit Ostrevane"};
        QTest::newRow("a release with nothing held says nothing") << "release" << QStringList {};
        QTest::newRow("held again after a release")
            << "hold wait release hold wait"
            << QStringList {"Inhibit Ostrevane", "UnInhibit 42", "Inhibit Ostrevane"};
    }
    void holdsAndReleases()
    {
        QFETCH(QString, steps);
        QFETCH(QStringList, calls);
        Service service;
        QVERIFY(service.registered);
        {
            qtfront::ScreenSaverInhibitor inhibitor;
            for (const QString &step : steps.split(QLatin1Char(' '))) {
                if (step == QLatin1String("hold")) {
                    inhibitor.hold(true);
                } else if (step == QLatin1String("release")) {
                    inhibitor.hold(false);
                } else {
                    // A logged call shows that the request arrived, but not that its reply got
                    // back; the extra 50 ms are for that. On a second wait the log is already
                    // filled, so just the 50 ms count.
                    QTRY_VERIFY_WITH_TIMEOUT(!service.standIn.calls.isEmpty(), 30000);
                    QTest::qWait(50);
                }
            }
            // Compared while the inhibitor is alive, because destroying one that still holds adds
            // an UnInhibit to the log.
            QTRY_COMPARE_WITH_TIMEOUT(service.standIn.calls, calls, 30000);
        }
    }

    void leavingHeldReleases()
    {
        Service service;
        {
            // The inner scope destroys the inhibitor while the service is still up to receive the
            // release.
            qtfront::ScreenSaverInhibitor inhibitor;
            inhibitor.hold(true);
            QTRY_COMPARE_WITH_TIMEOUT(service.standIn.calls.size(), 1, 30000);
            QTest::qWait(50);
        }
        QTRY_COMPARE_WITH_TIMEOUT(
            service.standIn.calls, QStringList({"Inhibit Ostrevane", "UnInhibit 42"}), 30000);
    }

    void withoutTheServiceNothingIsHeldAndNothingBreaks()
    {
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QStringLiteral("org.freedesktop.ScreenSaver")));
        qtfront::ScreenSaverInhibitor inhibitor;
        inhibitor.hold(true);
        QTest::qWait(100);
        inhibitor.hold(false);
        // Leaves a hold asked for at the end, so the destructor is also exercised with no service
        // to answer.
        inhibitor.hold(true);
    }

    // The window holds the screen while its countdown runs.
    void theCountdownHoldsTheScreen()
    {
        Service service;
        QTemporaryDir dir;
        QFile list(dir.filePath(QStringLiteral("student.txt")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("Ann\n");
        // Closing writes the buffered name to disk before the window reads the list.
        list.close();
        runtime::ManualClock clock;
        MainWindow window(clock);
        window.start(list.fileName().toStdString());
        // The same button starts and stops the countdown, so the first click must produce Inhibit
        // and the second UnInhibit.
        auto *startStop = window.findChild<QPushButton *>(QStringLiteral("Command1"));
        startStop->click();
        QTRY_COMPARE_WITH_TIMEOUT(service.standIn.calls, QStringList({"Inhibit Ostrevane"}), 30000);
        QTest::qWait(50);
        startStop->click();
        QTRY_COMPARE_WITH_TIMEOUT(
            service.standIn.calls, QStringList({"Inhibit Ostrevane", "UnInhibit 42"}), 30000);
    }
};

QTEST_MAIN(TestScreenSaver)
#include "tst_screen_saver.moc"
