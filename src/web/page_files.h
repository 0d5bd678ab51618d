#pragma once

#include "window/files.h"

#include <map>
#include <string>
#include <string_view>

namespace webfront {

// A page reaches no disk: the class lists it may read are handed to it as bytes (fetched beside the page,
// chosen, dropped or remembered) and kept here by name.
class MemoryFiles final : public window::FileSystem
{
public:
    // The folder of the page's own address, where a list named without a folder is looked for.
    void setPageFolder(std::string folder) { m_pageFolder = std::move(folder); }
    // A list by its name; beside the page it is shown under the page's address, else by its name alone.
    void put(std::string name, std::string bytes, bool besidePage);
    [[nodiscard]] const std::string *bytes(std::string_view name) const;

    [[nodiscard]] window::FileLook look(std::string_view path) override;
    [[nodiscard]] window::FileRead read(std::string_view path, std::size_t maxBytes) override;
    [[nodiscard]] std::string inFolder(std::string_view folder, std::string_view name) override;

private:
    struct Entry
    {
        std::string bytes;
        bool besidePage;
    };

    std::map<std::string, Entry, std::less<>> m_entries;
    std::string m_pageFolder;
};

} // namespace webfront
