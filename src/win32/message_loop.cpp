#include "message_loop.h"

#include <optional>

namespace win32 {

namespace {

// Serves what is queued, until nothing is left: WM_PAINT and WM_TIMER come last, once the rest is done.
// The status of WM_QUIT when it comes.
std::optional<int> drainMessages(HWND dialogWindow, const MessagePreview &preview)
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            return static_cast<int>(message.wParam);
        }
        if (preview && preview(message)) {
            continue;
        }
        if (dialogWindow == nullptr || !IsDialogMessageW(dialogWindow, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return std::nullopt;
}

} // namespace

int runMessageLoop(
    HWND dialogWindow, HANDLE timer, const std::function<void()> &timerFired, const MessagePreview &preview)
{
    for (;;) {
        if (const std::optional<int> status = drainMessages(dialogWindow, preview)) {
            return *status;
        }
        // The timer is looked at first, so a stream of input cannot hold back the next wake either.
        const DWORD woke = MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke == WAIT_OBJECT_0) {
            timerFired();
        }
    }
}

} // namespace win32
