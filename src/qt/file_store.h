#pragma once

#include "window/store.h"

#include <QString>

namespace qtfront {

// The documents the program remembers, one file each in a folder, each replaced atomically (QSaveFile:
// a temporary file beside it, flushed, then renamed over it).
class FileStore final : public window::Store
{
public:
    // An empty folder: nowhere to keep anything, every write is refused.
    explicit FileStore(QString folder);

    [[nodiscard]] Document fetch(std::string_view name) override;
    Written write(std::string_view name, std::string_view text) override;
    Appended append(std::string_view name, std::string_view header, std::string_view text) override;
    bool setAside(std::string_view name, std::string_view suffix) override;
    [[nodiscard]] std::string place() const override;

    [[nodiscard]] const QString &folder() const { return m_folder; }

private:
    [[nodiscard]] QString pathOf(std::string_view name) const;

    QString m_folder;
};

// The folder this user's program keeps its documents in: "ostrevane-data" beside the program when it
// is there, else the XDG state folder.
[[nodiscard]] QString storeFolder();

} // namespace qtfront
