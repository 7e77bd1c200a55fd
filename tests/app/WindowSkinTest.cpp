/*
 * Checks the skin that ApplyWindowSkin lays over a frameless window: eight named DrawingBoard
 * pieces around the edge, the caption cut to fit, the icon box or corner mark, the window mask and
 * dragging. Each test builds its window through skinnedWindow, which places a button and a host
 * DrawingBoard before the skin is applied, and then finds the pieces by object name. Pixel checks
 * go through showsFrame, which compares a piece's canvas with FramePicture(SilverSkin) using a
 * mapping from from() that wraps coordinates so tiles repeat. Figures in the tests are for a 409
 * by 263 window unless a row gives another size.
 */
#include "platform/widgets/WindowSkin.h"
#include "platform/widgets/DrawingBoard.h"
#include "platform/widgets/FramePictures.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

using platform::DrawingBoard;

namespace {

// A window dressed the way every skinned window dresses itself: host board among its controls, then the skin.
std::unique_ptr<QWidget> skinnedWindow(const QSize &size, const QString &caption, bool withIcon)
{
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(caption);
    // Only withIcon gives the window an icon, a plain 16 by 16 square, and iconOrDiamond relies on
    // that difference.
    if (withIcon) {
        QPixmap icon(16, 16);
        icon.fill(QColor(200, 30, 30));
        window->setWindowIcon(QIcon(icon));
    }
    window->setFixedSize(size);
    auto *button = new QPushButton(QStringLiteral("确定"), window.get());
    button->setObjectName("button");
    // The button sits inside the body; the dragging test presses at (10, 10) inside it and expects
    // no move.
    button->setGeometry(291, 106, 72, 24);
    auto *host = new DrawingBoard(window.get());
    // The host board has zero width, and loginWindowGeometry expects it to be hidden once the skin
    // is applied.
    host->setGeometry(112, 184, 0, 32);
    platform::ApplyWindowSkin(window.get(), host, platform::SilverSkin);
    return window;
}

// Searches all descendants by object name and yields nullptr when none matches; the callers check
// that with QVERIFY.
DrawingBoard *piece(QWidget *window, const char *name)
{
    return window->findChild<DrawingBoard *>(name);
}

// Whether every pixel of the piece shows the frame picture's pixel that source() names for it.
bool showsFrame(const DrawingBoard *piece, const std::function<QPoint(QPoint)> &source, const QRect &area = QRect())
{
    const QImage frame = platform::FramePicture(platform::SilverSkin);
    const QImage &canvas = piece->canvas();
    // A null area means the whole piece. A canvas smaller than the checked rectangle fails with a
    // warning instead of reading outside the image.
    const QRect checked = area.isNull() ? QRect(QPoint(0, 0), piece->size()) : area;
    if (!QRect(QPoint(0, 0), canvas.size()).contains(checked)) {
        qWarning() << piece->objectName() << "canvas" << canvas.size() << "smaller than" << checked;
        return false;
    }
    // Stops at the first differing pixel and reports it, so each call logs at most one difference.
    for (int y = checked.top(); y <= checked.bottom(); ++y)
        for (int x = checked.left(); x <= checked.right(); ++x)
            if (canvas.pixel(x, y) != frame.pixel(source({x, y}))) {
                qWarning() << piece->objectName() << "differs at" << QPoint(x, y) << "from frame pixel"
                           << source({x, y});
                return false;
            }
    return true;
}

std::function<QPoint(QPoint)> from(const QRect &region)
{
    // Wraps the piece's coordinate inside region and offsets it to the region's top left. For
    // example, from({20, 0, 50, 30}) sends caption pixel (123, 28) to (20 + 123 % 50, 28), which
    // is (43, 28).
    return [region](QPoint p) { return region.topLeft() + QPoint(p.x() % region.width(), p.y() % region.height()); };
}

// The window's shape: everything except the rounded top corners.
QRegion expectedShape(const QSize &size)
{
    // Row r of the top five rows loses left[r] pixels at its start and right[r] at its end. Row 0
    // keeps x from 5 to width - 6, row 4 loses one pixel on each side, and every row below stays
    // whole.
    const int left[] = {5, 2, 1, 1, 1};
    const int right[] = {5, 3, 2, 1, 1};
    QRegion shape(0, 0, size.width(), size.height());
    for (int row = 0; row < 5; ++row) {
        shape -= QRegion(0, row, left[row], 1);
        shape -= QRegion(size.width() - right[row], row, right[row], 1);
    }
    return shape;
}

} // namespace

class WindowSkinTest : public QObject {
    Q_OBJECT

private slots:
    void captionCut_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("drawn");
        // 409 pixels wide: N = (409 - 60) / 8 = 43 bytes
        const QString n = QString(43, 'i');
        QTest::newRow("N bytes, drawn whole") << n << n;
        // Beyond N bytes the first N are kept and each extra byte becomes a full stop, up to
        // three. So 44 bytes give one full stop, 45 give two, and 48 still give three.
        QTest::newRow("N + 1 bytes, one full stop") << n + "i" << n + ".";
        QTest::newRow("N + 2 bytes, two full stops") << n + "ii" << n + "..";
        QTest::newRow("N + 5 bytes, three full stops") << n + "iiiii" << n + "...";
        QTest::newRow("Chinese counts two bytes, whole")
            << QStringLiteral("登录窗口") + QString(35, 'x') << QStringLiteral("登录窗口") + QString(35, 'x');
        // Four Chinese characters count as eight bytes, so with 35 letters the caption is 43 bytes
        // and fits. One more letter makes 44 bytes and the caption is cut.
        QTest::newRow("Chinese counts two bytes, cut")
            << QStringLiteral("登录窗口") + QString(36, 'x') << QStringLiteral("登录窗口") + QString(35, 'x') + ".";
        // Twenty-two such characters make 44 bytes. Keeping 43 bytes would split the last
        // character, so 21 characters (42 bytes) remain before the full stop.
        QTest::newRow("cut never splits a character")
            << QString(22, QChar(0x7A97)) << QString(21, QChar(0x7A97)) + "."; // 44 bytes of 窗
        QTest::newRow("the login window's caption") << QStringLiteral("登录窗口") << QStringLiteral("登录窗口");
        QTest::newRow("no caption") << QString() << QString();
    }

    void captionCut()
    {
        QFETCH(QString, caption);
        QFETCH(QString, drawn);
        // The second argument is the window width that the data rows are worked out for.
        QCOMPARE(platform::SkinCaptionText(caption, 409), drawn);
    }

    // What reaches the caption band is the cut text: a window one byte too narrow for the caption draws the same
    // pixels as a window wide enough for the cut text, and not those of the whole caption.
    void captionBandShowsTheCutText()
    {
        // At 409 pixels N is 43, so 44 letters are cut to 43 plus a full stop. At 417 pixels N is
        // (417 - 60) / 8 = 44, so both wide captions are drawn whole. Only the 359-pixel caption
        // band of the narrow window is compared.
        const QString caption = QString(44, 'i');
        const auto narrow = skinnedWindow({409, 263}, caption, true);
        const auto wideCut = skinnedWindow({417, 263}, QString(43, 'i') + ".", true);
        const auto wideWhole = skinnedWindow({417, 263}, caption, true);
        const QRect common(0, 0, 359, 30);
        const QImage drawn = piece(narrow.get(), "skinCaption")->canvas().copy(common);
        QCOMPARE(drawn, piece(wideCut.get(), "skinCaption")->canvas().copy(common));
        QVERIFY(drawn != piece(wideWhole.get(), "skinCaption")->canvas().copy(common));
    }

    void loginWindowGeometry()
    {
        const auto window = skinnedWindow({409, 263}, QStringLiteral("登录窗口"), true);
        // The sizes follow from 409 by 263: the caption is 409 - 30 - 20 = 359 wide, the sides are
        // 263 - 30 - 4 = 229 high, and the bottom edge is 409 - 10 - 20 = 379 wide.
        const struct {
            const char *name;
            QRect geometry;
        } pieces[] = {
            {"skinTopLeft", {0, 0, 30, 30}},   {"skinTopRight", {389, 0, 20, 30}},
            {"skinCaption", {30, 0, 359, 30}}, {"skinLeft", {0, 30, 4, 229}},
            {"skinRight", {405, 30, 4, 229}},  {"skinBottomLeft", {0, 259, 10, 4}},
            {"skinBottom", {10, 259, 379, 4}}, {"skinBottomRight", {389, 259, 20, 4}},
        };
        for (const auto &p : pieces) {
            DrawingBoard *board = piece(window.get(), p.name);
            QVERIFY2(board, p.name);
            QCOMPARE(board->geometry(), p.geometry);
            QVERIFY2(!board->isHidden(), p.name);
        }
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(window->palette().color(QPalette::Window), QColor(239, 243, 255));
        QVERIFY(window->findChild<DrawingBoard *>(QString(), Qt::FindDirectChildrenOnly)->isHidden()); // host

        // Corners copied as they are; tiles repeated until the piece is covered (8, 3, 3 and 8 of them).
        QVERIFY(showsFrame(piece(window.get(), "skinTopLeft"), from({0, 0, 30, 30})));
        QVERIFY(showsFrame(piece(window.get(), "skinTopRight"), from({453, 0, 20, 30})));
        // The bottom-left piece is 10 wide while its source is 20 wide. Only the piece's own size
        // is checked, so just the first 10 columns of the source are compared.
        QVERIFY(showsFrame(piece(window.get(), "skinBottomLeft"), from({0, 326, 20, 4})));
        QVERIFY(showsFrame(piece(window.get(), "skinBottomRight"), from({453, 326, 20, 4})));
        QVERIFY(showsFrame(piece(window.get(), "skinLeft"), from({0, 40, 4, 100})));
        QVERIFY(showsFrame(piece(window.get(), "skinRight"), from({469, 40, 4, 100})));
        QVERIFY(showsFrame(piece(window.get(), "skinBottom"), from({20, 326, 50, 4})));
        // the caption band below its text, and its text area differing from the bare tiles
        DrawingBoard *caption = piece(window.get(), "skinCaption");
        // Rows 27 to 29 of the caption band lie below the text and must be bare tiles. The
        // rectangle (2, 6, 60, 18) must differ somewhere, which shows that something was drawn
        // over the tiles there.
        QVERIFY(showsFrame(caption, from({20, 0, 50, 30}), {0, 27, 359, 3}));
        QVERIFY(!showsFrame(caption, from({20, 0, 50, 30}), {2, 6, 60, 18}));
    }

    void iconOrDiamond_data()
    {
        QTest::addColumn<bool>("withIcon");
        QTest::newRow("window with icon") << true;
        QTest::newRow("window without icon") << false;
    }

    void iconOrDiamond()
    {
        QFETCH(bool, withIcon);
        const auto window = skinnedWindow({409, 263}, QStringLiteral("添加记录"), withIcon);
        auto *iconBox = window->findChild<QLabel *>("skinIconBox");
        QVERIFY(iconBox);
        QCOMPARE(iconBox->geometry(), QRect(8, 4, 20, 20));
        // The box is shown exactly when the window has an icon.
        QCOMPARE(!iconBox->isHidden(), withIcon);
        DrawingBoard *topLeft = piece(window.get(), "skinTopLeft");
        // The whole top-left corner equals the frame only when there is an icon; without one, the
        // mark changes at least one pixel.
        const bool bareCorner = showsFrame(topLeft, from({0, 0, 30, 30}));
        QCOMPARE(bareCorner, withIcon); // "◆" drawn into the corner only without icon
        if (withIcon) {
            QVERIFY(!iconBox->pixmap().isNull());
            QCOMPARE(iconBox->palette().color(QPalette::Window), topLeft->pixel({2, 2}));
            QVERIFY(iconBox->autoFillBackground());
        } else {
            QVERIFY(showsFrame(topLeft, from({0, 0, 30, 30}), {0, 0, 30, 5})); // the mark sits lower
        }
    }

    void shapeCutsOnlyTheTopCorners_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("login window") << QSize(409, 263);
        QTest::newRow("larger than the frame picture") << QSize(620, 480);
    }

    void shapeCutsOnlyTheTopCorners()
    {
        QFETCH(QSize, size);
        const auto window = skinnedWindow(size, QStringLiteral("登录窗口"), true);
        const QRegion mask = window->mask();
        // The mask must equal expectedShape exactly. The point checks then confirm that both
        // bottom corners are kept and name the first kept pixel of row 0 on each side.
        QCOMPARE(mask, expectedShape(size));
        QVERIFY(mask.contains(QPoint(0, size.height() - 1)));
        QVERIFY(mask.contains(QPoint(size.width() - 1, size.height() - 1)));
        QVERIFY(mask.contains(QPoint(5, 0)) && !mask.contains(QPoint(4, 0)));
        QVERIFY(mask.contains(QPoint(size.width() - 6, 0)) && !mask.contains(QPoint(size.width() - 5, 0)));
    }

    void dragging_data()
    {
        QTest::addColumn<QString>("child"); // empty: the window itself
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("moves");
        QTest::newRow("caption band") << QStringLiteral("skinCaption") << QPoint(100, 15) << true;
        QTest::newRow("free point of the body") << QString() << QPoint(200, 150) << true;
        QTest::newRow("a button keeps its press") << QStringLiteral("button") << QPoint(10, 10) << false;
    }

    void dragging()
    {
        QFETCH(QString, child);
        QFETCH(QPoint, at);
        QFETCH(bool, moves);
        const auto window = skinnedWindow({409, 263}, QStringLiteral("登录窗口"), true);
        window->move(50, 50);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The start position is read only after the window is exposed, so it reflects where the
        // window was actually placed.
        const QPoint start = window->pos();
        QWidget *target = child.isEmpty() ? window.get() : window->findChild<QWidget *>(child);
        QVERIFY(target);

        const QPoint by(37, 21);
        // Press, move by (37, 21) and release all go to the target, with positions in the target's
        // own coordinates.
        QTest::mousePress(target, Qt::LeftButton, {}, at);
        QTest::mouseMove(target, at + by);
        QTest::mouseRelease(target, Qt::LeftButton, {}, at + by);
        // Moving rows poll until the window reaches start + (37, 21); the button row checks once
        // that the window stayed where it was.
        if (moves)
            QTRY_COMPARE(window->pos(), start + by);
        else
            QCOMPARE(window->pos(), start);
    }
};

QTEST_MAIN(WindowSkinTest)
#include "WindowSkinTest.moc"
