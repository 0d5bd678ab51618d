#pragma once

#include "window/files.h"

#include <QFile>

namespace qtfront {

// The files the window's logic reads, through Qt. The last file read stays open until the next read.
class Files final : public window::FileSystem
{
public:
    [[nodiscard]] window::FileLook look(std::string_view path) override;
    [[nodiscard]] window::FileRead read(std::string_view path, std::size_t maxBytes) override;
    [[nodiscard]] std::string inFolder(std::string_view folder, std::string_view name) override;

private:
    QFile m_file;
};

} // namespace qtfront
