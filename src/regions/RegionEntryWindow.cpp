/*
 * A fixed-size window for entering regions. Five lists show region names by level; 组合框1 picks the
 * level of the name typed in 编辑框1; four parent boxes offer the names of levels 1 to 4 as parents
 * for levels 2 to 5. Choosing a list item loads that region into m_loaded, which the delete and
 * change buttons write against; a refused write empties m_loaded and rebuilds the lists. Saves,
 * deletes and changes update the lists and boxes in place, saves and deletes are announced by
 * signals, and the window closes the region table when destroyed.
 */
#include "regions/RegionEntryWindow.h"

#include "platform/store/api/RecordStore.h"
#include "platform/text/ShortCode.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/DrawingBoard.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/ProgramIcon.h"
#include "platform/widgets/WindowSkin.h"
#include "regions/RegionBox.h"
#include "regions/RegionEditing.h"
#include "regions/RegionListBox.h"
#include "regions/RegionTable.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace platform;
using namespace regions;

namespace {

QLabel *Label(QWidget *parent, const char *name, const QRect &geometry, const char *caption = "")
{
    return MakeControl<QLabel>(parent, name, geometry, QString::fromUtf8(caption));
}

// Editable, and Enter never adds the typed text as an item; what was typed stays as typed.
RegionBox *EditableBox(QWidget *parent, const char *name, const QRect &geometry)
{
    return MakeControl<RegionBox>(parent, name, geometry);
}

// An empty box text, with no item chosen.
void ClearText(QComboBox *box)
{
    box->setCurrentIndex(-1);
    box->clearEditText();
}

void ShowText(QComboBox *box, const QString &text)
{
    // findText gives -1 when no item matches exactly, leaving no item chosen; setEditText then
    // shows the text either way, so a parent name missing from the box's list still appears.
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    box->setEditText(text);
}

} // namespace

RegionEntryWindow::RegionEntryWindow()
{
    // Closing, by 按钮3 or the title bar, deletes the window and so runs the destructor that closes
    // the region table.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("区域录入"));
    setWindowIcon(platform::ProgramIcon());
    setFixedSize(713, 401);
    move(50, 50);
    // Controls must exist before connectHandlers connects them and fill fills them.
    createControls();
    connectHandlers();
    fill();
}

RegionEntryWindow::~RegionEntryWindow()
{
    RecordStore::instance().CloseTable(TablePath());
}

void RegionEntryWindow::createControls()
{
    透明标签4 = Label(this, "透明标签4", {21, 45, 56, 24}, "一级子项");
    透明标签5 = Label(this, "透明标签5", {114, 45, 56, 24}, "二级子项");
    透明标签7 = Label(this, "透明标签7", {219, 45, 56, 24}, "三级子项");
    透明标签6 = Label(this, "透明标签6", {313, 45, 48, 24}, "四级子项");
    透明标签9 = Label(this, "透明标签9", {407, 45, 48, 24}, "五级子项");
    列表框1 = MakeControl<RegionListBox>(this, "列表框1", {1, 72, 96, 248});
    列表框2 = MakeControl<RegionListBox>(this, "列表框2", {97, 72, 96, 248});
    列表框3 = MakeControl<RegionListBox>(this, "列表框3", {193, 72, 96, 248});
    列表框4 = MakeControl<RegionListBox>(this, "列表框4", {289, 72, 96, 248});
    列表框5 = MakeControl<RegionListBox>(this, "列表框5", {385, 72, 96, 248});

    外形框2 = MakeControl<QFrame>(this, "外形框2", {489, 73, 208, 96});
    外形框2->setFrameStyle(QFrame::Box | QFrame::Sunken);
    透明标签1 = Label(外形框2, "透明标签1", {9, 4, 96, 32}, "区域录入：");
    编辑框1 = MakeControl<QLineEdit>(外形框2, "编辑框1", {85, 9, 117, 23});
    透明标签3 = Label(外形框2, "透明标签3", {89, 39, 106, 19});
    透明标签2 = Label(外形框2, "透明标签2", {8, 57, 96, 32}, "子项等级：");
    组合框1 = EditableBox(外形框2, "组合框1", {86, 60, 118, 29});

    外形框1 = MakeControl<QFrame>(this, "外形框1", {489, 185, 208, 136});
    外形框1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    标签7 = Label(外形框1, "标签7", {13, 11, 56, 24}, "一级子项：");
    // parentBoxOf maps these boxes: 组合框5 for level 2, 组合框2 for level 3, 组合框3 for level 4, 组合框4 for
    // level 5.
    组合框5 = EditableBox(外形框1, "组合框5", {79, 9, 115, 20});
    标签3 = Label(外形框1, "标签3", {13, 41, 56, 24}, "二级子项：");
    组合框2 = EditableBox(外形框1, "组合框2", {79, 39, 115, 20});
    标签4 = Label(外形框1, "标签4", {13, 71, 56, 24}, "三级子项：");
    组合框3 = EditableBox(外形框1, "组合框3", {80, 69, 115, 20});
    标签5 = Label(外形框1, "标签5", {14, 99, 56, 24}, "四级子项：");
    组合框4 = EditableBox(外形框1, "组合框4", {81, 99, 115, 20});
    // The heading sits on the frame's top edge, so it is made after the frame to stay in front of it.
    透明标签8 = Label(this, "透明标签8", {497, 178, 72, 16}, "所属子项");
    透明标签8->setAutoFillBackground(true); // the frame line stops at the heading, as at a group box's caption

    按钮1 = MakeControl<QPushButton>(this, "按钮1", {173, 336, 73, 32}, QStringLiteral("保存"));
    按钮2 = MakeControl<QPushButton>(this, "按钮2", {273, 336, 75, 32}, QStringLiteral("删除"));
    按钮4 = MakeControl<QPushButton>(this, "按钮4", {375, 336, 75, 32}, QStringLiteral("修改"));
    按钮3 = MakeControl<QPushButton>(this, "按钮3", {474, 336, 77, 32}, QStringLiteral("退出"));
    画板1 = MakeControl<DrawingBoard>(this, "画板1", {468, 105, 24, 24});
}

void RegionEntryWindow::connectHandlers()
{
    // The label follows every edit of the name, and saving and changing take the short code from
    // the label's text.
    connect(编辑框1, &QLineEdit::textChanged, this,
            [this](const QString &name) { 透明标签3->setText(platform::MakeShortCode(name)); });
    connect(组合框1, &QComboBox::activated, this, &RegionEntryWindow::on组合框1Activated);
    // Enter in the level box's line edit saves, just as 按钮1 does.
    connect(组合框1->lineEdit(), &QLineEdit::returnPressed, this, &RegionEntryWindow::on按钮1Clicked);
    // Each list's handler carries its level, so one handler serves all five.
    for (int level = 1; level <= 5; ++level)
        connect(listOf(level), &RegionListBox::itemChosen, this,
                [this, level](int row) { onListItemChosen(level, row); });
    connect(按钮1, &QPushButton::clicked, this, &RegionEntryWindow::on按钮1Clicked);
    connect(按钮2, &QPushButton::clicked, this, &RegionEntryWindow::on按钮2Clicked);
    connect(按钮4, &QPushButton::clicked, this, &RegionEntryWindow::on按钮4Clicked);
    connect(按钮3, &QPushButton::clicked, this, &QWidget::close);
}

void RegionEntryWindow::fill()
{
    platform::ApplyWindowSkin(this, 画板1, platform::SilverSkin);
    编辑框1->setFocus();
    refill();
    // The level names are added once here, since refill clears only the parent boxes. The boxes
    // are then emptied, because the first item added to an empty editable box would become its
    // text; the edit buttons wait for a list choice.
    组合框1->addItems(LevelNames());
    for (QComboBox *box : {组合框1, 组合框5, 组合框2, 组合框3, 组合框4})
        ClearText(box);
    setEditButtonsEnabled(false);
}

// The five lists and the four parent boxes from the region table as it is now; what the boxes show stays.
void RegionEntryWindow::refill()
{
    for (int level = 1; level <= 5; ++level) {
        listOf(level)->clear();
        if (RegionBox *box = parentBoxOf(level + 1)) {
            // clear also empties the edit text, so the text is saved and put back.
            const QString text = box->currentText();
            box->clear();
            box->setEditText(text);
        }
    }
    // A level-1 region goes to 列表框1 and to 组合框5, the parent box of level 2. A region with an
    // unknown level gets 0: listOf(0) and parentBoxOf(1) are both null, so it appears nowhere.
    for (const RegionRecord &region : ReadRegions()) {
        const int level = LevelNumber(region.level);
        if (RegionListBox *list = listOf(level))
            list->addItem(region.name);
        if (RegionBox *box = parentBoxOf(level + 1))
            box->appendKeepingText(region.name);
    }
}

RegionBox *RegionEntryWindow::parentBoxOf(int level) const
{
    switch (level) {
    case 2:
        return 组合框5;
    case 3:
        return 组合框2;
    case 4:
        return 组合框3;
    case 5:
        return 组合框4;
    default:
        return nullptr;
    }
}

RegionListBox *RegionEntryWindow::listOf(int level) const
{
    switch (level) {
    case 1:
        return 列表框1;
    case 2:
        return 列表框2;
    case 3:
        return 列表框3;
    case 4:
        return 列表框4;
    case 5:
        return 列表框5;
    default:
        return nullptr;
    }
}

void RegionEntryWindow::enableOnlyParentBoxOf(int level)
{
    // Choosing level 1 or an unknown level (0) disables all four boxes.
    for (int k = 2; k <= 5; ++k)
        parentBoxOf(k)->setEnabled(k == level);
}

void RegionEntryWindow::setEditButtonsEnabled(bool enabled)
{
    按钮2->setEnabled(enabled);
    按钮4->setEnabled(enabled);
}

// The name, its short code and the text of all five boxes.
void RegionEntryWindow::clearEntry()
{
    编辑框1->clear();
    透明标签3->clear();
    for (QComboBox *box : {组合框1, 组合框5, 组合框2, 组合框3, 组合框4})
        ClearText(box);
}

void RegionEntryWindow::on组合框1Activated()
{
    // Changing the level empties every parent box, so no parent chosen for the old level carries
    // over.
    for (int k = 2; k <= 5; ++k)
        ClearText(parentBoxOf(k));
    enableOnlyParentBoxOf(LevelNumber(组合框1->currentText()));
}

void RegionEntryWindow::onListItemChosen(int level, int row)
{
    // The other lists lose their selection, so that deleting or changing, which take the selected
    // item of one level's list, find only this item.
    const QString name = listOf(level)->item(row)->text();
    编辑框1->setText(name);
    for (int k = 1; k <= 5; ++k)
        if (k != level)
            listOf(k)->unselect();
    if (level == 1) {
        ClearText(组合框5);
        组合框1->setFocus();
    }
    RegionRecord region;
    // The parent is shown only when the stored level matches this list's level; otherwise just the
    // level is shown. Whatever LoadRegion found, the edit buttons are enabled and only this
    // level's parent box.
    m_loaded = LoadRegion(name, &region);
    if (m_loaded.isLoaded()) {
        ShowText(组合框1, region.level);
        if (LevelNumber(region.level) == level) {
            for (int k = 2; k <= 5; ++k) {
                if (k == level)
                    ShowText(parentBoxOf(k), region.parent);
                else
                    ClearText(parentBoxOf(k));
            }
        }
    }
    enableOnlyParentBoxOf(level);
    setEditButtonsEnabled(true);
}

void RegionEntryWindow::on按钮1Clicked()
{
    const QString levelText = 组合框1->currentText();
    const int level = LevelNumber(levelText);
    // parentBoxOf gives null for level 1 or an unknown level, leaving the parent empty; for level
    // 3, for example, the parent comes from 组合框2.
    QComboBox *parentBox = parentBoxOf(level);
    const RegionRecord region{编辑框1->text(), 透明标签3->text(), levelText,
                              parentBox ? parentBox->currentText() : QString()};
    switch (SaveRegion(region)) {
    // Incomplete and the two messages return with the entry kept; Saved and UnknownLevel both go
    // on to empty the name and disable the edit buttons.
    case SaveOutcome::Incomplete:
        编辑框1->setFocus();
        return;
    case SaveOutcome::NameExists:
        ShowMessage(QStringLiteral("记录已经存在？"), QString(), MbOk | MbError);
        return;
    case SaveOutcome::NoParent:
        ShowMessage(QStringLiteral("你必须选择所属区域。"), QStringLiteral("信息提示"), MbOk | MbQuestion);
        return;
    case SaveOutcome::Saved:
        saved(level, region.name, region.parent);
        break;
    case SaveOutcome::UnknownLevel:
        break;
    }
    编辑框1->clear();
    透明标签3->clear();
    编辑框1->setFocus();
    setEditButtonsEnabled(false);
}

// A new region reaches this window's list of its level and the parent box of the level below, and is announced
// to whoever shows regions elsewhere.
void RegionEntryWindow::saved(int level, const QString &name, const QString &parent)
{
    // listOf is not null here, because Saved is only returned for a known level.
    listOf(level)->addItem(name);
    if (RegionBox *box = parentBoxOf(level + 1))
        box->appendKeepingText(name);
    emit regionAdded(level, name, parent);
}

void RegionEntryWindow::on按钮2Clicked()
{
    if (编辑框1->text().isEmpty()) {
        编辑框1->setFocus();
        return;
    }
    // An unknown level deletes nothing; in every case after the question the edit buttons are
    // disabled, so a new list choice is needed.
    if (ShowMessage(QStringLiteral("你确信要删除吗？"), QStringLiteral("询问"), MbOkCancel | MbInformation) ==
        AnswerOk) {
        const int level = LevelNumber(组合框1->currentText());
        if (level > 0)
            deleteLoaded(level, 编辑框1->text());
    }
    setEditButtonsEnabled(false);
}

// Once the region is deleted, the order matters to whoever watches the boxes: parent box, list, entry fields,
// region box.
void RegionEntryWindow::deleteLoaded(int level, const QString &name)
{
    // DeleteRegion writes only while the stored region still matches m_loaded; on a refusal
    // showWriteRefused empties m_loaded and refills the lists.
    if (const auto outcome = DeleteRegion(m_loaded); outcome != platform::WriteOutcome::Written) {
        showWriteRefused(outcome);
        return;
    }
    m_loaded = {};
    if (RegionBox *box = parentBoxOf(level + 1))
        box->removeKeepingText(name);
    RegionListBox *list = listOf(level);
    // value(0) gives null when nothing is selected, and then the list is left as it is.
    if (QListWidgetItem *selected = list->selectedItems().value(0))
        delete list->takeItem(list->row(selected));
    clearEntry();
    编辑框1->setFocus();
    emit regionRemoved(name);
}

void RegionEntryWindow::on按钮4Clicked()
{
    const int level = LevelNumber(组合框1->currentText());
    if (level > 0) {
        QComboBox *parentBox = parentBoxOf(level);
        const RegionRecord region{编辑框1->text(), 透明标签3->text(), 组合框1->currentText(),
                                  parentBox ? parentBox->currentText() : QString()};
        platform::WriteOutcome outcome;
        try {
            // A rename to a name stored meanwhile raises DuplicateValueError; the handler returns
            // with m_loaded and the entry kept, so the operator can retry.
            outcome = ChangeRegion(m_loaded, region);
        } catch (const platform::DuplicateValueError &) {
            ShowMessage(QStringLiteral("记录已经存在？"), QString(), MbOk | MbError);
            return;
        }
        if (outcome != platform::WriteOutcome::Written) {
            showWriteRefused(outcome);
            setEditButtonsEnabled(false);
            return;
        }
        // The selected item is taken out and the new name is added at the end of this level's
        // list.
        RegionListBox *list = listOf(level);
        if (QListWidgetItem *selected = list->selectedItems().value(0))
            delete list->takeItem(list->row(selected));
        list->addItem(region.name);
        编辑框1->setFocus();
    }
    // Reached too when the level is unknown: nothing is written, but the loaded region and the
    // entry are still dropped.
    m_loaded = {};
    clearEntry();
    setEditButtonsEnabled(false);
}

// Nothing was written. What the operator typed stays in the entry fields; the lists show the regions as stored
// now, so that the region can be picked anew.
void RegionEntryWindow::showWriteRefused(platform::WriteOutcome outcome)
{
    // InOfficeMode decides whether the message names other computers as well as other windows.
    const QString elsewhere = platform::RecordStore::instance().InOfficeMode() ? QStringLiteral("别的电脑或别的窗口")
                                                                               : QStringLiteral("别的窗口");
    ShowMessage(outcome == platform::WriteOutcome::Gone
                    ? QStringLiteral("这个区域已在%1被删除，没有写入任何内容。").arg(elsewhere)
                    : QStringLiteral("这个区域已在%1被修改，没有写入任何内容。请在列表中重新选择它。").arg(elsewhere),
                QStringLiteral("提示"), MbOk | MbWarning);
    m_loaded = {};
    // m_loaded is emptied before the lists are rebuilt, so a later delete or change needs a fresh
    // list choice.
    refill();
}

RegionEntryWindow *OpenRegionEntryWindow()
{
    auto *window = new RegionEntryWindow;
    window->show();
    // The window is shown first, so the warning appears over it. Shared names are only reported,
    // and a save can still run while they remain.
    if (const QStringList shared = KeepNamesUnique(); !shared.isEmpty())
        ShowMessage(
            QStringLiteral("区域表中有同名的区域：%1。\n请删除或改名多余的区域；在那之前不能保证区域名称不重复。")
                .arg(shared.join(QStringLiteral("、"))),
            QStringLiteral("提示"), MbOk | MbWarning);
    return window;
}
