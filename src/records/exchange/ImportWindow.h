#pragma once
// "导入客户": the preview of a customer file with the field each column fills (matched by its heading, changed
// by the operator or left out), the encoding and separator of a CSV file, where customers of regions that do not
// exist go, and the import itself with its progress and "取消". The reading, matching and importing are
// CustomerImport's; this window only shows them.
#include "records/exchange/CustomerImport.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

class ImportWindow : public QDialog {
    Q_OBJECT
public:
    ImportWindow(const records::ImportSource &source, QWidget *parent);

    void startImport(); // "导入"

signals:
    void imported(const records::ImportOutcome &outcome);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void fillPreview();
    void onFormatChanged();
    void onCancelClicked();
    records::ImportPlan plan() const;
    bool confirm(records::ImportPlan &plan, const records::ImportCheck &check);
    bool showProgress(double done);
    void setBusy(bool busy);

    records::ImportSource m_source;
    int m_columns = 0;
    bool m_busy = false;
    bool m_cancelRequested = false;
    QLabel *文件标签, *编码标签, *分隔符标签, *地区标签;
    QComboBox *编码组合框, *分隔符组合框, *地区组合框;
    QTableWidget *预览表格;
    QProgressBar *进度条;
    QPushButton *导入按钮, *取消按钮;
};

// Asks for a customer file and runs the import window over it; `imported` hears of a finished import.
void ImportCustomers(QWidget *parent, const std::function<void(const records::ImportOutcome &)> &imported);
