/*
 * Fetches one colour from the system: Windows packs it into a COLORREF, split here into channels,
 * while other platforms use QMenu's active palette.
 */
#include "system_colors.h"

#include <QApplication>
#include <QPalette>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace qtfront {

QColor menuTextColor()
{
#if defined(Q_OS_WIN)
    const COLORREF color = GetSysColor(COLOR_MENUTEXT);
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
#else
    return QApplication::palette("QMenu").color(QPalette::Active, QPalette::WindowText);
#endif
}

} // namespace qtfront
