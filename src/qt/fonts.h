#pragma once

#include <QFont>

namespace qtfront {

// Lets the toolkit keep the window's large letters (the draw label's names, the digits) as images once
// drawn, as it keeps small ones: past 64 pixels it fills each letter from its outline at every paint, which
// is most of what a draw costs. Call before the QApplication exists; a limit set by the user stays.
void cacheLargeGlyphs();

// Maps the Chinese Windows faces the window asks for ("宋体", "黑体", "隶书") to installed faces of the
// same kind where they are missing, preferring half-width digits for "黑体" so two digits fit a field.
void installFontSubstitutions();

// A font at a size in points as Windows lays it out at 96 dpi, in device-independent pixels, so text
// keeps its size relative to the twip layout whatever dpi the system reports.
[[nodiscard]] QFont classicFont(const QString &family, double points, bool bold);

} // namespace qtfront
