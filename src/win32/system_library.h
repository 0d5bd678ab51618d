#pragma once

#include <windows.h>

#include <mmsystem.h>
#include <shellapi.h>

namespace win32 {

// A library from the system folder only, loaded when first needed; nothing when it cannot be.
[[nodiscard]] HMODULE systemLibrary(const wchar_t *name);

// One export of a library loaded above; nothing when either is missing.
template<typename Function>
[[nodiscard]] Function *systemFunction(HMODULE module, const char *name)
{
    return module == nullptr
        ? nullptr
        : reinterpret_cast<Function *>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// winmm's, looked up with the first sound played or the first fine timer armed: the window's start needs
// neither, and winmm brings the system's sound codecs in with it.
struct Multimedia
{
    decltype(&PlaySoundW) playSound = nullptr;
    decltype(&timeBeginPeriod) beginPeriod = nullptr;
    decltype(&timeEndPeriod) endPeriod = nullptr;
};
[[nodiscard]] const Multimedia &multimedia();

// shell32's, looked up with the first files dropped or a command line that holds arguments: a start from
// an icon needs neither, and shell32 brings shlwapi and shcore in with it.
struct Shell
{
    decltype(&CommandLineToArgvW) splitCommandLine = nullptr;
    decltype(&DragQueryFileW) droppedFile = nullptr;
    decltype(&DragFinish) finishDrop = nullptr;
};
[[nodiscard]] const Shell &shell();

} // namespace win32
