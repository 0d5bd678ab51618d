#include "main_window.h"
#include "motion.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

// Stands in for speech-dispatcher on a socket of its own: answers its protocol as the service does and
// records each command, with what it was asked to say.
class StandInSpeechService : public QObject
{
    Q_OBJECT

public:
    // The languages of the voices it lists.
    QStringList voices;
    QStringList commands;
    QStringList spoken;
    int closed = 0;

    bool listen(const QString &path)
    {
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *client = m_server.nextPendingConnection()) {
                connect(client, &QLocalSocket::readyRead, this, [this, client] { serve(client); });
                connect(client, &QLocalSocket::disconnected, this, [this] { ++closed; });
            }
        });
        return m_server.listen(path);
    }

private:
    void serve(QLocalSocket *client)
    {
        while (client->canReadLine()) {
            const QString line = QString::fromUtf8(client->readLine()).trimmed();
            if (m_receiving) {
                if (line == QLatin1String(".")) {
                    m_receiving = false;
                    spoken << m_text.join(QLatin1Char('\n'));
                    m_text.clear();
                    client->write(
                        "225-" + QByteArray::number(spoken.size()) + "\r\n225 OK MESSAGE QUEUED\r\n");
                } else {
                    m_text << line;
                }
                continue;
            }
            // The protocol's words are case-blind; the library sends some in capitals, some not.
            commands << line.toUpper();
            if (commands.last() == QLatin1String("SPEAK")) {
                m_receiving = true;
                client->write("230 OK RECEIVING DATA\r\n");
            } else if (commands.last() == QLatin1String("LIST SYNTHESIS_VOICES")) {
                for (const QString &language : std::as_const(voices)) {
                    client->write("249-voice\t" + language.toUtf8() + "\tnone\r\n");
                }
                client->write("249 OK VOICE LIST SENT\r\n");
            } else if (commands.last() == QLatin1String("QUIT")) {
                client->write("231 HAPPY HACKING\r\n");
            } else {
                client->write("200 OK\r\n");
            }
        }
    }

    QLocalServer m_server;
    bool m_receiving = false;
    QStringList m_text;
};

// Stands in for the desktop portal's settings on the test's private session bus.
class StandInPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    bool animations = true;
    int reads = 0;

Q_SIGNALS:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

public Q_SLOTS:
    QDBusVariant Read(const QString &group, const QString &key)
    {
        ++reads;
        if (group == QLatin1String("org.gnome.desktop.interface")
            && key == QLatin1String("enable-animations")) {
            // As the portal's older Read answers: the value in a variant of its own.
            return QDBusVariant(QVariant::fromValue(QDBusVariant(animations)));
        }
        return QDBusVariant(QString());
    }
};

namespace {

// A window over the class list "Ann", on a manual clock the test moves.
struct Window
{
    Window()
    {
        QFile list(dir.filePath(QStringLiteral("student.txt")));
        if (list.open(QIODevice::WriteOnly)) {
            list.write("Ann\n");
        }
        list.close();
        // Each window remembers apart: a setting one test turned on would read names aloud in the next.
        qputenv("XDG_STATE_HOME", dir.filePath(QStringLiteral("state")).toUtf8());
        window = std::make_unique<MainWindow>(clock);
        window->start(dir.filePath(QStringLiteral("student.txt")).toStdString());
        run(2100ms);
    }

    void run(std::chrono::milliseconds span)
    {
        const runtime::SteadyTime end = clock.now() + span;
        for (auto next = window->logic().nextWake(); next && *next <= end;
             next = window->logic().nextWake()) {
            if (*next > clock.now()) {
                clock.advance(*next - clock.now());
            }
            window->logic().wake();
        }
        clock.advance(end - clock.now());
    }

    void draw()
    {
        window->logic().clicked(window::Button::Command4);
        run(2s);
    }

    QTemporaryDir dir;
    runtime::ManualClock clock;
    std::unique_ptr<MainWindow> window;
};

} // namespace

class TestHearing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected()) {
            QFAIL("run under a private session bus: dbus-run-session -- tst_hearing");
        }
        QVERIFY(m_socketDir.isValid());
        const QString socket = m_socketDir.filePath(QStringLiteral("speechd.sock"));
        QVERIFY(m_speech.listen(socket));
        // Where the window's connection to speech-dispatcher goes, read when it first speaks.
        qputenv("SPEECHD_ADDRESS", "unix_socket:" + socket.toLocal8Bit());
    }

    void init() { m_speech.voices = QStringList {QStringLiteral("en"), QStringLiteral("cmn")}; }

    void aDrawnNameIsSaidInMandarinOnce()
    {
        if (!qtfront::Speech::available()) {
            QSKIP("built without speech-dispatcher");
        }
        {
            Window window;
            window.draw();
            // Off until chosen: nothing reaches the service, not even a connection.
            QTest::qWait(100);
            QVERIFY(m_speech.commands.isEmpty());
            window.window->logic().clicked(window::Button::Command2);
            window.window->logic().menuChosen({window::Command::ReadAloud});
            window.draw();
            QTRY_COMPARE_WITH_TIMEOUT(m_speech.spoken, QStringList {QStringLiteral("Ann")}, 30000);
            QVERIFY(m_speech.commands.contains(QStringLiteral("SET SELF LANGUAGE ZH")));
            QCOMPARE(m_speech.commands.last(), QStringLiteral("SPEAK"));
            // The next draw cuts off the name: there is nobody left, so nothing more is said.
            window.window->logic().clicked(window::Button::Command4);
            QTRY_COMPARE_WITH_TIMEOUT(m_speech.commands.last(), QStringLiteral("CANCEL SELF"), 30000);
            window.run(2s);
        }
        // The window closed: its connection too.
        QTRY_COMPARE_WITH_TIMEOUT(m_speech.closed, 1, 30000);
        QCOMPARE(m_speech.spoken, QStringList {QStringLiteral("Ann")});
    }

    void withoutAMandarinVoiceTheItemSaysSoAndStaysOff_data()
    {
        QTest::addColumn<QStringList>("voices");
        QTest::newRow("English only") << QStringList {QStringLiteral("en"), QStringLiteral("en-us")};
        QTest::newRow("Cantonese only") << QStringList {QStringLiteral("yue")};
        QTest::newRow("no voice at all") << QStringList {};
    }

    void withoutAMandarinVoiceTheItemSaysSoAndStaysOff()
    {
        if (!qtfront::Speech::available()) {
            QSKIP("built without speech-dispatcher");
        }
        QFETCH(QStringList, voices);
        m_speech.voices = voices;
        const qsizetype spoken = m_speech.spoken.size();
        Window window;
        const auto readAloud = [&window] {
            for (const window::MenuItem &item : window.window->logic().menu()) {
                if (item.choice.command == window::Command::ReadAloud) {
                    return item;
                }
            }
            return window::MenuItem {};
        };
        // Asked for the voices as the menu is first built; told which there are a moment later.
        QVERIFY(readAloud().enabled);
        QTRY_COMPARE_WITH_TIMEOUT(readAloud().text, std::string(window::kNoVoiceMenuText), 30000);
        QVERIFY(!readAloud().enabled);
        QVERIFY(!readAloud().checked);
        window.window->logic().menuChosen({window::Command::ReadAloud});
        QVERIFY(!readAloud().checked);
        window.draw();
        QTest::qWait(200);
        QCOMPARE(m_speech.spoken.size(), spoken);
    }

    // What screen readers were told last is the name of the label of no size; each change of it is sent
    // to them as an event (seen in the end-to-end test, where a screen reader's bus is listening).
    void screenReadersAreToldTheNameAndTheTimeUp()
    {
        Window window;
        auto *announcement = window.window->findChild<QLabel *>(QStringLiteral("announcement"));
        QVERIFY(announcement);
        QCOMPARE(announcement->size(), QSize(0, 0));
        const auto told = [announcement] {
            return QAccessible::queryAccessibleInterface(announcement)->text(QAccessible::Name);
        };
        QCOMPARE(told(), QString());
        window.window->logic().clicked(window::Button::Command4);
        window.run(1999ms);
        QCOMPARE(told(), QString());
        window.run(1ms);
        QCOMPARE(told(), QStringLiteral("Ann"));
        window.draw();
        QCOMPARE(told(), QStringLiteral("都抽过了，按复位"));
        window.window->findChild<QLineEdit *>(QStringLiteral("m"))->setText(QStringLiteral("0"));
        window.window->findChild<QLineEdit *>(QStringLiteral("s"))->setText(QStringLiteral("2"));
        window.window->logic().clicked(window::Button::Command1);
        window.run(2500ms);
        QCOMPARE(told(), QStringLiteral("都抽过了，按复位"));
        window.run(1s);
        QCOMPARE(told(), QStringLiteral("时间到！"));
    }

    void theDesktopsAnimationSettingIsFollowed()
    {
        StandInPortal portal;
        QDBusConnection bus
            = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        portal.animations = false;
        {
            qtfront::MotionSetting motion;
            QVERIFY(!motion.reduced());
            motion.look();
            QTRY_VERIFY_WITH_TIMEOUT(motion.reduced(), 30000);
            QCOMPARE(portal.reads, 1);
            emit portal.SettingChanged(QStringLiteral("org.gnome.desktop.interface"),
                QStringLiteral("enable-animations"), QDBusVariant(true));
            QTRY_VERIFY_WITH_TIMEOUT(!motion.reduced(), 30000);
            // Another setting of the same group leaves it be.
            emit portal.SettingChanged(QStringLiteral("org.gnome.desktop.interface"),
                QStringLiteral("gtk-theme"), QDBusVariant(false));
            QTest::qWait(200);
            QVERIFY(!motion.reduced());
        }
        bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    }

    void withoutAPortalMotionIsAsUsual()
    {
        qtfront::MotionSetting motion;
        motion.look();
        QTest::qWait(200);
        QVERIFY(!motion.reduced());
    }

private:
    QTemporaryDir m_socketDir;
    StandInSpeechService m_speech;
};

QTEST_MAIN(TestHearing)
#include "tst_hearing.moc"
