#include "fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

#include <cmath>

#if defined(OSTREVANE_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

namespace qtfront {

namespace {

// The faces of each kind, best first. The half-width digits of the first two of "黑体" match the Windows
// 黑体, 48 px a digit at 72 pt.
const QHash<QString, QStringList> &substitutions()
{
    static const QHash<QString, QStringList> faces {
        {QStringLiteral("黑体"),
            {QStringLiteral("SimHei"), QStringLiteral("WenQuanYi Zen Hei Mono"),
                QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("WenQuanYi Zen Hei")}},
        {QStringLiteral("宋体"),
            {QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC"),
                QStringLiteral("WenQuanYi Zen Hei")}},
        {QStringLiteral("隶书"),
            {QStringLiteral("LiSu"), QStringLiteral("AR PL UKai CN"), QStringLiteral("LXGW WenKai"),
                QStringLiteral("WenQuanYi Zen Hei")}},
    };
    return faces;
}

// The installed face standing in for a Windows face, found once. A font naming one installed face has no
// list of faces to fall back on, so Qt asks fontconfig for fallbacks only if a glyph is ever missing:
// each list asked for at start costs a sort of every installed font.
QString installedFace(const QString &family)
{
    static QHash<QString, QString> chosen;
    if (const auto known = chosen.constFind(family); known != chosen.cend()) {
        return *known;
    }
    QString face = family;
    if (const auto faces = substitutions().constFind(family); faces != substitutions().cend()) {
        // The installed families listed once: asking for each face by name makes fontconfig resolve it.
        static const QStringList installed = QFontDatabase::families();
        for (const QString &candidate : *faces) {
            if (installed.contains(candidate, Qt::CaseInsensitive)) {
                face = candidate;
                break;
            }
        }
    }
    chosen.insert(family, face);
    return face;
}

} // namespace

void installFontSubstitutions()
{
    for (auto faces = substitutions().cbegin(); faces != substitutions().cend(); ++faces) {
        QFont::insertSubstitutions(faces.key(), faces.value());
    }
}

std::jthread readFontConfigurationAhead()
{
#if defined(OSTREVANE_HAVE_FONTCONFIG)
    // Done once for the process: the toolkit's own call finds it done. fontconfig may be called from
    // several threads at once.
    return std::jthread([] { FcInit(); });
#else
    return {};
#endif
}

QFont classicFont(const QString &family, double points, bool bold)
{
    QFont font(family.isEmpty() ? family : installedFace(family));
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
