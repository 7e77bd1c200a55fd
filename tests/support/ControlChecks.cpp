/*
 * Measures what the operator sees of a window's controls. TextContrast grabs the control's pixels,
 * takes the commonest colour as the background and returns the largest ContrastRatio between it
 * and any other colour present, with relativeLuminance underneath. The label and text checks rely
 * on Qt's markup heuristic, as Qt does when it draws. ControlsWithQtDefaults walks every child
 * combo box, push button, label and line edit of a window and needs nothing else.
 */
#include "support/ControlChecks.h"

#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>

#include <cmath>

namespace {

double relativeLuminance(const QColor &colour)
{
    // Each channel from 0 to 1 is made linear, in proportion below the threshold and along a 2.4
    // power curve above it. The weights then make pure green much lighter than pure blue.
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

} // namespace

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The added 0.05 keeps the ratio finite for black: white on black gives 1.05 / 0.05 = 21, and
    // two equal colours give 1.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

double TextContrast(QWidget *control)
{
    const QImage image = control->grab().toImage();
    // A control narrower or shorter than 8 pixels leaves an empty rectangle, so nothing is counted
    // and the result is 1.
    const QRect inner = image.rect().adjusted(4, 4, -4, -4); // clear of the frame
    QHash<QRgb, int> counts;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            ++counts[image.pixel(x, y)];
    // Colour 0 is only a starting point: counts.value(0) is 0 unless that colour was drawn, so the
    // first counted colour replaces it. On a tie, whichever colour the hash yields first wins.
    QRgb background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    // Starting at 1 makes a control drawn in a single colour report 1, the ratio of a colour with
    // itself.
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = qMax(best, ContrastRatio(QColor(background), QColor(it.key())));
    return best;
}

bool ShowsLiterally(const QLabel *label)
{
    // AutoText passes only when Qt's heuristic finds nothing that looks like markup in the current
    // text.
    return label->textFormat() == Qt::PlainText ||
           (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
}

bool ShowsAsWritten(const QString &shown, const QString &text)
{
    QTextDocument drawn;
    // The same heuristic as for labels decides whether the string is parsed as HTML, so tags and
    // entities are compared after they are rendered.
    if (Qt::mightBeRichText(shown))
        drawn.setHtml(shown);
    else
        drawn.setPlainText(shown);
    // Only the expected text has "\r\n" turned into "\n" before it is compared with the drawn
    // plain text.
    return drawn.toPlainText() == QString(text).replace("\r\n", "\n");
}

QStringList ControlsWithQtDefaults(const QWidget *window)
{
    QStringList faults;
    for (const QComboBox *box : window->findChildren<QComboBox *>()) {
        if (box->isEditable() && box->completer())
            faults << box->objectName() + ": completes typed text";
        if (box->isEditable() && box->insertPolicy() != QComboBox::NoInsert)
            faults << box->objectName() + ": adds typed text to its list";
    }
    for (const QPushButton *button : window->findChildren<QPushButton *>())
        if (button->autoDefault() || button->isDefault())
            faults << button->objectName() + ": pressed by Enter";
    // AutoText counts as a fault too, so a label passes only with PlainText set explicitly.
    for (const QLabel *label : window->findChildren<QLabel *>())
        if (label->textFormat() != Qt::PlainText && !label->text().isEmpty()) // a picture reads no markup
            faults << label->objectName() + ": reads markup";
    for (const QLineEdit *edit : window->findChildren<QLineEdit *>())
        if (edit->echoMode() == QLineEdit::Password &&
            edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit) != '*')
            faults << edit->objectName() + ": echoes no \"*\"";
    return faults;
}
