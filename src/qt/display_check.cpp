/*
 * Stands in for Qt's message handler while the application is being created. Ordinary messages are
 * stored in one process-wide state and replayed in order of arrival once applicationCreated has
 * put the earlier handler back. A fatal message ends the holding early: the missing-platform one
 * exits with a single line and drops the rest, any other is passed on after the held ones.
 */
#include "display_check.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace qtfront {

namespace {

// The context given to a handler holds bare pointers, so its strings are copied here to outlive
// the call.
struct HeldMessage
{
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

struct GuardState
{
    std::mutex mutex;
    QtMessageHandler previous = nullptr;
    QByteArray programName;
    std::vector<HeldMessage> held;
};

// A message handler is a plain function with no object attached, so it and the guard meet in this
// one static.
GuardState &state()
{
    static GuardState guardState;
    return guardState;
}

const char *orNull(const QByteArray &bytes)
{
    // constData() of a null array points to an empty string; the test gives back the null pointer
    // that the original context had.
    return bytes.isNull() ? nullptr : bytes.constData();
}

// Qt's words when no platform plugin starts; the same since Qt 5.
bool isNoPlatformMessage(const QString &text)
{
    return text.contains(QLatin1String("no Qt platform plugin could be initialized"));
}

QByteArray noDisplayLine(const QByteArray &programName)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray display = qgetenv("DISPLAY");
    QString reason;
    // The chosen plugin is blamed first: "wayland" is named whatever DISPLAY holds, while "xcb" or
    // "xcb:..." falls through to the DISPLAY cases.
    if (!platform.isEmpty() && !platform.startsWith("xcb")) {
        reason = QStringLiteral("平台插件 %1 无法启动").arg(QString::fromLocal8Bit(platform));
    } else if (display.isEmpty()) {
        reason = QStringLiteral("DISPLAY 未设置");
    } else {
        reason = QStringLiteral("无法连接 DISPLAY=%1").arg(QString::fromLocal8Bit(display));
    }
    return programName
        + QStringLiteral(": 无法打开图形显示（%1），程序需要在图形桌面中运行。\n").arg(reason).toUtf8();
}

// Takes the held messages out under the lock; they are passed on outside it, in case a handler logs.
std::vector<HeldMessage> takeHeld(GuardState &guard)
{
    const std::lock_guard lock(guard.mutex);
    // Leaves the list empty, so no message is passed on twice.
    return std::exchange(guard.held, {});
}

void passOn(QtMessageHandler handler, const std::vector<HeldMessage> &messages)
{
    for (const HeldMessage &message : messages) {
        const QMessageLogContext context(
            orNull(message.file), message.line, orNull(message.function), orNull(message.category));
        handler(message.type, context, message.text);
    }
}

void holdingHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    GuardState &guard = state();
    if (type == QtFatalMsg && isNoPlatformMessage(text)) {
        // The warnings that led here (which plugin failed, which display) say less than this line.
        const QByteArray line = noDisplayLine(guard.programName);
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
        // _Exit runs no exit handlers or static destructors and need not flush streams, hence the
        // flush by hand.
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (type == QtFatalMsg) {
        // Any other fatal error is Qt's to report, after what led to it.
        passOn(guard.previous, takeHeld(guard));
        guard.previous(type, context, text);
        return;
    }
    const std::lock_guard lock(guard.mutex);
    guard.held.push_back({type, QByteArray(context.file), context.line, QByteArray(context.function),
        QByteArray(context.category), text});
}

} // namespace

DisplayStartGuard::DisplayStartGuard(const char *programName)
{
    GuardState &guard = state();
    {
        const std::lock_guard lock(guard.mutex);
        guard.programName = programName;
        guard.held.clear();
    }
    guard.previous = qInstallMessageHandler(holdingHandler);
}

DisplayStartGuard::~DisplayStartGuard()
{
    applicationCreated();
}

void DisplayStartGuard::applicationCreated()
{
    // The destructor calls this again after an explicit call; the second time must not touch the
    // handler.
    if (!m_active) {
        return;
    }
    m_active = false;
    GuardState &guard = state();
    // Restored before the replay, so anything logged meanwhile goes straight to the earlier
    // handler instead of being held.
    qInstallMessageHandler(guard.previous);
    passOn(guard.previous, takeHeld(guard));
}

} // namespace qtfront
