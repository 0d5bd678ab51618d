#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace window {

// A class list larger than this is refused at once: 1001 long names fit many times over.
inline constexpr std::uint64_t kClassListMaxBytes = 4 * 1024 * 1024;

// What a path names, without opening it.
struct FileLook
{
    enum class Kind {
        Missing,
        Folder,
        Regular,
        // A pipe, a device, a socket: a read could hang or never end.
        Other,
        // It exists, but what it is cannot be told.
        Unreadable,
    };
    Kind kind = Kind::Missing;
    std::uint64_t size = 0;
    // The full path, for messages, in the system's own spelling.
    std::string fullPath;
    // The folder that holds it, where a file chooser starts.
    std::string folder;
};

struct FileRead
{
    enum class Outcome {
        Read,
        Missing,
        // Opened, but not a file on a disk after all.
        NotRegular,
        Unreadable,
    };
    Outcome outcome = Outcome::Read;
    std::string bytes;
    // The file's size after the read, when the system tells it; it may have grown since it was looked at.
    std::uint64_t sizeAfter = 0;
};

// The files a front end can reach. Paths are UTF-8; a relative one is looked for in the start folder.
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    [[nodiscard]] virtual FileLook look(std::string_view path) = 0;
    // Opens the file and reads at most maxBytes bytes. The file stays open until the next read, so the
    // list in use cannot be swapped under the program.
    [[nodiscard]] virtual FileRead read(std::string_view path, std::size_t maxBytes) = 0;
    // The path of a name inside a folder.
    [[nodiscard]] virtual std::string inFolder(std::string_view folder, std::string_view name) = 0;
};

// The class list file as read, or why it could not be.
struct ClassListFile
{
    enum class Status {
        Read,
        Missing,
        Folder,
        NotRegular,
        TooLarge,
        Unreadable,
    };
    Status status = Status::Read;
    std::string bytes;
    // The full path looked at, for the error text.
    std::string path;
    // The folder that holds it.
    std::string folder;
    // The file's size in bytes, when known; for TooLarge, the largest size seen.
    std::uint64_t size = 0;
};

// Every check a class list goes through, in this order: missing, a folder, not an ordinary file, too
// large, unreadable; then the read, one byte past the cap, so a file that grew meanwhile is caught too.
[[nodiscard]] ClassListFile ReadClassListFile(FileSystem &files, std::string_view path);

} // namespace window
