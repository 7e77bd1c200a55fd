#pragma once
// Creating the controls of a fixed window layout: each control is a child of its parent with the layout's
// name as objectName (so tests find it) and the layout's geometry.
#include <QString>
#include <QWidget>

namespace platform {

template <typename T> T *MakeControl(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *control = new T(parent);
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(geometry);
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

} // namespace platform
