#pragma once
// The main window's status bar: seven parts of fixed widths, indexed from 0. A notice (what was just saved or
// not found) stands over part 3 until the next operation text is written there, shortened to fit and whole in its
// tooltip.
#include <QWidget>

class QLabel;

class StatusBar : public QWidget {
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr);
    void setPartText(int part, const QString &text);
    QString partText(int part) const;
    void showNotice(const QString &text);
    // Which database is in use, in part 4: shortened to fit, whole in its tooltip.
    void setDatabaseText(const QString &text);
    QString notice() const; // empty when none is shown
    static constexpr int kPartCount = 7;

private:
    QList<QLabel *> m_parts;
    QLabel *m_notice;
    QString m_noticeText; // whole, where the label may show it shortened
};
