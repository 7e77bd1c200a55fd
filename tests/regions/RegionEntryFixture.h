#pragma once
// What the tests of the region window share: a program folder with a complete company file, the region table
// filled before the main window opens and read back from the file with a record store of its own, and the
// window's controls found by their names and driven as the operator drives them.
#include "app/MainWindow.h"
#include "records/editor/RecordPanel.h"
#include "records/views/RegionTree.h"
#include "regions/RegionBox.h"
#include "regions/RegionEditing.h"
#include "regions/RegionEntryWindow.h"
#include "regions/RegionListBox.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

#include <memory>

// Record order mixes the levels, so that a fill grouped by level or sorted by name shows.
inline const regions::RegionRecord kRegions[] = {
    {"华东", "hd", "一级子项", ""},     {"江苏", "js", "二级子项", "华东"},    {"华北", "hb", "一级子项", ""},
    {"南京", "nj", "三级子项", "江苏"}, {"浙江", "zj", "二级子项", "华东"},    {"鼓楼", "gl", "四级子项", "南京"},
    {"河北", "hb", "二级子项", "华北"}, {"湖南路", "hnl", "五级子项", "鼓楼"}, {"苏州", "sz", "三级子项", "江苏"},
};

void AddRegions(const QList<regions::RegionRecord> &regions);
// The regions as the table file holds them, read through a store of its own.
QList<regions::RegionRecord> StoredRegions();
QStringList StoredNames();
bool Same(const regions::RegionRecord &a, const regions::RegionRecord &b);

// A region window test derives from this: QtTest runs init() and cleanup() around each of its test functions.
class RegionEntryFixture : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

protected:
    void open(const QList<regions::RegionRecord> &regions);
    template <typename T> T *find(const char *name) const
    {
        T *control = m_window->findChild<T *>(QString::fromUtf8(name));
        if (!control)
            qWarning("no control %s", name);
        return control;
    }
    RegionListBox *list(int level) const;
    QComboBox *parentBox(int level) const; // the box offering the parents of a region of that level
    QComboBox *levelBox() const { return find<QComboBox>("组合框1"); }
    QLineEdit *nameBox() const { return find<QLineEdit>("编辑框1"); }
    QLabel *codeLabel() const { return find<QLabel>("透明标签3"); }
    QPushButton *button(const char *name) const { return find<QPushButton>(name); }
    RecordPanel *panel() const { return Child<RecordPanel>(m_main, "RecordPanel"); }
    QComboBox *regionBox() const { return panel()->regionBox(); }
    RegionTree *tree() const { return Child<RegionTree>(m_main, "树型框1"); }
    bool clickItem(int level, const QString &text);
    bool chooseLevel(int level);
    bool choose(QComboBox *box, const QString &text);
    QTreeWidgetItem *openPath(const QStringList &path);
    // Types the name and chooses the level and the parent; false when a choice was not offered.
    bool enter(const QString &name, int level, const QString &parent);

    std::unique_ptr<ProgramTestFixture> m_program;
    QPointer<MainWindow> m_main;
    QPointer<RegionEntryWindow> m_window;
};
