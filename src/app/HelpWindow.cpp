/*
 * Shows the user's guide in two panes. load reads HelpFile as UTF-8 into the text browser, and
 * fillContents builds the left list from the links in the guide's <nav> element, each item keeping
 * its anchor name under Qt::UserRole. Clicking or activating an item scrolls the browser to that
 * anchor. OpenHelpWindow reuses the first HelpWindow among the top-level widgets, or creates one,
 * and brings it forward.
 */
#include "app/HelpWindow.h"

#include "app/Accessories.h"
#include "platform/system/ProgramServices.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/ProgramIcon.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocumentFragment>

using platform::MakeControl;

namespace {
constexpr int kWidth = 900;
constexpr int kHeight = 640;
constexpr int kContentsWidth = 200;
} // namespace

HelpWindow::HelpWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("使用帮助"));
    setWindowIcon(platform::ProgramIcon());
    setFixedSize(kWidth, kHeight);
    move(60, 40);
    // Both panes end 56 pixels above the bottom, which leaves room for the buttons placed at
    // kHeight - 40.
    目录 = MakeControl<QListWidget>(this, "目录", {8, 8, kContentsWidth, kHeight - 56});
    帮助正文 = MakeControl<QTextBrowser>(this, "帮助正文",
                                         {kContentsWidth + 16, 8, kWidth - kContentsWidth - 24, kHeight - 56});
    浏览器按钮 =
        MakeControl<QPushButton>(this, "浏览器按钮", {8, kHeight - 40, 110, 30}, QStringLiteral("用浏览器打开"));
    退出按钮 = MakeControl<QPushButton>(this, "退出按钮", {kWidth - 88, kHeight - 40, 80, 30}, QStringLiteral("退出"));
    connect(目录, &QListWidget::itemClicked, this, &HelpWindow::on目录Clicked);
    // itemActivated also covers keyboard activation such as Enter, so the list works without a
    // mouse.
    connect(目录, &QListWidget::itemActivated, this, &HelpWindow::on目录Clicked);
    connect(浏览器按钮, &QPushButton::clicked, this, [] { OpenHelpFile(); });
    connect(退出按钮, &QPushButton::clicked, this, &QWidget::close);
    load();
}

void HelpWindow::load()
{
    QFile file(HelpFile());
    if (!file.open(QIODevice::ReadOnly)) {
        // When the file cannot be opened, this message replaces the guide and the contents list
        // stays empty.
        帮助正文->setPlainText(QStringLiteral("找不到帮助文件 %1").arg(HelpFile()));
        return;
    }
    const QString html = QString::fromUtf8(file.readAll());
    // Relative links and pictures in the guide are looked up in the installed files folder.
    帮助正文->setSearchPaths({platform::InstalledFilesFolder()});
    帮助正文->setHtml(html);
    fillContents(html);
}

// The guide's own table of contents: its links to the sections, in order.
void HelpWindow::fillContents(const QString &html)
{
    const qsizetype start = html.indexOf(QStringLiteral("<nav>"));
    const qsizetype end = html.indexOf(QStringLiteral("</nav>"), start);
    // When either tag is missing, the list is left empty and the guide is still shown.
    if (start < 0 || end < 0)
        return;
    // Matches only links to anchors in the same page whose text has no tags inside. captured(1) is
    // the anchor name and captured(2) is the title; fromHtml turns entities such as &amp; into
    // plain characters.
    static const QRegularExpression link(QStringLiteral("<a href=\"#([^\"]+)\">([^<]+)</a>"));
    for (auto match = link.globalMatch(html.mid(start, end - start)); match.hasNext();) {
        const QRegularExpressionMatch section = match.next();
        const QString title = QTextDocumentFragment::fromHtml(section.captured(2)).toPlainText();
        // Numbered from the list's current count: the third link becomes "3. " followed by its
        // title.
        auto *item = new QListWidgetItem(QStringLiteral("%1. %2").arg(目录->count() + 1).arg(title), 目录);
        item->setData(Qt::UserRole, section.captured(1));
    }
}

void HelpWindow::on目录Clicked(QListWidgetItem *item)
{
    帮助正文->scrollToAnchor(item->data(Qt::UserRole).toString());
}

HelpWindow *OpenHelpWindow()
{
    HelpWindow *window = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *help = qobject_cast<HelpWindow *>(w); help && !window)
            window = help;
    if (!window)
        window = new HelpWindow;
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
