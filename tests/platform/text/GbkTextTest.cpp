/*
 * Checks the GBK text helpers: the byte length of a text once encoded, a cut to a byte budget that
 * never splits a character, the round trip through ToGbk and FromGbk, and the exact bytes for two
 * fixed words.
 */
#include "platform/text/GbkText.h"

#include <QTest>

using namespace platform;

class GbkTextTest : public QObject {
    Q_OBJECT
private slots:
    void lengthsAndCuts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("cut");
        QTest::addColumn<QString>("left");
        QTest::newRow("empty") << "" << 0 << 3 << "";
        QTest::newRow("ascii") << "abc" << 3 << 2 << "ab";
        QTest::newRow("chinese") << "登录窗口" << 8 << 4 << "登录";
        // Each of these characters takes two bytes; a budget of 5 would end inside the third
        // character, so the cut stops at 4 bytes, leaving two characters.
        QTest::newRow("never half a character") << "登录窗口" << 8 << 5 << "登录";
        QTest::newRow("mixed") << "A银行B" << 6 << 4 << "A银";
        // This character takes four bytes, so the length is 4 + 1 = 5 and a cut at 4 keeps it
        // whole.
        QTest::newRow("four-byte GB18030") << "𠀀a" << 5 << 4 << "𠀀";
    }
    void lengthsAndCuts()
    {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        QFETCH(int, cut);
        QFETCH(QString, left);
        QCOMPARE(GbkLength(text), bytes);
        QCOMPARE(GbkLeft(text, cut), left);
        QCOMPARE(FromGbk(ToGbk(text)), text);
    }

    void gbkBytesAreTheStandardOnes()
    {
        QCOMPARE(ToGbk("北京"), QByteArray("\xB1\xB1\xBE\xA9"));
        QCOMPARE(FromGbk(QByteArray("\xD2\xF8\xD0\xD0")), QString("银行"));
    }
};

QTEST_GUILESS_MAIN(GbkTextTest)
#include "GbkTextTest.moc"
