#pragma once
// The pictures of the calendar window, drawn at run time: the faces of its five step buttons and the 23 x 23 mark
// of a leap year.
#include <QPixmap>
#include <QString>

enum class ArrowSide { None, Left, Right };

// A face of the given size: the text, with a red arrow before it (Left) or after it (Right).
QPixmap StepButtonFace(const QString &text, ArrowSide arrow, const QSize &size);

// The character 闰 in a green disc.
QPixmap LeapYearPicture();
