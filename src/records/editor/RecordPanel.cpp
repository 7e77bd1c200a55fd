/*
 * Builds the record panel from one of two layouts, wires its buttons to handlers that read and
 * write customers through CustomerRecords, and keeps the buttons' enabled states in step with what
 * the panel holds. Values go from the store into the fourteen inputs through setInputText and back
 * out through ReadPanel, both in the field order that inputs() fixes, with the photo handled
 * apart. m_loaded is replaced on each successful load and save, and modify, remove and
 * noticeChangeOfLoaded hand it back to CustomerRecords. m_regionCompletion carries the region
 * box's completion between edits and is reset whenever the program itself writes the region field.
 */
#include "records/editor/RecordPanel.h"

#include "platform/store/api/RecordStore.h"
#include "platform/system/ProgramServices.h"
#include "platform/text/ShortCode.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageBoxes.h"
#include "records/editor/LevelFilter.h"
#include "records/editor/PhotoBox.h"
#include "records/editor/RecordPanelLayout.h"
#include "records/model/CustomerTable.h"
#include "regions/RegionBox.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace platform;

namespace {

// Object names of the main page's labels, kept as they stand; entry i names the label of field i +
// 1.
const char *const kLabelNames[14] = {"标签1",  "标签2", "标签3",  "标签4", "标签5", "标签13", "标签15",
                                     "标签16", "标签6", "标签17", "标签7", "标签8", "标签9",  "标签10"};
// The add-record window's label object names, again with entry i for field i + 1.
const char *const kWindowLabelNames[14] = {"透明标签1",  "透明标签2",  "透明标签3",  "透明标签4", "透明标签5",
                                           "透明标签6",  "透明标签7",  "透明标签8",  "透明标签9", "透明标签10",
                                           "透明标签11", "透明标签12", "透明标签13", "透明标签14"};

// field is 1-based: field 1 takes FieldTitles()[0] and appends a full-width colon.
QString labelCaption(int field)
{
    return records::FieldTitles().at(field - 1) + QStringLiteral("：");
}

} // namespace

RecordPanel::RecordPanel(QWidget *parent, Variant variant) : QWidget(parent), m_variant(variant)
{
    // Only MainPage picks the main page layout; the other variant gets the add-record window's.
    const RecordPanelLayout &layout = variant == Variant::MainPage ? MainPageLayout() : AddRecordWindowLayout();
    画板1 = MakeControl<QWidget>(this, variant == Variant::MainPage ? "画板1" : "inputBoard", layout.board);
    // Every input is made a child of 画板1, so the board must exist first; connectHandlers then
    // needs the inputs, the buttons and 时钟1, so it comes after all three are created.
    createInputs(layout);
    createButtons(layout);
    // The timer is created and connected here but not started; clock() hands it out.
    时钟1 = new QTimer(this);
    时钟1->setObjectName("时钟1");
    connectHandlers();
    // The panel starts read-only with 保存, 修改 and 删除 off, until 继续 or a loaded customer turns them
    // on.
    setInputsEnabled(false);
    按钮2->setEnabled(false);
    按钮5->setEnabled(false);
    按钮6->setEnabled(false);
}

void RecordPanel::createInputs(const RecordPanelLayout &layout)
{
    const char *const *labelNames = m_variant == Variant::MainPage ? kLabelNames : kWindowLabelNames;
    // i runs 0 to 13, so the caption is that of field i + 1 and the label's rectangle is
    // layout.labels[i].
    for (int i = 0; i < 14; ++i) {
        auto *label = MakeControl<QLabel>(画板1, labelNames[i], layout.labels[size_t(i)], labelCaption(i + 1));
        if (m_variant == Variant::AddRecordWindow)
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_labels.append(label);
    }
    // r follows field order: r[10] goes to the region combo box, the eleventh input, and r[13] to
    // the multi-line note.
    const auto &r = layout.inputs;
    编辑框1 = MakeControl<QLineEdit>(画板1, "编辑框1", r[0]);
    编辑框2 = MakeControl<QLineEdit>(画板1, "编辑框2", r[1]);
    编辑框3 = MakeControl<QLineEdit>(画板1, "编辑框3", r[2]);
    编辑框4 = MakeControl<QLineEdit>(画板1, "编辑框4", r[3]);
    编辑框5 = MakeControl<QLineEdit>(画板1, "编辑框5", r[4]);
    编辑框6 = MakeControl<QLineEdit>(画板1, "编辑框6", r[5]);
    编辑框7 = MakeControl<QLineEdit>(画板1, "编辑框7", r[6]);
    编辑框8 = MakeControl<QLineEdit>(画板1, "编辑框8", r[7]);
    编辑框9 = MakeControl<QLineEdit>(画板1, "编辑框9", r[8]);
    编辑框13 = MakeControl<QLineEdit>(画板1, "编辑框13", r[9]);
    组合框1 = MakeControl<RegionBox>(画板1, "组合框1", r[10]);
    编辑框14 = MakeControl<QLineEdit>(画板1, "编辑框14", r[11]);
    编辑框15 = MakeControl<QLineEdit>(画板1, "编辑框15", r[12]);
    编辑框16 = MakeControl<QPlainTextEdit>(画板1, "编辑框16", r[13]);
    编辑框16->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    按钮9 = MakeControl<QPushButton>(画板1, "按钮9", layout.searchButton, QStringLiteral("查 询"));
    图片框2 = MakeControl<PhotoBox>(画板1, "图片框2", layout.photoBox);
    超级按钮1 = MakeControl<QPushButton>(画板1, "超级按钮1", layout.addPhoto, QStringLiteral("加入相片"));
    超级按钮2 = MakeControl<QPushButton>(画板1, "超级按钮2", layout.clearPhoto, QStringLiteral("清除相片"));
    // The level filter exists only on the main page; in the add-record variant 分组框1 stays nullptr,
    // so levelFilter() returns null there.
    if (m_variant == Variant::MainPage) {
        分组框1 = new LevelFilter(画板1, 组合框1);
        分组框1->setObjectName("分组框1");
        分组框1->setGeometry(layout.levelFilter);
    }
}

void RecordPanel::createButtons(const RecordPanelLayout &layout)
{
    外形框1 = MakeControl<QFrame>(this, "外形框1", layout.buttonFrame);
    外形框1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // Every button is 72 by 32 at the layout's buttonTop; its left edge is buttonLeft[index], so
    // the index and not the object name decides where it stands.
    auto button = [&](const char *name, const char *caption, int index) {
        return MakeControl<QPushButton>(外形框1, name, {layout.buttonLeft[size_t(index)], layout.buttonTop, 72, 32},
                                        QString::fromUtf8(caption));
    };
    按钮1 = button("按钮1", "继续", 0);
    按钮2 = button("按钮2", "保存", 1);
    按钮3 = button("按钮3", "浏览上一个", 2);
    按钮4 = button("按钮4", "浏览下一个", 3);
    按钮5 = button("按钮5", "修改", 4);
    按钮6 = button("按钮6", "删除", 5);
    // 打印 takes slot 6 and 退出 slot 7, although their object names run 按钮8 then 按钮7.
    按钮8 = button("按钮8", "打印", 6);
    按钮7 = button("按钮7", "退出", 7);
}

void RecordPanel::connectHandlers()
{
    connect(按钮1, &QPushButton::clicked, this, &RecordPanel::continueNew);
    connect(按钮2, &QPushButton::clicked, this, &RecordPanel::save);
    connect(按钮3, &QPushButton::clicked, this, &RecordPanel::previous);
    connect(按钮4, &QPushButton::clicked, this, &RecordPanel::next);
    connect(按钮5, &QPushButton::clicked, this, &RecordPanel::modify);
    connect(按钮6, &QPushButton::clicked, this, &RecordPanel::remove);
    // The panel does not print; 打印 only raises printRequested for its owner.
    connect(按钮8, &QPushButton::clicked, this, &RecordPanel::printRequested);
    // 退出 ends the whole program with code 0 on the main page, and only asks the owner to close its
    // window in the add-record variant.
    connect(按钮7, &QPushButton::clicked, this, [this] {
        if (m_variant == Variant::MainPage)
            EndProgram(0);
        else
            emit exitRequested();
    });
    connect(按钮9, &QPushButton::clicked, this, &RecordPanel::searchShortCode);
    connect(超级按钮1, &QPushButton::clicked, this, &RecordPanel::addPhoto);
    connect(超级按钮2, &QPushButton::clicked, this, &RecordPanel::clearPhoto);
    connect(时钟1, &QTimer::timeout, this, &RecordPanel::tick);
    if (m_variant == Variant::MainPage) {
        // Main page only: each change of the name, typed or set by setInputText, rewrites the
        // short code box from the new name.
        connect(编辑框1, &QLineEdit::textChanged, this,
                [this](const QString &name) { 编辑框15->setText(platform::MakeShortCode(name)); });
        // Bound to textEdited rather than textChanged, so a text the program puts into the box
        // does not start a completion.
        connect(组合框1->lineEdit(), &QLineEdit::textEdited, this, &RecordPanel::on组合框1TextEdited);
        connect(图片框2, &PhotoBox::rightButtonPressed, this, &RecordPanel::photoMenuRequested);
    }
}

// Builds a new list on each call; position i holds the input of field i + 1, which setInputText,
// ReadPanel and setInputsEnabled all rely on.
QList<QWidget *> RecordPanel::inputs() const
{
    return {编辑框1, 编辑框2, 编辑框3,  编辑框4, 编辑框5,  编辑框6,  编辑框7,
            编辑框8, 编辑框9, 编辑框13, 组合框1, 编辑框14, 编辑框15, 编辑框16};
}

void RecordPanel::setInputText(int field, const QString &text)
{
    // A region written by the program is no completion the operator is typing on, so the
    // completion state is dropped first.
    if (field == records::kRegion)
        m_regionCompletion.forget();
    // field must lie between 1 and 14; a line edit is tried first, then the combo box, and any
    // other input is taken as the note's plain text edit.
    QWidget *input = inputs().at(field - 1);
    if (auto *edit = qobject_cast<QLineEdit *>(input)) {
        edit->setText(text);
        edit->setCursorPosition(0); // a long value shows from its beginning
    } else if (auto *box = qobject_cast<QComboBox *>(input))
        box->setEditText(text);
    else
        static_cast<QPlainTextEdit *>(input)->setPlainText(text);
}

void RecordPanel::ShowCustomer()
{
    // Shows the record at the table's current number.
    showRecord(records::CustomerRecords::CurrentNumber());
}

// The record into the panel; a record that cannot be read leaves the panel as it was.
void RecordPanel::showRecord(int number)
{
    records::LoadedCustomer loaded;
    const RecordValues values = records::CustomerRecords::Load(number, &loaded);
    // Fields go in from 1 to 14, so on the main page the name (field 1) recomputes the short code,
    // and the stored code (field 13, box 编辑框15) then overwrites it.
    for (int field = 1; field <= 14; ++field)
        setInputText(field, values.at(field - 1).toString());
    图片框2->setPhoto(values.at(records::kPhoto - 1).toByteArray());
    // m_loaded is replaced only after the inputs and photo are filled, so 修改 and 删除 act on the
    // customer now shown.
    m_loaded = loaded;
}

void RecordPanel::showCustomerById(records::CustomerId id)
{
    records::LoadedCustomer loaded;
    const RecordValues values = records::CustomerRecords::Read(id, &loaded);
    // An empty result means nothing was read: the panel and m_loaded stay as they were.
    if (values.isEmpty())
        return;
    // value() yields an empty QVariant for a missing index, so a shorter list blanks the remaining
    // inputs.
    for (int field = 1; field <= 14; ++field)
        setInputText(field, values.value(field - 1).toString());
    图片框2->setPhoto(values.value(records::kPhoto - 1).toByteArray());
    m_loaded = loaded;
}

RecordValues RecordPanel::ReadPanel() const
{
    // Fourteen texts in field order, the combo box giving its current text, then the photo bytes
    // last.
    RecordValues values;
    for (QWidget *input : inputs()) {
        if (auto *edit = qobject_cast<QLineEdit *>(input))
            values << edit->text();
        else if (auto *box = qobject_cast<QComboBox *>(input))
            values << box->currentText();
        else
            values << static_cast<QPlainTextEdit *>(input)->toPlainText();
    }
    values << 图片框2->photo();
    return values;
}

void RecordPanel::ClearPanel()
{
    // Clearing goes through setInputText, so the region completion is forgotten too; m_loaded is
    // left as it was.
    for (int field = 1; field <= 14; ++field)
        setInputText(field, QString());
    图片框2->setPhoto({});
}

void RecordPanel::setInputsEnabled(bool enabled)
{
    for (QWidget *input : inputs())
        input->setEnabled(enabled);
    // The photo box and its two buttons follow the inputs' enabled state.
    for (QWidget *w : std::initializer_list<QWidget *>{图片框2, 超级按钮1, 超级按钮2})
        w->setEnabled(enabled);
}

bool RecordPanel::nameOrRegionEmpty() const
{
    // Name and region are the least that save, modify and remove accept.
    return 编辑框1->text().isEmpty() || 组合框1->currentText().isEmpty();
}

void RecordPanel::continueNew()
{
    setInputsEnabled(true);
    ClearPanel();
    编辑框1->setFocus();
    // 保存 and 修改 come on and 删除 goes off; on the main page 继续 stays off until openCustomer enables
    // it again.
    按钮2->setEnabled(true);
    按钮5->setEnabled(true);
    按钮6->setEnabled(false);
    if (m_variant == Variant::MainPage)
        按钮1->setEnabled(false);
}

void RecordPanel::save()
{
    if (nameOrRegionEmpty()) {
        ShowMessage(QStringLiteral("信息不完,你至少应该保证客户名称和地区内有内容？"), QStringLiteral("提示"),
                    MbOk | MbInformation);
        编辑框1->setFocus();
        return;
    }
    // Add returns the new customer's loaded state, so a following 修改 acts on the customer just
    // saved.
    m_loaded = records::CustomerRecords::Add(ReadPanel());
    // The notice and customerSaved read the inputs, so both come before ClearPanel empties them.
    ShowNotice(QStringLiteral("已保存客户 %1").arg(编辑框1->text()));
    emit customerSaved(组合框1->currentText(), 编辑框1->text(), m_loaded.id);
    emit customersChanged();
    ClearPanel();
    编辑框1->setFocus();
}

void RecordPanel::previous()
{
    // Next, 修改 and 删除 come on first, even when the step below shows nothing.
    for (QPushButton *b : {按钮4, 按钮5, 按钮6})
        b->setEnabled(true);
    const int current = records::CustomerRecords::CurrentNumber();
    // Works from the table's current number: at 3 it shows record 2; at 1 or below it only turns
    // 浏览上一个 off.
    if (current <= 1) {
        按钮3->setEnabled(false);
        return;
    }
    showRecord(current - 1);
}

void RecordPanel::next()
{
    for (QPushButton *b : {按钮3, 按钮5, 按钮6})
        b->setEnabled(true);
    const int current = records::CustomerRecords::CurrentNumber();
    // At 4 of 5 records it shows record 5; at 5 of 5 it only turns 浏览下一个 off.
    if (current >= records::CustomerRecords::Count()) { // behind the last record too
        按钮4->setEnabled(false);
        return;
    }
    showRecord(current + 1);
}

// The panel keeps its values, so that nothing typed is lost. Customers shared with other workstations change
// under the clerk's hands more often: the panel offers to show what is stored now.
void RecordPanel::showWriteRefused(records::WriteOutcome outcome)
{
    // In office mode the refusal goes to the shared-store dialog, which can offer a reload;
    // otherwise the operator only gets a warning.
    if (platform::RecordStore::instance().InOfficeMode()) {
        showSharedWriteRefused(outcome);
        return;
    }
    ShowMessage(outcome == records::WriteOutcome::Deleted
                    ? QStringLiteral("这位客户已在别的窗口被删除，没有写入任何内容。")
                    : QStringLiteral("这位客户已在别的窗口被修改，没有写入任何内容。请重新打开这位客户。"),
                QStringLiteral("提示"), MbOk | MbWarning);
}

void RecordPanel::showSharedWriteRefused(records::WriteOutcome outcome)
{
    if (outcome == records::WriteOutcome::Deleted) {
        ShowMessage(QStringLiteral("这位客户已在别的电脑或别的窗口被删除，没有写入任何内容。"), QStringLiteral("提示"),
                    MbOk | MbWarning);
        return;
    }
    // Only Yes reloads the customer by id, replacing the panel's values and m_loaded; No leaves
    // both as they were.
    if (ShowMessage(QStringLiteral("这位客户已在别的电脑或别的窗口被修改，没有写入任何内容。\n"
                                   "要重新打开这位客户吗？按“否”保留您输入的内容。"),
                    QStringLiteral("提示"), MbYesNo | MbWarning) == AnswerYes)
        showCustomerById(m_loaded.id);
}

void RecordPanel::noticeChangeOfLoaded()
{
    // Only a notice is shown: neither the inputs nor m_loaded change, and Written or NotLoaded
    // report nothing.
    switch (records::CustomerRecords::StillAsLoaded(m_loaded)) {
    case records::WriteOutcome::Changed:
        ShowNotice(QStringLiteral("正在显示的客户已在别的电脑或别的窗口被修改，请重新打开。"));
        break;
    case records::WriteOutcome::Deleted:
        ShowNotice(QStringLiteral("正在显示的客户已在别的电脑或别的窗口被删除。"));
        break;
    case records::WriteOutcome::Written:
    case records::WriteOutcome::NotLoaded:
        break;
    }
}

void RecordPanel::modify()
{
    // Needs a name, a region and a loaded customer, then the operator's OK, before anything is
    // written.
    if (nameOrRegionEmpty() || !m_loaded.isLoaded()) {
        ShowMessage(QStringLiteral("没有要修改的信息？"), QStringLiteral("提示"), MbOk | MbQuestion);
        return;
    }
    if (ShowMessage(QStringLiteral("你确认要修改吗？"), QStringLiteral("询问"), MbOkCancel | MbInformation) != AnswerOk)
        return;
    // Change is given m_loaded together with the panel's values; any outcome but Written leaves
    // the panel unchanged for showWriteRefused.
    if (const auto outcome = records::CustomerRecords::Change(m_loaded, ReadPanel());
        outcome != records::WriteOutcome::Written) {
        showWriteRefused(outcome);
        return;
    }
    // On success the panel is cleared and 修改 and 删除 go off; m_loaded keeps the changed customer.
    ShowNotice(QStringLiteral("已修改客户 %1").arg(编辑框1->text()));
    emit customersChanged();
    ClearPanel();
    按钮5->setEnabled(false);
    按钮6->setEnabled(false);
}

void RecordPanel::remove()
{
    if (nameOrRegionEmpty() || !m_loaded.isLoaded()) {
        ShowMessage(QStringLiteral("没有要删除的内容？"), QStringLiteral("提示"), MbOk | MbQuestion);
        return;
    }
    if (ShowMessage(QStringLiteral("你确认要删除信息吗？"), QStringLiteral("询问"), MbOkCancel | MbInformation) !=
        AnswerOk)
        return;
    if (const auto outcome = records::CustomerRecords::Delete(m_loaded); outcome != records::WriteOutcome::Written) {
        showWriteRefused(outcome);
        return;
    }
    ShowNotice(QStringLiteral("已删除客户 %1").arg(编辑框1->text()));
    emit customersChanged();
    // The id is kept aside because m_loaded is emptied before customerRemoved is sent.
    const records::CustomerId removed = m_loaded.id;
    m_loaded = {};
    emit customerRemoved(removed);
    ClearPanel();
    按钮5->setEnabled(false);
    按钮6->setEnabled(false);
}

void RecordPanel::openCustomer(records::CustomerId id)
{
    // 继续 comes on even when the id loads nothing.
    按钮1->setEnabled(true);
    const int number = records::CustomerRecords::NumberOf(id);
    // NumberOf gives 0 when the id has no record (a region item's id 0 among them); then nothing
    // is shown.
    if (number == 0)
        return;
    showRecord(number);
    enableBrowsing();
    按钮5->setEnabled(true);
    按钮6->setEnabled(true);
}

void RecordPanel::searchShortCode()
{
    // A nonzero number is the matching record; 0 means no customer has that short code.
    if (const int number = records::CustomerRecords::FindByShortCode(编辑框15->text())) {
        showRecord(number);
        enableBrowsing();
    } else {
        // The notice shows the code with its spaces removed.
        ShowNotice(QStringLiteral("没有拼音简码为 %1 的客户").arg(QString(编辑框15->text()).remove(QLatin1Char(' '))));
    }
    // 修改 and 删除 come on whether or not a customer was found; modify and remove still refuse
    // without a name, region and loaded customer.
    按钮5->setEnabled(true);
    按钮6->setEnabled(true);
}

// A customer loaded from the tree or by the search may lie anywhere in the table, so both ways are open again.
void RecordPanel::enableBrowsing()
{
    按钮3->setEnabled(true);
    按钮4->setEnabled(true);
}

void RecordPanel::addPhoto()
{
    const QString path =
        ChooseFileToOpen(QStringLiteral("请选择相片"), QStringLiteral("图片文件(*.bmp *.jpg *.jpeg *.png)"), "bmp");
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(QStringLiteral("无法读取相片文件：%1").arg(path), QStringLiteral("提示"), MbOk | MbError);
        return;
    }
    // The file's bytes go into the box whole; their format is not checked here.
    图片框2->setPhoto(file.readAll());
}

void RecordPanel::clearPhoto()
{
    图片框2->setPhoto({});
}

void RecordPanel::on组合框1TextEdited(const QString &edited)
{
    // The items are collected afresh on each edit and passed in box order, which decides which
    // region a chain of matches ends on.
    QStringList regions;
    for (int i = 0; i < 组合框1->count(); ++i)
        regions << 组合框1->itemText(i);
    const QString text = m_regionCompletion.afterEdit(edited, regions);
    if (text != edited)
        组合框1->setEditText(text); // emits no textEdited, so this routine does not start again
}

void RecordPanel::tick()
{
    const QTime now = Now().time();
    // The hour, minute and second go in as plain numbers, without zero padding.
    emit timeOfDay(QStringLiteral("%1:%2:%3").arg(now.hour()).arg(now.minute()).arg(now.second()));
}
