#pragma once

#include <QString>

class QWidget;

namespace platform {

// The title of every message box: the product's short name, distinct from the window caption.
[[nodiscard]] QString applicationTitle();

// A modal box with the text and one "确定" button, no icon; returns once the user has closed it.
void showMessage(QWidget *parent, const QString &text);

} // namespace platform

namespace platform {

// Ends-the-program errors: the text goes to standard error and into a modal box with a warning icon.
void showFatalError(const QString &text);

} // namespace platform
