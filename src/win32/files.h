#pragma once

#include "handles.h"
#include "window/files.h"

#include <string>
#include <string_view>

namespace win32 {

// The files the program reaches through the system's wide-character calls. The class list read last
// stays open, shared for reading, writing and deleting, so the teacher can still edit or replace it.
class Files final : public window::FileSystem
{
public:
    [[nodiscard]] window::FileLook look(std::string_view path) override;
    [[nodiscard]] window::FileRead read(std::string_view path, std::size_t maxBytes) override;
    [[nodiscard]] std::string inFolder(std::string_view folder, std::string_view name) override;

private:
    UniqueHandle m_file;
};

// The absolute form of a path, as the system resolves it against the current folder.
[[nodiscard]] std::wstring fullPath(const std::wstring &path);

} // namespace win32
