#pragma once

#include "window/layout.h"

// Where the progress ring stands, in twips as the layout tables: placed and scaled with the controls.
namespace window {

// Below the hours field and left of 开始/停止, a corner the window leaves empty: the ring covers nothing
// the window showed before it.
inline constexpr TwipsRect kRingRect {480, 2835, 1320, 1320};

// In the small window, at the left end of the time, which is centred and leaves that end empty.
inline constexpr TwipsRect kSmallRingRect {150, 105, 630, 630};

// The disc is black as the fields are, its share in the digits' colour (fieldTextColour) and its edge
// grey, so that an empty disc still reads as one.
inline constexpr Rgb kRingBackground = kFieldBackground;
inline constexpr Rgb kRingEdge {96, 96, 96};

} // namespace window
