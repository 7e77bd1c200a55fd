/*
 * Sets up and drives the record panel tests. init gives each test a fresh ProgramTestFixture.
 * openMainWindow writes the company settings, four region rows and the given customers before it
 * builds and shows the MainWindow. The lookup helpers find the panel's controls by object name, or
 * buttons by caption. run plays a list of step strings by triggering menu actions, queuing
 * message-box answers, opening customers from the tree, retyping boxes or clicking buttons.
 * cleanup tears everything down and fails the test if a queued answer was never used.
 */
#include "records/editor/RecordPanelFixture.h"

#include "app/MainWindow.h"
#include "app/TabControl.h"
#include "platform/system/IniFile.h"
#include "records/model/CustomerTable.h"
#include "records/query/AddRecordWindow.h"
#include "records/views/RegionTree.h"
#include "regions/RegionBox.h"
#include "regions/RegionTable.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using platform::RecordValues;

// The fourteen text fields are numbered from 1, hence the index is the field constant minus 1. The
// empty QByteArray appended last is the photo value, so the customer has no photo.
RecordValues Customer(const QString &name, const QString &region, const QString &code)
{
    RecordValues values;
    for (int field = 1; field <= 14; ++field)
        values << QString();
    values[records::kName - 1] = name;
    values[records::kRegion - 1] = region;
    values[records::kShortCode - 1] = code;
    values << QByteArray();
    return values;
}

// Searches in tree order and returns the first item whose first column matches, so of two items
// with the same text the earlier one wins. Returns nullptr when nothing matches.
QTreeWidgetItem *TreeItem(RegionTree *tree, const QString &text)
{
    for (QTreeWidgetItem *item : tree->itemsInTreeOrder())
        if (item->text(0) == text)
            return item;
    return nullptr;
}

void RecordPanelFixture::init()
{
    m_program = std::make_unique<ProgramTestFixture>();
}

// The main window is deleted before CloseAllWindows so only the leftover windows remain for it.
// The answer check is read before m_program is reset, because the scripted answers belong to that
// fixture.
void RecordPanelFixture::cleanup()
{
    delete m_window;
    m_window = nullptr;
    CloseAllWindows(); // add-record windows live on beside the main window
    const bool answersUsed = m_program->allScriptedAnswersUsed();
    m_program.reset();
    QVERIFY2(answersUsed, "an answer was queued for a box or file dialog that never came");
}

bool RecordPanelFixture::openMainWindow(const QList<RecordValues> &customers)
{
    const QString ini = m_program->folder.dataFile("khda.ini");
    for (const char *key : {"gsmc", "gsdz", "gsdh1", "lxr"})
        if (!platform::IniFile::Write(ini, "jbxx", key, QStringLiteral("值")))
            return false;
    // Each row holds four texts. 石家庄 is the only row with a fourth value, 河北, the region it sits
    // under.
    AddRecords(regions::TablePath(), {{"北京", "bj", "一级子项", ""},
                                      {"天津", "tj", "一级子项", ""},
                                      {"河北", "hb", "一级子项", ""},
                                      {"石家庄", "sjz", "二级子项", "河北"}});
    AddRecords(records::TablePath(), customers);
    // Owned through this raw pointer and deleted in cleanup.
    m_window = new MainWindow;
    m_window->show();
    return QTest::qWaitForWindowExposed(m_window);
}

RecordPanel *RecordPanelFixture::panel() const
{
    return Child<RecordPanel>(m_window, "RecordPanel");
}

TabControl *RecordPanelFixture::tabs() const
{
    return Child<TabControl>(m_window, "选择夹1");
}

RegionTree *RecordPanelFixture::regionTree() const
{
    return Child<RegionTree>(m_window, "树型框1");
}

QLineEdit *RecordPanelFixture::edit(const char *name) const
{
    return control<QLineEdit>(name);
}

QLineEdit *RecordPanelFixture::regionEdit() const
{
    return control<RegionBox>("组合框1")->lineEdit();
}

// When several add-record windows are visible, the last one in QApplication::topLevelWidgets()
// order is taken.
RecordPanel *RecordPanelFixture::addRecordPanel() const
{
    AddRecordWindow *last = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<AddRecordWindow *>(w); window && window->isVisible())
            last = window;
    return last ? last->panel() : nullptr;
}

QPushButton *RecordPanelFixture::button(const QString &caption, const RecordPanel *in) const
{
    // Matches the visible caption, not the object name, and returns the first match. A null in
    // means the main window's panel.
    for (QPushButton *b : (in ? in : panel())->findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

bool RecordPanelFixture::click(const QString &caption, const RecordPanel *in) const
{
    QPushButton *b = button(caption, in);
    if (!b)
        return false;
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

// For example, with only 保存 and 修改 enabled the result is "保存 修改"; with none enabled it is an empty
// string.
QString RecordPanelFixture::enabledButtons() const
{
    QStringList enabled;
    for (const char *caption : {"保存", "修改", "删除", "继续"})
        if (button(QString::fromUtf8(caption))->isEnabled())
            enabled << QString::fromUtf8(caption);
    return enabled.join(' ');
}

void RecordPanelFixture::retype(QWidget *box, const QString &text)
{
    // Ctrl+A selects the whole text. Delete then clears it, or the typed text replaces the
    // selection.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        TypeText(box, text);
}

bool RecordPanelFixture::openFromTree(const QString &region, const QString &name) const
{
    RegionTree *tree = regionTree();
    QTreeWidgetItem *regionItem = TreeItem(tree, region);
    if (!regionItem)
        return false;
    // The region item is clicked first so the tree fills in its customers before it is expanded
    // and searched.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(regionItem).center());
    tree->expandItem(regionItem);
    QTreeWidgetItem *customerItem = nullptr;
    // There is no break, so of two customers with the same name the last one is used.
    for (int i = 0; i < regionItem->childCount(); ++i)
        if (regionItem->child(i)->text(0) == name)
            customerItem = regionItem->child(i);
    if (!customerItem)
        return false;
    const QPoint at = tree->visualItemRect(customerItem).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    return true;
}

bool RecordPanelFixture::run(const QStringList &steps)
{
    // The step is taken by value so the leading '>' can be removed. For example, ">保存" clicks 保存
    // in the newest add-record window.
    for (QString step : steps) {
        RecordPanel *in = panel();
        if (step.startsWith('>')) {
            in = addRecordPanel();
            step.remove(0, 1);
            if (!in)
                return false;
        }
        if (step.startsWith('&')) {
            // The whole step, '&' included, is the QAction's object name looked up on the main
            // window.
            auto *action = m_window->findChild<QAction *>(step);
            if (!action)
                return false;
            action->trigger();
        } else if (step == "ok" || step == "cancel") {
            // This only queues the answer, so "ok" must come before the step that shows the box.
            m_program->messages.answer(step == "ok" ? platform::AnswerOk : platform::AnswerCancel);
        } else if (step.startsWith("tree:")) {
            const QStringList parts = step.mid(5).split('/');
            if (!openFromTree(parts.at(0), parts.at(1)))
                return false;
        } else if (step.contains('=')) {
            // section(1) keeps everything after the first '=': "编辑框2=a=b" retypes 编辑框2 with "a=b".
            const QString name = step.section('=', 0, 0);
            QWidget *box =
                name == "组合框1" ? in->findChild<RegionBox *>(name)->lineEdit() : in->findChild<QWidget *>(name);
            if (!box)
                return false;
            retype(box, step.section('=', 1));
        } else if (!click(step, in)) {
            return false;
        }
    }
    return true;
}

bool RecordPanelFixture::inputsEnabled(bool enabled) const
{
    // All fourteen inputs, the picture box and both 超级按钮 must match the requested state.
    for (const char *name : kInputNames)
        if (control<QWidget>(name)->isEnabled() != enabled)
            return false;
    for (const char *name : {"图片框2", "超级按钮1", "超级按钮2"})
        if (control<QWidget>(name)->isEnabled() != enabled)
            return false;
    return true;
}

bool RecordPanelFixture::panelEmpty() const
{
    // A field counts as filled when it is non-empty either as text or as bytes, so a photo value
    // also counts.
    const RecordValues values = panel()->ReadPanel();
    for (const QVariant &v : values)
        if (!v.toString().isEmpty() || !v.toByteArray().isEmpty())
            return false;
    return true;
}
