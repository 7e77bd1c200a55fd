/*
 * A dialog for one import: it previews the file's first rows with a box per column choosing the
 * customer field, lets a CSV file's encoding and separator change, and offers a region for unknown
 * ones. startImport builds an ImportPlan from the boxes, runs CheckImport, asks through confirm
 * and then runs RunImport. Both passes call showProgress, which keeps the window responsive and
 * turns the cancel button or closing the window into a cancel. ImportCustomers picks and inspects
 * the file and shows the dialog modally.
 */
#include "records/exchange/ImportWindow.h"

#include "platform/widgets/Controls.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/ProgramIcon.h"
#include "records/model/CustomerTable.h"
#include "regions/RegionEditing.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

using namespace platform;

namespace {

// Rows shown under the headings.
constexpr int kPreviewRows = 20;

QString LeftOutText()
{
    return QStringLiteral("（不导入）");
}
QString CreateRegionsText()
{
    return QStringLiteral("（新建为一级地区）");
}

// At most twenty names of a list, for a message box.
QString ShortList(const QStringList &names)
{
    // 25 names give the first 20 joined with "、" followed by "等"; 20 or fewer are joined without
    // it.
    QString text = names.mid(0, 20).join(QStringLiteral("、"));
    return names.size() > 20 ? text + QStringLiteral("等") : text;
}

} // namespace

ImportWindow::ImportWindow(const records::ImportSource &source, QWidget *parent) : QDialog(parent), m_source(source)
{
    setWindowTitle(QStringLiteral("导入客户"));
    setWindowIcon(ProgramIcon());
    setFixedSize(720, 440);
    createControls();
    connect(编码组合框, &QComboBox::currentIndexChanged, this, &ImportWindow::onFormatChanged);
    connect(分隔符组合框, &QComboBox::currentIndexChanged, this, &ImportWindow::onFormatChanged);
    connect(导入按钮, &QPushButton::clicked, this, &ImportWindow::startImport);
    connect(取消按钮, &QPushButton::clicked, this, &ImportWindow::onCancelClicked);
    fillPreview();
}

void ImportWindow::createControls()
{
    文件标签 = MakeControl<QLabel>(this, "文件标签", {10, 8, 700, 22}, QStringLiteral("文件：") + m_source.path);
    编码标签 = MakeControl<QLabel>(this, "编码标签", {10, 38, 40, 22}, QStringLiteral("编码："));
    编码组合框 = MakeControl<QComboBox>(this, "编码组合框", {50, 36, 110, 24});
    编码组合框->addItems({QStringLiteral("UTF-8"), QStringLiteral("GB18030")});
    // The box indices map to encodings and separators here and in onFormatChanged, so the two must
    // keep the same order.
    编码组合框->setCurrentIndex(m_source.csv.encoding == TextEncoding::Gb18030 ? 1 : 0);
    分隔符标签 = MakeControl<QLabel>(this, "分隔符标签", {180, 38, 55, 22}, QStringLiteral("分隔符："));
    分隔符组合框 = MakeControl<QComboBox>(this, "分隔符组合框", {235, 36, 90, 24});
    分隔符组合框->addItems({QStringLiteral("逗号"), QStringLiteral("分号"), QStringLiteral("制表符")});
    分隔符组合框->setCurrentIndex(m_source.csv.separator == ';' ? 1 : m_source.csv.separator == '\t' ? 2 : 0);
    // Encoding and separator apply only to CSV; they are hidden for workbooks and card files.
    const bool csv = m_source.kind == records::ImportKind::Csv;
    for (QWidget *w : {static_cast<QWidget *>(编码标签), static_cast<QWidget *>(编码组合框),
                       static_cast<QWidget *>(分隔符标签), static_cast<QWidget *>(分隔符组合框)})
        w->setVisible(csv);
    预览表格 = MakeControl<QTableWidget>(this, "预览表格", {10, 68, 700, 260});
    预览表格->setEditTriggers(QAbstractItemView::NoEditTriggers);
    地区标签 = MakeControl<QLabel>(this, "地区标签", {10, 340, 125, 22}, QStringLiteral("文件中没有的地区："));
    地区组合框 = MakeControl<QComboBox>(this, "地区组合框", {135, 338, 200, 24});
    // Index 0 means creating the unknown regions; plan() takes any other entry as the region for
    // them.
    地区组合框->addItem(CreateRegionsText());
    地区组合框->addItems(regions::RegionNames());
    进度条 = MakeControl<QProgressBar>(this, "进度条", {10, 372, 700, 20});
    // The range 0..1000 lets showProgress set the share read times 1000.
    进度条->setRange(0, 1000);
    进度条->setValue(0);
    导入按钮 = MakeControl<QPushButton>(this, "导入按钮", {520, 400, 90, 30}, QStringLiteral("导入"));
    取消按钮 = MakeControl<QPushButton>(this, "取消按钮", {620, 400, 90, 30}, QStringLiteral("取消"));
}

// The headings as the table's column heads, a row of boxes with the field of each column, then the first rows.
void ImportWindow::fillPreview()
{
    const records::ImportPreview preview = records::ReadImportPreview(m_source, kPreviewRows);
    // The column count is the widest of the headings and the preview rows, so a row longer than
    // its headings still gets a field box for each cell.
    m_columns = int(preview.headings.size());
    for (const QStringList &row : preview.rows)
        m_columns = std::max(m_columns, int(row.size()));
    预览表格->clear();
    预览表格->setColumnCount(m_columns);
    // Row 0 holds the field boxes, so data rows start at row 1.
    预览表格->setRowCount(int(preview.rows.size()) + 1);
    预览表格->setHorizontalHeaderLabels(preview.headings);
    QStringList rowLabels = {QStringLiteral("导入到")};
    for (int row = 1; row <= preview.rows.size(); ++row)
        rowLabels << QString::number(row);
    预览表格->setVerticalHeaderLabels(rowLabels);
    QStringList fieldTitles = {LeftOutText()};
    fieldTitles << records::FieldTitles() << QStringLiteral("相片");
    const QList<int> fields = records::MatchHeadings(preview.headings);
    for (int column = 0; column < m_columns; ++column) {
        auto *box = new QComboBox;
        ApplyControlDefaults(box);
        box->setObjectName(QStringLiteral("字段%1").arg(column + 1));
        box->addItems(fieldTitles);
        // The box index is the field number both here and in plan(), with index 0 the left-out
        // entry; a column past the headings gets 0.
        box->setCurrentIndex(fields.value(column));
        预览表格->setCellWidget(0, column, box);
    }
    for (int row = 0; row < preview.rows.size(); ++row)
        for (int column = 0; column < preview.rows[row].size(); ++column)
            预览表格->setItem(row + 1, column, new QTableWidgetItem(preview.rows[row][column]));
    // Importing stays disabled while the preview shows an error.
    导入按钮->setEnabled(preview.error.isEmpty());
    if (!preview.error.isEmpty())
        ShowMessage(preview.error, QStringLiteral("提示"), MbOk | MbError);
}

void ImportWindow::onFormatChanged()
{
    m_source.csv.encoding = 编码组合框->currentIndex() == 1 ? TextEncoding::Gb18030 : TextEncoding::Utf8;
    // Changing the format rebuilds the preview and matches the headings anew, so column choices
    // made before are replaced.
    m_source.csv.separator = ",;\t"[std::max(0, 分隔符组合框->currentIndex())];
    fillPreview();
}

records::ImportPlan ImportWindow::plan() const
{
    records::ImportPlan plan;
    plan.source = m_source;
    for (int column = 0; column < m_columns; ++column)
        plan.columnFields << static_cast<QComboBox *>(预览表格->cellWidget(0, column))->currentIndex();
    if (地区组合框->currentIndex() > 0)
        plan.regionForUnknown = 地区组合框->currentText();
    return plan;
}

// Asks about the regions to create and the names that exist; false when the operator stops.
bool ImportWindow::confirm(records::ImportPlan &plan, const records::ImportCheck &check)
{
    // Declining the new regions stops the import.
    if (!check.unknownRegions.isEmpty() &&
        ShowMessage(QStringLiteral("文件中有 %1 个地区尚不存在：%2。\n把它们新建为一级地区并导入吗？")
                        .arg(check.unknownRegions.size())
                        .arg(ShortList(check.unknownRegions)),
                    QStringLiteral("询问"), MbOkCancel | MbQuestion) != AnswerOk)
        return false;
    if (check.duplicates > 0)
        plan.addDuplicates =
            ShowMessage(QStringLiteral("有 %1 位客户的名称已经存在：%2。\n按“是”跳过这些客户，按“否”照样导入。")
                            .arg(check.duplicates)
                            .arg(ShortList(check.duplicateNames)),
                        QStringLiteral("询问"), MbYesNo | MbQuestion) == AnswerNo;
    return true;
}

void ImportWindow::startImport()
{
    records::ImportPlan plan = this->plan();
    // A name column is always needed; a region column only when no region is picked.
    if (!plan.columnFields.contains(records::kName)) {
        ShowMessage(QStringLiteral("请为“客户名称”选定一列。"), QStringLiteral("提示"), MbOk | MbInformation);
        return;
    }
    if (plan.regionForUnknown.isEmpty() && !plan.columnFields.contains(records::kRegion)) {
        ShowMessage(QStringLiteral("请为“所属地区”选定一列，或选一个地区让客户归入。"), QStringLiteral("提示"),
                    MbOk | MbInformation);
        return;
    }
    const auto progress = [this](double done) { return showProgress(done); };
    setBusy(true);
    // check.unknownRegions later becomes the list of regions RunImport creates.
    const records::ImportCheck check = records::CheckImport(plan, progress);
    if (!check.error.isEmpty())
        ShowMessage(check.error, QStringLiteral("提示"), MbOk | MbError);
    // A check error, a cancel or a declined question ends here, with the controls enabled again.
    if (!check.error.isEmpty() || check.cancelled || !confirm(plan, check)) {
        setBusy(false);
        return;
    }
    const records::ImportOutcome outcome = records::RunImport(plan, check.unknownRegions, progress);
    setBusy(false);
    if (outcome.cancelled) {
        ShowMessage(QStringLiteral("导入已取消，没有导入任何客户。"), QStringLiteral("提示"), MbOk | MbInformation);
    } else if (!outcome.error.isEmpty()) {
        ShowMessage(QStringLiteral("导入没有完成，没有导入任何客户。\n") + outcome.error, QStringLiteral("提示"),
                    MbOk | MbError);
    } else {
        // imported is emitted before the message box, and the window closes with accept after it.
        emit imported(outcome);
        ShowMessage(records::OutcomeText(outcome), QStringLiteral("提示"), MbOk | MbInformation);
        accept();
    }
}

bool ImportWindow::showProgress(double done)
{
    进度条->setValue(int(done * 1000));
    // processEvents lets cancel clicks and close events run while a pass reads; a false return
    // makes PlannedRows throw ImportCancelled.
    QCoreApplication::processEvents();
    return !m_cancelRequested;
}

void ImportWindow::setBusy(bool busy)
{
    m_busy = busy;
    // Each start and end clears any earlier cancel request and resets the bar.
    m_cancelRequested = false;
    进度条->setValue(0);
    // The cancel button is not in the list, so it stays usable while busy.
    for (QWidget *w :
         {static_cast<QWidget *>(导入按钮), static_cast<QWidget *>(预览表格), static_cast<QWidget *>(编码组合框),
          static_cast<QWidget *>(分隔符组合框), static_cast<QWidget *>(地区组合框)})
        w->setEnabled(!busy);
}

void ImportWindow::onCancelClicked()
{
    // While busy a click only requests a cancel, which takes effect at the next progress call.
    if (m_busy)
        m_cancelRequested = true;
    else
        reject();
}

void ImportWindow::closeEvent(QCloseEvent *event)
{
    // Closing while busy becomes a cancel request, and the window stays open until the work
    // returns.
    if (m_busy) {
        m_cancelRequested = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ImportCustomers(QWidget *parent, const std::function<void(const records::ImportOutcome &)> &imported)
{
    const QString path =
        ChooseFileToOpen(QStringLiteral("导入客户"), QStringLiteral("客户文件(*.csv *.txt *.xlsx *.vcf);;所有文件(*)"),
                         QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    records::ImportSource source;
    if (const QString error = records::InspectImportFile(path, source); !error.isEmpty()) {
        ShowMessage(error, QStringLiteral("提示"), MbOk | MbError);
        return;
    }
    ImportWindow window(source, parent);
    // The window is the context, so the callback's connection ends when the window is destroyed at
    // the end of this function.
    QObject::connect(&window, &ImportWindow::imported, &window, imported);
    // exec runs the dialog modally; the window lives on the stack until it closes.
    window.exec();
}
