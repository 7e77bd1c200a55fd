/*
 * Builds test customers whose texts hold quotes, separators, line breaks, formula-like starts and
 * characters outside the Basic Multilingual Plane. ImportWholeFile imports a file by running the
 * import steps in turn: it inspects the file, matches headings from its first row, checks the plan
 * and runs it. It creates every region the check found unknown, and a failure at inspection or
 * check returns at once with only the error set. TextFields turns records into their fourteen text
 * fields, leaving out the photo, so they can be compared.
 */
#include "records/exchange/ImportTestSupport.h"

#include "platform/text/ShortCode.h"

QList<platform::RecordValues> AwkwardCustomers(int n)
{
    static const char *const names[] = {"北京华信%1", "\"引号\"公司%1", "逗号,分号;公司%1", "换行\n公司%1",
                                        " 空格 %1 ",  "=1+%1",          "𠀀𠀁字号%1",       "反斜杠\\公司%1"};
    // Eight name patterns cycle against seven regions; since 8 and 7 share no factor, every
    // pattern meets every region within 56 customers.
    static const char *const regions[] = {"北京", "上海", "北 京", "重庆市", "天津", "浙江杭州", "Region 7"};
    QList<platform::RecordValues> customers;
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(names[i % 8]).arg(i);
        // Odd rows take MakeShortCode's code and even rows an unrelated "code" text, so a kept
        // short code can be told from a remade one. The postcode pads i modulo 10000 to four
        // digits: 0 gives 050000 and 123 gives 050123.
        platform::RecordValues values = {
            name,
            QStringLiteral("海淀区\r\n中关村%1号").arg(i),
            i % 3 == 0 ? QString() : QStringLiteral("张三%1").arg(i),
            QStringLiteral("010-%1").arg(62345678 + i),
            QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')),
            QStringLiteral("+86 10 %1").arg(i),
            QStringLiteral("@SUM(A1)"),
            QStringLiteral("-%1").arg(i),
            QStringLiteral("http://a.cn/?q=1&b=\"2\""),
            QStringLiteral("x%1@mail.cn").arg(i),
            QString::fromUtf8(regions[i % 7]),
            QStringLiteral("05%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
            i % 2 ? platform::MakeShortCode(name) : QStringLiteral("code%1").arg(i),
            i % 4 == 0 ? QString() : QStringLiteral("第一行\r第二行,\t\"第三\"行\n\n末行 "),
            QByteArray(),
        };
        customers << values;
    }
    return customers;
}

records::ImportOutcome ImportWholeFile(const QString &path, bool addDuplicates, const records::ImportProgress &progress)
{
    records::ImportPlan plan;
    if (const QString error = records::InspectImportFile(path, plan.source); !error.isEmpty()) {
        records::ImportOutcome failed;
        failed.error = error;
        return failed;
    }
    // Only the heading row of the preview is used.
    plan.columnFields = records::MatchHeadings(records::ReadImportPreview(plan.source, 1).headings);
    plan.addDuplicates = addDuplicates;
    const records::ImportCheck check = records::CheckImport(plan, {});
    if (!check.error.isEmpty()) {
        records::ImportOutcome failed;
        failed.error = check.error;
        return failed;
    }
    return records::RunImport(plan, check.unknownRegions, progress);
}

// A record shorter than fourteen values reads as empty strings past its end; index 14, the photo,
// is never included.
QList<QStringList> TextFields(const QList<platform::RecordValues> &records)
{
    QList<QStringList> texts;
    for (const platform::RecordValues &record : records) {
        QStringList fields;
        for (int i = 0; i < 14; ++i)
            fields << record.value(i).toString();
        texts << fields;
    }
    return texts;
}
