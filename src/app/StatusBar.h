#pragma once
// The main window's status bar: seven parts, indexed from 0, of fixed widths but for the database part (4). A notice
// (what was just saved or not found) stands over part 3 until the next operation text is written there, shortened to
// fit and whole in its tooltip.
#include <QStringList>
#include <QWidget>

class QLabel;

class StatusBar : public QWidget {
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr);
    void setPartText(int part, const QString &text);
    QString partText(int part) const;
    void showNotice(const QString &text);
    // Which database is in use, in part 4, which widens to show it whole within what the time and the operation
    // parts can spare: the first of the texts (each shorter than the one before) that fits, else the last one
    // shortened. The tooltip says more, or gives the first text.
    void setDatabaseText(const QStringList &texts, const QString &toolTip = {});
    QString notice() const; // empty when none is shown
    static constexpr int kPartCount = 7;

private:
    void layOutParts(int databaseWidth);
    QList<QLabel *> m_parts;
    QLabel *m_notice = nullptr;
    QString m_noticeText; // whole, where the label may show it shortened
};
