#pragma once
// The window skin: most windows wear a frame drawn by the program instead of the platform's. ApplyWindowSkin
// removes the window's border and draws a 30-pixel caption band with icon (or "◆") and caption, thin side and
// bottom edges and rounded top corners; the window can then be dragged at any free point. Call it first when
// the window is created, after its controls exist and its size is set.
#include <QWidget>

namespace platform {

class DrawingBoard;

enum SkinScheme { SilverSkin = 0, OliveSkin = 1 };

void ApplyWindowSkin(QWidget *window, platform::DrawingBoard *hostBoard, int scheme);

// The caption text as drawn into a caption band of the given client width: cut to N = (width - 60) / 8 GB18030
// bytes and ended by up to three full stops.
QString SkinCaptionText(const QString &caption, int clientWidth);

} // namespace platform
