/*
 * Checks the path, then opens, reads and decodes the whole file; the first step that fails sets
 * the status and leaves the text empty.
 */
#include "roster_file.h"

#include "text_decoding.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString RosterFile::fileName()
{
    return QStringLiteral("student.txt");
}

QString RosterFile::absolutePath()
{
    return QDir::current().absoluteFilePath(fileName());
}

RosterFile::Result RosterFile::read()
{
    const QFileInfo info(fileName());
    if (!info.exists()) {
        return {Status::Missing, {}};
    }
    if (info.isDir()) {
        return {Status::Folder, {}};
    }
    m_file.setFileName(fileName());
    if (!m_file.open(QIODevice::ReadOnly)) {
        return {Status::Unreadable, {}};
    }
    const QByteArray bytes = m_file.readAll();
    // An error partway drops the bytes already read, so a cut-off list never passes as Read; an
    // empty file does.
    if (m_file.error() != QFileDevice::NoError) {
        return {Status::Unreadable, {}};
    }
    return {Status::Read, decodeClassList(bytes)};
}

} // namespace platform
