#pragma once

#include <QFont>

#include <thread>

namespace qtfront {

// Maps the Chinese Windows faces the window asks for ("宋体", "黑体", "隶书") to installed faces of the
// same kind where they are missing, preferring half-width digits for "黑体" so two digits fit a field.
void installFontSubstitutions();

// Has fontconfig read its configuration and its list of the installed fonts (about ten milliseconds, the
// first time a font is asked for) on a thread of its own, started before the display is connected, so a
// second core does it meanwhile. Joined before the window's first font is made.
[[nodiscard]] std::jthread readFontConfigurationAhead();

// A font at a size in points as Windows lays it out at 96 dpi, in device-independent pixels, so text
// keeps its size relative to the twip layout whatever dpi the system reports.
[[nodiscard]] QFont classicFont(const QString &family, double points, bool bold);

} // namespace qtfront
