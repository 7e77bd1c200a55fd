// The customer photo: "加入相片" through the file dialog, the bytes stored exactly as read, "清除相片", what the
// photo box shows, and the photo frame window that sets the box's border, fitting and background colour.
#include "app/MainWindow.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/IniFile.h"
#include "platform/widgets/ColourPicker.h"
#include "platform/widgets/FileDialogs.h"
#include "records/editor/PhotoBox.h"
#include "records/editor/PhotoFrameWindow.h"
#include "records/editor/RecordPanel.h"
#include "records/model/CustomerTable.h"
#include "regions/RegionBox.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>

using platform::RecordStore;
using platform::RecordValues;

namespace {

// The one colour used for the test pictures, so a sampled pixel can be recognised as part of the
// picture.
const QColor kRed(220, 20, 20);

RecordValues Customer(const QString &name, const QByteArray &photo)
{
    RecordValues values;
    // Fourteen empty text fields come first, then the photo is appended as the fifteenth value.
    for (int field = 1; field <= 14; ++field)
        values << QString();
    values[records::kName - 1] = name;
    values[records::kRegion - 1] = QStringLiteral("北京");
    values << photo;
    return values;
}

// Opens its own RecordStore, so what it reads is what reached the table, not what the panel holds.
QByteArray StoredPhoto(int record)
{
    RecordStore store;
    store.OpenTable(records::TablePath());
    store.SelectTable(records::TablePath());
    // A record number past the end returns a text that matches neither a photo nor an empty array,
    // so the comparison fails.
    if (record > store.RecordCount())
        return "no such record";
    store.GoTo(record);
    return store.ReadBytes(records::kPhoto);
}

int StoredCount()
{
    RecordStore store;
    store.OpenTable(records::TablePath());
    store.SelectTable(records::TablePath());
    return store.RecordCount();
}

// A picture file of one colour, written by the image library in the given format.
QByteArray WritePicture(const QString &path, const char *format, const QColor &colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    // Returns the file's bytes exactly as written, or an empty array when saving fails; callers
    // check for empty.
    return image.save(path, format) ? FileContent(path) : QByteArray();
}

// Each channel may differ by up to 11, which allows for the compression and scaling of the drawn
// picture. For example, (214,25,18) is near kRed (220,20,20), while (200,20,20) is not.
bool Near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 && qAbs(a.blue() - b.blue()) < 12;
}

// The colour the operator sees at a point of the photo box.
QColor Seen(PhotoBox *box, const QPoint &at)
{
    // Renders the widget into a pixmap, so the point is in the box's own coordinates.
    return box->grab().toImage().pixelColor(at);
}

} // namespace

class PhotoTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramTestFixture> m_program;
    std::unique_ptr<RecordPanel> m_panel;

    bool openPanel(const QList<RecordValues> &customers)
    {
        auto &store = RecordStore::instance();
        store.OpenTable(records::TablePath());
        store.SelectTable(records::TablePath());
        for (const RecordValues &r : customers)
            store.AddRecord(r);
        // The pointer is moved to the first record before the panel is built, so the panel starts
        // on it.
        store.GoFirst();
        m_panel = std::make_unique<RecordPanel>(nullptr, RecordPanel::Variant::MainPage);
        m_panel->show();
        return QTest::qWaitForWindowExposed(m_panel.get());
    }
    QPushButton *button(const char *name) const { return m_panel->findChild<QPushButton *>(QString::fromUtf8(name)); }
    void click(const char *name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    PhotoBox *photoBox() const { return m_panel->photoBox(); }
    void typeNameAndRegion() const
    {
        QTest::keyClicks(m_panel->nameBox(), "Photo Co");
        QTest::keyClicks(m_panel->regionBox()->lineEdit(), "North");
    }
    // The path is queued as the file dialog's answer before the click opens the dialog.
    // cancelChangesNothing passes an empty path to stand for a cancelled dialog.
    QByteArray addPhotoFrom(const QString &path)
    {
        m_program->dialogs.answer(path);
        click("超级按钮1");
        return photoBox()->photo();
    }

private slots:
    void init() { m_program = std::make_unique<ProgramTestFixture>(); }

    void cleanup()
    {
        // The panel goes before the fixture it depends on. The answer check is read before the
        // fixture is destroyed.
        m_panel.reset();
        const bool answersUsed = m_program->allScriptedAnswersUsed();
        m_program.reset();
        QVERIFY2(answersUsed, "a scripted answer was never asked for");
    }

    // The file's bytes go into the box and, with the save, into the table exactly as read; pictures are shown.
    void addPhotoStoresTheFileAsRead_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("picture");
        QTest::newRow("PNG") << "photo.png" << QByteArray("PNG") << true;
        QTest::newRow("BMP") << "photo.bmp" << QByteArray("BMP") << true;
        QTest::newRow("JPEG") << "photo.jpg" << QByteArray("JPG") << true;
        QTest::newRow("no picture") << "notes.bmp" << QByteArray() << false;
    }
    void addPhotoStoresTheFileAsRead()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, format);
        QFETCH(bool, picture);
        const QString path = m_program->folder.runDirectory() + file;
        QByteArray bytes;
        if (picture) {
            bytes = WritePicture(path, format.constData(), kRed);
        } else {
            // The length is given explicitly so the zero byte and the bytes after it are kept. The
            // .bmp name and leading "BM" make a file that looks like a bitmap but doesn't decode.
            bytes = QByteArray("BM not a picture\r\n\x00\x01\xff", 22);
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        }
        QVERIFY(!bytes.isEmpty());
        QVERIFY(openPanel({}));
        click("按钮1");
        QCOMPARE(addPhotoFrom(path), bytes);
        QCOMPARE(m_program->dialogs.titles, QStringList{"请选择相片"});
        QVERIFY2(m_program->dialogs.filters.first().contains("*.bmp") &&
                     m_program->dialogs.filters.first().contains("*.jpg"),
                 qPrintable(m_program->dialogs.filters.first()));
        QCOMPARE(photoBox()->showsPicture(), picture);
        const QColor centre = Seen(photoBox(), photoBox()->rect().center());
        // Where no picture is drawn, the centre must show the box's background colour.
        QVERIFY2(Near(centre, picture ? kRed : photoBox()->background()), qPrintable(centre.name()));

        // A name and region are typed so the save goes through. The empty message list shows no
        // warning box appeared, and record 1 is the new customer because the table started empty.
        typeNameAndRegion();
        click("按钮2");
        QVERIFY(m_program->messages.shown.isEmpty());
        QCOMPARE(StoredPhoto(1), bytes);
    }

    // Scaled to the box, a picture keeps its proportions, centred: a wide picture fills the box's width and
    // leaves the background above and below it; a tall one the same across.
    void scaledPictureKeepsItsProportions_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::newRow("wide") << QSize(200, 50);
        QTest::newRow("tall") << QSize(30, 120);
    }
    void scaledPictureKeepsItsProportions()
    {
        QFETCH(QSize, picture);
        QImage image(picture, QImage::Format_RGB32);
        image.fill(kRed);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
        QVERIFY(openPanel({}));
        photoBox()->setPhoto(bytes);
        QCOMPARE(photoBox()->fitting(), int(PhotoBox::Scaled));

        const QRect area = photoBox()->contentsRect();
        // The expected rectangle for the picture scaled into the box's contents.
        const QRect shown = ScaledInto(picture, area);
        QVERIFY(area.contains(shown));
        QCOMPARE(shown.center(), area.center());
        QVERIFY(shown.width() == area.width() || shown.height() == area.height());
        // The cross product allows for rounding. For example, a 200x50 picture shown at 150x37
        // gives |150*50 - 37*200| = 100, within 200 + 50.
        QVERIFY(qAbs(shown.width() * picture.height() - shown.height() * picture.width()) <=
                picture.width() + picture.height());
        const QImage seen = photoBox()->grab().toImage();
        QVERIFY(Near(seen.pixelColor(shown.center()), kRed));
        QVERIFY(Near(seen.pixelColor(shown.topLeft() + QPoint(2, 2)), kRed));
        QVERIFY(Near(seen.pixelColor(shown.bottomRight() - QPoint(2, 2)), kRed));
        // Beside the picture, where a stretched one would lie, the background shows.
        const QPoint beside = picture.width() > picture.height() ? QPoint(area.center().x(), area.top() + 2)
                                                                 : QPoint(area.left() + 2, area.center().y());
        QVERIFY(Near(seen.pixelColor(beside), photoBox()->background()));
    }

    void cancelChangesNothing()
    {
        const QString path = m_program->folder.runDirectory() + "photo.png";
        const QByteArray photo = WritePicture(path, "PNG", kRed);
        QVERIFY(openPanel({Customer("甲", {}), Customer("乙", photo)}));
        click("按钮1");
        // 按钮4 moves to the second customer, 乙, whose stored photo the box then holds.
        click("按钮4");
        QCOMPARE(photoBox()->photo(), photo);
        QCOMPARE(addPhotoFrom(QString()), photo);
        // A single title shows the dialog was opened once. Its cancelled answer left the loaded
        // photo in place.
        QCOMPARE(m_program->dialogs.titles.size(), 1);
        QVERIFY(photoBox()->showsPicture());
        QVERIFY(m_program->messages.shown.isEmpty());
    }

    // The table gets the photo as the box holds it at the save or change: cleared, or as it was loaded.
    void storedAsTheBoxHoldsIt_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("record");
        QTest::addColumn<bool>("kept");
        // The save adds a third record; 按钮5 rewrites record 2 in place, so the count stays 2.
        QTest::newRow("cleared, then saved") << true << "按钮2" << 3 << false;
        QTest::newRow("cleared, then changed") << true << "按钮5" << 2 << false;
        QTest::newRow("changed, photo untouched") << false << "按钮5" << 2 << true;
    }
    void storedAsTheBoxHoldsIt()
    {
        QFETCH(bool, clear);
        QFETCH(QString, button);
        QFETCH(int, record);
        QFETCH(bool, kept);
        const QByteArray photo = WritePicture(m_program->folder.runDirectory() + "photo.bmp", "BMP", kRed);
        QVERIFY(openPanel({Customer("甲", {}), Customer("乙", photo)}));
        click("按钮1");
        click("按钮4");
        if (clear) {
            click("超级按钮2");
            QVERIFY(photoBox()->photo().isEmpty());
            QVERIFY(!photoBox()->showsPicture());
        }
        if (button == "按钮5")
            m_program->messages.answer(platform::AnswerOk);
        // Appending to 编辑框2 gives the record a change beside the photo.
        QTest::keyClicks(m_panel->findChild<QLineEdit *>("编辑框2"), " road");
        QTest::mouseClick(m_panel->findChild<QPushButton *>(button), Qt::LeftButton);
        QCOMPARE(StoredCount(), record);
        QCOMPARE(StoredPhoto(record), kept ? photo : QByteArray());
        // Record 2 loses its photo only when it was the one rewritten after clearing; a save
        // leaves 乙 as it was.
        QCOMPARE(StoredPhoto(2).isEmpty(), clear && record == 2);
    }

    void loadingAnotherCustomerDiscardsTheUnsavedPhoto()
    {
        const QByteArray first = WritePicture(m_program->folder.runDirectory() + "first.png", "PNG", Qt::blue);
        const QByteArray added = WritePicture(m_program->folder.runDirectory() + "added.png", "PNG", kRed);
        QVERIFY(openPanel({Customer("甲", first), Customer("乙", {})}));
        click("按钮1");
        click("按钮4");
        QVERIFY(!photoBox()->showsPicture());
        QCOMPARE(addPhotoFrom(m_program->folder.runDirectory() + "added.png"), added);
        QVERIFY(photoBox()->showsPicture());
        // 按钮3 goes back to 甲, and returning to 乙 shows the stored photo, so the unsaved one is
        // gone from the box and the table.
        click("按钮3");
        QCOMPARE(photoBox()->photo(), first);
        click("按钮4");
        QVERIFY(photoBox()->photo().isEmpty());
        QVERIFY(!photoBox()->showsPicture());
        QVERIFY(StoredPhoto(2).isEmpty());
    }

    // Each radio button is applied by "确定" only, to its own property; the window stays open.
    void frameChoicesApplyOnOk_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<bool>("isBorder");
        QTest::addColumn<int>("value");
        QTest::newRow("无边框") << "单选框1" << true << 0;
        QTest::newRow("凸出式") << "单选框2" << true << 2;
        QTest::newRow("凹入式") << "单选框3" << true << 1;
        QTest::newRow("单线边框式") << "单选框4" << true << 5;
        QTest::newRow("镜框式") << "单选框5" << true << 4;
        QTest::newRow("缩放图片") << "单选框6" << false << 1;
        QTest::newRow("图片居左上") << "单选框7" << false << 0;
        QTest::newRow("图片居中") << "单选框8" << false << 2;
    }
    void frameChoicesApplyOnOk()
    {
        QFETCH(QString, radio);
        QFETCH(bool, isBorder);
        QFETCH(int, value);
        QVERIFY(openPanel({}));
        // The starting values are chosen to differ from what the radio sets: single line unless
        // the radio itself sets single line, and centred unless it sets centred. This way the
        // click on 确定 is seen to change something.
        const int border = isBorder && value == PhotoBox::SingleLine ? PhotoBox::NoBorder : PhotoBox::SingleLine;
        const int fitting = !isBorder && value == PhotoBox::Centred ? PhotoBox::TopLeft : PhotoBox::Centred;
        photoBox()->setBorder(border);
        photoBox()->setFitting(fitting);
        // QPointer lets the test see whether the window was deleted; the test deletes it itself
        // when it stays open.
        QPointer<PhotoFrameWindow> window = new PhotoFrameWindow(photoBox());
        window->show();
        // Only selecting the radio must leave both properties unchanged, as the next two checks
        // show.
        QTest::mouseClick(window->findChild<QRadioButton *>(radio), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(photoBox()->border(), border);
        QCOMPARE(photoBox()->fitting(), fitting);
        QTest::mouseClick(window->findChild<QPushButton *>("按钮1"), Qt::LeftButton);
        // A border radio changes the border and leaves the fitting; a fitting radio does the
        // reverse.
        QCOMPARE(photoBox()->border(), isBorder ? value : border);
        QCOMPARE(photoBox()->fitting(), isBorder ? fitting : value);
        QVERIFY(window && window->isVisible());
        delete window;
    }

    // The window reads nothing back from the box, and "确定" without a choice leaves the box alone.
    void okWithNothingSelectedChangesNothing()
    {
        QVERIFY(openPanel({}));
        photoBox()->setBorder(PhotoBox::SingleLine);
        photoBox()->setFitting(PhotoBox::Centred);
        photoBox()->setBackground(Qt::yellow);
        QPointer<PhotoFrameWindow> window = new PhotoFrameWindow(photoBox());
        window->show();
        for (QRadioButton *radio : window->findChildren<QRadioButton *>())
            QVERIFY2(!radio->isChecked(), qPrintable(radio->objectName()));
        QTest::mouseClick(window->findChild<QPushButton *>("按钮1"), Qt::LeftButton);
        QCOMPARE(photoBox()->border(), int(PhotoBox::SingleLine));
        QCOMPARE(photoBox()->fitting(), int(PhotoBox::Centred));
        QCOMPARE(photoBox()->background(), QColor(Qt::yellow));
        QTest::mouseClick(window->findChild<QPushButton *>("按钮2"), Qt::LeftButton);
        // QTRY is used because the closed window may be deleted later, in the event loop.
        QTRY_VERIFY(window.isNull());
    }

    // A colour chosen in the picker is the box's background at once, where the picture leaves room.
    void colourAppliesAtOnce()
    {
        QVERIFY(openPanel({}));
        photoBox()->setPhoto(WritePicture(m_program->folder.runDirectory() + "small.png", "PNG", kRed));
        // Drawn at the top left, the 40x30 picture leaves the far corner to the background, where
        // the new colour must show without a click on 确定.
        photoBox()->setFitting(PhotoBox::TopLeft);
        QPointer<PhotoFrameWindow> window = new PhotoFrameWindow(photoBox());
        window->show();
        window->findChild<platform::ColourPicker *>("颜色选择器1")->chooseColour(QColor(0, 160, 0));
        QCOMPARE(photoBox()->background(), QColor(0, 160, 0));
        const QPoint farCorner = photoBox()->contentsRect().bottomRight() - QPoint(3, 3);
        QVERIFY(Near(Seen(photoBox(), farCorner), QColor(0, 160, 0)));
        QVERIFY(Near(Seen(photoBox(), photoBox()->contentsRect().topLeft() + QPoint(5, 5)), kRed));
        delete window;
    }

    // On the main window: the right button on the photo box pops up "弹出菜单", whose "相片属性" opens the frame
    // window modal; its settings hold for the customers shown afterwards.
    void frameWindowFromThePhotoMenu()
    {
        const QString ini = m_program->folder.dataFile("khda.ini");
        // The same four jbxx keys that RecordPanelFixture::openMainWindow writes.
        for (const char *key : {"gsmc", "gsdz", "gsdh1", "lxr"})
            QVERIFY(platform::IniFile::Write(ini, "jbxx", key, QStringLiteral("值")));
        auto &store = RecordStore::instance();
        store.OpenTable(records::TablePath());
        store.SelectTable(records::TablePath());
        store.AddRecord(Customer("甲", WritePicture(m_program->folder.runDirectory() + "a.png", "PNG", kRed)));
        store.AddRecord(Customer("乙", {}));
        // The table is closed after the two records are added, before the main window is made.
        store.CloseTable(records::TablePath());
        std::unique_ptr<MainWindow> window(new MainWindow);
        // The window is owned by the unique_ptr, so closing it must not delete it as well.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        RecordPanel *panel = Child<RecordPanel>(window.get(), "RecordPanel");
        QTest::mouseClick(panel->findChild<QPushButton *>("按钮1"), Qt::LeftButton);
        QTest::mousePress(panel->photoBox(), Qt::RightButton, {}, QPoint(20, 20));
        QMenu *menu = Child<QMenu>(window.get(), "相片菜单");
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->title(), QStringLiteral("弹出菜单"));
        QAction *properties = menu->findChild<QAction *>(QStringLiteral("相片属性"));
        QVERIFY(properties);

        QString caption;
        bool modal = false;
        // The click on the menu item opens the modal window and blocks, so this timer runs inside
        // the window's own event loop. If no PhotoFrameWindow is modal, any visible dialog is
        // rejected so the test can go on, and the empty caption then fails the check.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<PhotoFrameWindow *>(QApplication::activeModalWidget());
            if (!dialog) {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *open = qobject_cast<QDialog *>(w); open && open->isVisible())
                        open->reject();
                return;
            }
            caption = dialog->windowTitle();
            modal = dialog->isModal();
            // 单选框4 is the single-line border, applied with 按钮1 and the window then closed with
            // 按钮2.
            QTest::mouseClick(dialog->findChild<QRadioButton *>("单选框4"), Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseClick(dialog->findChild<QPushButton *>("按钮1"), Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QPushButton *>("按钮2"), Qt::LeftButton);
        });
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(properties).center());
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(caption, QStringLiteral("相片框属性窗口"));
        QVERIFY(modal);
        QCOMPARE(panel->photoBox()->border(), int(PhotoBox::SingleLine));
        // Moving to 乙 shows the frame setting still holds for the next customer shown.
        QTest::mouseClick(panel->findChild<QPushButton *>("按钮4"), Qt::LeftButton);
        QCOMPARE(panel->nameBox()->text(), QStringLiteral("乙"));
        QCOMPARE(panel->photoBox()->border(), int(PhotoBox::SingleLine));
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(PhotoTest)
#include "PhotoTest.moc"
