#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace qtfront {

// The title of every message box: the product's short name, distinct from the window caption.
[[nodiscard]] QString applicationTitle();

// Opens a modal box with the text and one "确定" button and returns at once; closed runs once the user
// has closed it. Over a parent the box blocks only that window; without one, the whole program.
QMessageBox *openMessage(
    QWidget *parent, const QString &text, QMessageBox::Icon icon, std::function<void()> closed);

// The box for a class list that cannot be read: it offers to choose another list or to quit, and
// returns at once; closed(true) when the teacher chose to pick a list.
QMessageBox *openClassListError(const QString &text, std::function<void(bool choose)> closed);

} // namespace qtfront
