/*
 * Places the customer list and a marquee band on one page of the tab control. The two timers
 * belong to this object and are handed to TitleMarquee, which moves 标签14. shown reads the company
 * name afresh, starts the marquee and refills the list; left only stops the marquee.
 */
#include "app/ListPage.h"

#include "app/TabControl.h"
#include "app/TitleMarquee.h"
#include "platform/system/CompanyInfo.h"
#include "platform/widgets/Controls.h"
#include "records/views/CustomerList.h"

#include <QLabel>
#include <QTimer>

using platform::MakeControl;

ListPage::ListPage(TabControl *tabs, int pageIndex) : QObject(tabs)
{
    超级列表框1 = new CustomerList;
    超级列表框1->setObjectName("超级列表框1");
    tabs->place(超级列表框1, pageIndex, {-1, 83, 609, 392});
    画板6 = new QWidget;
    画板6->setObjectName("画板6");
    tabs->place(画板6, pageIndex, {0, 36, 608, 48});
    标签14 = MakeControl<QLabel>(画板6, "标签14", {85, 7, 440, 32});
    标签14->setFont(QFont(QStringLiteral("华文新魏"), 18));
    // Without the filled background the Window colour set below would not be painted behind the
    // text.
    标签14->setAutoFillBackground(true);
    // The palette is copied, changed and set back: red text on a blue band.
    QPalette marqueeColours = 标签14->palette();
    marqueeColours.setColor(QPalette::Window, QColor(0, 96, 192));
    marqueeColours.setColor(QPalette::WindowText, QColor(255, 0, 0));
    标签14->setPalette(marqueeColours);
    时钟3 = new QTimer(this);
    时钟4 = new QTimer(this);
    时钟3->setObjectName("时钟3");
    时钟4->setObjectName("时钟4");
    m_marquee = new TitleMarquee(标签14, 时钟3, 时钟4);
}

void ListPage::shown()
{
    // Read on each showing, so a name saved in the company dialog appears the next time the page
    // is shown.
    标签14->setText(platform::CompanyInfo::Read(platform::CompanyKey::Name));
    m_marquee->start();
    超级列表框1->refill();
}

void ListPage::left()
{
    m_marquee->stop();
}
