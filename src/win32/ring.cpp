#include "ring.h"

#include "handles.h"
#include "window/ring_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace win32 {

namespace {

COLORREF colour(const window::Rgb &rgb)
{
    return RGB(rgb.red, rgb.green, rgb.blue);
}

using UniquePen = std::unique_ptr<std::remove_pointer_t<HPEN>, GdiObjectDeleter>;

} // namespace

void paintRing(HDC dc, const RECT &rect, const window::RingView &ring)
{
    const int side = std::min(rect.right - rect.left, rect.bottom - rect.top);
    const int left = rect.left + (rect.right - rect.left - side) / 2;
    const int top = rect.top + (rect.bottom - rect.top - side) / 2;
    const int edge = std::max(1, side / 40);
    const UniquePen edgePen(CreatePen(PS_SOLID, edge, colour(window::kRingEdge)));
    const UniqueBrush background(CreateSolidBrush(colour(window::kRingBackground)));
    {
        const Selection pen(dc, edgePen.get());
        const Selection brush(dc, background.get());
        Ellipse(dc, left, top, left + side, top + side);
    }
    const double sweep = window::ringSweepDegrees(ring);
    if (sweep <= 0) {
        return;
    }
    const UniqueBrush share(CreateSolidBrush(colour(window::fieldTextColour(ring.stage))));
    const Selection pen(dc, GetStockObject(NULL_PEN));
    const Selection brush(dc, share.get());
    // Inside the edge; a NULL_PEN shape is drawn one pixel short at its right and bottom.
    const int inLeft = left + edge;
    const int inTop = top + edge;
    const int inRight = left + side - edge + 1;
    const int inBottom = top + side - edge + 1;
    if (sweep >= 360) {
        Ellipse(dc, inLeft, inTop, inRight, inBottom);
        return;
    }
    // GDI draws a pie counter-clockwise from its first radial to its second: from twelve o'clock back to
    // the share's edge. Radials only give directions, so points well outside the disc do.
    const double centreX = (inLeft + inRight) / 2.0;
    const double centreY = (inTop + inBottom) / 2.0;
    const double edgeAngle = (90.0 + sweep) * std::numbers::pi / 180.0;
    const double reach = side * 2.0;
    Pie(dc, inLeft, inTop, inRight, inBottom, static_cast<int>(std::lround(centreX)),
        static_cast<int>(std::lround(centreY - reach)),
        static_cast<int>(std::lround(centreX + reach * std::cos(edgeAngle))),
        static_cast<int>(std::lround(centreY - reach * std::sin(edgeAngle))));
}

} // namespace win32
