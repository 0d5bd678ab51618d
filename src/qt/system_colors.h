#pragma once

#include <QColor>

namespace qtfront {

// The system's menu text colour (COLOR_MENUTEXT on Windows, the menu palette elsewhere).
[[nodiscard]] QColor menuTextColor();

} // namespace qtfront
