/*
 * Builds the company information dialog and keeps it in step with the stored values. Each entry of
 * kRows makes one label and one line edit, and the entry's position is the index that links
 * m_boxes[i] to kRows[i].key. The constructor fills the boxes through CompanyInfo::Read. Saving
 * writes the boxes back in table order and clears them only after every write succeeded. Deleting
 * asks first and clears the boxes whatever the answer.
 */
#include "app/CompanyInfoWindow.h"

#include "platform/system/CompanyInfo.h"
#include "platform/system/SharedValues.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/DrawingBoard.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/ProgramIcon.h"
#include "platform/widgets/WindowSkin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace platform;

namespace {

// One label-and-box pair. The texts and object names are UTF-8 literals, converted when the
// controls are made, and key chooses which stored value the box shows and saves.
struct Row {
    const char *label, *labelName;
    CompanyKey key;
    const char *boxName;
    QRect labelGeometry, boxGeometry;
};

// The order of these rows fixes the order of m_labels and m_boxes, so a row can only be added or
// moved as a whole.
const Row kRows[] = {
    {"公司名称：", "透明标签1", CompanyKey::Name, "编辑框1", {26, 44, 94, 32}, {132, 46, 294, 25}},
    {"地址：", "透明标签2", CompanyKey::Address, "编辑框2", {67, 76, 70, 32}, {132, 79, 293, 25}},
    {"公司电话1：", "透明标签3", CompanyKey::Phone1, "编辑框3", {19, 112, 102, 24}, {132, 112, 192, 25}},
    {"公司电话2：", "透明标签4", CompanyKey::Phone2, "编辑框4", {14, 144, 101, 32}, {132, 146, 192, 25}},
    {"联系人：", "透明标签5", CompanyKey::ContactPerson, "编辑框5", {47, 178, 80, 32}, {132, 181, 192, 25}},
    {"联系人电话：", "透明标签6", CompanyKey::ContactPhone, "编辑框6", {5, 212, 112, 32}, {132, 215, 192, 25}},
};

} // namespace

CompanyInfoWindow::CompanyInfoWindow()
{
    // Shown with show() it deletes itself on close; callers that run it on the stack with exec()
    // must turn this attribute off first.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("基本信息"));
    setWindowIcon(platform::ProgramIcon());
    setFixedSize(494, 313);
    move(50, 50);
    画板1 = MakeControl<DrawingBoard>(this, "画板1", {352, 143, 24, 100});
    for (const Row &row : kRows) {
        auto *label = MakeControl<QLabel>(this, row.labelName, row.labelGeometry, QString::fromUtf8(row.label));
        label->setFont(QFont(QStringLiteral("华文行楷"), 12));
        m_labels.append(label);
        m_boxes.append(MakeControl<QLineEdit>(this, row.boxName, row.boxGeometry));
    }
    按钮2 = MakeControl<QPushButton>(this, "按钮2", {47, 257, 72, 24}, QStringLiteral("保存设置"));
    按钮4 = MakeControl<QPushButton>(this, "按钮4", {202, 257, 72, 24}, QStringLiteral("删除"));
    按钮1 = MakeControl<QPushButton>(this, "按钮1", {380, 257, 72, 24}, QStringLiteral("退出"));
    connect(按钮2, &QPushButton::clicked, this, &CompanyInfoWindow::on按钮2Clicked);
    connect(按钮4, &QPushButton::clicked, this, &CompanyInfoWindow::on按钮4Clicked);
    connect(按钮1, &QPushButton::clicked, this, &QDialog::close);

    platform::ApplyWindowSkin(this, 画板1, platform::SilverSkin);
    // m_boxes has one entry per kRows row, added in the loop above, so i indexes both arrays.
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setText(CompanyInfo::Read(kRows[i].key));
}

void CompanyInfoWindow::on按钮2Clicked()
{
    bool written = true;
    // Writing stops at the first failed key. If Phone1 fails, Phone2 and the later keys are not
    // attempted, while Name and Address, already written, stay written.
    for (int i = 0; i < m_boxes.size() && written; ++i)
        written = CompanyInfo::Write(kRows[i].key, m_boxes[i]->text());
    if (!written) {
        // The boxes keep what was typed, so nothing is lost when the disk is full or read-only.
        ShowMessage(QStringLiteral("基本信息没有保存：无法写入文件 %1").arg(CompanyInfo::FilePath()),
                    QStringLiteral("提示"), MbOk | MbError);
        return;
    }
    ShowNotice(QStringLiteral("已保存公司基本信息"));
    // Reached only after all six writes succeeded.
    clearBoxes();
}

void CompanyInfoWindow::on按钮4Clicked()
{
    // Because of the short-circuiting &&, Erase runs only on OK, and the error message appears
    // only when Erase returns false.
    if (ShowMessage(QStringLiteral("你确认要删除基本信息吗"), QStringLiteral("提示"), MbOkCancel | MbInformation) ==
            AnswerOk &&
        !CompanyInfo::Erase())
        ShowMessage(QStringLiteral("基本信息没有删除：无法写入文件 %1").arg(CompanyInfo::FilePath()),
                    QStringLiteral("提示"), MbOk | MbError);
    // Runs on Cancel and on a failed erase too, so afterwards the boxes no longer show what is
    // stored.
    clearBoxes();
}

void CompanyInfoWindow::clearBoxes()
{
    for (QLineEdit *box : m_boxes)
        box->clear();
}
