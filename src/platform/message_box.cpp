#include "message_box.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTextStream>

namespace platform {

QString applicationTitle()
{
    return QStringLiteral("Ostrevane");
}

void showMessage(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

} // namespace platform

namespace platform {

void showFatalError(const QString &text)
{
    QTextStream(stderr) << applicationTitle() << ": " << text << Qt::endl;
    QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

} // namespace platform
