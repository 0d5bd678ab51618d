#include "class_list_file.h"

#include "text.h"

#include <windows.h>

#include <algorithm>
#include <utility>

namespace win32 {

using Status = window::ClassListFile::Status;

namespace {

bool isNotFound(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME
        || error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME;
}

// "NUL", "CON", "COM1" and the like resolve to the device namespace; a read from one may never end.
bool isDevicePath(const std::wstring &fullPath)
{
    return fullPath.starts_with(L"\\\\.\\");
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

ClassListFile::ClassListFile(std::wstring path)
    : m_path(std::move(path))
{
}

void ClassListFile::setPath(std::wstring path)
{
    m_path = std::move(path);
    m_file = UniqueHandle {};
}

window::ClassListFile ClassListFile::read()
{
    window::ClassListFile result;
    const std::wstring full = fullPath(m_path);
    result.path = narrow(full);
    result.status = open(full);
    if (result.status == Status::Read) {
        result.status = readOpened(result);
    }
    if (result.status != Status::Read) {
        result.bytes.clear();
    }
    return result;
}

Status ClassListFile::open(const std::wstring &full)
{
    if (isDevicePath(full)) {
        return Status::NotRegular;
    }
    const DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return isNotFound(GetLastError()) ? Status::Missing : Status::Unreadable;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return Status::Folder;
    }
    m_file.adopt(
        CreateFileW(full.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!m_file) {
        // Gone between the two looks, or locked by another program.
        return isNotFound(GetLastError()) ? Status::Missing : Status::Unreadable;
    }
    // A pipe would hang the start and a character device would never end.
    if (GetFileType(m_file.get()) != FILE_TYPE_DISK) {
        return Status::NotRegular;
    }
    return Status::Read;
}

Status ClassListFile::readOpened(window::ClassListFile &result)
{
    LARGE_INTEGER size {};
    if (!GetFileSizeEx(m_file.get(), &size)) {
        return Status::Unreadable;
    }
    result.size = static_cast<std::uint64_t>(size.QuadPart);
    if (result.size > window::kClassListMaxBytes) {
        return Status::TooLarge;
    }
    // The file may have grown since it was measured: read one byte past the cap to know.
    result.bytes.resize(window::kClassListMaxBytes + 1);
    std::size_t filled = 0;
    while (filled < result.bytes.size()) {
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(result.bytes.size() - filled);
        if (!ReadFile(m_file.get(), result.bytes.data() + filled, wanted, &got, nullptr)) {
            return Status::Unreadable;
        }
        if (got == 0) {
            break;
        }
        filled += got;
    }
    result.bytes.resize(filled);
    if (filled > window::kClassListMaxBytes) {
        // Say how large it has grown, not what it measured a moment ago.
        if (GetFileSizeEx(m_file.get(), &size)) {
            result.size = std::max<std::uint64_t>(filled, static_cast<std::uint64_t>(size.QuadPart));
        }
        return Status::TooLarge;
    }
    return Status::Read;
}

} // namespace win32
