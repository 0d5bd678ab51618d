#pragma once

namespace qtfront {

// The system's default alert sound. Never fails: a machine without sound stays silent.
void beep();

} // namespace qtfront
