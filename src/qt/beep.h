#pragma once

#include "sound/sounds.h"

namespace qtfront {

// The system's default alert sound. Never fails: a machine without sound stays silent.
void beep();

// Readies the sound ahead of the first beep (the sound server's connection, the bell's sample), so that
// the alarm sounds the moment the time is up.
void prepareBeep();

// One of the program's own sounds, started and left to play; the beep where it cannot be played.
void playSound(sound::Sound sound);

} // namespace qtfront
