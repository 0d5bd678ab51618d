#pragma once

#include <QLineEdit>

namespace qtfront {

// A time field whose bold digits are bold wherever it runs. Where the face has no bold of its own and
// the toolkit will not embolden it (a fixed-width face, or 64 pixels and more, as the digits are), the
// text is drawn a second time a stroke's width to the right: on a projector the heavier stroke is what
// the back row reads.
class TimeFieldEdit : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

    // How far the second drawing lies from the first, in pixels; 0 where the face draws bold itself.
    [[nodiscard]] int emboldening() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace qtfront
