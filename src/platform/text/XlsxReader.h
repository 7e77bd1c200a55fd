#pragma once
// Reading the first sheet of an Excel workbook (".xlsx": a zip archive of XML parts) row by row, each cell as the
// text it holds: shared strings, inline strings, and numbers, dates and truth values as the digits stored.
//
// The sheet is decompressed and parsed in chunks, so its size does not matter to memory; the shared strings are
// kept in memory up to a few megabytes and in a temporary file beyond. Archives that would unpack to more than any
// workbook of customers needs (zip bombs), workbooks that link to other files, document type declarations and damaged
// parts are refused with a message.
#include "platform/text/RowReader.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

class QTemporaryFile;
struct zip;
struct zip_file;

namespace platform {

// One XML part of the archive, parsed as it is decompressed.
class XmlPart {
public:
    ~XmlPart();
    bool open(zip *archive, const QString &name, QString &error);
    // The next token; QXmlStreamReader::Invalid with `error` set when the part is damaged, too large or declares
    // a document type.
    QXmlStreamReader::TokenType next(QString &error);
    QXmlStreamReader xml;
    qint64 size = 0; // as the archive declares it
    qint64 read = 0;

private:
    zip_file *m_file = nullptr;
    QString m_name;
};

// The workbook's table of shared strings: the first ones in memory, the rest, when there are many, in a temporary
// file, so that the memory a workbook takes does not grow with its size.
class SharedStrings {
public:
    ~SharedStrings();
    bool append(const QString &text); // false when the temporary file cannot be written
    qsizetype size() const { return m_memory.size() + qsizetype(m_offsets.size()); }
    QString at(qsizetype index);

private:
    QStringList m_memory;
    qint64 m_memoryChars = 0;
    std::unique_ptr<QTemporaryFile> m_file;
    std::vector<qint64> m_offsets; // where each string in the file starts
};

class XlsxReader : public RowReader {
public:
    explicit XlsxReader(const QString &path);
    ~XlsxReader() override;
    bool next(QStringList &row) override;
    QString error() const override { return m_error; }
    double progress() const override;

    static constexpr qint64 kMaxPartBytes = qint64(512) << 20;
    static constexpr qint64 kMaxRatio = 1000; // unpacked bytes per packed byte, for parts of more than 8 MB

private:
    bool open(const QString &path);
    bool checkArchive();
    QString firstSheetPart();
    bool readSharedStrings();
    bool fail(const QString &error);

    zip *m_archive = nullptr;
    std::unique_ptr<XmlPart> m_sheet = std::make_unique<XmlPart>();
    bool m_sheetDone = false;
    SharedStrings m_shared;
    QString m_error;
};

} // namespace platform
