#pragma once
// Typing into a control the way QTest::keyClicks does, also for Chinese characters, which arrive as key
// presses carrying the character.
#include <QTest>

inline void TypeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80 && c != '\n')
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
