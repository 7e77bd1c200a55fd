#pragma once
// What the region tree's and the customer list's tests share: eleven regions of five levels, seven customers
// in them, and a main window over them with its tree, list, tabs and record panel found by name. Test classes
// derive from RegionTreeFixture, which makes a fresh program folder for each test and checks afterwards that
// every scripted answer was asked for.
#include "app/MainWindow.h"
#include "platform/store/api/RecordStore.h"
#include "records/editor/RecordPanel.h"
#include "records/views/CustomerList.h"
#include "records/views/RegionTree.h"
#include "regions/RegionBox.h"
#include "support/TestSupport.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class TabControl;

struct Region {
    const char *name, *level, *parent;
};

// Field 4 of 湖北 holds spaces around the name of its parent 华中; "西 南" carries a space in its own name.
inline constexpr Region kRegions[] = {
    {"华东", "一级子项", ""},     {"江苏", "二级子项", "华东"},    {"华北", "一级子项", ""},
    {"南京", "三级子项", "江苏"}, {"鼓楼", "四级子项", "南京"},    {"湖南路", "五级子项", "鼓楼"},
    {"玄武", "四级子项", "南京"}, {"西 南", "一级子项", ""},       {"四川", "二级子项", "西 南"},
    {"华中", "一级子项", ""},     {"湖北", "二级子项", " 华 中 "},
};

struct Customer {
    const char *name, *region, *address;
};

inline constexpr Customer kCustomers[] = {
    {"甲公司", "华东", "上海路1号"},   // 华东 has a sub-region: never listed under it
    {"乙公司", "华北", "北京路2号"},   // two customers named 乙公司, the first of them
    {"丙公司", "华 北", "天津路3号"},  // the stored region loses its spaces before the comparison
    {"丁公司", "湖南路", "南京路4号"}, // a fifth-level region: no tree item
    {"戊公司", "玄武", "玄武路5号"},   // a fourth-level region without sub-regions
    {"乙公司", "华北", "石家庄路6号"},
    {"己公司", "西 南", "成都路7号"}, // its region's name has a space: the item finds nothing
};

// The customer's record: its name, region and address, and "name-field" in every other text field.
platform::RecordValues CustomerValues(const Customer &c);
QList<platform::RecordValues> AllCustomers();
// Customers "客户0", "客户1" ... of one region, their contacts "联系人0" ...: more than the views read at one go.
QList<platform::RecordValues> NumberedCustomers(int count, const char *region);
// The names of the regions of one level ("一级子项" ...), or of all, in record order.
QStringList Names(const char *level = nullptr);

class RegionTreeFixture : public QObject {
    Q_OBJECT

protected:
    // The main window over the regions and the customers; the company file is incomplete, and the question it
    // raises is answered Cancel.
    bool open(const QList<platform::RecordValues> &customers = AllCustomers());
    RegionTree *tree() const { return Child<RegionTree>(m_window, "树型框1"); }
    CustomerList *list() const { return Child<CustomerList>(m_window, "超级列表框1"); }
    TabControl *tabs() const;
    RecordPanel *panel() const { return Child<RecordPanel>(m_window, "RecordPanel"); }
    RegionBox *regionBox() const { return panel()->regionBox(); }
    // Chooses the items along the path with the mouse, each below the previous one, so that each is filled.
    QTreeWidgetItem *choosePath(const QStringList &path);

    std::unique_ptr<ProgramTestFixture> m_program;
    QPointer<MainWindow> m_window;

private slots:
    void init();
    void cleanup();
};
