#pragma once

#include "handles.h"
#include "window/host.h"

#include <string>

namespace win32 {

// The class list file. Only an ordinary disk file of a class list's size is read; once opened it stays
// open, shared, for the life of its owner, so the teacher can still edit or replace it meanwhile.
class ClassListFile
{
public:
    // A relative path is looked for in the current folder.
    explicit ClassListFile(std::wstring path);

    [[nodiscard]] window::ClassListFile read();

    [[nodiscard]] const std::wstring &path() const { return m_path; }
    // Another list in place of this one; the file held open so far is let go.
    void setPath(std::wstring path);

private:
    [[nodiscard]] window::ClassListFile::Status open(const std::wstring &fullPath);
    [[nodiscard]] window::ClassListFile::Status readOpened(window::ClassListFile &result);

    std::wstring m_path;
    UniqueHandle m_file;
};

// The absolute form of a path, as the system resolves it against the current folder.
[[nodiscard]] std::wstring fullPath(const std::wstring &path);

} // namespace win32
