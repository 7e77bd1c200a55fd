#pragma once
// The boxes of the user windows: password boxes that echo "*", and an editable name box that neither
// completes nor adds what was typed, so that the name checked is the name typed.
#include "platform/Controls.h"

#include <QComboBox>
#include <QLineEdit>

namespace users {

inline QLineEdit *MakePasswordBox(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *box = platform::MakeControl<QLineEdit>(parent, name, geometry);
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    return box;
}

inline QComboBox *MakeTypedNameBox(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *box = platform::MakeControl<QComboBox>(parent, name, geometry);
    box->setEditable(true);
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

} // namespace users
