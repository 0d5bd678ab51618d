#include "time_field_edit.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cmath>

namespace qtfront {

int TimeFieldEdit::emboldening() const
{
    const QFont shown = font();
    if (!shown.bold() || QFontInfo(shown).styleName().contains(QStringLiteral("Bold"), Qt::CaseInsensitive)) {
        return 0;
    }
    // FreeType's own emboldening thickens a stroke by about a 24th of the em.
    return std::max(1, static_cast<int>(std::lround(QFontInfo(shown).pixelSize() / 24.0)));
}

void TimeFieldEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    const int shift = emboldening();
    if (shift == 0 || text().isEmpty()) {
        return;
    }
    // The text again, a stroke's width to the right of where the field drew it: the cursor's place less
    // the text before it gives where the text starts, scrolled or not.
    const QFontMetricsF metrics(font());
    const QRect cursor = cursorRect();
    const qreal start = cursor.center().x() + 1 - metrics.horizontalAdvance(text().left(cursorPosition()));
    const qreal baseline = cursor.top() + (cursor.height() - metrics.height()) / 2 + metrics.ascent();
    QStyleOptionFrame option;
    initStyleOption(&option);
    QPainter painter(this);
    painter.setClipRect(style()->subElementRect(QStyle::SE_LineEditContents, &option, this));
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    for (int step = 1; step <= shift; ++step) {
        painter.drawText(QPointF(start + step, baseline), text());
    }
}

} // namespace qtfront
