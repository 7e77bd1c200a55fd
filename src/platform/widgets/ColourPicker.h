#pragma once
// A colour picker control: shows the chosen colour and offers the colour dialog when clicked.
#include <QPushButton>

namespace platform {

class ColourPicker : public QPushButton {
    Q_OBJECT
public:
    explicit ColourPicker(QWidget *parent = nullptr);
    QColor colour() const { return m_colour; }
    void chooseColour(const QColor &colour); // as if the operator had chosen it

signals:
    void colourChosen(const QColor &colour);

private:
    QColor m_colour = Qt::white;
};

} // namespace platform
