#pragma once
// The window layouts name Windows font faces. This maps each of them to a Chinese face installed on the
// desktop (a Kai face where the layout asks for a brush-style one), so every caption renders in Chinese.
#include <QFont>
#include <QString>
#include <QStringList>

namespace platform {

void InstallFontSubstitutions();

// A font of the named layout face at the given point size.
QFont LayoutFont(const QString &face, int pointSize);

// The faces that set a layout face on paper, best first. A PDF records the text of each glyph under the
// lowest character the font maps to it; faces that share a glyph between an ideograph and a radical or
// compatibility character (户 and ⼾, 行 and ⾏) would make a PDF's text differ from what it shows. These faces
// give every glyph one character; the layout face itself comes last, for a desktop that lacks them.
QStringList PrintFaces(const QString &face);

} // namespace platform
