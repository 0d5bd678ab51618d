#pragma once

#include "system_library.h"

#include <windows.h>

#include <memory>
#include <type_traits>

// Owners for the system's handles: each is released exactly once, by the call that matches its kind.
namespace win32 {

struct KernelHandleCloser
{
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

// A kernel object: a file, a timer. CreateFileW reports failure as INVALID_HANDLE_VALUE, the others as
// null; adopt() turns both into an empty owner.
class UniqueHandle
{
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) { adopt(handle); }

    void adopt(HANDLE handle) { m_handle.reset(handle == INVALID_HANDLE_VALUE ? nullptr : handle); }
    [[nodiscard]] HANDLE get() const { return m_handle.get(); }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    std::unique_ptr<void, KernelHandleCloser> m_handle;
};

struct GdiObjectDeleter
{
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};

using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using UniqueBrush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;

// A window's device context, from GetDC until ReleaseDC; nullptr stands for the whole screen.
class WindowDc
{
public:
    explicit WindowDc(HWND window)
        : m_window(window)
        , m_dc(GetDC(window))
    {
    }
    ~WindowDc() { ReleaseDC(m_window, m_dc); }
    WindowDc(const WindowDc &) = delete;
    WindowDc &operator=(const WindowDc &) = delete;

    [[nodiscard]] HDC get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

// An object selected into a device context for a while; the one it replaced goes back afterwards.
class Selection
{
public:
    Selection(HDC dc, HGDIOBJ object)
        : m_dc(dc)
        , m_previous(SelectObject(dc, object))
    {
    }
    ~Selection() { SelectObject(m_dc, m_previous); }
    Selection(const Selection &) = delete;
    Selection &operator=(const Selection &) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

struct DcDeleter
{
    void operator()(HDC dc) const { DeleteDC(dc); }
};

// A memory device context of our own, from CreateCompatibleDC until DeleteDC.
using UniqueDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter>;

struct DropFinisher
{
    void operator()(HDROP drop) const
    {
        if (shell().finishDrop != nullptr) {
            shell().finishDrop(drop);
        }
    }
};

// The files of a WM_DROPFILES, until DragFinish.
using UniqueDrop = std::unique_ptr<std::remove_pointer_t<HDROP>, DropFinisher>;

struct WindowDestroyer
{
    void operator()(HWND window) const { DestroyWindow(window); }
};

using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

struct MenuDestroyer
{
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};

// A popup menu, with its submenus.
using UniqueMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer>;

} // namespace win32
