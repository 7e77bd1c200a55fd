/*
 * Tests PinyinService on three levels: the readings of the first character of a text (how many,
 * and each one's initial), the same lookup on raw GBK byte pieces, and two matchers that compare
 * typed letters or another text against a text by pronunciation. A sweep over every GB2312 hanzi
 * code checks that each has a reading with a known initial. PronunciationMatch is checked once on
 * QString and once on the GBK bytes of the same texts, and both must agree.
 */
#include "platform/text/PinyinService.h"
#include "platform/text/GbkText.h"

#include <QTest>

using platform::PinyinService;

class PinyinServiceTest : public QObject {
    Q_OBJECT
private slots:
    // Readings are numbered from 1 up to the count; the rows check the first and the last, which
    // the row names say is the most common.
    void readings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("firstInitial");
        QTest::addColumn<QString>("lastInitial");
        QTest::newRow("one reading") << "北" << 1 << "b"
                                     << "b";
        // Readings that differ only in tone count as one, so the count is 1.
        QTest::newRow("tones merged") << "中" << 1 << "zh"
                                      << "zh";
        QTest::newRow("most common last: hang heng xing") << "行" << 3 << "h"
                                                          << "x";
        QTest::newRow("most common last: chang zhang") << "长" << 2 << "ch"
                                                       << "zh";
        QTest::newRow("sh") << "山" << 1 << "sh"
                            << "sh";
        QTest::newRow("y counts") << "银" << 1 << "y"
                                  << "y";
        // y and w are returned as initials, unlike vowel-led syllables, which give an empty one.
        QTest::newRow("w counts, most common last") << "王" << 2 << "y"
                                                    << "w";
        // An empty initial here is a real reading (count 1), told apart from an out-of-range index
        // only by PronunciationCount.
        QTest::newRow("vowel syllable an") << "安" << 1 << ""
                                           << "";
        QTest::newRow("vowel syllable er") << "二" << 1 << ""
                                           << "";
        QTest::newRow("syllable ng") << "嗯" << 2 << "n"
                                     << "n";
        QTest::newRow("GBK extension character") << "丄" << 1 << "sh"
                                                 << "sh";
        QTest::newRow("compatibility ideograph") << "郎" << 1 << "l"
                                                 << "l";
        // Only the first character is looked up, so the text gives the same three readings as the
        // lone character above.
        QTest::newRow("first character of a longer text") << "行人" << 3 << "h"
                                                          << "x";
        // With no reading the count is 0, so index 1 and index count + 1 (also 1) must both give
        // an empty string.
        QTest::newRow("empty") << "" << 0 << ""
                               << "";
        QTest::newRow("Latin letter") << "A" << 0 << ""
                                      << "";
        QTest::newRow("Chinese punctuation") << "，" << 0 << ""
                                             << "";
        // Per the row name, a character outside the two-byte range has no reading at all.
        QTest::newRow("four-byte GB18030 character") << "㐀" << 0 << ""
                                                     << "";
    }
    void readings()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, firstInitial);
        QFETCH(QString, lastInitial);
        QCOMPARE(PinyinService::PronunciationCount(text), count);
        QCOMPARE(PinyinService::InitialOf(text, 1), firstInitial);
        QCOMPARE(PinyinService::InitialOf(text, count), lastInitial);
        // Index 0 and any index past the count give an empty string rather than failing.
        QCOMPARE(PinyinService::InitialOf(text, 0), QString());
        QCOMPARE(PinyinService::InitialOf(text, count + 1), QString());
    }

    void rawPiecesAreLookedUpAsTheyStand_data()
    {
        QTest::addColumn<QByteArray>("piece");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("lastInitial");
        // Byte pieces are looked up directly as GBK codes, with no decoding into characters first.
        QTest::newRow("北") << QByteArray("\xB1\xB1") << 1 << "b";
        // The trailing byte of 北 with the leading byte of 京 is the code of 本.
        QTest::newRow("across characters: 本") << QByteArray("\xB1\xBE") << 1 << "b";
        // The first byte must start a two-byte code; an ASCII first byte gives no reading.
        QTest::newRow("ASCII byte first") << QByteArray("\x41\xB1") << 0 << "";
        // A single leading byte gives no reading rather than reading past the end.
        QTest::newRow("lone leading byte") << QByteArray("\xB1") << 0 << "";
        QTest::newRow("trail 0x7F is no GBK code") << QByteArray("\xB1\x7F") << 0 << "";
        QTest::newRow("user-defined area") << QByteArray("\xF8\xD0") << 0 << "";
        // Trailing bytes beyond the first pair are ignored; the result is that of the first pair
        // alone, three readings ending in x.
        QTest::newRow("only the first two bytes count") << QByteArray("\xD0\xD0\xB1\xB1") << 3 << "x";
    }
    void rawPiecesAreLookedUpAsTheyStand()
    {
        QFETCH(QByteArray, piece);
        QFETCH(int, count);
        QFETCH(QString, lastInitial);
        QCOMPARE(PinyinService::PronunciationCount(piece), count);
        QCOMPARE(PinyinService::InitialOf(piece, count), lastInitial);
    }

    // Every character of GB2312 (rows B0-F7, the 6,763 hanzi that names are written with) has a reading, and
    // the initial of every reading is one of the documented ones.
    void everyCommonCharacterHasReadings()
    {
        // These are the only accepted initials; an empty initial is also allowed, for vowel-led
        // syllables.
        const QStringList initials = QString("b p m f d t n l g k h j q x zh ch sh r z c s y w").split(' ');
        int characters = 0;
        // The loops cover (0xF7 - 0xB0 + 1) = 72 rows of (0xFE - 0xA1 + 1) = 94 codes, 6768 in
        // all. Skipping five codes leaves the 6763 checked at the end.
        for (int lead = 0xB0; lead <= 0xF7; ++lead) {
            for (int trail = 0xA1; trail <= 0xFE; ++trail) {
                if (lead == 0xD7 && trail >= 0xFA)
                    continue; // the five empty codes at the end of level 1
                // The bytes are cast to char and the length is given explicitly, so values of 0x80
                // and above form exactly a two-byte piece.
                const char bytes[] = {char(lead), char(trail)};
                const QByteArray code(bytes, 2);
                const int count = PinyinService::PronunciationCount(code);
                // The test stops at the first code without a reading and names its character and
                // hex code.
                if (count < 1)
                    QFAIL(qPrintable(QString("no reading for %1 (%2)").arg(platform::FromGbk(code), code.toHex())));
                for (int n = 1; n <= count; ++n) {
                    const QString initial = PinyinService::InitialOf(code, n);
                    if (!initial.isEmpty() && !initials.contains(initial))
                        QFAIL(qPrintable(QString("initial %1 of %2").arg(initial, platform::FromGbk(code))));
                }
                ++characters;
            }
        }
        // The count confirms that the loop bounds and the skip visit exactly the expected set of
        // codes.
        QCOMPARE(characters, 6763);
    }

    void inputLettersMatch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fromStart");
        QTest::addColumn<bool>("matches");
        // Each character may be matched by its initial or its full syllable; fromStart set means
        // the match must begin at the first character.
        QTest::newRow("initials") << "bj"
                                  << "北京" << true << true;
        QTest::newRow("initials of a beginning") << "hb"
                                                 << "湖北省" << true << true;
        QTest::newRow("full pinyin") << "beijing"
                                     << "北京" << true << true;
        QTest::newRow("partial syllable") << "beij"
                                          << "北京市" << true << true;
        // The forms can mix within one input: "hu" is the full syllable of the first character and
        // "b" the initial of the second.
        QTest::newRow("full pinyin then initial") << "hub"
                                                  << "湖北省" << true << true;
        QTest::newRow("Chinese text") << "北京"
                                      << "北京市" << true << true;
        // Chinese characters typed in the input must equal the text's characters at that position.
        QTest::newRow("Chinese and letters mixed") << "北j"
                                                   << "北京" << true << true;
        QTest::newRow("upper case") << "BJ"
                                    << "北京" << true << true;
        // Any reading of a polyphonic character is accepted, so either initial works for the first
        // character.
        QTest::newRow("any reading of a polyphonic character") << "cq"
                                                               << "重庆" << true << true;
        QTest::newRow("the other reading too") << "zq"
                                               << "重庆" << true << true;
        // The letter v is accepted for u with diaeresis.
        QTest::newRow("v for u with diaeresis") << "lvc"
                                                << "绿城" << true << true;
        QTest::newRow("inside, from the start") << "bs"
                                                << "湖北省" << true << false;
        // With fromStart off, the match may begin at the second character.
        QTest::newRow("inside, anywhere") << "bs"
                                          << "湖北省" << false << true;
        QTest::newRow("longer than the text") << "bjs"
                                              << "北京" << true << false;
        QTest::newRow("wrong initial") << "bx"
                                       << "北京" << true << false;
        // After "bei" the leftover "a" must start a reading of the next character, whose readings
        // begin with j, so the match fails.
        QTest::newRow("letters past a syllable") << "beia"
                                                 << "北京" << true << false;
        QTest::newRow("Latin prefix of a Latin name") << "abc"
                                                      << "ABC公司" << true << true;
        // Empty input matches any text, but a letter typed against an empty text does not.
        QTest::newRow("empty typed") << ""
                                     << "北京" << true << true;
        QTest::newRow("empty text") << "b"
                                    << "" << false << false;
    }
    void inputLettersMatch()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(bool, fromStart);
        QFETCH(bool, matches);
        QCOMPARE(PinyinService::InputLettersMatch(typed, text, fromStart), matches);
    }

    // The arguments are the query, the text, whether a match may lie anywhere inside, and whether
    // initials and cut syllables count.
    void pronunciationMatch_data()
    {
        QTest::addColumn<QString>("text1");
        QTest::addColumn<QString>("text2");
        QTest::addColumn<bool>("anywhere");
        QTest::addColumn<bool>("abbreviations");
        QTest::addColumn<bool>("matches");
        // What the query window asks: both options on.
        QTest::newRow("initials inside") << "bj"
                                         << "新北京贸易" << true << true << true;
        QTest::newRow("full pinyin inside") << "beijingmao"
                                            << "新北京贸易" << true << true << true;
        QTest::newRow("Chinese inside") << "京贸"
                                        << "新北京贸易" << true << true << true;
        QTest::newRow("Latin letters without case") << "abc"
                                                    << "ABC公司" << true << true << true;
        QTest::newRow("digits") << "138"
                                << "电话13800001111" << true << true << true;
        QTest::newRow("polyphonic, reading hang") << "yinhang"
                                                  << "工商银行" << true << true << true;
        QTest::newRow("polyphonic, reading xing") << "yinxing"
                                                  << "工商银行" << true << true << true;
        // The matched characters must be consecutive; skipping the characters in between is
        // refused.
        QTest::newRow("characters not consecutive") << "xm"
                                                    << "新北京贸易" << true << true << false;
        // Characters in the query are compared as characters, never by sound.
        QTest::newRow("no homophones for characters") << "背景"
                                                      << "北京" << true << true << false;
        QTest::newRow("empty matches anywhere") << ""
                                                << "北京" << true << true << true;
        // The whole text.
        QTest::newRow("whole: initials") << "bj"
                                         << "北京" << false << true << true;
        QTest::newRow("whole: text longer") << "bj"
                                            << "北京市" << false << true << false;
        // With anywhere off the whole text must be covered, so an empty query matches only an
        // empty text.
        QTest::newRow("whole: empty against text") << ""
                                                   << "北京" << false << true << false;
        QTest::newRow("whole: empty against empty") << ""
                                                    << "" << false << false << true;
        // Full readings only.
        QTest::newRow("full: full pinyin") << "beijing"
                                           << "北京" << false << false << true;
        QTest::newRow("full: mixed with Chinese") << "北jing"
                                                  << "北京" << false << false << true;
        // With abbreviations off only complete syllables are accepted, so initials alone and a cut
        // syllable are both refused.
        QTest::newRow("full: initials refused") << "bj"
                                                << "北京" << true << false << false;
        QTest::newRow("full: cut syllable refused") << "beij"
                                                    << "北京" << true << false << false;
        // A trailing byte that looks like a Latin letter is no letter: 癮 is B0 61, 癆 is B0 41.
        QTest::newRow("trail byte is not the letter a") << "a"
                                                        << "癮" << true << true << false;
        // The byte form must step over two-byte characters as a unit, so a trailing byte is never
        // compared or case-folded as if it were a letter.
        QTest::newRow("trail byte is not lower-cased") << "癆"
                                                       << "肺癆病" << true << true << true;
    }
    void pronunciationMatch()
    {
        QFETCH(QString, text1);
        QFETCH(QString, text2);
        QFETCH(bool, anywhere);
        QFETCH(bool, abbreviations);
        QFETCH(bool, matches);
        QCOMPARE(PinyinService::PronunciationMatch(text1, text2, anywhere, abbreviations), matches);
        // The same expectation must hold for the GBK byte overload, so both forms of
        // PronunciationMatch agree on every row.
        QCOMPARE(
            PinyinService::PronunciationMatch(platform::ToGbk(text1), platform::ToGbk(text2), anywhere, abbreviations),
            matches);
    }
};

QTEST_GUILESS_MAIN(PinyinServiceTest)
#include "PinyinServiceTest.moc"
