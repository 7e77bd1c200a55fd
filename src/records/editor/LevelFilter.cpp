/*
 * Each click on a level button, and each drop-down of the region box, refills the box from
 * RegionNames for the selected level.
 */
#include "records/editor/LevelFilter.h"

#include "platform/widgets/Controls.h"
#include "regions/RegionBox.h"
#include "regions/RegionEditing.h"

#include <QRadioButton>

using platform::MakeControl;

LevelFilter::LevelFilter(QWidget *parent, RegionBox *regionBox)
    : QGroupBox(QStringLiteral("所属地区显示"), parent), m_regionBox(regionBox)
{
    const struct {
        const char *name;
        const char *caption;
        QRect geometry;
    } layout[] = {{"单选框1", "全部", {8, 15, 57, 24}},   {"单选框2", "一级", {74, 16, 56, 24}},
                  {"单选框3", "二级", {137, 16, 48, 24}}, {"单选框4", "三级", {8, 38, 57, 22}},
                  {"单选框5", "四级", {74, 39, 56, 21}},  {"单选框6", "五级", {137, 39, 48, 21}}};
    for (const auto &b : layout) {
        auto *button = MakeControl<QRadioButton>(this, b.name, b.geometry, QString::fromUtf8(b.caption));
        connect(button, &QRadioButton::clicked, this, &LevelFilter::rebuildRegionList);
        m_buttons.append(button);
    }
    connect(m_regionBox, &RegionBox::aboutToShowPopup, this, &LevelFilter::rebuildRegionList);
    connect(m_regionBox, &QComboBox::activated, this, &LevelFilter::onRegionChosen);
}

void LevelFilter::selectAll()
{
    // setChecked does not emit clicked, so the list is not rebuilt here.
    m_buttons.first()->setChecked(true);
}

int LevelFilter::selectedLevel() const
{
    // The button's index is the level: 0 for the first, 5 for the sixth; with none checked the
    // answer is 0.
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->isChecked())
            return i;
    return 0;
}

void LevelFilter::rebuildRegionList()
{
    // Read before the list is cleared, and put back after it is refilled.
    const QString typed = m_regionBox->currentText();
    // Blocked so that clearing and refilling emit no index or text signals to the box's listeners.
    const QSignalBlocker quiet(m_regionBox);
    m_regionBox->clear();
    m_regionBox->addItems(regions::RegionNames(selectedLevel()));
    m_regionBox->setEditText(typed); // rebuilding the list leaves the typed region alone
}

void LevelFilter::onRegionChosen()
{
    m_regionBox->addItems(regions::RegionNames());
}
