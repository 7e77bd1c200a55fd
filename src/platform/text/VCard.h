#pragma once
// Electronic business cards (vCard): writing version 4.0 and reading 4.0, 3.0 and the 2.1 that older phones
// still write. Text is UTF-8, or the charset a 2.1 property names (GB2312, GBK, GB18030); lines longer than 75
// bytes are folded (a line break and a space, never inside a character); in text values a backslash, comma,
// semicolon and line break are escaped. Cards are read one at a time, so a long file needs no more memory than
// one card; a card or a property larger than a contact can be (a photo of many megabytes) is refused.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace platform {

struct VCardProperty {
    QString name;                          // upper case, without its group
    QList<QPair<QString, QString>> params; // names upper case; TYPE=a,b gives two TYPE entries
    QString value;                         // still escaped, decoded from its charset or quoted-printable
    QString param(const QString &name) const;
    bool hasType(const QString &type) const; // TYPE=work, TYPE=WORK or a bare 2.1 WORK parameter
};
using VCard = QList<VCardProperty>;

QString EscapeVCardText(const QString &text);
QString UnescapeVCardText(const QString &text);
// The components of a structured value (N, ADR), split at unescaped separators and unescaped.
QStringList SplitVCardValue(const QString &value, QChar separator = QLatin1Char(';'));
// One content line, folded at 75 bytes, ending with CR LF.
QByteArray FoldVCardLine(const QByteArray &line);

class VCardReader {
public:
    static constexpr qint64 kMaxLineBytes = 8 << 20;

    explicit VCardReader(const QString &path);
    // The next card; false at the end of the file or on an error (error() then says why).
    bool next(VCard &card);
    QString error() const { return m_error; }
    double progress() const;

private:
    bool readLogicalLine(QByteArray &line);
    bool parseProperty(const QByteArray &line, VCardProperty &property);

    QFile m_file;
    QByteArray m_pending; // a physical line read ahead to see whether the next one continues it
    bool m_hasPending = false;
    bool m_pendingTooLarge = false; // the line after m_pending is too large
    int m_card = 0;
    QString m_error;
};

} // namespace platform
