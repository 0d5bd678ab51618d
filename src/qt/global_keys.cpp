#include "global_keys.h"

#include <QCoreApplication>
#include <QGuiApplication>

#ifdef OSTREVANE_HAVE_X11
#include <X11/Xlib.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#endif

#include <cstdlib>

using namespace std::chrono_literals;

namespace qtfront {

namespace {

#ifdef OSTREVANE_HAVE_X11
// A key's grab holds whatever Caps Lock and Num Lock are; a grab names exact modifiers, so each key is
// grabbed with all four of theirs.
constexpr std::array<std::uint16_t, 4> kLockStates {
    0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr std::uint16_t kModifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
// The server's answer to a grab another client holds.
constexpr std::uint8_t kBadAccess = 10;

QNativeInterface::QX11Application *x11()
{
    auto *x11 = qGuiApp == nullptr ? nullptr : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Some platforms (offscreen) answer for X11 with no connection behind it.
    return x11 != nullptr && x11->connection() != nullptr ? x11 : nullptr;
}

xcb_window_t rootOf(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}
#endif

} // namespace

GlobalKeys::GlobalKeys(std::function<void(window::GlobalKey)> pressed,
    std::function<void(const std::vector<window::GlobalKey> &)> taken)
    : m_pressed(pressed)
    , m_taken(taken)
    , m_portal(std::move(pressed), std::move(taken))
{
    m_poll.setInterval(20ms);
    QObject::connect(&m_poll, &QTimer::timeout, [this] { reportWhenAnswered(); });
    // Asked once the window is up, off the start's path: the menu then knows before it is first opened.
    QTimer::singleShot(1s, &m_portal, [this] { probe(); });
}

GlobalKeys::~GlobalKeys()
{
    grabOn(false);
}

bool GlobalKeys::offered() const
{
    if (m_portal.found().value_or(false)) {
        return true;
    }
#ifdef OSTREVANE_HAVE_X11
    return x11() != nullptr;
#else
    return false;
#endif
}

void GlobalKeys::probe()
{
    if (m_probing) {
        return;
    }
    m_probing = true;
    m_portal.probe([this](bool) { apply(); });
}

void GlobalKeys::setOn(bool on)
{
    m_wanted = on;
    if (!m_portal.found()) {
        probe();
        return;
    }
    apply();
}

void GlobalKeys::apply()
{
    if (m_portal.found().value_or(false)) {
        m_portal.setOn(m_wanted);
    } else {
        grabOn(m_wanted);
    }
}

void GlobalKeys::grabOn(bool on)
{
#ifdef OSTREVANE_HAVE_X11
    if (x11() == nullptr) {
        return;
    }
#else
    return;
#endif
    if (on == m_on) {
        return;
    }
    m_on = on;
    if (on) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    grab(on);
    if (!on) {
        m_poll.stop();
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

void GlobalKeys::grab(bool on)
{
#ifdef OSTREVANE_HAVE_X11
    xcb_connection_t *connection = x11()->connection();
    const xcb_window_t root = rootOf(connection);
    if (on) {
        m_grabs.clear();
        m_refused = {};
    }
    for (std::size_t i = 0; i < window::kGlobalKeys.size(); ++i) {
        if (on) {
            // Keysyms of ASCII characters are their codes.
            m_codes[i]
                = XKeysymToKeycode(x11()->display(), static_cast<KeySym>(window::kGlobalKeys[i].character));
        }
        if (m_codes[i] == 0) {
            m_refused[i] = on;
            continue;
        }
        for (const std::uint16_t locks : kLockStates) {
            if (on) {
                // Not the owner's events: a press goes to the grab, never to a window of ours as typing.
                const xcb_void_cookie_t cookie = xcb_grab_key(connection, 0, root, kModifiers | locks,
                    m_codes[i], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
                m_grabs.emplace_back(cookie.sequence, i);
            } else {
                xcb_ungrab_key(connection, m_codes[i], root, kModifiers | locks);
            }
        }
    }
    if (on) {
        // Errors come in the order of the requests: once this is answered, every refusal has come.
        m_answer = xcb_get_input_focus(connection).sequence;
        m_poll.start();
    }
    xcb_flush(connection);
#else
    (void)on;
#endif
}

void GlobalKeys::reportWhenAnswered()
{
#ifdef OSTREVANE_HAVE_X11
    void *reply = nullptr;
    xcb_generic_error_t *error = nullptr;
    if (xcb_poll_for_reply(x11()->connection(), m_answer, &reply, &error) == 0) {
        return;
    }
    std::free(reply);
    std::free(error);
    m_poll.stop();
    // The refusals read before the answer may still wait in the event queue: they go first.
    QMetaObject::invokeMethod(
        qGuiApp,
        [this] {
            std::vector<window::GlobalKey> refused;
            for (std::size_t i = 0; i < window::kGlobalKeys.size(); ++i) {
                if (m_refused[i]) {
                    refused.push_back(window::kGlobalKeys[i].key);
                }
            }
            m_taken(refused);
        },
        Qt::QueuedConnection);
#endif
}

bool GlobalKeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
#ifdef OSTREVANE_HAVE_X11
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == 0) {
        const auto *error = static_cast<const xcb_generic_error_t *>(message);
        for (const auto &[sequence, i] : m_grabs) {
            if (error->error_code == kBadAccess && error->full_sequence == sequence) {
                m_refused[i] = true;
                return true;
            }
        }
        return false;
    }
    if (type != XCB_KEY_PRESS) {
        return false;
    }
    const auto *press = static_cast<const xcb_key_press_event_t *>(message);
    if ((press->state & kModifiers) != kModifiers) {
        return false;
    }
    for (std::size_t i = 0; i < window::kGlobalKeys.size(); ++i) {
        if (press->detail == m_codes[i] && m_codes[i] != 0 && !m_refused[i]) {
            m_pressed(window::kGlobalKeys[i].key);
            return true;
        }
    }
#else
    (void)eventType;
    (void)message;
#endif
    return false;
}

} // namespace qtfront
