// Reading CSV files and Excel workbooks row by row: the ways spreadsheet programs write them, and the files that
// must be refused with a message instead of crashing, hanging or filling memory.
#include "platform/text/CsvReader.h"
#include "platform/text/GbkText.h"
#include "platform/text/XlsxReader.h"
#include "support/TestSupport.h"

#include <zip.h>

#include <QTemporaryDir>
#include <QTest>

using platform::CsvFormat;
using platform::CsvReader;
using platform::RowReader;
using platform::TextEncoding;
using platform::XlsxReader;

// Registers QList<QStringList> as a metatype so QTest::addColumn and QFETCH can carry whole
// expected tables as one data column.
Q_DECLARE_METATYPE(QList<QStringList>)

namespace {

using Parts = QList<QPair<QString, QByteArray>>;

// Every row, or the error text after the rows read before it.
QList<QStringList> ReadAll(RowReader &reader, QString *error = nullptr)
{
    // One row buffer is reused for every call; next() returns false both at the end of the file
    // and on a refusal, so the error text can only be read after the loop, and the tests treat an
    // empty error as a clean end.
    QList<QStringList> rows;
    QStringList row;
    while (reader.next(row))
        rows << row;
    if (error)
        *error = reader.error();
    return rows;
}

bool WriteZip(const QString &path, const Parts &parts)
{
    int code = 0;
    zip *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    for (const auto &[name, content] : parts) {
        // The last argument 0 keeps libzip from freeing the bytes, which the QByteArrays in parts
        // own; they stay alive because the caller holds parts until this function returns.
        zip_source_t *source = zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0)
            return false;
    }
    return zip_close(archive) == 0; // reads the buffers, which live until here
}

// A workbook whose first sheet holds the given sheet data, with shared strings and two sheets, the first named
// through its relation.
Parts Workbook(const QByteArray &sheetData, const QByteArray &sharedStrings = {})
{
    // The order matters: index 4 is sheet2.xml, which the dtd and nosheet cases replace or remove
    // by position. The workbook lists 客户 first with r:id rId7, and rId7 points to the absolute
    // /xl/worksheets/sheet2.xml while rId1 points to the relative worksheets/sheet1.xml. A reader
    // that took the first file, the lowest sheetId or rId1 would return "wrong sheet" instead.
    Parts parts = {
        {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"客户\" sheetId=\"1\" r:id=\"rId7\"/><sheet name=\"其他\" sheetId=\"2\" r:id=\"rId1\"/>"
         "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId7\" Target=\"/xl/worksheets/sheet2.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>wrong sheet</t></is></c>"
                                     "</row></sheetData></worksheet>"},
        {"xl/worksheets/sheet2.xml",
         "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<sheetData>" +
             sheetData + "</sheetData></worksheet>"},
    };
    // The shared string table is added only when one is given, and after index 4, so inline-only
    // workbooks have none and the sheet keeps its position.
    if (!sharedStrings.isEmpty())
        parts << qMakePair(QStringLiteral("xl/sharedStrings.xml"),
                           "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
                           "2006/main\">" +
                               sharedStrings + "</sst>");
    return parts;
}

} // namespace

// Every file is written into m_dir, which is removed together with the test object; data rows
// reuse names such as a.csv, and each row overwrites the file before reading it.
class SpreadsheetReadingTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString file(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // Each row holds the raw file bytes, the separator detection must choose, and every row the
    // reader must return.
    void readsCsvAsSpreadsheetsWriteIt_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<char>("separator");
        QTest::addColumn<QList<QStringList>>("rows");
        // clang-format off
        QTest::newRow("CR LF, BOM") << QByteArray("\xEF\xBB\xBF名称,手机\r\n甲,0139\r\n") << ','
            << QList<QStringList>{{"名称", "手机"}, {"甲", "0139"}};
        // Doubled quotes inside a quoted value become one quote. CR LF and LF inside quotes stay
        // part of the value. ",,\"\"" ends the second row with a plain empty value and a quoted
        // empty value, giving three fields.
        QTest::newRow("quoted separators, quotes and line breaks")
            << QByteArray("a,\"b,c\",\"say \"\"hi\"\"\"\n\"line1\r\nline2\nline3\",,\"\"\n") << ','
            << QList<QStringList>{{"a", "b,c", "say \"hi\""}, {"line1\r\nline2\nline3", "", ""}};
        QTest::newRow("semicolons, LF, no last line end") << QByteArray("x;y\n1;2") << ';'
            << QList<QStringList>{{"x", "y"}, {"1", "2"}};
        // A lone CR ends a line, so "\r\r" leaves a blank line that is skipped; spaces around 2
        // are kept. With tab as the separator, the last line ",\t" is one field "," and one empty
        // field.
        QTest::newRow("tabs, CR only, blank lines skipped") << QByteArray("x\ty\r\r1\t 2 \r,\t\r") << '\t'
            << QList<QStringList>{{"x", "y"}, {"1", " 2 "}, {",", ""}};
        // A quote that does not open a value is kept as an ordinary character instead of starting
        // a quoted field.
        QTest::newRow("quote inside a plain value stays") << QByteArray("5\" disk,b\n") << ','
            << QList<QStringList>{{"5\" disk", "b"}};
        // clang-format on
    }
    void readsCsvAsSpreadsheetsWriteIt()
    {
        QFETCH(QByteArray, content);
        QFETCH(char, separator);
        QFETCH(QList<QStringList>, rows);
        QVERIFY(WriteFileBytes(file("a.csv"), content));
        CsvFormat format;
        // DetectCsvFormat fills format and returns an error text, which is empty on success; the
        // reader is then built from exactly that format.
        QCOMPARE(platform::DetectCsvFormat(file("a.csv"), format), QString());
        QCOMPARE(format.separator, separator);
        CsvReader reader(file("a.csv"), format);
        QString error;
        QCOMPARE(ReadAll(reader, &error), rows);
        QCOMPARE(error, QString());
        // Progress must reach exactly 1.0 once the last row has been read.
        QCOMPARE(reader.progress(), 1.0);
    }

    // A Chinese spreadsheet saves GB18030; detection must not take it for UTF-8, and a quoted value across the
    // 64 KB reading step stays whole.
    void detectsTheEncoding_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<TextEncoding>("encoding");
        const QString text = QStringLiteral("客户名称,地址\r\n北京华信,\"海淀区\r\n中关村\"\r\n");
        // Both long rows end with two values of 40000 characters: 80000 bytes each in GB18030 and
        // 120000 bytes each in UTF-8, so the file spans several 64 KB reading steps.
        const QString padding = QString(40000, QChar(u'中'));
        QTest::newRow("UTF-8 without BOM") << text.toUtf8() << TextEncoding::Utf8;
        // The short GB18030 text is only a few dozen bytes, so detection has little text to decide
        // from.
        QTest::newRow("GB18030") << platform::ToGbk(text) << TextEncoding::Gb18030;
        QTest::newRow("GB18030, long") << platform::ToGbk(text + padding + "," + padding + "\r\n")
                                       << TextEncoding::Gb18030;
        QTest::newRow("UTF-8, long, cut inside a character")
            << (text + padding + "," + padding + "\r\n").toUtf8() << TextEncoding::Utf8;
    }
    void detectsTheEncoding()
    {
        QFETCH(QByteArray, content);
        QFETCH(TextEncoding, encoding);
        QVERIFY(WriteFileBytes(file("e.csv"), content));
        CsvFormat format;
        QCOMPARE(platform::DetectCsvFormat(file("e.csv"), format), QString());
        QCOMPARE(format.encoding, encoding);
        CsvReader reader(file("e.csv"), format);
        const QList<QStringList> rows = ReadAll(reader);
        QCOMPARE(rows.value(0), (QStringList{"客户名称", "地址"}));
        QCOMPARE(rows.value(1), (QStringList{"北京华信", "海淀区\r\n中关村"}));
        // Only the long rows pass 100000 bytes (about 160 KB and 240 KB) and hold the third row;
        // the short ones are under 100 bytes.
        QCOMPARE(rows.size(), content.size() > 100000 ? 3 : 2);
        if (rows.size() == 3)
            QCOMPARE(rows[2][1].size(), 40000);
    }

    // A row gives either a detection error, so reading is never tried, or an empty detection error
    // with the reading error and the number of rows returned before it.
    void refusesBrokenCsv_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error"); // empty when detection already refuses
        QTest::addColumn<QString>("detectionError");
        QTest::addColumn<int>("rowsBefore");
        QTest::newRow("picture named .csv") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << ""
                                            << "这个文件不是文本（CSV）文件，无法导入。" << 0;
        QTest::newRow("empty") << QByteArray() << ""
                               << "文件是空的，没有可以导入的客户。" << 0;
        QTest::newRow("quote never closed") << QByteArray("a,b\nc,\"d\ne,f\n")
                                            << "第 2 行开始的带引号的内容直到文件结束都没有结束引号，文件可能不完整。"
                                            << "" << 1;
        QTest::newRow("10,000 columns") << QByteArray("a\n") + QByteArray(10000, ',') + "\n"
                                        << "第 2 行的列数超过 1000 列，无法导入。"
                                        << "" << 1;
        // 2 << 20 is 2097152 bytes of x inside one quoted value, twice the per-value limit in the
        // message.
        QTest::newRow("a value of 2 MB") << QByteArray("a\n\"") + QByteArray(2 << 20, 'x') + "\"\n"
                                         << "第 2 行有一个超过 1 MB 的值，这不像客户资料，无法导入。"
                                         << "" << 1;
    }
    void refusesBrokenCsv()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QFETCH(QString, detectionError);
        QFETCH(int, rowsBefore);
        QVERIFY(WriteFileBytes(file("b.csv"), content));
        CsvFormat format;
        QCOMPARE(platform::DetectCsvFormat(file("b.csv"), format), detectionError);
        // A refused file is never opened by the reader, so these rows stop after checking the
        // detection message.
        if (!detectionError.isEmpty())
            return;
        CsvReader reader(file("b.csv"), format);
        QString got;
        QCOMPARE(ReadAll(reader, &got).size(), rowsBefore);
        QCOMPARE(got, error);
    }

    // Invalid UTF-8 read as UTF-8 (the operator overrode the detection) is refused, never turned into question marks.
    void refusesInvalidUtf8WhenToldItIsUtf8()
    {
        QVERIFY(WriteFileBytes(file("u.csv"), QByteArray("名称\n") + platform::ToGbk("北京") + "\n"));
        CsvReader reader(file("u.csv"), {TextEncoding::Utf8, ','});
        QString error;
        QCOMPARE(ReadAll(reader, &error).size(), 1);
        QCOMPARE(error, QStringLiteral("第 2 行不是有效的 UTF-8 文本。请把编码换成 GB18030 再试。"));
    }

    // Shared strings (rich text runs joined, phonetic guides left out, "_x000D_" escapes decoded), inline strings,
    // numbers as their digits, cells skipped by their references, empty rows left out; the first sheet is the one
    // the workbook lists first.
    void readsTheFirstSheetOfAWorkbook()
    {
        // String 0 decodes its two escapes to "\r\n". String 1 joins its runs to "邮政编码 ", keeping
        // the preserved trailing space and dropping the rPh guide. String 2 stays "050051", with
        // its leading zero.
        const QByteArray shared =
            "<si><t>客户_x000D__x000A_名称</t></si><si><r><t>邮政</t></r><r><t xml:space=\"preserve\">编码 </t>"
            "</r><rPh><t>ゆうびん</t></rPh></si><si><t>050051</t></si>";
        // Row 1 skips B1, which comes back as "". Row 2 has no cells and is dropped. In row 3,
        // "&amp;" becomes "&", and _x005F_ decodes to an underscore, so "_x0041_" stays literal.
        // 13900000001 keeps all its digits. Row 4 has no references, so cells fill in order; the
        // t="b" cell reads "1".
        const QByteArray sheet =
            "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>1</v></c></row>"
            "<row r=\"2\"/><row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>北京&amp;华信_x005F_x0041_</t></is></c>"
            "<c r=\"B3\"><v>13900000001</v></c><c r=\"C3\" t=\"s\"><v>2</v></c></row>"
            "<row r=\"4\"><c t=\"str\"><v>甲</v></c><c><v>1.5</v></c><c t=\"b\"><v>1</v></c></row>";
        QVERIFY(WriteZip(file("w.xlsx"), Workbook(sheet, shared)));
        XlsxReader reader(file("w.xlsx"));
        QString error;
        const QList<QStringList> rows = ReadAll(reader, &error);
        QCOMPARE(error, QString());
        QCOMPARE(rows, (QList<QStringList>{{"客户\r\n名称", "", "邮政编码 "},
                                           {"北京&华信_x0041_", "13900000001", "050051"},
                                           {"甲", "1.5", "1"}}));
        QCOMPARE(reader.progress(), 1.0);
    }

    // A workbook of many long shared strings: those beyond the first megabytes come from the temporary file.
    void readsManySharedStrings()
    {
        // 5000 entries of about 1004 bytes each make roughly 5 MB of shared strings.
        QByteArray shared, sheet;
        for (int i = 0; i < 5000; ++i)
            shared += "<si><t>" + QByteArray::number(i) + QByteArray(1000, 'x') + "</t></si>";
        // The indexes are out of order, so after 4999 the reader must go back to entry 1.
        for (int i : {0, 4500, 4999, 1})
            sheet += "<row><c t=\"s\"><v>" + QByteArray::number(i) + "</v></c></row>";
        QVERIFY(WriteZip(file("many.xlsx"), Workbook(sheet, shared)));
        XlsxReader reader(file("many.xlsx"));
        QString error;
        const QList<QStringList> rows = ReadAll(reader, &error);
        QCOMPARE(error, QString());
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[1][0], "4500" + QString(1000, 'x'));
        QCOMPARE(rows[2][0], "4999" + QString(1000, 'x'));
        QCOMPARE(rows[3][0], "1" + QString(1000, 'x'));
    }

    void refusesHostileWorkbooks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error");
        // Several cases share the damaged-file message, so only the exact text of the special
        // refusals tells them apart.
        const QString bomb = QStringLiteral("这个Excel文件解压后异常巨大（可能是“压缩炸弹”），拒绝导入。");
        const QString damaged = QStringLiteral("这个Excel文件已损坏或不是.xlsx格式，无法导入。");
        QTest::newRow("zip bomb") << "bomb" << bomb;
        QTest::newRow("external links")
            << "links"
            << "这个Excel文件含有指向其他文件的外部链接。请在Excel中断开链接（只保留数值）后再导入。";
        QTest::newRow("document type declaration") << "dtd"
                                                   << "这个Excel文件含有文档类型声明，正常的.xlsx文件没有，拒绝导入。";
        QTest::newRow("cut in half") << "cut" << damaged;
        QTest::newRow("text named .xlsx") << "text" << damaged;
        QTest::newRow("shared string out of range") << "index" << damaged;
        QTest::newRow("sheet missing") << "nosheet" << damaged;
        QTest::newRow("old binary format")
            << "xls"
            << "这是旧版Excel（.xls）文件或加了密码的文件，请在Excel中另存为.xlsx或CSV后再导入。";
    }
    void refusesHostileWorkbooks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        const QString path = file(kind + ".xlsx");
        const QByteArray row = "<row><c t=\"inlineStr\"><is><t>甲</t></is></c></row>";
        if (kind == "bomb") {
            Parts parts = Workbook(row);
            // 100 << 20 is 104857600 bytes of zeros in one extra entry, the unpacked size the
            // reader must refuse.
            parts << qMakePair(QStringLiteral("xl/media/zeros.bin"), QByteArray(100 << 20, '\0'));
            QVERIFY(WriteZip(path, parts));
        } else if (kind == "links") {
            Parts parts = Workbook(row);
            parts << qMakePair(QStringLiteral("xl/externalLinks/externalLink1.xml"), QByteArray("<externalLink/>"));
            QVERIFY(WriteZip(path, parts));
        } else if (kind == "dtd") {
            Parts parts = Workbook(row);
            // Replaces sheet2.xml, the first sheet, with a document that declares an entity and
            // uses it in a cell.
            parts[4].second = "<?xml version=\"1.0\"?><!DOCTYPE lol [<!ENTITY a \"aaaaaaaaaa\">]><worksheet>"
                              "<sheetData><row><c t=\"inlineStr\"><is><t>&a;</t></is></c></row></sheetData>"
                              "</worksheet>";
            QVERIFY(WriteZip(path, parts));
        } else if (kind == "cut") {
            QVERIFY(WriteZip(path, Workbook(row)));
            // Keeps only the first half of a valid archive, dropping the directory at its end.
            QByteArray bytes = FileContent(path);
            QVERIFY(WriteFileBytes(path, bytes.left(bytes.size() / 2)));
        } else if (kind == "text") {
            QVERIFY(WriteFileBytes(path, "客户名称,地址\n"));
        } else if (kind == "index") {
            // The cell cites shared string 7, but the table holds only entry 0.
            QVERIFY(WriteZip(path, Workbook("<row><c t=\"s\"><v>7</v></c></row>", "<si><t>a</t></si>")));
        } else if (kind == "nosheet") {
            Parts parts = Workbook(row);
            // Removes sheet2.xml while the relation rId7 still points to it.
            parts.removeAt(4);
            QVERIFY(WriteZip(path, parts));
        } else if (kind == "xls") {
            // The bytes are written as they are; they are not a zip archive.
            QVERIFY(WriteFileBytes(path, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + QByteArray(512, '\0')));
        }
        XlsxReader reader(path);
        QString got;
        // Every hostile case must return no rows at all, not part of a sheet, along with its exact
        // message.
        QCOMPARE(ReadAll(reader, &got), QList<QStringList>());
        QCOMPARE(got, error);
    }
};

QTEST_GUILESS_MAIN(SpreadsheetReadingTest)
#include "SpreadsheetReadingTest.moc"
