#pragma once

#include <QFile>
#include <QString>

#include <string>

namespace platform {

// The class list file, looked for by its relative name in the current folder. Once opened it stays
// open for the life of its owner.
class RosterFile
{
public:
    enum class Status {
        Read,
        Missing,
        Folder,
        Unreadable,
    };

    struct Result
    {
        Status status = Status::Read;
        std::string text; // decoded, UTF-8
    };

    [[nodiscard]] static QString fileName();
    // The full path where the file is looked for.
    [[nodiscard]] static QString absolutePath();

    [[nodiscard]] Result read();

private:
    QFile m_file;
};

} // namespace platform
