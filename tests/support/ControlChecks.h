#pragma once
// Checks of what the operator sees of a window's controls, shared by the window tests.
#include <QColor>
#include <QStringList>

class QLabel;
class QWidget;

// The contrast ratio of two colours as the accessibility guidelines define it, from 1 to 21.
double ContrastRatio(const QColor &a, const QColor &b);

// The contrast of a control's text against its background as drawn: the background is the colour most of the
// control's inner pixels have, the text the pixel that differs from it most. The control must show some text.
double TextContrast(QWidget *control);

// Whether a label shows its text as it stands rather than as markup.
bool ShowsLiterally(const QLabel *label);

// Whether a tooltip or other text that Qt may take for markup reads as the given text when drawn (line breaks
// compared as "\n").
bool ShowsAsWritten(const QString &shown, const QString &text);

// The controls of a window that still have Qt's defaults where the program has its own: an editable combo box
// that completes or inserts typed text, a push button that Enter presses, a label that reads markup, a password
// box that echoes anything but "*". Each entry is "objectName: what is wrong".
QStringList ControlsWithQtDefaults(const QWidget *window);
