#pragma once
// Pinyin of the Chinese characters of GBK: pronunciation counts, initials and pinyin matching.
//
// The table (resources/pinyin/pinyin.txt, made from Unihan) is compiled in and loaded on first use, once per
// process; every call is then an array lookup. Readings carry no tone, are lower case, and write u with
// diaeresis as v (绿: lu, lv). A character's most common reading is its LAST one: 行 reads hang, heng, xing.
//
// Every operation comes in two forms. The QByteArray form takes raw GB18030/GBK bytes and is meant for pieces
// cut at arbitrary byte positions; the QString form converts its text to GB18030 first. For the lookups, a
// text names a character by its first two bytes when they form a GBK double-byte code (lead 0x81-0xFE, trail
// 0x40-0xFE but not 0x7F); an empty text, a single byte, or bytes beginning with an ASCII byte name none.
#include <QByteArray>
#include <QString>

namespace platform {

class PinyinService {
public:
    // How many readings the character has; 0 for a non-character and for a character without readings.
    static int PronunciationCount(const QByteArray &gbk);
    static int PronunciationCount(const QString &text);

    // The initial consonant of reading n (from 1): one of b p m f d t n l g k h j q x zh ch sh r z c s y w,
    // lower case. y and w count as initials, because they are what people type for 银 or 王. Empty when the
    // reading begins with a vowel (安 an, 爱 ai, 二 er) or n lies outside 1..PronunciationCount.
    static QString InitialOf(const QByteArray &gbk, int n);
    static QString InitialOf(const QString &text, int n);

    // Pinyin matching. Both matchers walk the characters of the Chinese text and let each character take a
    // piece of the typed text: the character itself (Latin letters without regard to case), or the letters of
    // one of its readings, any reading of a polyphonic character. The typed text must be used up entirely by
    // a run of consecutive characters, and the kinds may be mixed: for 北京, "bj", "beijing", "beij", "bjing",
    // "北j" and "北京" all match. Letters are compared in lower case; spaces and other signs match only
    // themselves. An empty typed text matches wherever a run may be empty (not for a whole-text match).

    // Matches input letters as typed in a completion box: each character takes the whole or any leading part
    // of a reading (from its first letter on), so initials, full pinyin and mixtures match.
    // fromStart true: the run begins with the first character of the Chinese text, so the typed letters are
    // a beginning of the text ("hb" and "hub" complete 湖北省, "bs" does not). false: the run may begin at
    // any character ("bs" matches 湖北省).
    static bool InputLettersMatch(const QByteArray &typed, const QByteArray &chineseText, bool fromStart);
    static bool InputLettersMatch(const QString &typed, const QString &chineseText, bool fromStart);

    // Whether text1 (what was typed) matches text2 by pronunciation.
    // anywhere true: text1 may match any run of consecutive characters of text2, so the query "bj" finds
    //   "新北京贸易"; false: text1 must match text2 as a whole ("bj" matches 北京 but not 北京市).
    // abbreviations true: a character may also take a leading part of a reading, its initial letter at least
    //   ("bj", "beij"); false: only the character itself or a full reading ("beijing", "北jing").
    // Chinese characters in text1 match only themselves, never a homophone.
    static bool PronunciationMatch(const QByteArray &text1, const QByteArray &text2, bool anywhere, bool abbreviations);
    static bool PronunciationMatch(const QString &text1, const QString &text2, bool anywhere, bool abbreviations);
};

} // namespace platform
