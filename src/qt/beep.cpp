#include "beep.h"

#include <QApplication>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(OSTREVANE_HAVE_CANBERRA)
#include <canberra.h>
#endif

namespace qtfront {

#if defined(OSTREVANE_HAVE_CANBERRA)
namespace {

// The X bell is silent on most desktops, so ask the sound theme for its bell; one context for the run.
ca_context *soundContext()
{
    static ca_context *context = [] {
        ca_context *created = nullptr;
        if (ca_context_create(&created) != CA_SUCCESS) {
            return static_cast<ca_context *>(nullptr);
        }
        return created;
    }();
    return context;
}

} // namespace
#endif

void prepareBeep()
{
#if defined(OSTREVANE_HAVE_CANBERRA)
    if (ca_context *context = soundContext()) {
        ca_context_open(context);
        ca_context_cache(context, CA_PROP_EVENT_ID, "bell-window-system", nullptr);
    }
#endif
}

void beep()
{
#if defined(Q_OS_WIN)
    MessageBeep(MB_OK);
#else
#if defined(OSTREVANE_HAVE_CANBERRA)
    if (ca_context *context = soundContext()) {
        if (ca_context_play(context, 0, CA_PROP_EVENT_ID, "bell-window-system", CA_PROP_EVENT_DESCRIPTION,
                "Time is up", nullptr)
            == CA_SUCCESS) {
            return;
        }
    }
#endif
    QApplication::beep();
#endif
}

} // namespace qtfront
