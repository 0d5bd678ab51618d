/*
 * Answers the window logic's questions about paths through Qt, taking and returning UTF-8 strings.
 * look() describes a path without opening it, while read() opens it in the one shared m_file,
 * replacing the file held from the call before. Failures come back as kinds and outcomes in the
 * result.
 */
#include "files.h"

#include <QDir>
#include <QFileInfo>

namespace qtfront {

namespace {

QString pathOf(std::string_view path)
{
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

} // namespace

window::FileLook Files::look(std::string_view path)
{
    using Kind = window::FileLook::Kind;
    window::FileLook result;
    const QFileInfo info(pathOf(path));
    // Filled in before the kind is known, so a missing path has its full name and folder too.
    result.fullPath = QDir::toNativeSeparators(info.absoluteFilePath()).toStdString();
    result.folder = QDir::toNativeSeparators(info.absolutePath()).toStdString();
    if (!info.exists()) {
        result.kind = Kind::Missing;
    } else if (info.isDir()) {
        result.kind = Kind::Folder;
    } else if (!info.isFile()) {
        // A FIFO would hang the start and a device such as /dev/zero would never end.
        result.kind = Kind::Other;
    } else {
        result.kind = Kind::Regular;
        result.size = static_cast<std::uint64_t>(info.size());
    }
    return result;
}

window::FileRead Files::read(std::string_view path, std::size_t maxBytes)
{
    using Outcome = window::FileRead::Outcome;
    window::FileRead result;
    // A QFile must be closed before it is given another name.
    m_file.close();
    m_file.setFileName(pathOf(path));
    if (!m_file.open(QIODevice::ReadOnly)) {
        // A file that exists but refuses to open, for lack of permission say, counts as
        // unreadable, not missing.
        result.outcome = m_file.error() == QFileDevice::OpenError && !m_file.exists() ? Outcome::Missing
                                                                                      : Outcome::Unreadable;
        return result;
    }
    if (m_file.isSequential()) {
        result.outcome = Outcome::NotRegular;
        return result;
    }
    const QByteArray bytes = m_file.read(static_cast<qint64>(maxBytes));
    if (m_file.error() != QFileDevice::NoError) {
        result.outcome = Outcome::Unreadable;
        return result;
    }
    result.bytes = bytes.toStdString();
    // Asked after reading, so a cut shows: with maxBytes 10, a 25-byte file gives 10 bytes and a
    // size of 25.
    result.sizeAfter = static_cast<std::uint64_t>(m_file.size());
    return result;
}

std::string Files::inFolder(std::string_view folder, std::string_view name)
{
    // An absolute name is returned as it is, without the folder.
    return QDir(pathOf(folder)).filePath(pathOf(name)).toStdString();
}

} // namespace qtfront
