// Importing customers from files: headings matched to fields, unknown regions created or replaced by a picked
// one, existing names skipped or added, short codes made as the record panel makes them, and an import that
// fails or is cancelled leaves the customers and the regions as they were.
#include "records/exchange/CustomerImport.h"
#include "platform/text/GbkText.h"
#include "platform/text/ShortCode.h"
#include "records/CustomerFixture.h"
#include "records/exchange/CsvExport.h"
#include "records/exchange/CustomerCards.h"
#include "records/exchange/ImportTestSupport.h"
#include "records/exchange/XlsxExport.h"
#include "records/model/CustomerRecords.h"
#include "records/model/CustomerTable.h"
#include "regions/RegionEditing.h"
#include "regions/RegionTable.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using platform::RecordValues;
using records::ImportPlan;

namespace {

QByteArray CsvLine(const QStringList &values)
{
    QStringList quoted;
    for (QString value : values)
        quoted << '"' + value.replace('"', "\"\"") + '"';
    return quoted.join(',').toUtf8() + "\r\n";
}

// A plan over the file with every heading matched.
ImportPlan PlanFor(const QString &path)
{
    ImportPlan plan;
    // Any inspection error gives back a default plan instead of the message; every caller here
    // uses it only on files that are meant to be readable.
    if (!records::InspectImportFile(path, plan.source).isEmpty())
        return {};
    // Only the heading row is needed, so the preview reads a single row.
    plan.columnFields = records::MatchHeadings(records::ReadImportPreview(plan.source, 1).headings);
    return plan;
}

// Reads the region table itself, so the short codes an import gave the regions can be checked.
QList<regions::RegionRecord> StoredRegions()
{
    return regions::ReadRegions();
}

} // namespace

// init gives each test a new program folder, so customers and regions never carry over between
// tests. The files under m_files do carry over, since that temporary directory lives as long as
// the test object and names such as all.csv are written again by later tests.
class CustomerImportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolderFixture> m_folder;
    QTemporaryDir m_files;
    QString file(const QString &name) const { return m_files.filePath(name); }

private slots:
    void init() { m_folder = std::make_unique<ProgramFolderFixture>(); }
    void cleanup() { m_folder.reset(); }

    // Field numbers count from 1 and 0 means no field. The rows show that surrounding spaces,
    // letter case, a trailing full-width colon and an underscore in place of a space do not stop a
    // match.
    void matchesHeadings_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<int>("field");
        QTest::newRow("own title") << "联系人手机" << 5;
        QTest::newRow("姓名") << "姓名" << 1;
        QTest::newRow("Name, spaced and cased") << " Name " << 1;
        QTest::newRow("手机号码") << "手机号码" << 5;
        QTest::newRow("Mobile Phone") << "Mobile Phone" << 5;
        QTest::newRow("E-mail") << "E-mail" << 10;
        QTest::newRow("邮编") << "邮编：" << 12;
        QTest::newRow("地区") << "地区" << 11;
        QTest::newRow("Zip Code") << "Zip_Code" << 12;
        QTest::newRow("unknown") << "生日" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void matchesHeadings()
    {
        QFETCH(QString, heading);
        QFETCH(int, field);
        QCOMPARE(records::FieldForHeading(heading), field);
    }

    void givesEachFieldToItsFirstColumnOnly()
    {
        // 手机 takes field 5, 名称 field 1 and 电话 field 4. Mobile would be field 5 again and 客户名称
        // field 1 again, so both get 0, like the unknown 生日.
        QCOMPARE(records::MatchHeadings({"手机", "名称", "电话", "Mobile", "生日", "客户名称"}),
                 (QList<int>{5, 1, 4, 0, 0, 0}));
    }

    // Exported by the program, imported into an empty data folder: the same customers in the same order, the
    // regions created as first-level regions with their short codes.
    void csvRoundTripGivesTheSameCustomers()
    {
        const QList<RecordValues> customers = AwkwardCustomers(2000);
        AddRecordsAtOnce(records::TablePath(), customers);
        platform::RecordStore::instance().OpenTable(records::TablePath());
        // The exported bytes go to m_files, outside the program folder, so they outlive the folder
        // being replaced below.
        QVERIFY(WriteFileBytes(file("all.csv"), records::TableAsCsv(records::TablePath()).bytes));
        m_folder.reset(); // the folder's end points the program back at its own folder
        m_folder = std::make_unique<ProgramFolderFixture>();

        const records::ImportOutcome outcome = ImportWholeFile(file("all.csv"));
        QCOMPARE(outcome.error, QString());
        // The count is written with a thousands separator.
        QCOMPARE(records::OutcomeText(outcome), QStringLiteral("已导入 2,000 位客户"));
        QCOMPARE(TextFields(StoredCustomers()), TextFields(customers));
        // AwkwardCustomers cycles its seven regions in this order, and they are created as met. 北
        // 京 with its space stays apart from 北京.
        QCOMPARE(regions::RegionNames(1),
                 (QStringList{"北京", "上海", "北 京", "重庆市", "天津", "浙江杭州", "Region 7"}));
        // Index 4 is 天津, the fifth region met; its short code tj comes from its name.
        QCOMPARE(StoredRegions().at(4).shortCode, QStringLiteral("tj"));
    }

    // Written by the Excel export, read by an independent reader (every cell a string, the header bold, the
    // columns fitted) and imported into an empty data folder.
    void xlsxRoundTripGivesTheSameCustomers()
    {
        const QList<RecordValues> customers = AwkwardCustomers(2000);
        AddRecordsAtOnce(records::TablePath(), customers);
        platform::RecordStore::instance().OpenTable(records::TablePath());
        QCOMPARE(records::WriteTableAsXlsx(records::TablePath(), file("all.xlsx")), QString());

        // openpyxl reads the workbook in a separate interpreter. A failing assert writes to
        // stderr, and the print gives the row count and two cells of the first customer.
        QProcess python;
        python.start("/usr/bin/python3", {"-c", R"(
import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
rows = list(sheet.iter_rows())
assert all(c.data_type == 's' for row in rows for c in row if c.value is not None), 'a cell that is no string'
assert all(c.font.b for c in rows[0]), 'header not bold'
assert sheet.column_dimensions['A'].width > 15 and sheet.column_dimensions['E'].width >= 13
print(len(rows), rows[1][4].value, rows[1][11].value)
)",
                                          file("all.xlsx")});
        QVERIFY(python.waitForFinished(60000));
        // An empty stderr means openpyxl loaded and no assert failed.
        QCOMPARE(python.readAllStandardError(), QByteArray());
        // 2001 rows are the heading and 2000 customers. The first customer's mobile is 139
        // followed by 0 padded to eight digits, 13900000000, and its postcode is 05 followed by 0
        // padded to four digits, 050000; both stay text with their leading zeros.
        QCOMPARE(python.readAllStandardOutput(), QByteArray("2001 13900000000 050000\n"));

        m_folder.reset(); // the folder's end points the program back at its own folder
        m_folder = std::make_unique<ProgramFolderFixture>();
        const records::ImportOutcome outcome = ImportWholeFile(file("all.xlsx"));
        QCOMPARE(outcome.error, QString());
        QCOMPARE(TextFields(StoredCustomers()), TextFields(customers));
    }

    // Cards written by the program, photos included, come back as the same customers; the region travels in the
    // address.
    void vcardRoundTripGivesTheSameCustomers()
    {
        QList<RecordValues> customers = AwkwardCustomers(2000);
        // Every 97th customer gets a photo, 21 of the 2000, from index 0 to 1940.
        for (int i = 0; i < customers.size(); i += 97)
            customers[i][records::kPhoto - 1] = JpegPhoto();
        AddRecordsAtOnce(records::TablePath(), customers);
        platform::RecordStore::instance().OpenTable(records::TablePath());
        QCOMPARE(records::WriteTableAsVCards(records::TablePath(), file("all.vcf")), QString());

        m_folder.reset(); // the folder's end points the program back at its own folder
        m_folder = std::make_unique<ProgramFolderFixture>();
        const records::ImportOutcome outcome = ImportWholeFile(file("all.vcf"));
        QCOMPARE(outcome.error, QString());
        const QList<RecordValues> stored = StoredCustomers();
        // A card knows one line break, "\n": CR LF and CR come back as LF.
        QList<QStringList> expected = TextFields(customers);
        for (QStringList &fields : expected)
            for (QString &field : fields)
                field.replace("\r\n", "\n").replace('\r', '\n');
        QCOMPARE(TextFields(stored), expected);
        // TextFields leaves out the photo, so photos are compared here as bytes, the empty ones
        // included.
        for (int i = 0; i < customers.size(); ++i)
            QCOMPARE(stored[i].at(records::kPhoto - 1).toByteArray(),
                     customers[i].at(records::kPhoto - 1).toByteArray());
    }

    // A card as a phone writes it fills the fields by the kinds of its properties; with no region in it, the
    // operator's region takes the customer.
    void importsCardsFromPhones()
    {
        // The first card is version 3.0, with typed phone numbers, a note holding an escaped comma
        // and line break, and a base64 photo folded over two lines. The second is version 2.1 with
        // only a name and a mobile.
        QVERIFY(WriteFileBytes(file("phone.vcf"),
                               "BEGIN:VCARD\r\nVERSION:3.0\r\nN:张;三;;;\r\nFN:张三\r\n"
                               "ORG:北京华信科技有限公司;销售部\r\nTEL;TYPE=CELL:13900000001\r\n"
                               "TEL;TYPE=WORK,VOICE:010-62345678\r\nTEL;TYPE=WORK,FAX:010-62345679\r\n"
                               "TEL;TYPE=HOME:010-1\r\nTEL;TYPE=WORK:010-2\r\nTEL:010-3\r\n"
                               "EMAIL;TYPE=INTERNET:zs@hx.com\r\nURL:http://hx.cn\r\n"
                               "ADR;TYPE=WORK:;;中关村大街1号;海淀区;;100080;中国\r\n"
                               "NOTE:老客户\\, 月结\\n重要\r\nPHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ\r\n SkZJRg==\r\n"
                               "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nN:李;四\r\nTEL;CELL:138\r\nEND:VCARD\r\n"));
        AddRecords(regions::TablePath(), {{"北京", "bj", "一级子项", ""}});
        ImportPlan plan = PlanFor(file("phone.vcf"));
        // Neither card names a region, so both customers take the picked 北京.
        plan.regionForUnknown = QStringLiteral("北京");
        // No regions are passed for creation and no progress callback is given.
        QCOMPARE(records::OutcomeText(records::RunImport(plan, {}, {})), QStringLiteral("已导入 2 位客户"));
        const QList<RecordValues> stored = StoredCustomers();
        // The name is the first part of ORG with the department dropped, or the joined N parts
        // when there is no ORG, as for 李四. The address joins country, locality and street with
        // spaces. Home, work-voice, plain work and fax numbers each fill their own field, and the
        // untyped TEL:010-3 appears in none.
        QCOMPARE(TextFields(stored),
                 (QList<QStringList>{{"北京华信科技有限公司", "中国 海淀区 中关村大街1号", "张三", "010-1",
                                      "13900000001", "010-62345678", "010-2", "010-62345679", "http://hx.cn",
                                      "zs@hx.com", "北京", "100080", "bjhxkjyxgs", "老客户, 月结\n重要"},
                                     {"李四", "", "", "", "138", "", "", "", "", "", "北京", "", "ls", ""}}));
        // The folded base64 is rejoined before decoding and gives these ten bytes; the length is
        // stated because the bytes hold a NUL.
        QCOMPARE(stored[0].at(records::kPhoto - 1).toByteArray(), QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10));
    }

    // A CSV file saved in GB18030 (converted by iconv, as a Chinese spreadsheet writes it) keeps its Chinese.
    void importsGb18030()
    {
        // The quoted note holds a comma and a CR LF, the unquoted address holds quotes taken as
        // plain text, and 𠀀 lies outside the Basic Multilingual Plane.
        const QByteArray utf8 =
            "客户名称,客户地址,所属地区,备注\r\n北京华信科技,海淀区\"中关村\",北京,\"老客户,\r\n月结\"\r\n"
            "龘䶮𠀀,上海,上海,\r\n";
        QVERIFY(WriteFileBytes(file("utf8.csv"), utf8));
        QProcess iconv;
        iconv.setStandardOutputFile(file("gbk.csv"));
        iconv.start("iconv", {"-f", "UTF-8", "-t", "GB18030", file("utf8.csv")});
        QVERIFY(iconv.waitForFinished() && iconv.exitCode() == 0);
        // iconv must have changed the bytes; otherwise the file would still be UTF-8 and the
        // detection below would prove nothing.
        QVERIFY(FileContent(file("gbk.csv")) != utf8);

        records::ImportSource source;
        QCOMPARE(records::InspectImportFile(file("gbk.csv"), source), QString());
        QCOMPARE(source.csv.encoding, platform::TextEncoding::Gb18030);
        QCOMPARE(records::OutcomeText(ImportWholeFile(file("gbk.csv"))), QStringLiteral("已导入 2 位客户"));
        // 客户名称, 客户地址, 所属地区 and 备注 fill name, address, region and note. The CR LF inside the quoted
        // note is kept as it stands. The rare name's short code is checked against MakeShortCode
        // rather than a fixed text.
        QCOMPARE(TextFields(StoredCustomers()),
                 (QList<QStringList>{{"北京华信科技", "海淀区\"中关村\"", "", "", "", "", "", "", "", "", "北京", "",
                                      "bjhxkj", "老客户,\r\n月结"},
                                     {"龘䶮𠀀", "上海", "", "", "", "", "", "", "", "", "上海", "",
                                      platform::MakeShortCode("龘䶮𠀀"), ""}}));
    }

    void skipsOrAddsExistingNames_data()
    {
        QTest::addColumn<bool>("addDuplicates");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        // The existing names are 客户0, 客户60 and so on up to 客户3540, and the file names 客户0 to
        // 客户2999. So the 50 multiples of 60 below 3000 are duplicates, the last being 客户2940. When
        // they are skipped, 2950 of the 3000 join the 60 existing customers.
        QTest::newRow("skipped") << false << "已导入 2,950 位客户，跳过 50 位（名称重复）" << 2950 + 60;
        QTest::newRow("added anyway") << true << "已导入 3,000 位客户" << 3000 + 60;
    }
    void skipsOrAddsExistingNames()
    {
        QFETCH(bool, addDuplicates);
        QFETCH(QString, text);
        QFETCH(int, count);
        QList<RecordValues> existing;
        for (int i = 0; i < 60; ++i)
            existing << CustomerRecord(
                {QStringLiteral("客户%1").arg(i * 60), "", "", "", "", "", "", "", "", "", "北京"});
        AddRecordsAtOnce(records::TablePath(), existing);
        QByteArray csv = "名称,地区\n";
        for (int i = 0; i < 3000; ++i)
            csv += QStringLiteral("客户%1,北京\n").arg(i).toUtf8();
        QVERIFY(WriteFileBytes(file("dup.csv"), csv));
        // With 北京 already stored, the check finds no unknown region.
        AddRecords(regions::TablePath(), {{"北京", "bj", "一级子项", ""}});

        const records::ImportCheck check = records::CheckImport(PlanFor(file("dup.csv")), {});
        QCOMPARE(check.rows, 3000);
        QCOMPARE(check.duplicates, 50);
        QCOMPARE(check.duplicateNames.first(), QStringLiteral("客户0"));
        QCOMPARE(check.duplicateNames.last(), QStringLiteral("客户2940"));
        QCOMPARE(check.unknownRegions, QStringList());
        QCOMPARE(records::OutcomeText(ImportWholeFile(file("dup.csv"), addDuplicates)), text);
        QCOMPARE(records::CustomerRecords::Count(), count);
    }

    void placesUnknownRegions_data()
    {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QStringList>("regionsAfter");
        QTest::addColumn<QStringList>("customerRegions");
        QTest::addColumn<QString>("text");
        // The file is split by semicolons and 戊 has no region. With no region picked, 戊 is the
        // incomplete row skipped, and 海南 and 西藏 are created in the order first met. With 北京
        // picked, unknown and missing regions alike become 北京 and all five rows go in.
        QTest::newRow("created as first-level regions")
            << "" << QStringList{"北京", "海南", "西藏"} << QStringList{"北京", "海南", "西藏", "海南"}
            << "已导入 4 位客户，跳过 1 行（缺少客户名称或地区）";
        QTest::newRow("assigned to a picked region")
            << "北京" << QStringList{"北京"} << QStringList{"北京", "北京", "北京", "北京", "北京"}
            << "已导入 5 位客户";
    }
    void placesUnknownRegions()
    {
        QFETCH(QString, picked);
        QFETCH(QStringList, regionsAfter);
        QFETCH(QStringList, customerRegions);
        QFETCH(QString, text);
        AddRecords(regions::TablePath(), {{"北京", "bj", "一级子项", ""}});
        QVERIFY(WriteFileBytes(file("r.csv"), "名称;地区\n甲;北京\n乙;海南\n丙;西藏\n丁;海南\n戊;\n"));
        ImportPlan plan = PlanFor(file("r.csv"));
        plan.regionForUnknown = picked;
        const records::ImportCheck check = records::CheckImport(plan, {});
        QCOMPARE(check.unknownRegions, picked.isEmpty() ? (QStringList{"海南", "西藏"}) : QStringList());
        QCOMPARE(check.incomplete, picked.isEmpty() ? 1 : 0);
        // The regions the check reports as unknown are passed for creation; with a region picked,
        // that list is empty.
        const records::ImportOutcome outcome = records::RunImport(plan, check.unknownRegions, {});
        QCOMPARE(records::OutcomeText(outcome), text);
        QCOMPARE(regions::RegionNames(1), regionsAfter);
        QStringList stored;
        for (const RecordValues &customer : StoredCustomers())
            stored << customer.at(records::kRegion - 1).toString();
        QCOMPARE(stored, customerRegions);
        // 甲, the first customer, gets the short code j.
        QCOMPARE(StoredCustomers().first().at(records::kShortCode - 1).toString(), QStringLiteral("j"));
    }

    // Whatever stops an import, no customer is added and the regions it created are gone again.
    void failedOrCancelledImportLeavesNothing_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("error");
        QTest::newRow("quote never closed in the last row")
            << QByteArray("末行,\"海南\n") << false
            << "第 1002 行开始的带引号的内容直到文件结束都没有结束引号，文件可能不完整。";
        QTest::newRow("invalid UTF-8 in the last row")
            << QByteArray("末行,\xB1\xB1\n") << false << "第 1002 行不是有效的 UTF-8 文本。请把编码换成 GB18030 再试。";
        QTest::newRow("cancelled") << QByteArray() << true << "";
    }
    void failedOrCancelledImportLeavesNothing()
    {
        QFETCH(QByteArray, tail);
        QFETCH(bool, cancel);
        QFETCH(QString, error);
        AddRecords(records::TablePath(), {CustomerRecord({"老客户", "", "", "", "", "", "", "", "", "", "北京"})});
        AddRecords(regions::TablePath(), {{"北京", "bj", "一级子项", ""}});
        QByteArray csv = "名称,地区\n";
        // Even rows name 西藏, which is unknown, so the import creates it and the test can see it
        // removed again.
        for (int i = 0; i < 1000; ++i)
            csv += QStringLiteral("客户%1,%2\n").arg(i).arg(i % 2 ? "北京" : "西藏").toUtf8();
        QVERIFY(WriteFileBytes(file("f.csv"), csv + tail));
        ImportPlan plan = PlanFor(file("f.csv"));
        // The encoding is fixed to UTF-8, so the tail's bytes are judged as UTF-8 whatever the
        // inspection chose.
        plan.source.csv.encoding = platform::TextEncoding::Utf8;

        int calls = 0;
        const records::ImportOutcome outcome =
            records::RunImport(plan, {"西藏"}, [&](double done) { return !cancel || (++calls < 2 && done < 1); });
        QCOMPARE(outcome.error, error);
        QCOMPARE(outcome.cancelled, cancel);
        QCOMPARE(outcome.imported, 0);
        // Only the customer stored before the import is left, and 西藏 is gone again, leaving 北京
        // alone.
        QCOMPARE(StoredCustomerNames(), QStringList{"老客户"});
        QCOMPARE(regions::RegionNames(), QStringList{"北京"});
    }

    void refusesFilesThatAreNoTable_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        // Both files are named .csv, yet the content decides the message: a zip header is taken
        // for a broken workbook.
        QTest::newRow("picture") << QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11)
                                 << "这个文件不是文本（CSV）文件，无法导入。";
        QTest::newRow("zip that is no workbook")
            << QByteArray("PK\x03\x04garbage") << "这个Excel文件已损坏或不是.xlsx格式，无法导入。";
    }
    void refusesFilesThatAreNoTable()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QVERIFY(WriteFileBytes(file("x.csv"), content));
        QCOMPARE(ImportWholeFile(file("x.csv")).error, error);
        // A refused file adds nothing to the empty data folder.
        QCOMPARE(records::CustomerRecords::Count(), 0);
    }
};

QTEST_MAIN(CustomerImportTest)
#include "CustomerImportTest.moc"
