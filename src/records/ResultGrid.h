#pragma once
// The grid of the page "浏览查询". It shows the table file that its provider names.
#include <QTableView>

class ResultGrid : public QTableView {
    Q_OBJECT
public:
    explicit ResultGrid(QWidget *parent = nullptr);
    void setProviderFile(const QString &path) { m_providerFile = path; }
    QString providerFile() const { return m_providerFile; }

private:
    QString m_providerFile;
};
