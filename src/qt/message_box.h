#pragma once

#include "window/host.h"

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace qtfront {

// The title of every message box: the product's short name, distinct from the window caption.
[[nodiscard]] QString applicationTitle();

// Opens a modal box with the text and the message's answers, and returns at once; closed runs with the
// answer once the user has closed it (closing the box answers as its last button). Over a parent the
// box blocks only that window; without one, the whole program.
QMessageBox *openMessage(QWidget *parent, window::Message message, const QString &text,
    std::function<void(window::Answer)> closed);

} // namespace qtfront
