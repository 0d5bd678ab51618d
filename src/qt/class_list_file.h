#pragma once

#include "window/host.h"

#include <QFile>
#include <QString>

namespace qtfront {

// The class list file. Only an ordinary file of a class list's size is read; once opened it stays open
// for the life of its owner.
class ClassListFile
{
public:
    // A relative path is looked for in the current folder.
    explicit ClassListFile(QString path);

    [[nodiscard]] const QString &path() const { return m_path; }
    // Another list, chosen after this one could not be used.
    void setPath(QString path);
    [[nodiscard]] window::ClassListFile read();

private:
    QString m_path;
    QFile m_file;
};

} // namespace qtfront
