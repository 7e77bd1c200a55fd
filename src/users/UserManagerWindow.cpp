/*
 * Builds the user management window, switches it between add and change mode, and turns its
 * buttons into calls on the users routines. The constructor creates every control once and only
 * shows or hides them afterwards. The two radio handlers set m_changeMode, resize the window and
 * move the two lower buttons. 按钮1 then adds or changes depending on that flag. m_users and 组合框1
 * hold the same users at the same indexes, so every step that removes or rereads one of them does
 * the same to the other. A refused change or delete rereads both through showWriteRefused.
 */
#include "users/UserManagerWindow.h"

#include "platform/store/api/RecordStore.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/DrawingBoard.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/ProgramIcon.h"
#include "users/UserChecks.h"
#include "users/UserRecords.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

using namespace platform;

namespace {

// Add mode keeps 按钮1 and 按钮2 from 136 to 168, inside the 205-high window. Change mode moves them
// to 224–256, below the panel (118 + 96 = 214) and inside 288.
constexpr int kWidth = 380;
constexpr int kAddHeight = 205;
constexpr int kChangeHeight = 288;
constexpr int kAddButtonTop = 136;
constexpr int kChangeButtonTop = 224;

// Two people, the one in front a little larger: the window's small picture.
QPixmap UsersPicture()
{
    // Both figures share this 40×48 picture. The lighter back figure is painted first so the
    // darker front one overlaps it.
    QPixmap picture(40, 48);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 150, 200));
    p.drawEllipse(QRectF(20, 8, 12, 12));
    p.drawRoundedRect(QRectF(16, 21, 20, 14), 6, 6);
    p.setBrush(QColor(50, 90, 170));
    p.drawEllipse(QRectF(7, 14, 14, 14));
    p.drawRoundedRect(QRectF(3, 29, 22, 16), 7, 7);
    return picture;
}

// Index -1 leaves no user chosen, so chosenUser returns an empty LoadedUser until the operator
// picks one.
void ClearChoice(QComboBox *box)
{
    box->setCurrentIndex(-1);
}

} // namespace

UserManagerWindow::UserManagerWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("用户管理窗口"));
    setWindowIcon(ProgramIcon());
    move(50, 50);
    createControls();
    connectHandlers();
    // Every window starts in add mode. This call sets the short size, the button places and the
    // visibility of every control.
    on单选框1Clicked();
}

void UserManagerWindow::createControls()
{
    图片框1 = MakeControl<QLabel>(this, "图片框1", {0, 0, 40, 48});
    图片框1->setPixmap(UsersPicture());
    单选框1 = MakeControl<QRadioButton>(this, "单选框1", {48, 8, 80, 24}, QStringLiteral("添加用户"));
    单选框2 = MakeControl<QRadioButton>(this, "单选框2", {232, 8, 80, 24}, QStringLiteral("修改用户"));
    标签1 = MakeControl<QLabel>(this, "标签1", {68, 34, 52, 32}, QStringLiteral("用户名："));
    编辑框1 = MakeControl<QLineEdit>(this, "编辑框1", {128, 32, 160, 32});
    // 组合框1 sits almost where 编辑框1 sits; the mode handlers always show exactly one of the two.
    组合框1 = MakeControl<QComboBox>(this, "组合框1", {129, 35, 160, 20});
    标签2 = MakeControl<QLabel>(this, "标签2", {80, 77, 32, 40}, QStringLiteral("密码："));
    标签3 = MakeControl<QLabel>(this, "标签3", {69, 85, 48, 24}, QStringLiteral("原密码："));
    标签3->setAutoFillBackground(true); // covers "密码：" beneath it in change mode
    编辑框2 = platform::MakePasswordBox(this, "编辑框2", {128, 80, 160, 32});
    createChangePanel();
    按钮1 = MakeControl<QPushButton>(this, "按钮1", {34, kAddButtonTop, 80, 32});
    // 按钮3 is placed once at the change-mode top; placeButtons never moves it.
    按钮3 = MakeControl<QPushButton>(this, "按钮3", {144, kChangeButtonTop, 80, 32}, QStringLiteral("删除"));
    按钮2 = MakeControl<QPushButton>(this, "按钮2", {255, kAddButtonTop, 80, 32}, QStringLiteral("退出"));
}

void UserManagerWindow::createChangePanel()
{
    画板1 = MakeControl<DrawingBoard>(this, "画板1", {-1, 118, 374, 96});
    画板1->setBackgroundColor(palette().color(QPalette::Window));
    标签6 = MakeControl<QLabel>(画板1, "标签6", {31, 14, 79, 24}, QStringLiteral("要修改的密码："));
    编辑框6 = platform::MakePasswordBox(画板1, "编辑框6", {126, 7, 160, 32});
    标签5 = MakeControl<QLabel>(画板1, "标签5", {54, 61, 64, 24}, QStringLiteral("密码校验："));
    编辑框5 = platform::MakePasswordBox(画板1, "编辑框5", {126, 54, 160, 32});
}

void UserManagerWindow::connectHandlers()
{
    connect(单选框1, &QRadioButton::clicked, this, &UserManagerWindow::on单选框1Clicked);
    connect(单选框2, &QRadioButton::clicked, this, &UserManagerWindow::on单选框2Clicked);
    connect(按钮1, &QPushButton::clicked, this, &UserManagerWindow::on按钮1Clicked);
    connect(按钮3, &QPushButton::clicked, this, &UserManagerWindow::on按钮3Clicked);
    connect(按钮2, &QPushButton::clicked, this, &QWidget::close);
}

// Add mode. "删除" lies below the short window; it is also hidden, so that the keyboard cannot reach it and
// delete the user still chosen in the hidden name list.
void UserManagerWindow::on单选框1Clicked()
{
    m_changeMode = false;
    单选框1->setChecked(true);
    setFixedSize(kWidth, kAddHeight);
    placeButtons(kAddButtonTop);
    按钮1->setText(QStringLiteral("保存"));
    标签3->hide();
    编辑框1->show();
    组合框1->hide();
    画板1->hide();
    按钮3->hide();
}

void UserManagerWindow::on单选框2Clicked()
{
    m_changeMode = true;
    单选框2->setChecked(true);
    编辑框1->hide();
    组合框1->show();
    setFixedSize(kWidth, kChangeHeight);
    placeButtons(kChangeButtonTop);
    按钮1->setText(QStringLiteral("修改"));
    标签3->show();
    画板1->show();
    按钮3->show();
    // Choosing change mode rereads the users each time, so the list also holds those added in add
    // mode, and nobody is chosen.
    listUsers();
}

void UserManagerWindow::listUsers()
{
    m_users = users::ListUsers();
    组合框1->clear();
    for (const users::ListedUser &user : m_users)
        组合框1->addItem(user.name);
    ClearChoice(组合框1);
}

users::LoadedUser UserManagerWindow::chosenUser() const
{
    const int chosen = 组合框1->currentIndex();
    // A negative or out-of-range index yields an empty LoadedUser rather than reading past
    // m_users.
    return chosen >= 0 && chosen < m_users.size() ? m_users.at(chosen).loaded : users::LoadedUser();
}

void UserManagerWindow::placeButtons(int top)
{
    // Only the vertical position changes; each button keeps the x given in createControls.
    按钮1->move(按钮1->x(), top);
    按钮2->move(按钮2->x(), top);
}

void UserManagerWindow::on按钮1Clicked()
{
    if (m_changeMode)
        changePassword();
    else
        addUser();
}

void UserManagerWindow::addUser()
{
    // The name and password are passed as typed; trimming and checking happen in users::AddUser.
    switch (users::AddUser(编辑框1->text(), 编辑框2->text())) {
    case users::AddOutcome::Added:
        ShowNotice(QStringLiteral("已保存用户 %1").arg(编辑框1->text()));
        // After a save both boxes are emptied and focus returns to the name, ready for the next
        // user.
        编辑框1->clear();
        编辑框2->clear();
        编辑框1->setFocus();
        break;
    case users::AddOutcome::NameExists:
        ShowMessage(QStringLiteral("用户已经存在？"), QStringLiteral("提示"), MbOk | MbInformation);
        break;
    // Incomplete input leaves the boxes as typed and shows nothing from this window.
    case users::AddOutcome::Incomplete:
        break;
    }
}

void UserManagerWindow::changePassword()
{
    users::LoadedUser loaded = chosenUser();
    const users::WriteOutcome outcome =
        users::ChangePassword({组合框1->currentText(), 编辑框2->text(), 编辑框6->text(), 编辑框5->text()}, loaded);
    // Table files keep the one answer they always gave to a change that was not written.
    if (outcome == users::WriteOutcome::Refused ||
        (outcome != users::WriteOutcome::Written && !platform::RecordStore::instance().InOfficeMode())) {
        // Outside office mode a Deleted or Changed outcome also ends here, so only office mode
        // reaches the detailed message below.
        ShowMessage(QStringLiteral("修改不成功？"), QStringLiteral("提示"), MbOk | MbInformation);
        return;
    }
    if (outcome != users::WriteOutcome::Written) {
        showWriteRefused(outcome);
        return;
    }
    // `loaded` is the record as ChangePassword left it after the write. Storing it keeps a later
    // change or delete of the same user from being reported as changed elsewhere.
    m_users[组合框1->currentIndex()].loaded = loaded;
    ShowNotice(QStringLiteral("已修改用户 %1 的密码").arg(组合框1->currentText()));
    ClearChoice(组合框1);
    for (QLineEdit *box : {编辑框2, 编辑框6, 编辑框5})
        box->clear();
    组合框1->setFocus();
}

void UserManagerWindow::on按钮3Clicked()
{
    const users::LoadedUser loaded = chosenUser();
    // Without a chosen user nothing is asked and nothing is deleted.
    if (!loaded.isLoaded())
        return;
    if (ShowMessage(QStringLiteral("你确认要删除吗？"), QStringLiteral("提示"), MbOkCancel | MbInformation) != AnswerOk)
        return;
    if (const auto outcome = users::DeleteLoadedUser(loaded); outcome != users::WriteOutcome::Written) {
        showWriteRefused(outcome);
        return;
    }
    // m_users is shortened before removeItem because removing the current item moves currentIndex
    // to another item.
    m_users.removeAt(组合框1->currentIndex());
    组合框1->removeItem(组合框1->currentIndex());
    ClearChoice(组合框1);
}

// Nothing was written; the list shows the users as stored now, so that the user can be chosen anew.
void UserManagerWindow::showWriteRefused(users::WriteOutcome outcome)
{
    // The wording names other computers only in office mode, where other workstations share the
    // table.
    const QString elsewhere = platform::RecordStore::instance().InOfficeMode() ? QStringLiteral("别的电脑或别的窗口")
                                                                               : QStringLiteral("别的窗口");
    ShowMessage(outcome == users::WriteOutcome::Deleted
                    ? QStringLiteral("这个用户已在%1被删除，没有写入任何内容。").arg(elsewhere)
                    : QStringLiteral("这个用户已在%1被修改，没有写入任何内容。请重新选择这个用户。").arg(elsewhere),
                QStringLiteral("提示"), MbOk | MbWarning);
    // Rereading also clears the choice, so a stale user cannot be changed or deleted a second
    // time.
    listUsers();
}

UserManagerWindow *OpenUserManagerWindow()
{
    // The window holds the user table through its UserTableHold member, so the table is open
    // before the name check below runs.
    auto *window = new UserManagerWindow;
    window->show();
    // Shared names are only reported, joined by "、"; the window stays open and usable.
    if (const QStringList shared = users::KeepNamesUnique(); !shared.isEmpty())
        ShowMessage(QStringLiteral("用户表中有同名的用户：%1。\n请删除多余的同名用户；在那之前不能保证用户名不重复。")
                        .arg(shared.join(QStringLiteral("、"))),
                    QStringLiteral("提示"), MbOk | MbWarning);
    return window;
}
