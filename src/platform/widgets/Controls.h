#pragma once
// Creating the controls of a fixed window layout: each control is a child of its parent with the layout's
// name as objectName (so tests find it) and the layout's geometry, and it has the program's defaults instead
// of Qt's (ControlDefaults.h): combo boxes keep what was typed, Enter presses no button, labels show text
// literally.
#include "platform/widgets/ControlDefaults.h"

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace platform {

template <typename T> T *MakeControl(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *control = new T(parent);
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(geometry);
    ApplyControlDefaults(control);
    return control;
}

template <typename T> T *MakeControl(QWidget *parent, const char *name, const QRect &geometry, const QString &text)
{
    T *control = MakeControl<T>(parent, name, geometry);
    if constexpr (requires { control->setTitle(text); })
        control->setTitle(text); // group boxes
    else
        control->setText(text);
    return control;
}

// An editable drop-down combo box that keeps what the operator typed (Qt's completer comes with editability,
// so it is taken away after the box became editable).
template <typename T = QComboBox> T *MakeEditableBox(QWidget *parent, const char *name, const QRect &geometry)
{
    T *box = MakeControl<T>(parent, name, geometry);
    box->setEditable(true);
    KeepTypedText(box);
    return box;
}

// A password box: every character typed shows as "*" (the program's style draws that echo).
inline QLineEdit *MakePasswordBox(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *box = MakeControl<QLineEdit>(parent, name, geometry);
    box->setEchoMode(QLineEdit::Password);
    return box;
}

} // namespace platform
