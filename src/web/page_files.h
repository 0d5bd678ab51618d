#pragma once

#include "window/files.h"

#include <cstdint>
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
    // size: the whole file's, of which bytes may be only the start (a list over the cap is read no further).
    void put(std::string name, std::string bytes, std::uint64_t size, bool besidePage);
    // A list the page could not hold: reading it finds it unreadable.
    void putUnreadable(std::string name, std::uint64_t size);
    [[nodiscard]] const std::string *bytes(std::string_view name) const;
    // Every list is let go once the logic has read what it was handed.
    void clear() { m_entries.clear(); }
    // All but the list in use (by the full path a look gives it), so that another worksheet of it, or the
    // class again, can be read without asking for the file.
    void keepOnly(std::string_view fullPath);
    [[nodiscard]] std::size_t heldBytes() const;

    [[nodiscard]] window::FileLook look(std::string_view path) override;
    [[nodiscard]] window::FileRead read(std::string_view path, std::size_t maxBytes) override;
    [[nodiscard]] std::string inFolder(std::string_view folder, std::string_view name) override;

private:
    struct Entry
    {
        std::string bytes;
        std::uint64_t size = 0;
        bool besidePage = false;
        bool unreadable = false;
    };

    using Entries = std::map<std::string, Entry, std::less<>>;
    [[nodiscard]] Entries::const_iterator find(std::string_view path) const;

    Entries m_entries;
    std::string m_pageFolder;
};

} // namespace webfront
