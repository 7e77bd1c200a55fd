#pragma once
// Texts are kept as QString in memory; where the program counts or cuts text it does so by the bytes of the
// text's GB18030 form (GBK's superset: a Chinese character counts two bytes, an ASCII character one).
#include <QByteArray>
#include <QString>

namespace platform {

QByteArray ToGbk(const QString &text);
QString FromGbk(const QByteArray &bytes);

// Length of the text in GB18030 bytes.
int GbkLength(const QString &text);

// The longest prefix of the text that fits into maxBytes GB18030 bytes; a character is never split.
QString GbkLeft(const QString &text, int maxBytes);

} // namespace platform
