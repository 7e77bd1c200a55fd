#pragma once
// The program's style: Qt's Fusion look with the program's own choices where Fusion's differ. Password boxes
// echo "*"; a group box draws its caption in its top rows with the frame line running through the caption's
// middle, so that children placed a little below the box's top (as the window layouts place them) sit clear
// of caption and frame; disabled inputs draw dark text on a tinted background, so that a customer shown
// read-only stays easy to read; editable combo boxes keep what the operator typed (see KeepTypedText).
#include <QProxyStyle>

namespace platform {

class ControlStyle : public QProxyStyle {
    Q_OBJECT
public:
    ControlStyle();

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    using QProxyStyle::polish;
    void polish(QPalette &palette) override;
    void polish(QWidget *widget) override;

    static const QColor kDisabledText;
    static const QColor kDisabledBase;
};

} // namespace platform
