/*
 * Turns a path into the class list's bytes or the reason they cannot be used. The look turns away
 * what should not be opened; the read is then judged by its own outcome, since the file may change
 * between the two. Path and folder are filled in before the first return, so a refusal carries
 * them too.
 */
#include "files.h"

#include <algorithm>

namespace window {

ClassListFile ReadClassListFile(FileSystem &files, std::string_view path)
{
    using Status = ClassListFile::Status;
    ClassListFile result;
    const FileLook look = files.look(path);
    result.path = look.fullPath.empty() ? std::string(path) : look.fullPath;
    result.folder = look.folder;
    result.size = look.size;
    switch (look.kind) {
    case FileLook::Kind::Missing:
        result.status = Status::Missing;
        return result;
    case FileLook::Kind::Folder:
        result.status = Status::Folder;
        return result;
    case FileLook::Kind::Other:
        result.status = Status::NotRegular;
        return result;
    case FileLook::Kind::Unreadable:
        result.status = Status::Unreadable;
        return result;
    case FileLook::Kind::Regular:
        break;
    }
    if (look.size > kClassListMaxBytes) {
        result.status = Status::TooLarge;
        return result;
    }
    // The cap is 4194304 bytes: a file of exactly that size passes, while 4194305 bytes read prove
    // it too large.
    FileRead read = files.read(path, kClassListMaxBytes + 1);
    switch (read.outcome) {
    case FileRead::Outcome::Missing:
        result.status = Status::Missing;
        return result;
    case FileRead::Outcome::NotRegular:
        result.status = Status::NotRegular;
        return result;
    case FileRead::Outcome::Unreadable:
        result.status = Status::Unreadable;
        return result;
    case FileRead::Outcome::Read:
        break;
    }
    if (read.bytes.size() > kClassListMaxBytes) {
        // Name how large it has grown, not what it measured a moment ago.
        result.status = Status::TooLarge;
        // The bytes stop at one past the cap, so sizeAfter may be larger; if it is 0, the byte
        // count still exceeds the cap.
        result.size = std::max<std::uint64_t>({look.size, read.sizeAfter, read.bytes.size()});
        return result;
    }
    result.size = read.bytes.size();
    result.bytes = std::move(read.bytes);
    return result;
}

} // namespace window
