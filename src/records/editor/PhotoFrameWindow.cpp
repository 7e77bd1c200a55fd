/*
 * A dialog that edits a PhotoBox through two groups of radio buttons built from the choice tables
 * below and a colour picker. The colour reaches the box as soon as it is chosen, while border and
 * fitting change only when 确定 is pressed; 退出 closes without applying them, but a colour already
 * chosen stays.
 */
#include "records/editor/PhotoFrameWindow.h"

#include "platform/widgets/ColourPicker.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/DrawingBoard.h"
#include "platform/widgets/WindowSkin.h"
#include "records/editor/PhotoBox.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using platform::MakeControl;

namespace {

// value is the PhotoBox enum value a button stands for; all of them are 0 or more, so -1 can mean
// none checked.
struct Choice {
    const char *name;
    const char *caption;
    QRect geometry;
    int value;
};

// Table order is button order: checkedValue maps the i-th button back to the i-th entry.
const Choice kBorders[] = {{"单选框1", "无边框", {24, 11, 80, 24}, PhotoBox::NoBorder},
                           {"单选框2", "凸出式", {24, 33, 80, 24}, PhotoBox::Raised},
                           {"单选框3", "凹入式", {25, 55, 80, 24}, PhotoBox::Sunken},
                           {"单选框4", "单线边框式", {24, 76, 80, 24}, PhotoBox::SingleLine},
                           {"单选框5", "镜框式", {23, 99, 80, 17}, PhotoBox::PictureFrame}};
const Choice kFittings[] = {{"单选框6", "缩放图片", {24, 32, 80, 24}, PhotoBox::Scaled},
                            {"单选框7", "图片居左上", {24, 58, 80, 24}, PhotoBox::TopLeft},
                            {"单选框8", "图片居中", {24, 88, 80, 24}, PhotoBox::Centred}};

QList<QRadioButton *> makeChoices(QGroupBox *group, const Choice *choices, int count)
{
    // The button group makes each group's buttons exclusive and is deleted with the group box.
    auto *exclusive = new QButtonGroup(group);
    QList<QRadioButton *> buttons;
    for (int i = 0; i < count; ++i) {
        auto *b = MakeControl<QRadioButton>(group, choices[i].name, choices[i].geometry,
                                            QString::fromUtf8(choices[i].caption));
        exclusive->addButton(b);
        buttons.append(b);
    }
    return buttons;
}

int checkedValue(const QList<QRadioButton *> &buttons, const Choice *choices)
{
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return choices[i].value;
    // No button is checked until the user picks one, since none is checked on construction; the
    // caller then leaves that setting unchanged.
    return -1;
}

} // namespace

PhotoFrameWindow::PhotoFrameWindow(PhotoBox *photoBox) : m_photoBox(photoBox)
{
    // Deleted when closed; the dialog has no parent widget.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("相片框属性窗口"));
    setFixedSize(380, 256);
    画板1 = MakeControl<platform::DrawingBoard>(this, "画板1", {0, 0, 24, 100});
    分组框1 = MakeControl<QGroupBox>(this, "分组框1", {24, 65, 120, 128}, QStringLiteral("边框"));
    // The counts 5 and 3 must match the sizes of kBorders and kFittings.
    m_borderButtons = makeChoices(分组框1, kBorders, 5);
    分组框2 = MakeControl<QGroupBox>(this, "分组框2", {232, 65, 120, 128}, QStringLiteral("显示方式"));
    m_fittingButtons = makeChoices(分组框2, kFittings, 3);
    标签3 = MakeControl<QLabel>(this, "标签3", {159, 104, 56, 24}, QStringLiteral("相片底色："));
    颜色选择器1 = MakeControl<platform::ColourPicker>(this, "颜色选择器1", {148, 133, 80, 24});
    按钮1 = MakeControl<QPushButton>(this, "按钮1", {38, 201, 64, 24}, QStringLiteral("确定"));
    按钮2 = MakeControl<QPushButton>(this, "按钮2", {271, 201, 64, 24}, QStringLiteral("退出"));

    connect(按钮1, &QPushButton::clicked, this, &PhotoFrameWindow::on按钮1Clicked);
    connect(按钮2, &QPushButton::clicked, this, &QDialog::close);
    connect(颜色选择器1, &platform::ColourPicker::colourChosen, m_photoBox, &PhotoBox::setBackground);
    platform::ApplyWindowSkin(this, 画板1, platform::SilverSkin);
}

void PhotoFrameWindow::on按钮1Clicked()
{
    if (const int border = checkedValue(m_borderButtons, kBorders); border >= 0)
        m_photoBox->setBorder(border);
    if (const int fitting = checkedValue(m_fittingButtons, kFittings); fitting >= 0)
        m_photoBox->setFitting(fitting);
}
