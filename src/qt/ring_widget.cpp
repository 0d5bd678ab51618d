/*
 * Paints the last view it was given as a round disc with a pie slice over it. setView stores the
 * view, shows or hides the widget and asks for a repaint, and paintEvent works from the stored
 * copy alone.
 */
#include "ring_widget.h"

#include "window/ring_layout.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qtfront {

namespace {

QColor colour(const window::Rgb &rgb)
{
    return {rgb.red, rgb.green, rgb.blue};
}

} // namespace

RingWidget::RingWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("progressRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void RingWidget::setView(const window::RingView &view)
{
    m_view = view;
    setVisible(view.shown);
    update();
}

void RingWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(width(), height());
    const qreal edge = std::max(1.0, side / 40.0);
    // The pen straddles the outline, so the disc is inset by half its width: a side of 200 gives
    // an edge of 5 and a disc of 195 starting at 2.5.
    const QRectF disc(
        (width() - side) / 2.0 + edge / 2, (height() - side) / 2.0 + edge / 2, side - edge, side - edge);
    painter.setPen(QPen(colour(window::kRingEdge), edge));
    painter.setBrush(colour(window::kRingBackground));
    painter.drawEllipse(disc);
    // Qt counts sixteenths of a degree, counter-clockwise from three o'clock: from twelve back to the edge.
    const int sweep = static_cast<int>(std::lround(window::ringSweepDegrees(m_view) * 16));
    if (sweep > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour(window::fieldTextColour(m_view.stage)));
        painter.drawPie(disc, 90 * 16, sweep);
    }
}

} // namespace qtfront
