#include "message_box.h"

#include "window/layout.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>

namespace qtfront {

QString applicationTitle()
{
    return QString::fromUtf8(
        window::kApplicationTitle.data(), static_cast<qsizetype>(window::kApplicationTitle.size()));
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
    layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
        layout->rowCount(), 0, 1, layout->columnCount());
}

} // namespace

QMessageBox *openMessage(
    QWidget *parent, const QString &text, QMessageBox::Icon icon, std::function<void()> closed)
{
    auto *box = new QMessageBox(icon, applicationTitle(), text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    fitTitle(*box);
    QObject::connect(box, &QMessageBox::finished, box, [closed = std::move(closed)] { closed(); });
    box->open();
    return box;
}

QMessageBox *openClassListError(const QString &text, std::function<void(bool choose)> closed)
{
    auto *box = new QMessageBox(QMessageBox::Critical, applicationTitle(), text, QMessageBox::NoButton);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    QPushButton *choose = box->addButton(QStringLiteral("选择名单…"), QMessageBox::AcceptRole);
    QPushButton *quit = box->addButton(QStringLiteral("退出"), QMessageBox::RejectRole);
    choose->setObjectName(QStringLiteral("chooseClassList"));
    quit->setObjectName(QStringLiteral("quit"));
    box->setDefaultButton(choose);
    box->setEscapeButton(quit);
    box->setWindowModality(Qt::ApplicationModal);
    fitTitle(*box);
    QObject::connect(box, &QMessageBox::finished, box,
        [box, choose, closed = std::move(closed)] { closed(box->clickedButton() == choose); });
    box->open();
    return box;
}

} // namespace qtfront
