#include "draw_label.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>

namespace qtfront {

void DrawLabel::paintEvent(QPaintEvent *event)
{
    // Centred plain text without margins or indent: what QLabel itself draws then, frame and text.
    if (textFormat() != Qt::PlainText || text().isEmpty() || margin() != 0 || indent() > 0
        || alignment() != Qt::AlignCenter) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect contents = contentsRect();
    const qreal ratio = devicePixelRatio();
    const QColor background = palette().color(backgroundRole());
    const QColor foreground = palette().color(foregroundRole());
    // Everything the picture depends on; the cache keeps the most recent up to its limit.
    const QString key = QStringLiteral("ostrevane-draw/%1/%2x%3@%4/%5/%6/%7/%8")
                            .arg(font().key())
                            .arg(contents.width())
                            .arg(contents.height())
                            .arg(ratio)
                            .arg(background.rgba())
                            .arg(foreground.rgba())
                            .arg(int(alignment()))
                            .arg(text());
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap(contents.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        // The label's own background under the text, as its filled background lies under it on screen.
        picture.fill(background);
        QPainter onPicture(&picture);
        onPicture.setFont(font());
        QStyleOption option;
        option.initFrom(this);
        const int direction = text().isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
        const int align = QStyle::visualAlignment(
            text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, alignment());
        style()->drawItemText(&onPicture, QRect(QPoint(0, 0), contents.size()), align | direction,
            option.palette, isEnabled(), text(), foregroundRole());
        onPicture.end();
        QPixmapCache::insert(key, picture);
    }
    painter.drawPixmap(contents.topLeft(), picture);
}

} // namespace qtfront
