#include "platform/text/ShortCode.h"

#include <QTest>

class ShortCodeTest : public QObject {
    Q_OBJECT
private slots:
    void codes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("empty name") << ""
                                    << "";
        QTest::newRow("initials b and j") << "北京"
                                          << "bj";
        QTest::newRow("zh gives its first letter") << "中山"
                                                   << "zs";
        // 行 reads hang, heng, xing, with the common xing last; 长 reads chang, zhang.
        QTest::newRow("polyphonic: last reading of 行") << "银行"
                                                        << "yx";
        QTest::newRow("polyphonic: last reading of 长") << "长城"
                                                        << "zc";
        QTest::newRow("w") << "王"
                           << "w";
        QTest::newRow("vowel syllable adds nothing") << "安徽"
                                                     << "h";
        QTest::newRow("vowel syllables only") << "爱安"
                                              << "";
        QTest::newRow("two Latin letters in front") << "AB北京"
                                                    << "bj";
        QTest::newRow("Latin letter behind") << "北京A"
                                             << "bj";
        // 41 B1 B1 BE A9: the pairs are 41 B1 (no character), B1 BE (本, ben) and the lone A9.
        QTest::newRow("one Latin letter shifts the pairs") << "A北京"
                                                           << "b";
        // C9 CF BA A3 61 C3 B3 D2 D7: C9CF 上, BAA3 海, 61C3 (a with the head of 贸: nothing), B3D2 (the tail of
        // 贸 with the head of 易 is 骋, cheng) and the lone D7.
        QTest::newRow("letter in the middle") << "上海a贸易"
                                              << "shc";
        // 41 D2 F8 D0 D0: F8 D0 lies in the user-defined area and has no reading.
        QTest::newRow("shifted pair without reading") << "A银行"
                                                      << "";
        // Three single bytes shift like one: 31 32, 20 B1, B1 BE (本), A9.
        QTest::newRow("digits and a space") << "12 北京"
                                            << "b";
        QTest::newRow("digit and a space: even shift") << "1 北京"
                                                       << "bj";
        QTest::newRow("no case change") << "Beijing"
                                        << "";
    }
    void codes()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QCOMPARE(platform::MakeShortCode(name), code);
    }
};

QTEST_GUILESS_MAIN(ShortCodeTest)
#include "ShortCodeTest.moc"
