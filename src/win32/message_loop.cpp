#include "message_loop.h"

namespace win32 {

int runMessageLoop(HWND dialogWindow, HANDLE timer, const std::function<void()> &timerFired)
{
    for (;;) {
        // A signalled timer wins over waiting input, so a busy queue cannot hold back the next wake.
        const DWORD woke = MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke == WAIT_OBJECT_0) {
            timerFired();
            continue;
        }
        MSG message;
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            continue;
        }
        if (message.message == WM_QUIT) {
            return static_cast<int>(message.wParam);
        }
        if (dialogWindow == nullptr || !IsDialogMessageW(dialogWindow, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

} // namespace win32
