#pragma once
// Customer tables for the benchmarks of the customer views: customers of the usual shape, every text field
// filled, spread in turn over `regions` first-level regions, written straight into the table file in one
// transaction (through the record store every record would be a transaction of its own); RegionCustomer gives
// the same customers to other writers.
#include <QFile>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <stdexcept>

namespace bench {

inline QString RegionName(int i)
{
    return QStringLiteral("华东区%1").arg(i);
}

inline void Check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// The fourteen texts of customer i of `regions` regions.
inline QStringList RegionCustomer(int i, int regions)
{
    static const QStringList cities = QString("北京 上海 广州 深圳 杭州 南京 武汉 成都 重庆 天津 西安 长沙").split(' ');
    static const QStringList words =
        QString("华信 宏达 金鑫 永盛 恒通 新世纪 东方 长城 天成 瑞丰 鼎盛 聚源").split(' ');
    static const QStringList trades = QString("科技 贸易 实业 电子 机械 建材 服装 食品 物流 化工").split(' ');
    const QString city = cities[i % cities.size()];
    const QString name =
        city + words[(i / 7) % words.size()] + trades[(i / 3) % trades.size()] + QStringLiteral("有限公司%1").arg(i);
    return {name,
            city + QStringLiteral("市人民路%1号").arg(i % 900 + 1),
            QStringLiteral("张经理"),
            QStringLiteral("010-6%1").arg(1000000 + i),
            QStringLiteral("139%1").arg(10000000 + i),
            QStringLiteral("010-8%1").arg(1000000 + i),
            QStringLiteral("010-8%1").arg(2000000 + i),
            QStringLiteral("010-8%1").arg(3000000 + i),
            QStringLiteral("www.example%1.com.cn").arg(i),
            QStringLiteral("sales%1@example.com.cn").arg(i),
            RegionName(i % regions),
            QStringLiteral("%1").arg(100000 + i % 800000),
            QStringLiteral("bjhxkjyxgs"),
            QStringLiteral("老客户，每月初对账")};
}

inline void WriteRegionCustomers(const QString &path, int count, int regions)
{
    sqlite3 *db = nullptr;
    Check(sqlite3_open(QFile::encodeName(path).constData(), &db), db);
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    QString sql = "INSERT INTO tf_records(deleted, bytemask";
    for (int f = 1; f <= 14; ++f)
        sql += QStringLiteral(", f%1").arg(f);
    sql += ") VALUES(0, 0";
    for (int f = 1; f <= 14; ++f)
        sql += QStringLiteral(", ?%1").arg(f);
    sql += ")";
    sqlite3_stmt *insert = nullptr;
    Check(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &insert, nullptr), db);
    for (int i = 0; i < count; ++i) {
        const QStringList values = RegionCustomer(i, regions);
        for (int f = 0; f < 14; ++f) {
            const QByteArray utf8 = values[f].toUtf8();
            Check(sqlite3_bind_text(insert, f + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT), db);
        }
        Check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

} // namespace bench
