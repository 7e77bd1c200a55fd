// An import on the office server: its new regions and its customers land in one transaction, so a server that goes
// away partway leaves nothing behind for any workstation, and the import says so once instead of failing.
#include "records/exchange/CustomerImport.h"
#include "records/exchange/ImportTestSupport.h"
#include "records/model/CustomerTable.h"
#include "regions/RegionTable.h"
#include "support/StoreBackend.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

class OfficeImportTest : public QObject {
    Q_OBJECT

    StoreBackend m_backend;
    std::unique_ptr<ProgramFolderFixture> m_folder;
    QTemporaryDir m_files;

    QString count(const QString &path)
    {
        return m_backend.cluster().query(QStringLiteral("SELECT count(*) FROM %1").arg(m_backend.serverName(path)));
    }

private slots:
    void init()
    {
        QVERIFY2(m_backend.onServer(), "runs on the server backend only (TALLYFERN_TEST_BACKEND=server)");
        QVERIFY2(m_backend.error().isEmpty(), qPrintable(m_backend.error()));
        m_folder = std::make_unique<ProgramFolderFixture>();
        auto &store = platform::RecordStore::instance();
        for (const auto &[path, fields] : {std::pair{records::TablePath(), records::TableFields()},
                                           std::pair{regions::TablePath(), regions::TableFields()}}) {
            m_backend.place(store, path);
            platform::RecordStore::CreateTable(path, fields);
        }
        AddRecords(regions::TablePath(), {{"北京", "bj", "一级子项", ""}});
    }
    void cleanup()
    {
        platform::RecordStore::instance().CloseAllTables();
        m_folder.reset();
    }

    // The server stops while the customers go in, after the import made its 50 new regions, and starts again a
    // moment later: nothing of the import stays, the error tells the lost connection, and a second import works.
    void aServerGoneMidwayLeavesNothing()
    {
        QByteArray csv = "名称,地区\n";
        for (int i = 0; i < 20000; ++i)
            csv += QStringLiteral("客户%1,地区%2\n").arg(i).arg(i % 50).toUtf8();
        QVERIFY(WriteFileBytes(m_files.filePath("f.csv"), csv));
        bool stopped = false;
        const records::ImportOutcome outcome = ImportWholeFile(m_files.filePath("f.csv"), false, [&](double done) {
            if (done >= 0.2 && !stopped) {
                stopped = true;
                if (!m_backend.cluster().stop())
                    qWarning("%s", qPrintable(m_backend.cluster().error()));
            }
            return true;
        });
        QVERIFY(stopped);
        QVERIFY2(m_backend.cluster().start(), qPrintable(m_backend.cluster().error()));
        QVERIFY2(outcome.error.startsWith(QStringLiteral("与办公室数据库的连接已断开")), qPrintable(outcome.error));
        QCOMPARE(outcome.imported, 0);
        QCOMPARE(count(regions::TablePath()), QStringLiteral("1"));
        QCOMPARE(count(records::TablePath()), QStringLiteral("0"));

        QVERIFY(WriteFileBytes(m_files.filePath("g.csv"), QByteArray("名称,地区\n甲,新区\n")));
        QCOMPARE(ImportWholeFile(m_files.filePath("g.csv")).imported, 1);
        QCOMPARE(count(regions::TablePath()), QStringLiteral("2"));
        QCOMPARE(count(records::TablePath()), QStringLiteral("1"));
    }
};

QTEST_MAIN(OfficeImportTest)
#include "OfficeImportTest.moc"
