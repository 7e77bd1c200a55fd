// The defaults every control of the program gets instead of Qt's: what typing into an editable combo box
// leaves, what Enter presses, how stored text, passwords and disabled inputs are drawn, where a group box's
// caption goes, the language of Qt's own dialogs, where a message box opens and that its caption shows whole.
#include "platform/widgets/ControlDefaults.h"
#include "platform/system/ProgramServices.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageBoxes.h"
#include "support/ControlChecks.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using platform::MakeControl;

namespace {

// The pixels a widget draws itself, without any background: each one that is not fully transparent.
QImage Ink(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Only DrawChildren is passed, leaving out DrawWindowBackground, so the background is not
    // painted onto the transparent image.
    widget->render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// Places b at bAt in a's coordinates and counts pixels drawn in both; pixels of b outside a are
// ignored, and zero means the two do not touch.
int SharedInk(const QImage &a, const QImage &b, const QPoint &bAt)
{
    int shared = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (qAlpha(b.pixel(x, y)) > 0 && a.rect().contains(bAt + QPoint(x, y)) &&
                qAlpha(a.pixel(bAt + QPoint(x, y))) > 0)
                ++shared;
    return shared;
}

} // namespace

class ControlDefaultsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function, closing any window a test left open so it cannot become the
    // active or modal window of the next test.
    void cleanup() { CloseAllWindows(); }

    void editableBoxKeepsWhatWasTyped_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("typed");
        // When true, the box is a plain combo box that is only made editable afterwards, so the
        // defaults must still apply when editability comes later.
        QTest::addColumn<bool>("madeEditableLater"); // made by MakeControl, set editable by its window
        // Typing "ab" must not be completed to "abc", the first item that starts with it; likewise
        // "lee" must not become "Lee".
        QTest::newRow("prefix of a longer item") << QStringList{"abc", "ab"} << "ab" << false;
        QTest::newRow("digits") << QStringList{"1001", "100"} << "100" << false;
        QTest::newRow("case differs") << QStringList{"Lee"} << "lee" << false;
        QTest::newRow("beginning of a name") << QStringList{"liming"} << "li" << true;
        // Enter must not add "zhangsan" to the list, so the item list afterwards equals the
        // original.
        QTest::newRow("not listed") << QStringList{"张三"} << "zhangsan" << true;
    }

    void editableBoxKeepsWhatWasTyped()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, typed);
        QFETCH(bool, madeEditableLater);
        QWidget window;
        QComboBox *box = nullptr;
        if (madeEditableLater) {
            box = MakeControl<QComboBox>(&window, "box", {10, 10, 120, 22});
            box->setEditable(true);
        } else {
            box = platform::MakeEditableBox(&window, "box", {10, 10, 120, 22});
        }
        auto *other = MakeControl<QLineEdit>(&window, "other", {10, 40, 120, 22});
        box->addItems(items);
        // No item selected, so the edit text is empty before typing starts.
        box->setCurrentIndex(-1);
        window.show();
        window.activateWindow();
        // Key clicks reach the box only once its window is active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        TypeText(box, typed);
        QCOMPARE(box->currentText(), typed);
        QTest::keyClick(box, Qt::Key_Return);
        other->setFocus(); // leaving the box changes nothing either
        QCOMPARE(box->currentText(), typed);
        QCOMPARE(ItemTexts(box), items);
    }

    void enterPressesNoButton()
    {
        QDialog dialog;
        auto *edit = MakeControl<QLineEdit>(&dialog, "edit", {10, 10, 100, 22});
        auto *save = MakeControl<QPushButton>(&dialog, "save", {10, 40, 60, 24}, QStringLiteral("保存设置"));
        auto *quit = MakeControl<QPushButton>(&dialog, "quit", {80, 40, 60, 24}, QStringLiteral("退出"));
        QSignalSpy saved(save, &QPushButton::clicked);
        QSignalSpy quitted(quit, &QPushButton::clicked);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Return and Enter are each tried with focus in the edit box and on a button; neither may
        // click a button or close the dialog.
        for (QWidget *focus : std::initializer_list<QWidget *>{edit, save}) {
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_Return);
            QTest::keyClick(focus, Qt::Key_Enter);
        }
        QCOMPARE(saved.count(), 0);
        QCOMPARE(quitted.count(), 0);
        QVERIFY(dialog.isVisible());
        QVERIFY(ControlsWithQtDefaults(&dialog).isEmpty());
    }

    void storedTextShownLiterally_data()
    {
        QTest::addColumn<QString>("text");
        // Each row holds text that could be taken as markup, and the last has none; all must be
        // shown character for character, in the label and in the tool tip from PlainToolTip.
        QTest::newRow("markup") << QStringLiteral("<b>甲乙</b>商贸<br>有限公司");
        QTest::newRow("entities and a link") << QStringLiteral("A&amp;B <a href='x'>网页</a> &lt;");
        QTest::newRow("several lines") << QStringLiteral("客户名：<i>甲</i>\r\n备注：  两个空格\n<p>段落</p>");
        QTest::newRow("no markup") << QStringLiteral("客户名：甲 & 乙\r\n备注：a<b");
    }

    void storedTextShownLiterally()
    {
        QFETCH(QString, text);
        QWidget window;
        auto *label = MakeControl<QLabel>(&window, "label", {0, 0, 300, 60}, text);
        QVERIFY(ShowsLiterally(label));

        QVERIFY(ShowsAsWritten(platform::PlainToolTip(text), text));
    }

    void passwordBoxEchoesStars()
    {
        QLineEdit box;
        box.setEchoMode(QLineEdit::Password);
        // Four characters, including the space and the Chinese one, must show as four stars while
        // text() keeps the real input.
        TypeText(&box, QStringLiteral("pw 中"));
        QCOMPARE(box.displayText(), QStringLiteral("****"));
        QCOMPARE(box.text(), QStringLiteral("pw 中"));
    }

    void disabledInputsStayReadable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("edit box") << "edit";
        QTest::newRow("editable combo box") << "combo";
        QTest::newRow("multi-line edit box") << "multi";
    }

    void disabledInputsStayReadable()
    {
        QFETCH(QString, kind);
        QWidget window;
        window.resize(300, 80);
        QWidget *input = nullptr;
        const QString shown = QStringLiteral("杭州华信科技 8888");
        if (kind == "edit") {
            input = MakeControl<QLineEdit>(&window, "input", {10, 10, 200, 24}, shown);
        } else if (kind == "combo") {
            auto *box = platform::MakeEditableBox(&window, "input", {10, 10, 200, 24});
            box->setEditText(shown);
            input = box;
        } else {
            auto *box = MakeControl<QPlainTextEdit>(&window, "input", {10, 10, 200, 46});
            box->setPlainText(shown);
            input = box;
        }
        input->setEnabled(false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The contrast ratio of the disabled text must be at least 4.5 to 1; a failure prints the
        // measured value.
        QVERIFY2(TextContrast(input) >= 4.5, qPrintable(QString::number(TextContrast(input))));
        // Still told apart from an input that takes typing: its background is tinted.
        const QColor background = input->palette().color(QPalette::Disabled, QPalette::Base);
        QVERIFY(background != input->palette().color(QPalette::Active, QPalette::Base));
    }

    // Each case is a group box of a window layout and its first child; caption and frame must leave the child's
    // pixels alone.
    void groupBoxCaptionClearsItsFirstRow_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("boxSize");
        QTest::addColumn<QString>("child");
        QTest::addColumn<QRect>("childGeometry");
        // Each row copies a group box size and its first child's geometry from a window layout,
        // with the child's top ranging from 11 to 32 pixels.
        QTest::newRow("photo frame: border") << "边框" << QSize(120, 128) << "无边框" << QRect(24, 11, 80, 24);
        QTest::newRow("photo frame: fitting") << "显示方式" << QSize(120, 128) << "缩放图片" << QRect(24, 32, 80, 24);
        QTest::newRow("level filter") << "所属地区显示" << QSize(192, 67) << "全部" << QRect(8, 15, 57, 24);
    }

    void groupBoxCaptionClearsItsFirstRow()
    {
        QFETCH(QString, caption);
        QFETCH(QSize, boxSize);
        QFETCH(QString, child);
        QFETCH(QRect, childGeometry);
        QWidget window;
        window.resize(400, 300);
        auto *group = MakeControl<QGroupBox>(&window, "group", QRect(QPoint(20, 20), boxSize), caption);
        auto *radio = MakeControl<QRadioButton>(group, "radio", childGeometry, child);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage radioInk = Ink(radio);
        // The radio button is rendered alone first, then hidden so the group box's own render
        // leaves it out, and the two images are compared for overlap.
        radio->hide();
        const QImage groupInk = Ink(group);
        QCOMPARE(SharedInk(groupInk, radioInk, childGeometry.topLeft()), 0);
        // The caption is drawn: there is ink above the child's row, left of the child's text.
        bool captionInk = false;
        // Searches rows from the top down to 4 pixels below the child's top, in columns 10 to 39.
        // For the level filter, whose child starts at 15, that is rows 0 to 18.
        for (int y = 0; y < childGeometry.top() + 4 && !captionInk; ++y)
            for (int x = 10; x < 40 && !captionInk; ++x)
                captionInk = qAlpha(groupInk.pixel(x, y)) > 0;
        QVERIFY(captionInk);
    }

    void qtDialogsSpeakChinese()
    {
        QVERIFY(platform::QtTranslationsLoaded());
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // The standard Cancel button must already carry the Chinese text from the loaded Qt
        // translations.
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    }

    // The file dialog names the kinds of its entries in Chinese too ("Folder" and "pdf File" otherwise).
    void fileDialogNamesKindsInChinese()
    {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("备份")));
        QVERIFY(platform::WriteWholeFile(folder.filePath(QStringLiteral("清单.pdf")), "%PDF"));
        const QString before = QDir::currentPath();
        // The current directory is switched to the temporary folder before the dialog opens, and
        // switched back right after it returns.
        QDir::setCurrent(folder.path());
        QStringList kinds;
        // A zero-delay timer fires once the modal dialog's event loop runs; it reads the entries'
        // kinds and then rejects the dialog, so ChooseFileToSave returns "".
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto *model = dialog->findChild<QFileSystemModel *>();
            const QModelIndex root = model->index(folder.path());
            // QFileSystemModel loads entries in the background, so this waits up to 5000 ms for
            // both; column 2 holds the kind of each entry.
            QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(root), 2, 5000);
            model->sort(0);
            for (int row = 0; row < model->rowCount(root); ++row)
                kinds << model->index(row, 2, root).data().toString();
            dialog->reject();
        });
        QCOMPARE(platform::ChooseFileToSave(QStringLiteral("导出PDF"), QStringLiteral("PDF文件(*.pdf)"), "pdf"),
                 QString());
        // Restored before the comparison, so a failed check does not leave the process in the
        // deleted folder.
        QDir::setCurrent(before);
        QCOMPARE(kinds, (QStringList{"文件夹", "pdf 文件"}));
    }

    // A box without a title of its own shows the program's name whole: it is wide enough for its caption.
    void messageBoxShowsItsWholeTitle()
    {
        const QString title = QStringLiteral("Tallyfern管理V2.10版");
        // ShowMessage is given only text here, so the box must take its title from the application
        // name.
        QApplication::setApplicationName(title);
        int width = 0;
        QString shownTitle;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            width = box->width();
            shownTitle = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        platform::ShowMessage(QStringLiteral("好"));
        QCOMPARE(shownTitle, title);
        QFont caption = QApplication::font();
        caption.setBold(true);
        // The box must be at least as wide as the title in a bold application font, plus 100
        // pixels.
        QVERIFY2(width >= QFontMetrics(caption).horizontalAdvance(title) + 100, qPrintable(QString::number(width)));
    }

    void messageBoxOpensOverTheAskingWindow()
    {
        QWidget window;
        window.setGeometry(300, 200, 400, 300);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // AskingWindow must report the active window, which the message box then uses as its
        // parent.
        QCOMPARE(platform::AskingWindow(), &window);

        QPointer<QWidget> parent;
        QPoint boxCentre;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            parent = box->parentWidget();
            boxCentre = box->frameGeometry().center();
            box->button(QMessageBox::Ok)->click();
        });
        // The markup in the text is passed unchanged; clicking Ok must make ShowMessage return
        // AnswerOk.
        QCOMPARE(platform::ShowMessage(QStringLiteral("<b>密码</b>错误"), QStringLiteral("提示")), platform::AnswerOk);
        QCOMPARE(parent.data(), &window);
        // The box centre must lie within a Manhattan distance of 40 pixels from the window centre;
        // a failure prints the centre.
        QVERIFY2((boxCentre - window.frameGeometry().center()).manhattanLength() < 40,
                 qPrintable(QStringLiteral("%1,%2").arg(boxCentre.x()).arg(boxCentre.y())));
    }
};

QTEST_MAIN(ControlDefaultsTest)
#include "ControlDefaultsTest.moc"
