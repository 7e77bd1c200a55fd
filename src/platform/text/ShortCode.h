#pragma once
// The pinyin short code of a name: one lower-case letter per Chinese character, the first letter of the
// initial of the character's last (most common) reading, so that 北京 gives "bj".
//
// The code is read off the name's GB18030 bytes two at a time, at byte offsets 0, 2, 4, ..., whatever the
// character boundaries. A name of Chinese characters only gives one letter per character. A single-byte
// character (Latin letter, digit, space) shifts the pairs behind it: a pair of two single bytes or one
// beginning with a single byte adds nothing, and a pair made of the trailing byte of one character and the
// leading byte of the next is looked up as it stands, adding the initial of whatever GBK character those two
// bytes form. Two Latin letters in front therefore leave the code unchanged, one shifts it. Characters that
// begin with a vowel (安, 爱) add nothing. The result is never trimmed, cased or cut.
#include <QString>

namespace platform {

QString MakeShortCode(const QString &name);

} // namespace platform
