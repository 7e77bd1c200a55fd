// The About window: the disk figures against statvfs of the local disks, the unit and its rounding, the
// system's name, the scroll note's path and its three speeds, closing on a click (but not on a drag or a
// click on the panel), the system-information button and the animation.
#include "app/AboutWindow.h"
#include "app/AboutPictures.h"
#include "app/Accessories.h"
#include "platform/system/SystemInfo.h"
#include "platform/widgets/DrawingBoard.h"
#include "support/MediaAndProcessDoubles.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/statvfs.h>

#include <memory>

namespace {

// Sends a mouse event to the widget under the point of the window, as the window system would.
void SendMouse(QWidget *window, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
{
    // childAt picks the deepest child under the point and falls back to the window itself, as a
    // real click would.
    QWidget *target = window->childAt(at) ? window->childAt(at) : window;
    const QPoint local = target->mapFrom(window, at);
    // Moves carry Qt::NoButton as their button; `buttons` is the set held down, so a move with
    // LeftButton held is a drag.
    QMouseEvent event(type, local, target->mapToGlobal(local),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

QString OsReleasePrettyNameLine()
{
    // /etc is tried first. A file without a PRETTY_NAME line lets the search go on to /usr/lib.
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n'))
                if (line.startsWith("PRETTY_NAME="))
                    return QString::fromUtf8(line);
    }
    return {};
}

} // namespace

class AboutWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void diskSizeText_data();
    void diskSizeText();
    void diskFiguresAreTheLocalDisksByStatvfs();
    void showsTheOperatingSystemsName();
    void noteRisesAndStartsAgainBelow();
    void scrollSpeeds();
    void clickOnFreeSurfaceCloses();
    void dragOrPanelClickKeepsItOpen();
    void systemInformationStartsFirstInstalled_data();
    void systemInformationStartsFirstInstalled();
    void smallPictureIsAnimated();

private:
    AboutWindow *open();
    QLabel *label(const char *name) const { return m_window->findChild<QLabel *>(QString::fromUtf8(name)); }
    QTimer *scrollTimer() const { return m_window->findChild<QTimer *>("时钟1"); }
    QWidget *panel() const { return m_window->findChild<platform::DrawingBoard *>("画板1"); }

    std::unique_ptr<ProgramTestFixture> m_program;
    std::unique_ptr<RecordedProcesses> m_processes;
    QPointer<AboutWindow> m_window;
};

void AboutWindowTest::init()
{
    m_program = std::make_unique<ProgramTestFixture>();
    m_processes = std::make_unique<RecordedProcesses>();
}

void AboutWindowTest::cleanup()
{
    CloseAllWindows();
    // Windows are closed while the doubles still exist.
    m_processes.reset();
    // The flag is read before the reset and verified after it, because a failing QVERIFY returns
    // at once and would otherwise skip the reset.
    const bool answersUsed = m_program->allScriptedAnswersUsed();
    m_program.reset();
    QVERIFY2(answersUsed, "a scripted answer was never asked for");
}

AboutWindow *AboutWindowTest::open()
{
    m_window = OpenAboutWindow();
    // An unexposed window is only warned about, not failed.
    if (!QTest::qWaitForWindowExposed(m_window))
        qWarning("about window not exposed");
    return m_window;
}

void AboutWindowTest::diskSizeText_data()
{
    // One unit is 985802.65625 kilobytes; the text rounds to one decimal place.
    QTest::addColumn<qint64>("kilobytes");
    QTest::addColumn<QString>("text");
    // 49290 / 985802.65625 is just under 0.05 and rounds to 0; 49291 is just over and gives 0.1. A
    // result of x.0 drops the decimal, as in "1G" and "15850G".
    QTest::newRow("nothing") << qint64(0) << "0G";
    QTest::newRow("just under 0.05") << qint64(49290) << "0G";
    QTest::newRow("just over 0.05") << qint64(49291) << "0.1G";
    QTest::newRow("just under one unit") << qint64(985700) << "1G";
    // 12.25 units are 12076082.54 kilobytes, so the two neighbouring integers fall on either side
    // of the rounding boundary.
    QTest::newRow("12.2499995") << qint64(12076082) << "12.2G";
    QTest::newRow("12.2500005") << qint64(12076083) << "12.3G";
    QTest::newRow("a 500 GB disk") << qint64(488281250) << "495.3G";
    QTest::newRow("four 4 TB disks") << qint64(15625000000) << "15850G";
}

void AboutWindowTest::diskSizeText()
{
    QFETCH(qint64, kilobytes);
    QFETCH(QString, text);
    QCOMPARE(DiskSizeText(kilobytes), text);
}

void AboutWindowTest::diskFiguresAreTheLocalDisksByStatvfs()
{
    const QList<platform::MountedDisk> disks = platform::MountedLocalDisks();
    qint64 totalKb = 0, freeKb = 0;
    for (const platform::MountedDisk &disk : disks) {
        struct statvfs fs {};
        QCOMPARE(statvfs(QFile::encodeName(disk.mountPoint).constData(), &fs), 0);
        // Free space uses f_bavail, the blocks available to unprivileged users, not f_bfree.
        totalKb += qint64(fs.f_blocks * fs.f_frsize / 1024);
        freeKb += qint64(fs.f_bavail * fs.f_frsize / 1024);
    }
    open();
    QCOMPARE(label("透明标签6")->text(), QStringLiteral("磁盘总空间："));
    QCOMPARE(label("透明标签7")->text(), DiskSizeText(totalKb));
    QCOMPARE(label("透明标签8")->text(), QStringLiteral("磁盘剩余空间："));
    QCOMPARE(label("透明标签9")->text(), DiskSizeText(freeKb));
    // The skip comes after the comparisons, so the 0G case is still checked before being reported
    // as skipped.
    if (disks.isEmpty())
        QSKIP("this computer mounts no local disk; the figures were 0G");
}

void AboutWindowTest::showsTheOperatingSystemsName()
{
    const QString line = OsReleasePrettyNameLine();
    open();
    const QString text = label("透明标签10")->text();
    if (line.isEmpty()) {
        QCOMPARE(text, QString());
        return;
    }
    QVERIFY2(text.startsWith(QStringLiteral("操作系统是：")) && text.size() > 6, qPrintable(text));
    // mid(6) drops the six-character prefix "操作系统是：", leaving the name taken from os-release.
    QVERIFY2(line.contains(text.mid(6)), qPrintable(line + " / " + text));
}

void AboutWindowTest::noteRisesAndStartsAgainBelow()
{
    // Stopping the timer leaves scrollStep as the only thing that moves the note.
    m_window = new AboutWindow; // not shown: no tick has run
    scrollTimer()->stop();
    QLabel *note = label("透明标签2");
    QCOMPARE(note->y(), 95);
    QVERIFY(!note->text().isEmpty());
    QList<int> tops;
    // One pass from 95 to -150 takes 245 ticks, and each later round takes 441. 2 × 441 + 10 ticks
    // therefore reach -150 twice.
    for (int tick = 0; tick < 2 * 441 + 10; ++tick) {
        m_window->scrollStep();
        tops << note->y();
        QVERIFY2(note->y() >= -150 && note->y() <= 290, qPrintable(QString::number(note->y())));
    }
    const int lowest = tops.indexOf(-150);
    // From 95 the note reaches -150 after 245 steps, that is, at index 244.
    QCOMPARE(lowest, 95 + 150 - 1);
    QCOMPARE(tops[lowest + 1], 290); // the tick that would bring it to -151
    QCOMPARE(tops[lowest + 2], 289);
    QCOMPARE(tops.indexOf(-150, lowest + 1) - lowest, 441); // a full round: 290 down to -150
}

void AboutWindowTest::scrollSpeeds()
{
    open();
    QTimer *timer = scrollTimer();
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 10);

    // The panel's centre is in window coordinates because SendMouse maps from the window.
    SendMouse(m_window, QEvent::MouseMove, panel()->geometry().center(), Qt::NoButton);
    QCOMPARE(timer->interval(), 10); // a move over the panel changes nothing
    SendMouse(m_window, QEvent::MouseMove, {20, 300}, Qt::NoButton);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 50);
    const int top = label("透明标签2")->y();
    QTRY_VERIFY(label("透明标签2")->y() < top); // and it still moves

    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // Focus on the panel stops the timer; the next move over 透明标签11 restarts it at the slow
    // interval.
    panel()->setFocus(Qt::MouseFocusReason);
    QVERIFY(!timer->isActive());
    SendMouse(m_window, QEvent::MouseMove, label("透明标签11")->geometry().center(), Qt::NoButton);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 50);
}

void AboutWindowTest::clickOnFreeSurfaceCloses()
{
    open();
    SendMouse(m_window, QEvent::MouseButtonPress, {20, 300}, Qt::LeftButton);
    // Press and release at one point with no move between them make a click.
    SendMouse(m_window, QEvent::MouseButtonRelease, {20, 300}, Qt::NoButton);
    // QTRY waits until the window is deleted and the QPointer clears.
    QTRY_VERIFY(!m_window);

    open();
    QTest::mouseClick(m_window->findChild<QPushButton *>("按钮2"), Qt::LeftButton); // 退出
    QTRY_VERIFY(!m_window);
}

void AboutWindowTest::dragOrPanelClickKeepsItOpen()
{
    open();
    const QPoint before = m_window->pos();
    SendMouse(m_window, QEvent::MouseButtonPress, {20, 300}, Qt::LeftButton);
    // A move with the button held between press and release drags the window, so it moves and
    // stays open.
    SendMouse(m_window, QEvent::MouseMove, {60, 320}, Qt::LeftButton);
    SendMouse(m_window, QEvent::MouseButtonRelease, {20, 300}, Qt::NoButton);
    QTest::qWait(20);
    QVERIFY(m_window);
    QVERIFY(m_window->pos() != before);

    // The note is a child of the panel, so its centre is mapped from panel into window
    // coordinates.
    const QPoint onNote = panel()->mapTo(m_window, label("透明标签2")->geometry().center());
    SendMouse(m_window, QEvent::MouseButtonPress, onNote, Qt::LeftButton);
    SendMouse(m_window, QEvent::MouseButtonRelease, onNote, Qt::NoButton);
    QTest::qWait(20);
    QVERIFY(m_window);
}

void AboutWindowTest::systemInformationStartsFirstInstalled_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QStringList>("started");
    QTest::addColumn<QStringList>("notices"); // said in the status bar
    QTest::newRow("none") << QStringList{} << QStringList{}
                          << QStringList{"没有找到系统信息程序，请安装 hardinfo 或 kinfocenter"};
    // Only the earlier installed program starts, by its /usr/bin path, and no notice is given.
    QTest::newRow("the second and the fourth")
        << QStringList{SystemInformationPrograms()[1], SystemInformationPrograms()[3]}
        << QStringList{"/usr/bin/" + SystemInformationPrograms()[1]} << QStringList{};
}

void AboutWindowTest::systemInformationStartsFirstInstalled()
{
    QFETCH(QStringList, installed);
    QFETCH(QStringList, started);
    QFETCH(QStringList, notices);
    m_processes->installed = installed;
    open();
    QTest::mouseClick(m_window->findChild<QPushButton *>("系统信息按钮"), Qt::LeftButton);
    QCOMPARE(m_processes->started, started);
    QCOMPARE(m_program->messages.notices, notices);
    // Starting a program or failing to find one leaves the window open.
    QVERIFY(m_window);
}

void AboutWindowTest::smallPictureIsAnimated()
{
    const QList<QImage> frames = AboutAnimationFrames();
    QCOMPARE(frames.size(), 6);
    for (int i = 1; i < frames.size(); ++i)
        QVERIFY2(frames[i] != frames[i - 1], "two frames in a row are the same");
    open();
    QLabel *picture = label("图片框2");
    const qint64 first = picture->pixmap().cacheKey();
    // Each newly set pixmap has a new cacheKey, so a change shows that the animation replaced the
    // frame.
    QTRY_VERIFY(picture->pixmap().cacheKey() != first);
    QVERIFY(!label("图片框1")->pixmap().isNull());
}

// QTEST_MAIN creates the QApplication these widget tests need and runs every private slot.
QTEST_MAIN(AboutWindowTest)
#include "AboutWindowTest.moc"
