#include "file_store.h"

#include "window/store_place.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace qtfront {

namespace {

// Far beyond years of draws: a larger file is not one of ours, and is not read into memory.
constexpr qint64 kDocumentMaxBytes = 16 * 1024 * 1024;

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<std::string> environment(const char *name)
{
    if (!qEnvironmentVariableIsSet(name)) {
        return std::nullopt;
    }
    return qEnvironmentVariable(name).toStdString();
}

} // namespace

FileStore::FileStore(QString folder)
    : m_folder(std::move(folder))
{
}

QString FileStore::pathOf(std::string_view name) const
{
    return m_folder + QLatin1Char('/') + fromUtf8(name);
}

window::Store::Document FileStore::fetch(std::string_view name)
{
    if (m_folder.isEmpty()) {
        return {};
    }
    QFile file(pathOf(name));
    if (!file.open(QIODevice::ReadOnly)) {
        // There but not to be read now: never taken for missing, or it would be written over.
        return {file.exists() ? Found::Unreadable : Found::Missing, {}};
    }
    if (file.size() > kDocumentMaxBytes) {
        // Read as a document that is not ours, so that it is set aside.
        return {Found::Read, {}};
    }
    // As much as it holds: asked for the most it may hold, Qt first makes room for all of it.
    const QByteArray bytes = file.read(file.size());
    if (file.error() != QFileDevice::NoError) {
        return {Found::Unreadable, {}};
    }
    return {Found::Read, bytes.toStdString()};
}

window::Store::Appended FileStore::append(
    std::string_view name, std::string_view header, std::string_view text)
{
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder)) {
        return {Written::Refused, 0};
    }
    // Opened for appending, so two copies of the program each add their own lines, whole.
    QFile file(pathOf(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return {Written::Refused, 0};
    }
    QByteArray bytes;
    if (file.size() == 0) {
        bytes.append(header.data(), static_cast<qsizetype>(header.size()));
    }
    bytes.append(text.data(), static_cast<qsizetype>(text.size()));
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        return {Written::Refused, 0};
    }
    ::fsync(file.handle());
    return {Written::Kept, static_cast<std::uint64_t>(file.size())};
}

window::Store::Written FileStore::write(std::string_view name, std::string_view text)
{
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder)) {
        return Written::Refused;
    }
    QSaveFile file(pathOf(name));
    if (!file.open(QIODevice::WriteOnly)) {
        return Written::Refused;
    }
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        file.cancelWriting();
    }
    return file.commit() ? Written::Kept : Written::Refused;
}

bool FileStore::setAside(std::string_view name, std::string_view suffix)
{
    if (m_folder.isEmpty()) {
        return false;
    }
    const QString aside = pathOf(name) + fromUtf8(suffix);
    QFile::remove(aside);
    return QFile::rename(pathOf(name), aside);
}

std::string FileStore::place() const
{
    return QDir::toNativeSeparators(m_folder).toStdString();
}

QString storeFolder()
{
    window::StoreCandidates candidates;
    const QString portable
        = QCoreApplication::applicationDirPath() + QLatin1Char('/') + fromUtf8(window::kPortableFolderName);
    if (QFileInfo(portable).isDir()) {
        candidates.portable = portable.toStdString();
    }
    candidates.user = window::XdgStoreFolder(environment("XDG_STATE_HOME"), environment("HOME")).value_or("");
    return fromUtf8(window::ChooseStorePlace(candidates).folder);
}

} // namespace qtfront
