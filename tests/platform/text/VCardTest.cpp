// Business cards: folding, escaping and charsets held to the vCard rules with the RFC's own examples, cards of
// version 4.0, 3.0 and 2.1 read property by property, and files too large or cut short refused with a message.
#include "platform/text/VCard.h"
#include "platform/text/GbkText.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

using platform::VCard;
using platform::VCardReader;

namespace {

// Same loop as the spreadsheet reader: next() fails at the end and on refusal, so the error is
// read only once the loop stops.
QList<VCard> ReadCards(const QString &path, QString *error = nullptr)
{
    VCardReader reader(path);
    QList<VCard> cards;
    VCard card;
    while (reader.next(card))
        cards << card;
    if (error)
        *error = reader.error();
    return cards;
}

// Returns the first property whose name matches exactly and case-sensitively; a missing property
// and an empty value both give "".
QString ValueOf(const VCard &card, const QString &name)
{
    for (const platform::VCardProperty &p : card)
        if (p.name == name)
            return p.value;
    return {};
}

} // namespace

class VCardTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString file(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void escapesText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        // The RFC's example of a NOTE over several lines with an escaped comma.
        QTest::newRow("RFC note") << "Mythical Manager\nHyjinx Software Division\nBabsCo, Inc.\n"
                                  << "Mythical Manager\\nHyjinx Software Division\\nBabsCo\\, Inc.\\n";
        QTest::newRow("semicolon and backslash") << "a;b\\c"
                                                 << "a\\;b\\\\c";
        QTest::newRow("CR LF and CR become \\n") << "一\r\n二\r三"
                                                 << "一\\n二\\n三";
        QTest::newRow("nothing to escape") << "北京 海淀"
                                           << "北京 海淀";
    }
    void escapesText()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(platform::EscapeVCardText(text), escaped);
        // CR LF and a lone CR both escape to \n, so unescaping gives back the text with every line
        // end turned into LF.
        QCOMPARE(platform::UnescapeVCardText(escaped), QString(text).replace("\r\n", "\n").replace('\r', '\n'));
    }

    void splitsStructuredValues()
    {
        // Leading separators give empty components: ";;" yields two "" before the street.
        QCOMPARE(platform::SplitVCardValue(";;123 Main Street;Any Town;CA;91921-1234;U.S.A."),
                 (QStringList{"", "", "123 Main Street", "Any Town", "CA", "91921-1234", "U.S.A."}));
        // Escaped semicolons and commas become literal characters and do not split the value.
        QCOMPARE(platform::SplitVCardValue("BabsCo\\; Inc.;Division\\, East"),
                 (QStringList{"BabsCo; Inc.", "Division, East"}));
    }

    // Lines are cut at 75 bytes at the latest, never inside a UTF-8 character, and read back whole.
    void foldsLongLines()
    {
        // 5 + 300 + 3 + 120 = 428 bytes of UTF-8, since 中 takes 3 bytes and 𠀀 takes 4. At 75 bytes
        // a line this needs at least six lines, and the 4-byte characters can straddle a cut.
        const QString note =
            QStringLiteral("NOTE:") + QString(100, QChar(u'中')) + "abc" + QStringLiteral("𠀀").repeated(30);
        const QByteArray folded = platform::FoldVCardLine(note.toUtf8());
        QVERIFY(folded.endsWith("\r\n"));
        // chopped(2) drops the final CR LF; splitting on LF leaves a CR on every line but the
        // last, which the next line strips.
        const QList<QByteArray> lines = folded.chopped(2).split('\n');
        QVERIFY(lines.size() > 5);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
            QVERIFY(line.size() <= 75);
            QVERIFY(QString::fromUtf8(line).toUtf8() == line); // whole characters only
            // Only continuation lines start with the folding space; the first line must not.
            QCOMPARE(line.startsWith(' '), i > 0);
        }
        QVERIFY(WriteFileBytes(file("fold.vcf"), "BEGIN:VCARD\r\nVERSION:4.0\r\n" + folded + "END:VCARD\r\n"));
        // mid(5) removes "NOTE:"; unfolding must drop each line break and its single space so the
        // value joins back exactly.
        QCOMPARE(ValueOf(ReadCards(file("fold.vcf")).value(0), "NOTE"), note.mid(5));
    }

    // The RFC's folding example (a space and a tab as continuation) and its author card.
    void readsTheRfcExamples()
    {
        // The NOTE continuation starts with two spaces: the first is the fold marker and the
        // second stays, giving "description that". The ADR continuation starts with a tab, and
        // removing it joins "Laurier;" to "Quebec".
        QVERIFY(WriteFileBytes(file("rfc.vcf"),
                               "BEGIN:VCARD\r\nVERSION:4.0\r\n"
                               "NOTE:This is a long description\r\n  that exists on a long line.\r\n"
                               "FN:Simon Perreault\r\nN:Perreault;Simon;;;ing. jr,M.Sc.\r\n"
                               "ORG;TYPE=work:Viagenie\r\nADR;TYPE=work:;Suite D2-630;2875 Laurier;\r\n"
                               "\tQuebec;QC;G1V 2M2;Canada\r\n"
                               "TEL;VALUE=uri;TYPE=\"work,voice\";PREF=1:tel:+1-418-656-9254;ext=102\r\n"
                               "item1.EMAIL;TYPE=work:simon.perreault@viagenie.ca\r\nEND:VCARD\r\n"));
        QString error;
        const QList<VCard> cards = ReadCards(file("rfc.vcf"), &error);
        QCOMPARE(error, QString());
        QCOMPARE(cards.size(), 1);
        const VCard &card = cards[0];
        QCOMPARE(ValueOf(card, "NOTE"), QStringLiteral("This is a long description that exists on a long line."));
        QCOMPARE(ValueOf(card, "ADR"), QStringLiteral(";Suite D2-630;2875 Laurier;Quebec;QC;G1V 2M2;Canada"));
        // The property is found as EMAIL, so the "item1." group prefix is not part of the name.
        QCOMPARE(ValueOf(card, "EMAIL"), QStringLiteral("simon.perreault@viagenie.ca"));
        // Index 6 is TEL because BEGIN is not stored: VERSION, NOTE, FN, N, ORG, ADR and TEL are
        // at 0 to 6.
        const platform::VCardProperty tel = card.at(6);
        QCOMPARE(tel.name, QStringLiteral("TEL"));
        // The quoted "work,voice" is split into two types, and hasType matches regardless of case.
        QVERIFY(tel.hasType("WORK") && tel.hasType("voice") && !tel.hasType("cell"));
        QCOMPARE(tel.param("PREF"), QStringLiteral("1"));
        // The TEL value is not split at its ";ext=102".
        QCOMPARE(tel.value, QStringLiteral("tel:+1-418-656-9254;ext=102"));
    }

    // What phones write: 3.0 with bare types, 2.1 with quoted-printable in UTF-8 and in GBK, soft line breaks,
    // GBK without a charset, lower-case names, LF line ends, no final line end.
    void readsCardsAsPhonesWriteThem()
    {
        const QByteArray gbk = platform::ToGbk(QStringLiteral("王五"));
        // In the 2.1 N line, the soft break "=\r\n" splits one character's bytes across two lines,
        // so the reader must join them before decoding. The third card has lower-case names, raw
        // GBK without a charset and no final line end.
        QVERIFY(WriteFileBytes(file("phone.vcf"),
                               "BEGIN:VCARD\nVERSION:3.0\nFN:张三\nTEL;TYPE=CELL:139\nEND:VCARD\n"
                               "BEGIN:VCARD\r\nVERSION:2.1\r\n"
                               "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E6=9D=8E;=E5=9B=\r\n=9B;;;\r\n"
                               "FN;CHARSET=GBK;ENCODING=QUOTED-PRINTABLE:=C0=EE=CB=C4\r\n"
                               "TEL;CELL;PREF:138\r\nEND:VCARD\r\n"
                               "begin:vcard\r\nversion:2.1\r\nfn:" +
                                   gbk + "\r\nend:vcard"));
        QString error;
        const QList<VCard> cards = ReadCards(file("phone.vcf"), &error);
        QCOMPARE(error, QString());
        QCOMPARE(cards.size(), 3);
        QCOMPARE(ValueOf(cards[0], "FN"), QStringLiteral("张三"));
        // A 3.0 TYPE=CELL matches "cell"; in the 2.1 card, the bare CELL parameter counts as a
        // type.
        QVERIFY(cards[0].at(2).hasType("cell"));
        QCOMPARE(ValueOf(cards[1], "N"), QStringLiteral("李;四;;;"));
        QCOMPARE(ValueOf(cards[1], "FN"), QStringLiteral("李四"));
        QVERIFY(cards[1].at(3).hasType("CELL"));
        QCOMPARE(ValueOf(cards[2], "FN"), QStringLiteral("王五"));
    }

    void refusesBrokenCardFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("cardsBefore");
        QTest::addColumn<QString>("error");
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:甲\r\nEND:VCARD\r\n";
        // The second card is still open at the end of the file, after one complete card.
        QTest::newRow("cut short") << card + "BEGIN:VCARD\r\nFN:乙\r\n"
                                   << 1 << "第 2 张名片没有结束（缺少 END:VCARD），文件可能不完整。";
        // 50 * 1024 folded lines of 1023 bytes make about 50 MB; the limit must hold when the size
        // grows line by line.
        QByteArray photo = "PHOTO:data:image/jpeg;base64,";
        for (int i = 0; i < 50 * 1024; ++i)
            photo += "\r\n " + QByteArray(1023, 'A');
        QTest::newRow("50 MB photo, folded") << card + "BEGIN:VCARD\r\nFN:乙\r\n" + photo + "\r\nEND:VCARD\r\n"
                                             << 1 << "第 2 张名片中有超过 8 MB 的内容（如很大的相片），拒绝导入。";
        // 50 << 20 bytes on one unfolded line, in the first card, which also has no VERSION, so no
        // card comes back.
        QTest::newRow("50 MB photo on one line")
            << "BEGIN:VCARD\r\n" + QByteArray("PHOTO:") + QByteArray(50 << 20, 'A') + "\r\nEND:VCARD\r\n"
            << 0 << "第 1 张名片中有超过 8 MB 的内容（如很大的相片），拒绝导入。";
    }
    void refusesBrokenCardFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, cardsBefore);
        QFETCH(QString, error);
        QVERIFY(WriteFileBytes(file("broken.vcf"), content));
        QString got;
        QCOMPARE(ReadCards(file("broken.vcf"), &got).size(), cardsBefore);
        QCOMPARE(got, error);
    }
};

QTEST_GUILESS_MAIN(VCardTest)
#include "VCardTest.moc"
