/*
 * Runs GlobalKeys against a fake portal living in the same process, reached over a second, named
 * connection to the session bus. Each data row sets what the fake will refuse, switches the keys
 * on, waits for the callback that lists refused keys, then emits an activation signal and looks at
 * which key comes out. Portal calls have two steps: the method returns a request path at once, and
 * the result follows as a Response signal on that path. The Shortcut type has to be registered
 * with QtDBus before the fake is exported, because BindShortcuts takes a list of them.
 */
#include "global_keys.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QTest>
#include <QTimer>

#include <vector>

using window::GlobalKey;

// Outside any namespace: the slot's parameter type is matched by its name.
struct Shortcut
{
    QString id;
    QVariantMap properties;
};

// The id then the property map form one D-Bus structure, signature (sa{sv}). The reading operator
// below must keep the same order, or the fields no longer match the wire.
QDBusArgument &operator<<(QDBusArgument &argument, const Shortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Shortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

namespace {

// Looking a connection up by this name works only between connectToBus and disconnectFromBus in
// the test, so the fake can send nothing outside that span.
const QString kPortalBus = QStringLiteral("portal");

} // namespace

Q_DECLARE_METATYPE(Shortcut)
Q_DECLARE_METATYPE(std::vector<GlobalKey>)

// The session a stand-in portal made: closing it is counted.
class StandInSession : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")

public:
    int closes = 0;

public Q_SLOTS:
    void Close() { ++closes; }
};

// Stands in for the desktop portal's global shortcuts on the test's private session bus: it binds every
// shortcut asked for but those another program holds, or answers as a user who cancelled the desktop's
// dialog.
class StandInShortcuts : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)

public:
    // Ids in this list are left out of the bound shortcuts in the answer, which is how a portal
    // tells the caller that a key was not granted.
    QStringList heldElsewhere;
    // Goes out as the Response code: 0 is success, 1 is a cancel by the user. With 1 the results
    // still list the shortcuts as bound, so the caller must go by the code and count all its keys
    // as refused.
    uint bindResponse = 0;
    // Each shortcut asked for: its id and its trigger.
    QMap<QString, QString> asked;
    StandInSession session;
    // Empty until CreateSession has run; press() needs it, since the signal names the session it
    // belongs to.
    QString sessionPath;

    [[nodiscard]] uint version() const { return 1; }

    void press(const QString &id)
    {
        // Activated carries the session, the shortcut id, a timestamp and options. The session
        // path is sent even after the session was closed, which lets the test try a late press.
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(sessionPath)) << id
               << QVariant::fromValue(qulonglong(0)) << QVariantMap();
        QDBusConnection(kPortalBus).send(signal);
    }

public Q_SLOTS:
    QDBusObjectPath CreateSession(const QVariantMap &options, const QDBusMessage &message)
    {
        const QString request = requestPath(message, options);
        sessionPath = QStringLiteral("/org/freedesktop/portal/desktop/session/") + sender(message)
            + QLatin1Char('/') + options.value(QStringLiteral("session_handle_token")).toString();
        // Close is a slot, so exporting the slots is enough to make it callable on the session's
        // path.
        QDBusConnection(kPortalBus).registerObject(sessionPath, &session, QDBusConnection::ExportAllSlots);
        // The handle travels as a plain string here, whereas Activated carries the same path as an
        // object path.
        respond(request, 0, {{QStringLiteral("session_handle"), sessionPath}});
        return QDBusObjectPath(request);
    }

    QDBusObjectPath BindShortcuts(const QDBusObjectPath &, const QList<Shortcut> &list, const QString &,
        const QVariantMap &options, const QDBusMessage &message)
    {
        QList<Shortcut> bound;
        for (const Shortcut &shortcut : list) {
            // Recorded before the held check, so the test can read the trigger of a refused
            // shortcut too.
            asked.insert(
                shortcut.id, shortcut.properties.value(QStringLiteral("preferred_trigger")).toString());
            if (!heldElsewhere.contains(shortcut.id)) {
                bound.push_back({shortcut.id, {}});
            }
        }
        const QString request = requestPath(message, options);
        respond(request, bindResponse, {{QStringLiteral("shortcuts"), QVariant::fromValue(bound)}});
        return QDBusObjectPath(request);
    }

private:
    static QString sender(const QDBusMessage &message)
    {
        // An object path cannot hold a colon or a dot, so a unique name such as ":1.42" becomes
        // "1_42".
        QString name = message.service().mid(1);
        return name.replace(QLatin1Char('.'), QLatin1Char('_'));
    }

    // Built from the caller's bus name and its own token, so the caller can work out the path and
    // listen on it before the call returns.
    static QString requestPath(const QDBusMessage &message, const QVariantMap &options)
    {
        return QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender(message) + QLatin1Char('/')
            + options.value(QStringLiteral("handle_token")).toString();
    }

    // After the call's own reply, as the portal answers.
    static void respond(const QString &request, uint response, const QVariantMap &results)
    {
        // The lambda copies its values because the slot has returned by the time it runs, and it
        // needs a running event loop to fire.
        QTimer::singleShot(10, [request, response, results] {
            QDBusMessage signal = QDBusMessage::createSignal(
                request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            signal << response << results;
            QDBusConnection(kPortalBus).send(signal);
        });
    }
};

class TestPortalShortcuts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Without both registrations QtDBus cannot unpack the a(sa{sv}) argument, and
        // BindShortcuts would not be reached.
        qDBusRegisterMetaType<Shortcut>();
        qDBusRegisterMetaType<QList<Shortcut>>();
    }

    void keysThroughThePortal_data()
    {
        QTest::addColumn<QStringList>("heldElsewhere");
        QTest::addColumn<uint>("bindResponse");
        // The keys the refusal callback must report, in this order, since vectors compare element
        // by element.
        QTest::addColumn<std::vector<GlobalKey>>("taken");
        QTest::newRow("every key bound") << QStringList() << 0U << std::vector<GlobalKey> {};
        QTest::newRow("one held by another program")
            << QStringList {QStringLiteral("add-minute")} << 0U << std::vector {GlobalKey::AddMinute};
        QTest::newRow("the user cancelled the desktop's dialog")
            << QStringList() << 1U
            << std::vector {
                   GlobalKey::StartStop, GlobalKey::Draw, GlobalKey::AddMinute, GlobalKey::SmallWindow};
    }
    void keysThroughThePortal()
    {
        QFETCH(QStringList, heldElsewhere);
        QFETCH(uint, bindResponse);
        QFETCH(std::vector<GlobalKey>, taken);
        StandInShortcuts portal;
        portal.heldElsewhere = heldElsewhere;
        portal.bindResponse = bindResponse;
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kPortalBus);
        // The properties are exported as well so that the version can be read over the bus.
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        {
            std::vector<GlobalKey> pressed;
            // Stays empty until the callback runs, which tells "no answer yet" from "answered,
            // nothing refused". The first row needs this, as its expected list is empty.
            std::optional<std::vector<GlobalKey>> refused;
            qtfront::GlobalKeys keys([&](GlobalKey key) { pressed.push_back(key); },
                [&](const std::vector<GlobalKey> &keys) { refused = keys; });
            keys.setOn(true);
            QTRY_VERIFY_WITH_TIMEOUT(refused.has_value(), 30000);
            QCOMPARE(*refused, taken);
            QVERIFY(keys.offered());
            QCOMPARE(portal.asked.value(QStringLiteral("draw")), QStringLiteral("CTRL+ALT+d"));
            QCOMPARE(portal.asked.value(QStringLiteral("add-minute")), QStringLiteral("CTRL+ALT+equal"));
            if (bindResponse == 0) {
                portal.press(QStringLiteral("draw"));
                QTRY_COMPARE_WITH_TIMEOUT(pressed, std::vector {GlobalKey::Draw}, 30000);
                keys.setOn(false);
                QTRY_COMPARE_WITH_TIMEOUT(portal.session.closes, 1, 30000);
                // A press after the keys are let go does nothing.
                portal.press(QStringLiteral("start-stop"));
                // Nothing should arrive, so there is no condition to poll for; a fixed wait gives
                // a stray signal time to show up. The list then still holds just the earlier Draw.
                QTest::qWait(200);
                QCOMPARE(pressed, std::vector {GlobalKey::Draw});
            }
        }
        bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        // The session object sits below this path, so the whole tree is removed, not the desktop
        // node alone.
        bus.unregisterObject(
            QStringLiteral("/org/freedesktop/portal/desktop"), QDBusConnection::UnregisterTree);
        // Frees the name, so the next row opens a new connection instead of getting this one back.
        QDBusConnection::disconnectFromBus(kPortalBus);
    }

    // Without the portal, and without an X server, the keys are not offered and nothing is said.
    void withoutAPortalThereAreNone()
    {
        bool told = false;
        qtfront::GlobalKeys keys([](GlobalKey) {}, [&](const std::vector<GlobalKey> &) { told = true; });
        keys.setOn(true);
        // Waits a fixed time because the expected result is silence. The portal name must be free
        // by now, which the clean-up of the previous test sees to.
        QTest::qWait(500);
        QVERIFY(!keys.offered());
        QVERIFY(!told);
    }
};

QTEST_MAIN(TestPortalShortcuts)
#include "tst_portal_shortcuts.moc"
