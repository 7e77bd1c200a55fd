/*
 * A push button that paints itself in its current colour and, when clicked, offers Qt's colour
 * dialog to change that colour.
 */
#include "platform/widgets/ColourPicker.h"

#include <QColorDialog>

namespace platform {

ColourPicker::ColourPicker(QWidget *parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] {
        const QColor picked = QColorDialog::getColor(m_colour, window());
        // A cancelled dialog returns an invalid colour, so the old colour stays and nothing is
        // emitted.
        if (picked.isValid())
            chooseColour(picked);
    });
    setStyleSheet(QStringLiteral("background-color: %1").arg(m_colour.name()));
}

void ColourPicker::chooseColour(const QColor &colour)
{
    m_colour = colour;
    setStyleSheet(QStringLiteral("background-color: %1").arg(colour.name()));
    emit colourChosen(colour);
}

} // namespace platform
