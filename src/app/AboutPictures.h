#pragma once
// The two decorative pictures of the About window, drawn by the program: a 167 × 72 banner with the
// program's name, and six 100 × 80 frames of a small looping animation (a fern swaying under a turning sun).
#include <QImage>
#include <QList>

QImage AboutBanner();
QList<QImage> AboutAnimationFrames();
