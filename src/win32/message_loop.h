#pragma once

#include <windows.h>

#include <functional>

namespace win32 {

// Looks at a message before the dialog manager and the window do; true: it was used and goes no further.
using MessagePreview = std::function<bool(const MSG &message)>;

// Dispatches the thread's messages, with the dialog manager's keys (Tab, Shift+Tab) for dialogWindow,
// and calls timerFired whenever the waitable timer is signalled. Every message queued by then, painting
// included, is served between two calls, so a timer that is due again at once cannot shut out the user.
// preview, if given, sees each message first. Returns the status WM_QUIT carries.
int runMessageLoop(HWND dialogWindow, HANDLE timer, const std::function<void()> &timerFired,
    const MessagePreview &preview = {});

} // namespace win32
