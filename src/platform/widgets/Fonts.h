#pragma once
// The window layouts name Windows font faces. This maps each of them to a Chinese face installed on the
// desktop (a Kai face where the layout asks for a brush-style one), so every caption renders in Chinese.
#include <QFont>
#include <QString>

namespace platform {

void InstallFontSubstitutions();

// A font of the named layout face at the given point size.
QFont LayoutFont(const QString &face, int pointSize);

} // namespace platform
