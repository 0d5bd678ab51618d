#include "file_store.h"

#include "handles.h"
#include "text.h"
#include "window/store_place.h"

#include <windows.h>

#include <string>

namespace win32 {

namespace {

// Far beyond years of draws: a larger file is not one of ours, and is not read into memory.
constexpr LONGLONG kDocumentMaxBytes = 16 * 1024 * 1024;

bool isFolder(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring environment(const wchar_t *name)
{
    std::wstring value(32768, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    value.resize(length < value.size() ? length : 0);
    return value;
}

} // namespace

FileStore::FileStore(std::wstring folder)
    : m_folder(std::move(folder))
{
}

std::wstring FileStore::pathOf(std::string_view name) const
{
    return m_folder + L"\\" + widen(name);
}

window::Store::Document FileStore::fetch(std::string_view name)
{
    if (m_folder.empty()) {
        return {};
    }
    const UniqueHandle file(CreateFileW(pathOf(name).c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
        nullptr));
    if (!file) {
        // Only a file that is not there is missing; one held by another program (a backup, an antivirus
        // scan) or on a drive that does not answer is never written over.
        const DWORD error = GetLastError();
        return {error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Found::Missing
                                                                               : Found::Unreadable,
            {}};
    }
    LARGE_INTEGER size {};
    if (!GetFileSizeEx(file.get(), &size)) {
        return {Found::Unreadable, {}};
    }
    if (size.QuadPart > kDocumentMaxBytes) {
        // Read as a document that is not ours, so that it is set aside.
        return {Found::Read, {}};
    }
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    if (!bytes.empty()
        && !ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) {
        return {Found::Unreadable, {}};
    }
    bytes.resize(got);
    return {Found::Read, std::move(bytes)};
}

window::Store::Appended FileStore::append(
    std::string_view name, std::string_view header, std::string_view text)
{
    if (m_folder.empty() || (!CreateDirectoryW(m_folder.c_str(), nullptr) && !isFolder(m_folder))) {
        return {Written::Refused, 0};
    }
    // Appending only: two copies of the program each add their own lines, whole, to the end.
    const UniqueHandle file(CreateFileW(pathOf(name).c_str(), FILE_APPEND_DATA,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return {Written::Refused, 0};
    }
    LARGE_INTEGER size {};
    if (!GetFileSizeEx(file.get(), &size)) {
        return {Written::Refused, 0};
    }
    std::string bytes;
    if (size.QuadPart == 0) {
        bytes = header;
    }
    bytes += text;
    DWORD written = 0;
    if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)
        || written != bytes.size() || !FlushFileBuffers(file.get())) {
        return {Written::Refused, 0};
    }
    return {Written::Kept, static_cast<std::uint64_t>(size.QuadPart) + bytes.size()};
}

bool replaceFile(const std::wstring &path, std::string_view bytes)
{
    // A temporary file of this copy's own: two copies of the program saving at once never write one file.
    static LONG saves = 0;
    const std::wstring temporary = path + L"." + std::to_wstring(GetCurrentProcessId()) + L"-"
        + std::to_wstring(InterlockedIncrement(&saves)) + L".new";
    {
        const UniqueHandle file(CreateFileW(
            temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            return false;
        }
        DWORD written = 0;
        const bool complete = bytes.empty()
            || (WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)
                && written == bytes.size());
        // On the disk before it takes the old one's place, so a power cut leaves one whole file.
        if (!complete || !FlushFileBuffers(file.get())) {
            DeleteFileW(temporary.c_str());
            return false;
        }
    }
    if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

window::Store::Written FileStore::write(std::string_view name, std::string_view text)
{
    if (m_folder.empty() || (!CreateDirectoryW(m_folder.c_str(), nullptr) && !isFolder(m_folder))) {
        return Written::Refused;
    }
    return replaceFile(pathOf(name), text) ? Written::Kept : Written::Refused;
}

bool FileStore::setAside(std::string_view name, std::string_view suffix)
{
    return !m_folder.empty()
        && MoveFileExW(pathOf(name).c_str(), (pathOf(name) + widen(suffix)).c_str(),
            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

std::string FileStore::place() const
{
    return narrow(m_folder);
}

std::wstring storeFolder()
{
    window::StoreCandidates candidates;
    std::wstring program(32768, L'\0');
    program.resize(GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));
    if (const auto slash = program.find_last_of(L"\\/"); slash != std::wstring::npos) {
        const std::wstring portable = program.substr(0, slash + 1) + widen(window::kPortableFolderName);
        if (isFolder(portable)) {
            candidates.portable = narrow(portable);
        }
    }
    if (const std::wstring appData = environment(L"APPDATA"); !appData.empty()) {
        candidates.user = narrow(appData + L"\\Ostrevane");
    }
    return widen(window::ChooseStorePlace(candidates).folder);
}

} // namespace win32
