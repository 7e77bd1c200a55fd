#pragma once
// The record panel: fourteen inputs, the photo box and eight buttons for entering, browsing, changing and
// deleting customers. Browsing steps from the customer table's record pointer; the panel keeps the customer it
// loaded (its id and what it held), and "修改" and "删除" act on that customer only: never on whatever record
// another view left current, and not once another window deleted or changed it. Customers are read and written
// through CustomerRecords. The main window's first page and the add-record window both use it; the add-record
// variant computes no short code, fills no region list, keeps "继续" enabled and closes its window on "退出".
#include "platform/store/api/RecordStore.h"
#include "records/editor/RegionCompletion.h"
#include "records/model/CustomerRecords.h"

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class LevelFilter;
class PhotoBox;
class RegionBox;

class RecordPanel : public QWidget {
    Q_OBJECT
public:
    enum class Variant { MainPage, AddRecordWindow };
    RecordPanel(QWidget *parent, Variant variant);
    // Shows a customer (a grid row's) without moving a record pointer; "修改" and "删除" then act on it.
    void showCustomerById(records::CustomerId id);

    void ShowCustomer(); // the current record of the customer table into the panel
    platform::RecordValues ReadPanel() const;
    void ClearPanel();

    void setInputsEnabled(bool enabled); // the fourteen inputs, photo box and photo buttons
    // After customers were changed elsewhere: a notice says so when the customer the panel has loaded was changed
    // or deleted since. The panel keeps what it shows, so that nothing typed is lost.
    void noticeChangeOfLoaded();
    // A customer opened from the tree: shown when still stored, "继续" enabled. Id 0 (a region item) loads
    // nothing.
    void openCustomer(records::CustomerId id);

    void continueNew();
    void save();
    void previous();
    void next();
    void modify();
    void remove();
    void searchShortCode();
    void addPhoto();
    void clearPhoto();

    RegionBox *regionBox() const { return 组合框1; }
    LevelFilter *levelFilter() const { return 分组框1; }
    PhotoBox *photoBox() const { return 图片框2; }
    QTimer *clock() const { return 时钟1; }
    QLineEdit *nameBox() const { return 编辑框1; }

signals:
    void timeOfDay(const QString &text); // every tick of the clock: "9:5:3"
    void photoMenuRequested(const QPoint &globalPos);
    void printRequested();
    void exitRequested(); // add-record variant: close the window
    void customerSaved(const QString &regionName, const QString &customerName, records::CustomerId id);
    void customerRemoved(records::CustomerId id);
    void customersChanged(); // a customer was saved, changed or deleted

private:
    void createInputs(const struct RecordPanelLayout &layout);
    void createButtons(const struct RecordPanelLayout &layout);
    void connectHandlers();
    void on组合框1TextEdited(const QString &edited);
    void showRecord(int number);
    void showWriteRefused(records::WriteOutcome outcome);
    void showSharedWriteRefused(records::WriteOutcome outcome);
    void tick();
    bool nameOrRegionEmpty() const;
    void enableBrowsing();
    QList<QWidget *> inputs() const; // in field order
    void setInputText(int field, const QString &text);

    Variant m_variant;
    records::LoadedCustomer m_loaded; // what "修改" and "删除" act on
    records::RegionCompletion m_regionCompletion;

    QWidget *画板1;
    QLineEdit *编辑框1, *编辑框2, *编辑框3, *编辑框4, *编辑框5, *编辑框6, *编辑框7, *编辑框8, *编辑框9, *编辑框13,
        *编辑框14, *编辑框15;
    RegionBox *组合框1;
    QPlainTextEdit *编辑框16;
    QList<QLabel *> m_labels;
    QPushButton *按钮9;
    PhotoBox *图片框2;
    QPushButton *超级按钮1, *超级按钮2;
    LevelFilter *分组框1 = nullptr;
    QFrame *外形框1;
    QPushButton *按钮1, *按钮2, *按钮3, *按钮4, *按钮5, *按钮6, *按钮8, *按钮7;
    QTimer *时钟1;
};
