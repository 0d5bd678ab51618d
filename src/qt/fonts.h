#pragma once

#include <QFont>

namespace qtfront {

// Maps the Chinese Windows faces the window asks for ("宋体", "黑体", "隶书") to installed faces of the
// same kind where they are missing, preferring half-width digits for "黑体" so two digits fit a field.
void installFontSubstitutions();

// A font at a size in points as Windows lays it out at 96 dpi, in device-independent pixels, so text
// keeps its size relative to the twip layout whatever dpi the system reports.
[[nodiscard]] QFont classicFont(const QString &family, double points, bool bold);

} // namespace qtfront
