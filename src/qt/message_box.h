#pragma once

#include "window/host.h"

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace qtfront {

// The title of every message box: the product's short name, distinct from the window caption.
[[nodiscard]] QString applicationTitle();

// A box for the message, built but not yet open: the alarm's box is built ahead, so that it opens the
// moment the time is up. Over a parent the box blocks only that window; without one, the whole program.
QMessageBox *createMessage(QWidget *parent, window::Message message);

// Opens a box built by createMessage with its text, and returns at once; closed runs with the answer once
// the user has closed it (closing the box answers as its last button). The box goes when it closes.
void openMessage(QMessageBox *box, window::Message message, const QString &text,
    std::function<void(window::Answer)> closed);

// Both at once.
QMessageBox *openMessage(QWidget *parent, window::Message message, const QString &text,
    std::function<void(window::Answer)> closed);

} // namespace qtfront
