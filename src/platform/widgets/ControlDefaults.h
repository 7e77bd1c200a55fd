#pragma once
// The program's defaults for its controls, where Qt's differ from what the windows need:
// - an editable combo box keeps what the operator typed: it neither completes it from its list (nor changes its
//   case) nor adds it to the list on Enter;
// - no push button is pressed by Enter unless a window connects Enter to it itself;
// - a label shows its text literally, never as markup, since many show stored or typed text;
// - a tooltip that shows stored text shows it literally too (PlainToolTip).
// MakeControl (Controls.h) applies these to every control it makes. The application-wide part (ControlStyle:
// "*" in password boxes, readable disabled inputs, group box captions; Qt's Chinese translations, so that
// Qt's own dialogs speak Chinese) is installed once when the application object is created.
#include <QString>

class QComboBox;
class QWidget;

namespace platform {

void ApplyControlDefaults(QWidget *control);
void KeepTypedText(QComboBox *box);

// A tooltip text that Qt shows as the text itself, line breaks included ("\r\n" too), even when it looks like
// markup.
QString PlainToolTip(const QString &text);

// Installs ControlStyle with its palette and loads Qt's Simplified Chinese translations. Runs by itself when a
// QApplication is created in a program that makes controls; calling it again does nothing.
void InstallControlDefaults();

// Whether Qt's Simplified Chinese translations were found and loaded.
bool QtTranslationsLoaded();

} // namespace platform
