#include "fonts.h"

#include <QStringList>

#include <cmath>

namespace qtfront {

void installFontSubstitutions()
{
    // The half-width digits of the first two match the Windows 黑体, 48 px a digit at 72 pt.
    QFont::insertSubstitutions(QStringLiteral("黑体"),
        {QStringLiteral("SimHei"), QStringLiteral("WenQuanYi Zen Hei Mono"),
            QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("WenQuanYi Zen Hei")});
    QFont::insertSubstitutions(QStringLiteral("宋体"),
        {QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC"),
            QStringLiteral("WenQuanYi Zen Hei")});
    QFont::insertSubstitutions(QStringLiteral("隶书"),
        {QStringLiteral("LiSu"), QStringLiteral("AR PL UKai CN"), QStringLiteral("LXGW WenKai"),
            QStringLiteral("WenQuanYi Zen Hei")});
}

QFont classicFont(const QString &family, double points, bool bold)
{
    QFont font(family);
    font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    // Hinting makes FreeType's auto-hinter sample a hundred glyphs of each Chinese face at start (megabytes
    // of font file paged in); at these sizes unhinted outlines look the same.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace qtfront
