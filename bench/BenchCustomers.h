#pragma once
// Customers for the benchmarks: a deterministic maker of customers of the usual shape, and the raw SQLite
// helpers that write them straight into a customer table file in one transaction (through the record store
// every record would be a commit of its own).
#include "platform/store/api/RecordStore.h"
#include "platform/text/ShortCode.h"
#include "records/model/CustomerTable.h"

#include <QFile>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

using platform::RecordStore;
using platform::RecordValues;

// Deterministic customers of the usual shape, fourteen texts and an empty photo.
class CustomerMaker {
public:
    RecordValues next()
    {
        const QString &city = pick(m_cities);
        const QString name = city + pick(m_words) + pick(m_trades) + pick(m_forms);
        const QString domain = QStringLiteral("c%1").arg(m_seed % 100000);
        const QString phone = QStringLiteral("0%1-%2").arg(571 + m_seed % 300).arg(80000000 + m_seed % 9999999);
        return {name,
                city + QStringLiteral("市") + pick(m_streets) + QStringLiteral("%1号").arg(1 + m_seed % 400),
                pick(m_surnames) + pick(m_given),
                phone,
                QStringLiteral("139%1").arg(10000000 + m_seed % 89999999),
                phone,
                m_seed % 3 ? QString() : QStringLiteral("0%1-%2").arg(571 + m_seed % 300).arg(80000000 + m_seed % 77),
                m_seed % 2 ? QString() : phone,
                QStringLiteral("www.%1.com.cn").arg(domain),
                QStringLiteral("sales@%1.com").arg(domain),
                city,
                QStringLiteral("%1").arg(100000 + m_seed % 800000),
                platform::MakeShortCode(name),
                m_seed % 4 ? QString() : pick(m_remarks),
                QByteArray()};
    }

private:
    const QString &pick(const QStringList &list)
    {
        m_seed = m_seed * 1664525u + 1013904223u; // a fixed linear congruential sequence
        return list.at(int((m_seed >> 8) % quint32(list.size())));
    }
    quint32 m_seed = 20050308;
    const QStringList m_cities = QString("北京 上海 广州 深圳 杭州 南京 武汉 成都 重庆 天津 西安 长沙 郑州 济南 青岛 "
                                         "厦门 福州 合肥 昆明 南宁 沈阳 长春 哈尔滨 石家庄 太原 苏州 无锡 宁波")
                                     .split(' ');
    const QStringList m_words =
        QString("华信 宏达 金鑫 永盛 恒通 新世纪 东方 长城 天成 瑞丰 鼎盛 聚源 汇丰 博远 安泰").split(' ');
    const QStringList m_trades =
        QString("科技 贸易 实业 电子 机械 建材 服装 食品 物流 化工 印务 医药 软件 装饰 五金").split(' ');
    const QStringList m_forms = QString("有限公司 有限责任公司 股份有限公司 商行 经营部 厂").split(' ');
    const QStringList m_streets =
        QString("文三路 中山路 解放路 人民路 建设路 长江路 和平街 新华街 工业园区").split(' ');
    const QStringList m_surnames = QString("王 李 张 刘 陈 杨 赵 黄 周 吴 徐 孙 欧阳").split(' ');
    const QStringList m_given = QString("建国 丽华 伟 芳 强 敏 秀英 志明 海燕 晓东").split(' ');
    const QStringList m_remarks =
        QString("老客户，每月结算 需开增值税发票 春节前联系 只收现金 由分公司对接").split(' ');
};

// One timed iteration per customer written by `write`, each made by `maker` outside the timing.
template <typename Write> void TimeEachNewCustomer(benchmark::State &state, CustomerMaker &maker, Write &&write)
{
    for (auto _ : state) {
        state.PauseTiming();
        const RecordValues values = maker.next();
        state.ResumeTiming();
        write(values);
    }
}

[[noreturn]] inline void die(const char *what, sqlite3 *db = nullptr)
{
    std::fprintf(stderr, "%s%s%s\n", what, db ? ": " : "", db ? sqlite3_errmsg(db) : "");
    std::exit(1);
}

inline void exec(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        die(sql, db);
}

inline sqlite3 *openRaw(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        die("open", db);
    exec(db, "PRAGMA journal_mode=DELETE");
    exec(db, "PRAGMA synchronous=FULL");
    const QByteArray attach =
        QStringLiteral("ATTACH DATABASE '%1' AS edt").arg(RecordStore::CompanionPath(path)).toUtf8();
    exec(db, attach.constData());
    exec(db, "PRAGMA edt.journal_mode=DELETE");
    exec(db, "PRAGMA edt.synchronous=FULL");
    return db;
}

inline void bindText(sqlite3_stmt *q, int i, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(q, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

inline constexpr const char *kInsert =
    "INSERT INTO tf_records(bytemask, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14) "
    "VALUES(0, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)";

// Every customer with its fifteen fields in record order, the photo from the companion.
inline constexpr const char *kSelectAll =
    "SELECT r.f1, r.f2, r.f3, r.f4, r.f5, r.f6, r.f7, r.f8, r.f9, r.f10, r.f11, r.f12, r.f13, r.f14, b.f15 "
    "FROM tf_records r LEFT JOIN edt.tf_bytes b ON b.id = r.id ORDER BY r.id";

// Creates the customer table file with the customers of a fresh maker.
inline void WriteCustomerTable(const QString &path, int count)
{
    RecordStore::CreateTable(path, records::TableFields());
    sqlite3 *db = openRaw(path);
    exec(db, "BEGIN");
    sqlite3_stmt *q = nullptr;
    if (sqlite3_prepare_v2(db, kInsert, -1, &q, nullptr) != SQLITE_OK)
        die("prepare", db);
    CustomerMaker maker;
    for (int n = 0; n < count; ++n) {
        const RecordValues values = maker.next();
        for (int i = 0; i < 14; ++i)
            bindText(q, i + 1, values[i].toString());
        if (sqlite3_step(q) != SQLITE_DONE)
            die("insert", db);
        sqlite3_reset(q);
    }
    sqlite3_finalize(q);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

} // namespace bench
