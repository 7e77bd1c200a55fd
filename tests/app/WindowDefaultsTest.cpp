// Every window built so far, against Qt's defaults: each control has the program's own (editable combo boxes
// keep typed text, Enter presses no button, labels read no markup, password boxes echo "*"); Enter in any box
// presses nothing unless the window itself connects Enter there; every place that shows stored text shows it as
// it was written. A new window adds its row to the first table.
#include "app/AboutWindow.h"
#include "app/CompanyInfoWindow.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/Mp3PlayerWindow.h"
#include "app/MusicSettingsWindow.h"
#include "app/SplashWindow.h"
#include "app/StartUp.h"
#include "app/TabControl.h"
#include "calendar/CalendarWindow.h"
#include "dataset/OfficeOwnerDialog.h"
#include "maintenance/BackupWindow.h"
#include "maintenance/OfficeDatabaseWindow.h"
#include "maintenance/RestoreWindow.h"
#include "platform/system/IniFile.h"
#include "platform/system/SharedValues.h"
#include "records/editor/PhotoBox.h"
#include "records/editor/PhotoFrameWindow.h"
#include "records/exchange/ImportWindow.h"
#include "records/model/CustomerTable.h"
#include "records/query/AddRecordWindow.h"
#include "records/query/QueryWindow.h"
#include "records/views/CustomerList.h"
#include "records/views/RegionTree.h"
#include "regions/RegionEntryWindow.h"
#include "regions/RegionTable.h"
#include "support/ControlChecks.h"
#include "support/TestSupport.h"
#include "users/LoginWindow.h"
#include "users/OperatorSwitchWindow.h"
#include "users/UserManagerWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <memory>

namespace {

// Holds tag-like markup. storedTextShownAsWritten stores it as the company name, the operator
// name, a region name and a customer name. Each place must then show the tags as characters, so a
// control that renders rich text fails the check.
const QString kMarkup = QStringLiteral("<b>甲乙</b>商贸<br>有限公司");

// Where a window connects Enter itself: the password boxes run the login and operator checks, the level box of
// the region window saves, the query window's search text queries.
const QStringList kEnterConnected = {"login/密码框", "operator switch/密码框", "region entry/组合框1", "query/编辑框1"};

// Writes the given name under gsmc in section jbxx and the same fixed value under the three other
// keys. storedTextShownAsWritten calls it a second time with kMarkup, replacing the name that init
// wrote.
void WriteCompany(const QString &file, const QString &name)
{
    for (const char *key : {"gsdz", "gsdh1", "lxr"})
        platform::IniFile::Write(file, "jbxx", key, QStringLiteral("值"));
    platform::IniFile::Write(file, "jbxx", "gsmc", name);
}

// Builds a customer row of fourteen text fields followed by one empty byte array. records::kName
// and records::kRegion count fields from 1, hence the - 1. Index 13 is the last text field, which
// the customer list tooltip shows after "备注：".
platform::RecordValues Customer(const QString &name, const QString &region, const QString &remark)
{
    platform::RecordValues values;
    for (int field = 1; field <= 14; ++field)
        values << QString();
    values[records::kName - 1] = name;
    values[records::kRegion - 1] = region;
    values[13] = remark;
    values << QByteArray();
    return values;
}

// The name a box goes by: its own, or for the line edit inside a combo box, the combo box's.
QString BoxName(const QLineEdit *edit)
{
    // A combo box's line edit has the combo box as its parent, so it goes by the name
    // kEnterConnected uses, for example "region entry/组合框1".
    if (auto *box = qobject_cast<QComboBox *>(edit->parentWidget()))
        return box->objectName();
    return edit->objectName();
}

} // namespace

// Each test function gets a fresh ProgramTestFixture from init, loses it in cleanup, and opens its
// windows through open().
class WindowDefaultsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramTestFixture> m_program;
    QPointer<PhotoBox> m_photoBox; // a window of its own: it goes with the others

    // Builds the window a row names, shows and activates it, and waits until it is exposed. It
    // returns nullptr for a name no branch knows, when the import file cannot be written or
    // inspected, or when the window is never exposed; windows() turns each of these into a
    // failure. The query and add record branches open the main window first and hand over its
    // result grid, so two windows are open in those rows.
    QWidget *open(const QString &window)
    {
        QWidget *opened = nullptr;
        if (window == "splash")
            opened = new SplashWindow;
        else if (window == "login")
            opened = new LoginWindow(ProgramLoginHooks());
        else if (window == "main")
            opened = OpenMainWindow();
        else if (window == "company information")
            opened = new CompanyInfoWindow;
        else if (window == "photo frame")
            opened = new PhotoFrameWindow(m_photoBox);
        else if (window == "region entry")
            opened = OpenRegionEntryWindow();
        else if (window == "calendar")
            opened = OpenCalendarWindow();
        else if (window == "operator switch")
            opened = OpenOperatorSwitchWindow();
        else if (window == "user management")
            opened = OpenUserManagerWindow();
        else if (window == "about")
            opened = OpenAboutWindow();
        else if (window == "help")
            opened = OpenHelpWindow();
        else if (window == "music settings")
            opened = OpenMusicSettingsWindow();
        else if (window == "mp3 player")
            opened = OpenMp3PlayerWindow();
        else if (window == "backup")
            opened = OpenBackupWindow();
        else if (window == "office database")
            opened = maintenance::OpenOfficeDatabaseWindow(maintenance::OfficeMigration());
        else if (window == "office owner")
            opened =
                new dataset::OfficeOwnerDialog(QStringLiteral("办公室数据库是空的"), QStringLiteral("tallyfern_owner"));
        else if (window == "restore")
            opened = new RestoreWindow([] {});
        else if (window == "query")
            opened = OpenQueryWindow(static_cast<MainWindow *>(open("main"))->resultGrid());
        else if (window == "import") {
            // The import window is built from a two-line file written into the run directory. An
            // empty result from InspectImportFile counts as success and leaves the file's
            // description in source.
            records::ImportSource source;
            const QString path = m_program->folder.runDirectory() + "客户.csv";
            if (!WriteFileBytes(path, "名称,地区\n甲,华北\n") || !records::InspectImportFile(path, source).isEmpty())
                return nullptr;
            opened = new ImportWindow(source, nullptr);
        } else if (window == "add record") {
            auto *main = static_cast<MainWindow *>(open("main"));
            opened = new AddRecordWindow(main->resultGrid());
        }
        if (opened) {
            opened->show();
            opened->activateWindow();
            if (!QTest::qWaitForWindowExposed(opened))
                return nullptr;
        }
        return opened;
    }

private slots:
    // Runs before every row: a clean fixture, a photo box, the title and operator name, a company
    // record, and the region 华北, which Customer rows and the customer tree case refer to.
    void init()
    {
        m_program = std::make_unique<ProgramTestFixture>();
        m_photoBox = new PhotoBox;
        platform::ProgramTitle = platform::kProgramTitleText;
        platform::OperatorName = QStringLiteral("王小二");
        WriteCompany(m_program->folder.dataFile("khda.ini"), QStringLiteral("杭州华信科技有限公司"));
        AddRecords(regions::TablePath(), {{"华北", "hb", "一级子项", ""}});
    }

    void cleanup()
    {
        CloseAllWindows();
        // A scripted answer that no window took fails the row.
        QVERIFY(m_program->allScriptedAnswersUsed());
        m_program.reset();
    }

    // Each name here must match a branch of open(); a new window needs both a row here and a
    // branch there.
    void windows_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *window : {"splash",
                                   "login",
                                   "main",
                                   "company information",
                                   "photo frame",
                                   "region entry",
                                   "calendar",
                                   "operator switch",
                                   "user management",
                                   "about",
                                   "music settings",
                                   "mp3 player",
                                   "backup",
                                   "restore",
                                   "query",
                                   "add record",
                                   "help",
                                   "import",
                                   "office database",
                                   "office owner"})
            QTest::newRow(window) << QString::fromUtf8(window);
    }

    void windows()
    {
        QFETCH(QString, window);
        QPointer<QWidget> opened = open(window);
        QVERIFY(opened);
        // ControlsWithQtDefaults lists the controls still at Qt's own settings, and the row passes
        // only when that list is empty.
        QCOMPARE(ControlsWithQtDefaults(opened), QStringList());

        for (QLineEdit *password : opened->findChildren<QLineEdit *>())
            if (password->echoMode() == QLineEdit::Password) {
                // Three characters, one of them outside ASCII, must show as three stars: one per
                // character, not one per byte.
                TypeText(password, QStringLiteral("pw中"));
                QCOMPARE(password->displayText(), QStringLiteral("***"));
            }

        if (window == "main" || window == "add record") // the record panel takes typing once "继续" was pressed
            QTest::mouseClick(opened->findChild<QPushButton *>(QStringLiteral("按钮1")), Qt::LeftButton);
        // Spies are attached after the press on 按钮1 above, so that deliberate click is not counted
        // against the window.
        QList<QSignalSpy *> clicks;
        for (QPushButton *button : opened->findChildren<QPushButton *>())
            clicks << new QSignalSpy(button, &QPushButton::clicked);
        for (QLineEdit *box : opened->findChildren<QLineEdit *>()) {
            const QString name = BoxName(box);
            // Hidden and disabled boxes cannot take typing, and the kEnterConnected boxes act on
            // Enter by design, so none of these are tried.
            if (!box->isVisible() || !box->isEnabled() || kEnterConnected.contains(window + "/" + name))
                continue;
            auto *combo = qobject_cast<QComboBox *>(box->parentWidget());
            // A combo box's items are read before typing, to catch an editable combo box that adds
            // the typed text as an item on Enter.
            const QStringList items = combo ? ItemTexts(combo) : QStringList();
            box->setFocus();
            TypeText(box, QStringLiteral("x"));
            // The box may already hold text, so the expected value is read back after typing
            // rather than taken as "x".
            const QString typed = box->text();
            QTest::keyClick(box, Qt::Key_Return);
            // Both the main Return key and keypad Enter are tried, since they arrive as different
            // keys.
            QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
            // opened is a QPointer, so it turns null if Enter deleted the window; a window that
            // was only hidden also fails here, with the box's name as the message.
            QVERIFY2(opened && opened->isVisible(), qPrintable(name));
            QCOMPARE(box->text(), typed);
            if (combo)
                QCOMPARE(ItemTexts(combo), items);
        }
        for (QSignalSpy *spy : clicks) {
            // No button may have emitted clicked during any Enter press, and the failure message
            // names the spied signal.
            QVERIFY2(spy->isEmpty(), spy->signal().constData());
            delete spy;
        }
        // Nothing may have been recorded in the fixture's messages.shown or end.codes lists during
        // the row.
        QVERIFY(m_program->messages.shown.isEmpty());
        QVERIFY(m_program->end.codes.isEmpty());
    }

    void storedTextShownAsWritten_data()
    {
        QTest::addColumn<QString>("place");
        for (const char *place : {"login company line", "list page marquee", "status bar operator", "region tree item",
                                  "customer tree item", "customer list tooltip"})
            QTest::newRow(place) << QString::fromUtf8(place);
    }

    // Stores kMarkup over the text init wrote and adds a region and a customer in 华北 that both
    // carry markup, the customer's remark included. It then checks the one place the row names.
    void storedTextShownAsWritten()
    {
        QFETCH(QString, place);
        WriteCompany(m_program->folder.dataFile("khda.ini"), kMarkup);
        platform::OperatorName = kMarkup;
        AddRecords(regions::TablePath(), {{kMarkup, "jy", "一级子项", ""}});
        AddRecords(records::TablePath(), {Customer(kMarkup, "华北", QStringLiteral("<i>备注</i>"))});

        if (place == "login company line") {
            QWidget *login = open("login");
            auto *line = login->findChild<QLabel *>(QStringLiteral("透明标签4"));
            // The label must hold the stored name unchanged and also display it literally. Both
            // checks are needed because the text can match while still being rendered as markup.
            QCOMPARE(line->text(), kMarkup);
            QVERIFY(ShowsLiterally(line));
            return;
        }
        auto *main = static_cast<MainWindow *>(open("main"));
        QVERIFY(main);
        if (place == "list page marquee" || place == "status bar operator") {
            // Page 1 is chosen for the marquee label 标签14, and page 0 for the operator label
            // part1, before the label is read.
            Child<TabControl>(main, "选择夹1")->setCurrentIndex(place == "list page marquee" ? 1 : 0);
            auto *label = main->findChild<QLabel *>(place == "list page marquee" ? "标签14" : "part1");
            QCOMPARE(label->text(), kMarkup);
            QVERIFY(ShowsLiterally(label));
        } else if (place == "region tree item") {
            // The new region is looked for under no parent item, the same call that finds 华北 in
            // the next case, and its tooltip must reproduce kMarkup as written.
            QTreeWidgetItem *item = ChildNamed(Child<RegionTree>(main, "树型框1"), nullptr, kMarkup);
            QVERIFY(item);
            QVERIFY(ShowsAsWritten(item->toolTip(0), kMarkup));
        } else if (place == "customer tree item") {
            auto *tree = Child<RegionTree>(main, "树型框1");
            QTreeWidgetItem *north = ChildNamed(tree, nullptr, QStringLiteral("华北"));
            // 华北 is made current before the search, and the customer item is sought only among
            // 华北's children.
            tree->setCurrentItem(north);
            QTreeWidgetItem *item = ChildNamed(tree, north, kMarkup);
            QVERIFY(item);
            QVERIFY(ShowsAsWritten(item->toolTip(0), kMarkup));
        } else {
            Child<TabControl>(main, "选择夹1")->setCurrentIndex(1);
            CustomerList *list = Child<CustomerList>(main, "超级列表框1");
            // Selecting the first row, the only customer stored, is expected to raise the tooltip,
            // so QTRY_VERIFY waits for it. The shown tooltip must match tooltipText as written,
            // and that text must carry both the name and the remark with their tags.
            list->setCurrentIndex(list->model()->index(0, 0));
            QTRY_VERIFY(QToolTip::isVisible());
            QVERIFY(ShowsAsWritten(QToolTip::text(), list->tooltipText()));
            QVERIFY(list->tooltipText().contains(QStringLiteral("客户名：") + kMarkup));
            QVERIFY(list->tooltipText().contains(QStringLiteral("备注：<i>备注</i>")));
        }
    }
};

QTEST_MAIN(WindowDefaultsTest)
#include "WindowDefaultsTest.moc"
