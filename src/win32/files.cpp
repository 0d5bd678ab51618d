#include "files.h"

#include "text.h"

#include <windows.h>

#include <algorithm>

namespace win32 {

namespace {

bool isNotFound(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME
        || error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME;
}

// "NUL", "CON", "COM1" and the like resolve to the device namespace; a read from one may never end.
bool isDevicePath(const std::wstring &full)
{
    return full.starts_with(L"\\\\.\\");
}

std::wstring folderOf(const std::wstring &full)
{
    const std::size_t separator = full.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring {} : full.substr(0, separator + 1);
}

} // namespace

std::wstring fullPath(const std::wstring &path)
{
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return path;
    }
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    full.resize(std::min<DWORD>(length, needed));
    return full;
}

window::FileLook Files::look(std::string_view path)
{
    using Kind = window::FileLook::Kind;
    const std::wstring full = fullPath(widen(path));
    window::FileLook result;
    result.fullPath = narrow(full);
    result.folder = narrow(folderOf(full));
    if (isDevicePath(full)) {
        result.kind = Kind::Other;
        return result;
    }
    WIN32_FILE_ATTRIBUTE_DATA attributes {};
    if (!GetFileAttributesExW(full.c_str(), GetFileExInfoStandard, &attributes)) {
        result.kind = isNotFound(GetLastError()) ? Kind::Missing : Kind::Unreadable;
        return result;
    }
    if ((attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        result.kind = Kind::Folder;
        return result;
    }
    result.kind = Kind::Regular;
    result.size = (std::uint64_t {attributes.nFileSizeHigh} << 32) | attributes.nFileSizeLow;
    return result;
}

window::FileRead Files::read(std::string_view path, std::size_t maxBytes)
{
    using Outcome = window::FileRead::Outcome;
    window::FileRead result;
    // The list read before is let go: only the one in use is held.
    m_file = UniqueHandle {};
    const std::wstring full = fullPath(widen(path));
    if (isDevicePath(full)) {
        result.outcome = Outcome::NotRegular;
        return result;
    }
    UniqueHandle file(
        CreateFileW(full.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        // Gone since it was looked at, or locked by another program.
        result.outcome = isNotFound(GetLastError()) ? Outcome::Missing : Outcome::Unreadable;
        return result;
    }
    // A pipe would hang the start and a character device would never end.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        result.outcome = Outcome::NotRegular;
        return result;
    }
    // Room for what the file holds now, plus a byte to see it grow; more only if it does, up to the cap.
    // A list of a few hundred bytes does not take the cap's megabytes.
    LARGE_INTEGER sizeBefore {};
    const std::size_t expected = GetFileSizeEx(file.get(), &sizeBefore) && sizeBefore.QuadPart >= 0
        ? static_cast<std::size_t>(
            std::min<std::uint64_t>(static_cast<std::uint64_t>(sizeBefore.QuadPart), maxBytes))
        : 0;
    result.bytes.resize(std::min(maxBytes, std::max<std::size_t>(expected + 1, 4096)));
    std::size_t filled = 0;
    while (filled < maxBytes) {
        if (filled == result.bytes.size()) {
            result.bytes.resize(std::min(maxBytes, result.bytes.size() * 2));
        }
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(result.bytes.size() - filled, MAXDWORD));
        if (!ReadFile(file.get(), result.bytes.data() + filled, wanted, &got, nullptr)) {
            result.outcome = Outcome::Unreadable;
            result.bytes.clear();
            return result;
        }
        if (got == 0) {
            break;
        }
        filled += got;
    }
    result.bytes.resize(filled);
    result.bytes.shrink_to_fit();
    LARGE_INTEGER size {};
    result.sizeAfter = GetFileSizeEx(file.get(), &size) ? static_cast<std::uint64_t>(size.QuadPart) : filled;
    m_file = std::move(file);
    return result;
}

std::string Files::inFolder(std::string_view folder, std::string_view name)
{
    if (folder.empty()) {
        return std::string(name);
    }
    const bool separated = folder.ends_with('\\') || folder.ends_with('/');
    return std::string(folder) + (separated ? "" : "\\") + std::string(name);
}

} // namespace win32
