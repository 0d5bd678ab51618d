#pragma once

#include "window/host.h"

#include <windows.h>

namespace win32 {

// The progress ring in a rectangle: a black disc with a grey edge, the share a pie in the digits' colour
// of the stage, ending at twelve o'clock (ringSweepDegrees).
void paintRing(HDC dc, const RECT &rect, const window::RingView &ring);

} // namespace win32
