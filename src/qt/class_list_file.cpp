#include "class_list_file.h"

#include <QDir>
#include <QFileInfo>

namespace qtfront {

using Status = window::ClassListFile::Status;

ClassListFile::ClassListFile(QString path)
    : m_path(std::move(path))
{
}

void ClassListFile::setPath(QString path)
{
    m_file.close();
    m_path = std::move(path);
}

window::ClassListFile ClassListFile::read()
{
    window::ClassListFile result;
    const QFileInfo info(m_path);
    result.path = QDir::toNativeSeparators(info.absoluteFilePath()).toStdString();
    if (!info.exists()) {
        result.status = Status::Missing;
        return result;
    }
    if (info.isDir()) {
        result.status = Status::Folder;
        return result;
    }
    // A FIFO would hang the start and a device such as /dev/zero would never end.
    if (!info.isFile()) {
        result.status = Status::NotRegular;
        return result;
    }
    result.size = static_cast<std::uint64_t>(info.size());
    if (result.size > window::kClassListMaxBytes) {
        result.status = Status::TooLarge;
        return result;
    }
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        result.status = Status::Unreadable;
        return result;
    }
    // The file may have grown since it was measured: read one byte past the cap to know.
    const QByteArray bytes = m_file.read(static_cast<qint64>(window::kClassListMaxBytes) + 1);
    if (m_file.error() != QFileDevice::NoError) {
        result.status = Status::Unreadable;
        return result;
    }
    if (static_cast<std::uint64_t>(bytes.size()) > window::kClassListMaxBytes) {
        result.status = Status::TooLarge;
        return result;
    }
    result.bytes = bytes.toStdString();
    return result;
}

} // namespace qtfront
