#pragma once

#include <QLabel>

namespace qtfront {

// The draw label: a plain QLabel in all but its painting, which keeps each name it has drawn as a picture.
// A roll shows the same few dozen names sixty times a second, and at this size the toolkit fills every
// letter from its outline at each paint (it keeps letter images only up to 64 pixels).
class DrawLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace qtfront
