/*
 * Shows modal boxes that wait until they are closed: one with a parent, widened to fit its title,
 * and one for fatal errors that also writes to stderr.
 */
#include "message_box.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTextStream>

namespace platform {

QString applicationTitle()
{
    return QStringLiteral("Ostrevane");
}

namespace {

// A box as narrow as "时间到！" would cut its own title; like the system's boxes, widen it to fit.
void fitTitle(QMessageBox &box)
{
    auto *layout = qobject_cast<QGridLayout *>(box.layout());
    if (layout == nullptr) {
        return;
    }
    constexpr int kTitleBarButtons = 120;
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + kTitleBarButtons;
    // An empty row across all columns with this minimum width forces the box to be wide enough. If
    // the layout is not a grid, the box keeps its natural width.
    layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
        layout->rowCount(), 0, 1, layout->columnCount());
}

} // namespace

void showMessage(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    fitTitle(box);
    box.exec();
}

} // namespace platform

namespace platform {

void showFatalError(const QString &text)
{
    // Written first because exec() waits for the user; Qt::endl flushes the text before the box
    // opens.
    QTextStream(stderr) << applicationTitle() << ": " << text << Qt::endl;
    QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

} // namespace platform
