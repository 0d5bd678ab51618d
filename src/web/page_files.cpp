/*
 * Answers the window's file questions from class lists held in memory by name. Bytes come in
 * through put, look and read find them by name or, for lists beside the page, by page folder plus
 * name, and keepOnly then drops what is no longer used. The page folder must be set before such
 * full paths can match.
 */
#include "page_files.h"

#include <algorithm>

namespace webfront {

void MemoryFiles::put(std::string name, std::string bytes, std::uint64_t size, bool besidePage)
{
    // The whole size is never less than the bytes held: 10 bytes put with a size of 4 count as 10.
    const std::uint64_t whole = std::max<std::uint64_t>(size, bytes.size());
    m_entries.insert_or_assign(std::move(name), Entry {std::move(bytes), whole, besidePage, false});
}

void MemoryFiles::putUnreadable(std::string name, std::uint64_t size)
{
    m_entries.insert_or_assign(std::move(name), Entry {{}, size, false, true});
}

void MemoryFiles::keepOnly(std::string_view fullPath)
{
    std::erase_if(m_entries, [this, fullPath](const auto &entry) {
        // Builds the same full path that look reports, so the caller can pass that back: with
        // folder "f/", a list "a.txt" beside the page matches "f/a.txt", a chosen one "a.txt".
        // Unreadable entries go in either case.
        const std::string shown = entry.second.besidePage ? m_pageFolder + entry.first : entry.first;
        return entry.second.unreadable || shown != fullPath;
    });
}

std::size_t MemoryFiles::heldBytes() const
{
    std::size_t held = 0;
    for (const auto &[name, entry] : m_entries) {
        // Capacity counts the memory reserved, which may exceed the text's length.
        held += entry.bytes.capacity();
    }
    return held;
}

const std::string *MemoryFiles::bytes(std::string_view name) const
{
    const auto found = m_entries.find(name);
    // The pointer lasts until this entry is replaced or erased.
    return found == m_entries.end() ? nullptr : &found->second.bytes;
}

MemoryFiles::Entries::const_iterator MemoryFiles::find(std::string_view path) const
{
    const auto found = m_entries.find(path);
    // A list beside the page is also asked for again by the address it was shown under (the class in use).
    if (found == m_entries.end() && !m_pageFolder.empty() && path.starts_with(m_pageFolder)) {
        const auto beside = m_entries.find(path.substr(m_pageFolder.size()));
        if (beside != m_entries.end() && beside->second.besidePage) {
            return beside;
        }
    }
    return found;
}

window::FileLook MemoryFiles::look(std::string_view path)
{
    window::FileLook result;
    result.folder = m_pageFolder;
    const auto found = find(path);
    if (found == m_entries.end()) {
        result.kind = window::FileLook::Kind::Missing;
        result.fullPath = m_pageFolder + std::string(path);
        return result;
    }
    result.kind = window::FileLook::Kind::Regular;
    result.size = found->second.size;
    result.fullPath = found->second.besidePage ? m_pageFolder + found->first : found->first;
    return result;
}

window::FileRead MemoryFiles::read(std::string_view path, std::size_t maxBytes)
{
    window::FileRead result;
    const auto found = find(path);
    if (found == m_entries.end()) {
        result.outcome = window::FileRead::Outcome::Missing;
        return result;
    }
    if (found->second.unreadable) {
        result.outcome = window::FileRead::Outcome::Unreadable;
        return result;
    }
    const std::string &bytes = found->second.bytes;
    result.bytes = bytes.substr(0, std::min(maxBytes, bytes.size()));
    // The whole file's size, so a caller can tell that the bytes are just its start.
    result.sizeAfter = found->second.size;
    return result;
}

std::string MemoryFiles::inFolder(std::string_view folder, std::string_view name)
{
    // Every list the page holds lies in one flat folder, under its name.
    return folder.empty() || folder == m_pageFolder ? std::string(name)
                                                    : std::string(folder) + "/" + std::string(name);
}

} // namespace webfront
