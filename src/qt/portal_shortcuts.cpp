/*
 * Binds a fixed table of key combinations through a D-Bus exchange with the desktop portal and
 * turns their activations into callbacks. setOn records the wish and starts work only once probe
 * has found the portal. Control then runs from createSession through call to requestAnswered, on
 * to bind, through call again and back to requestAnswered, which reports the keys not bound.
 * m_step holds how far this has come, and closeSession leaves it alone while m_request names a
 * Request still awaited, so no second exchange starts over the first. A wish changed midway is
 * acted on when the pending answer arrives.
 */
#include "portal_shortcuts.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

// One shortcut as the portal passes them: its id and its properties, a(sa{sv}).
struct Shortcut
{
    QString id;
    QVariantMap properties;
};

// Writes the D-Bus structure (sa{sv}): the begin and end calls make its parentheses, and the
// fields must go out in the order in which operator>> reads them back.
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

} // namespace

// The macro specialises a Qt template, so it must stand at global scope, outside both namespaces.
Q_DECLARE_METATYPE(Shortcut)

namespace qtfront {

namespace {

// What each key does, as the desktop lists it for the user to see.
QString describe(window::GlobalKey key)
{
    switch (key) {
    case window::GlobalKey::StartStop:
        return QStringLiteral("Ostrevane：开始/停止倒计时");
    case window::GlobalKey::Draw:
        return QStringLiteral("Ostrevane：抽签");
    case window::GlobalKey::AddMinute:
        return QStringLiteral("Ostrevane：加一分钟");
    case window::GlobalKey::SmallWindow:
        return QStringLiteral("Ostrevane：小窗口");
    }
    return {};
}

} // namespace

PortalShortcuts::PortalShortcuts(std::function<void(window::GlobalKey)> pressed,
    std::function<void(const std::vector<window::GlobalKey> &)> taken, QObject *parent)
    : QObject(parent)
    , m_pressed(std::move(pressed))
    , m_taken(std::move(taken))
{
    // Teaches QtDBus to marshal the structure and then the list of it. bind puts that list into a
    // QVariant, which could not be sent without both registrations.
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<QList<Shortcut>>();
}

PortalShortcuts::~PortalShortcuts()
{
    closeSession();
}

// These ids go out in bind and come back in the BindShortcuts results and in Activated, where they
// are compared as text, so two keys must not share one.
QString PortalShortcuts::idOf(window::GlobalKey key)
{
    switch (key) {
    case window::GlobalKey::StartStop:
        return QStringLiteral("start-stop");
    case window::GlobalKey::Draw:
        return QStringLiteral("draw");
    case window::GlobalKey::AddMinute:
        return QStringLiteral("add-minute");
    case window::GlobalKey::SmallWindow:
        return QStringLiteral("small-window");
    }
    return {};
}

// Gives CTRL+ALT+equal for '=' and CTRL+ALT+k for 'k'. This is only a preference sent to the
// desktop; whether a key was bound is judged by its id.
QString PortalShortcuts::triggerOf(const window::GlobalKeyBinding &binding)
{
    // Keys are named as keysyms: a letter by itself, "=" as "equal".
    const QString key
        = binding.character == '=' ? QStringLiteral("equal") : QString(QChar(binding.character));
    return QStringLiteral("CTRL+ALT+") + key;
}

void PortalShortcuts::probe(std::function<void(bool)> answered)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Without a bus the answer is given before probe returns; otherwise it comes later, from
        // the event loop.
        m_found = false;
        answered(false);
        return;
    }
    // Reading the interface's version property serves as the test: a valid reply means the portal
    // is there, an error that it is not. The number itself is not used.
    QDBusMessage message = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << kInterface << QStringLiteral("version");
    // Owned by this object, so the watcher and its callback end with it. The callback uses
    // deleteLater because the watcher is still emitting its signal then.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, answered = std::move(answered)](QDBusPendingCallWatcher *self) {
            const QDBusPendingReply<QDBusVariant> reply = *self;
            self->deleteLater();
            m_found = reply.isValid();
            answered(*m_found);
        });
}

void PortalShortcuts::setOn(bool on)
{
    // Stored before any return, because requestAnswered and reportAllTaken read it when an answer
    // comes later.
    m_wanted = on;
    if (!m_found.value_or(false)) {
        // Bound once the probe finds the portal, if still wanted then.
        return;
    }
    // Creating and Binding match neither branch, so switching off and on again while a session is
    // being made still leaves a single session.
    if (on && m_step == Step::Idle) {
        createSession();
    } else if (!on && m_step == Step::Bound) {
        closeSession();
    }
    // A session being made is closed, or bound, when its answer comes.
}

void PortalShortcuts::call(const QString &method, const QVariantList &arguments, const QString &token)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The Request's path is known before the call (the sender and the token make it), so its Response is
    // listened for first and cannot be missed.
    QString sender = bus.baseService().mid(1);
    // Object paths allow no dots: a unique name of :1.42 becomes 1_42, and with the token
    // ostrevane1 the path ends in /request/1_42/ostrevane1.
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    m_request = kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    bus.connect(kService, m_request, kRequest, QStringLiteral("Response"), this,
        SLOT(requestAnswered(uint, QVariantMap, QDBusMessage)));
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(arguments);
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *self) {
        const QDBusPendingReply<QDBusObjectPath> reply = *self;
        self->deleteLater();
        if (!reply.isValid()) {
            QDBusConnection::sessionBus().disconnect(kService, m_request, kRequest,
                QStringLiteral("Response"), this, SLOT(requestAnswered(uint, QVariantMap, QDBusMessage)));
            // Cleared before closeSession, which returns m_step to Idle only when no Request is
            // awaited. In the other order a later setOn(true) would do nothing.
            m_request.clear();
            closeSession();
            reportAllTaken();
            return;
        }
        // An older portal may give another path than the one foreseen: its Response is listened for too.
        const QString path = reply.value().path();
        if (path != m_request) {
            QDBusConnection::sessionBus().connect(kService, path, kRequest, QStringLiteral("Response"), this,
                SLOT(requestAnswered(uint, QVariantMap, QDBusMessage)));
            m_request = path;
        }
    });
}

void PortalShortcuts::createSession()
{
    m_step = Step::Creating;
    // The counter is raised here and read again for the session's token, so the first session has
    // 1 in both and the bind after it takes 2. A fresh number gives each Request its own path.
    const QString token = QStringLiteral("ostrevane%1").arg(++m_tokens);
    QVariantMap options {
        {QStringLiteral("handle_token"), token},
        {QStringLiteral("session_handle_token"), QStringLiteral("ostrevane_session%1").arg(m_tokens)},
    };
    call(QStringLiteral("CreateSession"), {options}, token);
}

void PortalShortcuts::bind()
{
    m_step = Step::Binding;
    QList<Shortcut> shortcuts;
    for (const window::GlobalKeyBinding &binding : window::kGlobalKeys) {
        shortcuts.push_back({idOf(binding.key),
            {{QStringLiteral("description"), describe(binding.key)},
                {QStringLiteral("preferred_trigger"), triggerOf(binding)}}});
    }
    const QString token = QStringLiteral("ostrevane%1").arg(++m_tokens);
    QVariantMap options {{QStringLiteral("handle_token"), token}};
    // The session goes as an object path and the list as its registered type; a plain string for
    // the session would give the call a different D-Bus signature.
    call(QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts), QString(), options},
        token);
}

void PortalShortcuts::requestAnswered(uint response, const QVariantMap &results, const QDBusMessage &message)
{
    // A Response for another Request, or one that comes after m_request was cleared, has a
    // different path and is dropped.
    if (message.path() != m_request) {
        return;
    }
    QDBusConnection::sessionBus().disconnect(kService, m_request, kRequest, QStringLiteral("Response"), this,
        SLOT(requestAnswered(uint, QVariantMap, QDBusMessage)));
    // Cleared before the branches below: closeSession needs it empty to reach Idle, and bind sets
    // it anew through call.
    m_request.clear();
    // 0: done; 1: the user cancelled; 2: failed.
    if (response != 0) {
        closeSession();
        reportAllTaken();
        return;
    }
    if (m_step == Step::Creating) {
        m_session = results.value(QStringLiteral("session_handle")).toString();
        // Connected before the keys are bound; activated drops whatever comes until m_step is
        // Bound.
        QDBusConnection::sessionBus().connect(
            kService, kPath, kInterface, QStringLiteral("Activated"), this, SLOT(activated(QDBusMessage)));
        if (!m_wanted) {
            closeSession();
            return;
        }
        bind();
        return;
    }
    if (m_step != Step::Binding) {
        return;
    }
    m_step = Step::Bound;
    QList<Shortcut> bound;
    // A nested D-Bus value arrives in the map still packed as a QDBusArgument, so the list is
    // unpacked here with the operator>> above.
    results.value(QStringLiteral("shortcuts")).value<QDBusArgument>() >> bound;
    std::vector<window::GlobalKey> refused;
    for (const window::GlobalKeyBinding &binding : window::kGlobalKeys) {
        const bool isBound = std::any_of(bound.begin(), bound.end(),
            [&](const Shortcut &shortcut) { return shortcut.id == idOf(binding.key); });
        if (!isBound) {
            refused.push_back(binding.key);
        }
    }
    // Switched off while binding: the session is closed and m_taken is not called.
    if (!m_wanted) {
        closeSession();
        return;
    }
    // Also called with an empty list, when every key in the table was bound.
    m_taken(refused);
}

void PortalShortcuts::activated(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    // The signal carries the session's path first and the shortcut's id second. The size is
    // checked before at() is used, and the path is compared so that a signal for another session
    // presses nothing.
    if (m_step != Step::Bound || arguments.size() < 2
        || arguments.at(0).value<QDBusObjectPath>().path() != m_session) {
        return;
    }
    const QString id = arguments.at(1).toString();
    for (const window::GlobalKeyBinding &binding : window::kGlobalKeys) {
        if (id == idOf(binding.key)) {
            m_pressed(binding.key);
            return;
        }
    }
}

void PortalShortcuts::closeSession()
{
    // There is a handle only once CreateSession has been answered. The reply to Close is not
    // awaited, and clearing the handle makes a repeated call skip this block.
    if (!m_session.isEmpty()) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.disconnect(
            kService, kPath, kInterface, QStringLiteral("Activated"), this, SLOT(activated(QDBusMessage)));
        bus.asyncCall(QDBusMessage::createMethodCall(
            kService, m_session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close")));
        m_session.clear();
    }
    // A session still being made is closed when its answer comes.
    if (m_request.isEmpty()) {
        m_step = Step::Idle;
    }
}

// Used when the session or the binding failed or was cancelled: every key in the table counts as
// refused. m_wanted stays true, so a later setOn(true) tries again from Idle.
void PortalShortcuts::reportAllTaken()
{
    if (!m_wanted) {
        return;
    }
    std::vector<window::GlobalKey> all;
    for (const window::GlobalKeyBinding &binding : window::kGlobalKeys) {
        all.push_back(binding.key);
    }
    m_taken(all);
}

} // namespace qtfront
