/*
 * Builds and runs the About window. createControls makes the pictures, buttons, disk frame and
 * scroll panel. The constructor then skins the window, filters its own events and turns on mouse
 * tracking for every child; after that it starts 时钟1 at 10 ms and fills the disk and system
 * labels. Two timers drive the window: 时钟1 calls scrollStep to lift the note one pixel per tick,
 * and m_animation swaps the fern frames every 150 ms. A mouse move over the window slows the
 * scroll to 50 ms, focusing the panel stops it, and a left click without a drag on the free
 * surface closes the window.
 */
#include "app/AboutWindow.h"

#include "app/AboutPictures.h"
#include "app/Accessories.h"
#include "platform/system/SystemInfo.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/DrawingBoard.h"
#include "platform/widgets/ProgramIcon.h"
#include "platform/widgets/WindowSkin.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <cmath>

using namespace platform;

namespace {

constexpr double kKilobytesPerShownUnit = 985802.65625;
constexpr int kFastScrollMs = 10;
constexpr int kSlowScrollMs = 50;
// The note moves from y 290 up to −150 and then jumps back, which takes 441 ticks: about 4.4 s at
// 10 ms and about 22 s at 50 ms.
constexpr int kScrollTopLimit = -150;
constexpr int kScrollRestart = 290;
constexpr int kAnimationFrameMs = 150;

const char *const kScrollNote = "尊敬的用户：\n\n感谢您使用Tallyfern客户档案管理。\n\n请经常备份数据，"
                                "备份文件另存一份。\n\n祝您生意兴隆！";

QLabel *MakeLabel(QWidget *parent, const char *name, const QRect &geometry, const QString &text = {})
{
    auto *label = MakeControl<QLabel>(parent, name, geometry, text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Adds the SpaceOf totals of each mounted local disk into one DiskSpace, so several disks show as
// a single total and a single free size.
DiskSpace LocalDiskTotals()
{
    DiskSpace sum;
    for (const MountedDisk &disk : MountedLocalDisks()) {
        const DiskSpace space = SpaceOf(disk.mountPoint);
        sum.totalKb += space.totalKb;
        sum.freeKb += space.freeKb;
    }
    return sum;
}

} // namespace

QString DiskSizeText(qint64 kilobytes)
{
    // Rounds to tenths of the shown unit. Exactly two units give tenths 20, fmod 0, so the text is
    // "2G". 1.25 units give floor(12.5+0.5) = 13, so the text is "1.3G".
    const double tenths = std::floor(double(kilobytes) / kKilobytesPerShownUnit * 10 + 0.5);
    return QString::number(tenths / 10, 'f', std::fmod(tenths, 10) == 0 ? 0 : 1) + "G";
}

QString OperatingSystemText(const QString &name)
{
    // A null QString leaves the label blank when the system name is unknown.
    return name.isEmpty() ? QString() : QStringLiteral("操作系统是：") + name;
}

AboutWindow::AboutWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("关于"));
    setWindowIcon(ProgramIcon());
    setFixedSize(515, 369);
    move(50, 50);
    setMouseTracking(true);
    createControls();

    ApplyWindowSkin(this, 画板2, SilverSkin);
    installEventFilter(this); // after the skin's dragger, so a click is seen before the dragger takes it
    // Qt drops a move over a widget that does not track the mouse; tracked, the controls pass it on to the
    // window, so that a move anywhere but over the panel slows the note.
    for (QWidget *child : findChildren<QWidget *>())
        child->setMouseTracking(true);
    时钟1->start(kFastScrollMs);
    透明标签2->setText(QString::fromUtf8(kScrollNote));
    showComputerInfo();
}

void AboutWindow::createControls()
{
    画板2 = MakeControl<DrawingBoard>(this, "画板2", {352, 77, 16, 40});
    图片框1 = MakeLabel(this, "图片框1", {1, 40, 167, 72});
    图片框1->setPixmap(QPixmap::fromImage(AboutBanner()));
    图片框2 = MakeLabel(this, "图片框2", {162, 40, 93, 69});
    图片框2->setScaledContents(true);
    // The frames are converted to pixmaps once, so each animation tick only swaps a pixmap;
    // first() relies on AboutAnimationFrames returning six frames.
    for (const QImage &frame : AboutAnimationFrames())
        m_frames.append(QPixmap::fromImage(frame));
    图片框2->setPixmap(m_frames.first());
    m_animation = new QTimer(this);
    connect(m_animation, &QTimer::timeout, this, &AboutWindow::onAnimationTimeout);
    m_animation->start(kAnimationFrameMs);

    系统信息按钮 = MakeControl<QPushButton>(this, "系统信息按钮", {272, 42, 72, 24}, QStringLiteral("系统信息"));
    按钮2 = MakeControl<QPushButton>(this, "按钮2", {273, 78, 72, 24}, QStringLiteral("退出"));
    // The lambda captures nothing; it starts the first system-information program found, or shows
    // a notice naming two to install.
    connect(系统信息按钮, &QPushButton::clicked, this,
            [] { LaunchOrSayWhatToInstall(SystemInformationPrograms(), QStringLiteral("系统信息程序")); });
    // Because of WA_DeleteOnClose, closing here also deletes the window.
    connect(按钮2, &QPushButton::clicked, this, &QWidget::close);

    透明标签11 = MakeLabel(this, "透明标签11", {10, 111, 88, 16}, QStringLiteral("本机信息"));
    透明标签11->setFont(QFont(QStringLiteral("楷体_GB2312"), 10));
    createInfoFrame();
    createScrollPanel();
}

void AboutWindow::createInfoFrame()
{
    auto *frame = MakeControl<QFrame>(this, "外形框1", {8, 128, 360, 112});
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    外形框1 = frame;
    透明标签6 = MakeLabel(frame, "透明标签6", {36, 12, 72, 24}, QStringLiteral("磁盘总空间："));
    透明标签7 = MakeLabel(frame, "透明标签7", {110, 8, 208, 32});
    透明标签8 = MakeLabel(frame, "透明标签8", {24, 40, 88, 24}, QStringLiteral("磁盘剩余空间："));
    透明标签9 = MakeLabel(frame, "透明标签9", {112, 36, 192, 32});
    透明标签10 = MakeLabel(frame, "透明标签10", {17, 70, 328, 32});
}

void AboutWindow::createScrollPanel()
{
    画板1 = MakeControl<DrawingBoard>(this, "画板1", {376, 39, 128, 306});
    画板1->setBackgroundColor(QColor(246, 248, 255));
    画板1->setFocusPolicy(Qt::ClickFocus);
    // The label sits in the 306-pixel-tall panel and is clipped by it; scrollStep changes only its
    // y.
    透明标签2 = MakeLabel(画板1, "透明标签2", {0, 95, 128, 177});
    透明标签2->setFont(QFont(QStringLiteral("楷体_GB2312"), 10));
    透明标签2->setWordWrap(true);
    透明标签2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Both are filtered so eventFilter can swallow the mouse events over the panel and its note.
    画板1->installEventFilter(this);
    透明标签2->installEventFilter(this);
    时钟1 = new QTimer(this);
    时钟1->setObjectName("时钟1");
    connect(时钟1, &QTimer::timeout, this, &AboutWindow::scrollStep);
}

void AboutWindow::showComputerInfo()
{
    const DiskSpace disks = LocalDiskTotals();
    透明标签7->setText(DiskSizeText(disks.totalKb));
    透明标签9->setText(DiskSizeText(disks.freeKb));
    透明标签10->setText(OperatingSystemText(OperatingSystemName()));
}

void AboutWindow::scrollStep()
{
    int top = 透明标签2->y() - 1;
    if (top < kScrollTopLimit)
        top = kScrollRestart;
    透明标签2->move(透明标签2->x(), top);
}

void AboutWindow::onAnimationTimeout()
{
    // Wraps the index back to 0 after the last frame, giving 0…5 in a loop.
    m_frame = (m_frame + 1) % m_frames.size();
    图片框2->setPixmap(m_frames[m_frame]);
}

void AboutWindow::mouseMoveEvent(QMouseEvent *event)
{
    // Restarting on every move would keep a timer of the same interval from ever firing.
    if (!时钟1->isActive() || 时钟1->interval() != kSlowScrollMs)
        时钟1->start(kSlowScrollMs);
    // The move is passed on to QWidget's handling after the timer has been adjusted.
    QWidget::mouseMoveEvent(event);
}

bool AboutWindow::isClickWithoutDrag(const QPoint &releasedAt) const
{
    // A release counts as a click only after a recorded press, and only if the pointer moved less
    // than the drag distance; for example 3 px right and 2 px down gives a Manhattan length of 5.
    return m_pressed && (releasedAt - m_pressedAt).manhattanLength() < QApplication::startDragDistance();
}

bool AboutWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == 画板1 || watched == 透明标签2) {
        // The panel takes focus only by click, so a click there stops the scroll; a later move
        // over the window finds the timer inactive and restarts it at 50 ms.
        if (watched == 画板1 && type == QEvent::FocusIn)
            时钟1->stop();
        // The panel is no free surface: neither a move nor a click there reaches the window.
        return type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
               type == QEvent::MouseButtonDblClick;
    }
    if (watched == this && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && type == QEvent::MouseButtonPress) {
            // Global positions keep the distance true even if the skin's dragger moves the window
            // between press and release.
            m_pressedAt = mouse->globalPosition().toPoint();
            m_pressed = true;
        } else if (mouse->button() == Qt::LeftButton) {
            const bool click = isClickWithoutDrag(mouse->globalPosition().toPoint());
            // Cleared on every left release, so a release with no press before it never counts as
            // a click.
            m_pressed = false;
            if (click)
                QTimer::singleShot(0, this, &QWidget::close); // after the skin's dragger has seen the release
        }
    }
    // The window's events are not consumed here, so the skin's dragger still sees them.
    return QWidget::eventFilter(watched, event);
}

AboutWindow *OpenAboutWindow()
{
    // The window has no parent and deletes itself on close, so the returned pointer is invalid
    // once it closes.
    auto *window = new AboutWindow;
    window->show();
    return window;
}
