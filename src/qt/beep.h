#pragma once

namespace qtfront {

// The system's default alert sound. Never fails: a machine without sound stays silent.
void beep();

// Readies the sound ahead of the first beep (the sound server's connection, the bell's sample), so that
// the alarm sounds the moment the time is up.
void prepareBeep();

} // namespace qtfront
