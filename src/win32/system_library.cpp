/*
 * Loads Windows libraries by their full path in the system directory and looks functions up in
 * them at run time. The two tables are filled on the first call and kept, failures included; the
 * libraries are not freed here, so the pointers stay usable.
 */
#include "system_library.h"

#include <string>
#include <type_traits>

namespace win32 {

// Returns null when the directory or the library cannot be had. GetSystemDirectoryW gives 0 on
// failure and the size it needs when the buffer is too small, so the check below catches both.
HMODULE systemLibrary(const wchar_t *name)
{
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetSystemDirectoryW(path.data(), MAX_PATH));
    if (path.empty() || path.size() >= MAX_PATH) {
        return nullptr;
    }
    return LoadLibraryW((path + L"\\" + name).c_str());
}

const Multimedia &multimedia()
{
    static const Multimedia loaded = [] {
        const HMODULE module = systemLibrary(L"winmm.dll");
        Multimedia found;
        found.playSound
            = systemFunction<std::remove_pointer_t<decltype(found.playSound)>>(module, "PlaySoundW");
        found.beginPeriod
            = systemFunction<std::remove_pointer_t<decltype(found.beginPeriod)>>(module, "timeBeginPeriod");
        found.endPeriod
            = systemFunction<std::remove_pointer_t<decltype(found.endPeriod)>>(module, "timeEndPeriod");
        return found;
    }();
    return loaded;
}

const Shell &shell()
{
    static const Shell loaded = [] {
        const HMODULE module = systemLibrary(L"shell32.dll");
        Shell found;
        found.splitCommandLine = systemFunction<std::remove_pointer_t<decltype(found.splitCommandLine)>>(
            module, "CommandLineToArgvW");
        found.droppedFile
            = systemFunction<std::remove_pointer_t<decltype(found.droppedFile)>>(module, "DragQueryFileW");
        found.finishDrop
            = systemFunction<std::remove_pointer_t<decltype(found.finishDrop)>>(module, "DragFinish");
        return found;
    }();
    return loaded;
}

} // namespace win32
