#pragma once
// Reading CSV files as spreadsheet programs write them: UTF-8 (with or without a byte-order mark) or GB18030
// (GBK's superset, what a Chinese spreadsheet saves), values separated by commas, semicolons or tabs, values in
// double quotes holding separators, doubled quotes and line breaks, lines ending with CR LF, LF or CR.
//
// The file is parsed as bytes: no byte of a multi-byte GB18030 or UTF-8 character equals a quote, a separator
// or a line end, so each value is decoded on its own once it is complete.
#include "platform/text/RowReader.h"

#include <QByteArray>
#include <QFile>

#include <memory>

namespace platform {

enum class TextEncoding { Utf8, Gb18030 };

struct CsvFormat {
    TextEncoding encoding = TextEncoding::Utf8;
    char separator = ',';
};

// Guesses the format from the start of the file: a byte-order mark or valid UTF-8 means UTF-8, anything else
// GB18030; the separator is the one of comma, semicolon and tab that occurs most often outside quotes in the
// first line. Returns an error text, empty when the file looks like text (a NUL byte says it is not).
QString DetectCsvFormat(const QString &path, CsvFormat &format);

class CsvReader : public RowReader {
public:
    CsvReader(const QString &path, CsvFormat format);
    bool next(QStringList &row) override;
    QString error() const override { return m_error; }
    double progress() const override;
    void decodeOnly(const QList<int> &columns) override { m_decoded = columns; }

private:
    bool fill();
    void appendRun(QByteArray &field, bool plain);
    bool readRow(QList<QByteArray> &values);
    bool decode(const QList<QByteArray> &values, QStringList &row);
    bool fail(const QString &error);

    QFile m_file;
    CsvFormat m_format;
    QByteArray m_buffer;
    qsizetype m_at = 0;
    qint64 m_consumed = 0; // bytes of the file before m_buffer
    int m_line = 1;        // the line the parser stands on, from 1
    int m_rowLine = 1;     // the line the last row began on
    bool m_started = false;
    QString m_error;
    QList<int> m_decoded; // empty: every column
};

} // namespace platform
