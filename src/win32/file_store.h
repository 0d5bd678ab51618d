#pragma once

#include "window/store.h"

#include <string>

namespace win32 {

// The documents the program remembers, one file each in a folder. Each is replaced atomically: written
// to a temporary file beside it, flushed to the disk, then moved over it.
class FileStore final : public window::Store
{
public:
    // An empty folder: nowhere to keep anything, every write is refused.
    explicit FileStore(std::wstring folder);

    [[nodiscard]] Document fetch(std::string_view name) override;
    Written write(std::string_view name, std::string_view text) override;
    Appended append(std::string_view name, std::string_view header, std::string_view text) override;
    bool setAside(std::string_view name, std::string_view suffix) override;
    [[nodiscard]] std::string place() const override;

private:
    [[nodiscard]] std::wstring pathOf(std::string_view name) const;

    std::wstring m_folder;
};

// "ostrevane-data" beside the program when it is there, else %APPDATA%\Ostrevane.
[[nodiscard]] std::wstring storeFolder();

// Writes the bytes to the file through a temporary file beside it, flushed, then moved over it.
[[nodiscard]] bool replaceFile(const std::wstring &path, std::string_view bytes);

} // namespace win32
