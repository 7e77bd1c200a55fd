#include "platform/widgets/ControlStyle.h"

#include "platform/widgets/ControlDefaults.h"

#include <QComboBox>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <qdrawutil.h>

namespace platform {

const QColor ControlStyle::kDisabledText(32, 32, 32);
const QColor ControlStyle::kDisabledBase(231, 235, 242);

namespace {

constexpr int kCaptionIndent = 8;
constexpr int kCaptionPadding = 2; // frame line kept clear on each side of the caption

// Checkable group boxes keep Fusion's drawing; the windows have none.
const QStyleOptionGroupBox *plainGroupBox(const QStyleOptionComplex *option)
{
    const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
    return box && !(box->subControls & QStyle::SC_GroupBoxCheckBox) ? box : nullptr;
}

int captionHeight(const QStyleOptionGroupBox &box)
{
    return box.text.isEmpty() ? 0 : box.fontMetrics.height();
}

} // namespace

ControlStyle::ControlStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int ControlStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                            QStyleHintReturn *returnData) const
{
    if (hint == SH_LineEdit_PasswordCharacter)
        return '*';
    if (hint == SH_LineEdit_PasswordMaskDelay)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QRect ControlStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                                   const QWidget *widget) const
{
    const QStyleOptionGroupBox *box = control == CC_GroupBox ? plainGroupBox(option) : nullptr;
    if (!box)
        return QProxyStyle::subControlRect(control, option, part, widget);
    const int caption = captionHeight(*box);
    switch (part) {
    case SC_GroupBoxLabel:
        return QRect(kCaptionIndent + kCaptionPadding, 0, box->fontMetrics.horizontalAdvance(box->text), caption) &
               box->rect;
    case SC_GroupBoxFrame:
        return box->rect.adjusted(0, caption / 2, 0, 0);
    case SC_GroupBoxContents:
        return box->rect.adjusted(2, qMax(caption, 2), -2, -2);
    default:
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
}

// The frame first, left open behind the caption, then the caption on top of the window's background.
void ControlStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                      const QWidget *widget) const
{
    const QStyleOptionGroupBox *box = control == CC_GroupBox ? plainGroupBox(option) : nullptr;
    if (!box) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect caption = subControlRect(control, box, SC_GroupBoxLabel, widget);
    painter->save();
    QRegion open(box->rect);
    if (!box->text.isEmpty())
        open -= caption.adjusted(-kCaptionPadding, 0, kCaptionPadding, 0);
    painter->setClipRegion(open);
    // An etched line, drawn here: Fusion's own group box frame keeps a caption's height clear above itself.
    qDrawShadeRect(painter, subControlRect(control, box, SC_GroupBoxFrame, widget), box->palette, true, 1, 0);
    painter->restore();
    proxy()->drawItemText(painter, caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextHideMnemonic, box->palette,
                          box->state & State_Enabled, box->text, QPalette::WindowText);
}

void ControlStyle::polish(QPalette &palette)
{
    QProxyStyle::polish(palette);
    palette.setColor(QPalette::Disabled, QPalette::Text, kDisabledText);
    palette.setColor(QPalette::Disabled, QPalette::Base, kDisabledBase);
}

// Qt gives an editable combo box a completer whenever it becomes editable, also after it was made; a box
// whose window set it editable later loses it here, before it is first shown.
void ControlStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    if (auto *box = qobject_cast<QComboBox *>(widget))
        KeepTypedText(box);
}

} // namespace platform
