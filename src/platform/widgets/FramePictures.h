#pragma once
// The two 473 × 330 frame pictures of the window skin, drawn by the program. Both carry white pixels at their
// top corners (5, 2, 1, 1, 1 at the left and 5, 3, 2, 1, 1 at the right, rows 0 to 4); the olive one is the
// source of every skinned window's rounded shape.
#include <QImage>

namespace platform {

QImage SilverFramePicture();
QImage OliveFramePicture();
QImage FramePicture(int scheme);

} // namespace platform
