#pragma once
// The region window (区域录入): the five levels of regions side by side, and the entry fields with which the
// operator adds, renames, moves and deletes a region. The parent boxes offer the names of the level above:
// 组合框5 for a second-level region, 组合框2 for the third, 组合框3 for the fourth, 组合框4 for the fifth.
//
// A saved region is announced at once (regionAdded), so that the main window appends it to the record panel's
// region box and adds it to the region tree under every item of the parent's level that carries the parent's
// name; a deleted one likewise (regionRemoved). A rename or a delete changes only the region's own record
// (children and customers keep the old name) and leaves the tree as it is until the main window is opened again.
// Either writes only while the region is stored as it was when its list item was picked; when another window or
// another workstation changed or deleted it meanwhile, the operator is told and the lists are read anew.
//
// An independent window: no parent, deleted when closed. It opens the region table when created and closes it
// when destroyed; the main window's views open it again when they next read it.
#include "regions/RegionEditing.h"

#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class RegionBox;
class RegionListBox;
namespace platform {
class DrawingBoard;
}

class RegionEntryWindow : public QWidget {
    Q_OBJECT
public:
    RegionEntryWindow();
    ~RegionEntryWindow() override;

signals:
    void regionAdded(int level, const QString &name, const QString &parentName);
    void regionRemoved(const QString &name);

private: // handlers, connected in the constructor
    void on组合框1Activated();
    void onListItemChosen(int level, int row);
    void on按钮1Clicked();
    void on按钮2Clicked();
    void on按钮4Clicked();

private:
    void createControls();
    void connectHandlers();
    void fill();
    void saved(int level, const QString &name, const QString &parent);
    void deleteLoaded(int level, const QString &name);
    void showWriteRefused(platform::WriteOutcome outcome);
    void refill();
    void clearEntry();
    void enableOnlyParentBoxOf(int level);
    void setEditButtonsEnabled(bool enabled);
    RegionBox *parentBoxOf(int level) const; // the box of a region's parent, level 2..5; else nullptr
    RegionListBox *listOf(int level) const;  // level 1..5; else nullptr

    QLabel *透明标签4, *透明标签5, *透明标签7, *透明标签6, *透明标签9;
    RegionListBox *列表框1, *列表框2, *列表框3, *列表框4, *列表框5;
    QFrame *外形框2;
    QLabel *透明标签1;
    QLineEdit *编辑框1;
    QLabel *透明标签3;
    QLabel *透明标签2;
    RegionBox *组合框1;
    QLabel *透明标签8;
    QFrame *外形框1;
    QLabel *标签7, *标签3, *标签4, *标签5;
    RegionBox *组合框5, *组合框2, *组合框3, *组合框4;
    QPushButton *按钮1, *按钮2, *按钮4, *按钮3;
    platform::DrawingBoard *画板1;

    // The region whose list item was picked last, as it was read then; what "删除" and "修改" act on.
    regions::LoadedRegion m_loaded;
};

// Opens a new region window and shows it.
RegionEntryWindow *OpenRegionEntryWindow();
