/*
 * Reads a report template file into a ReportSheet. parse() loads the file as one JSON object, and
 * TemplateReader::read() first checks its format name and version, then collects the named styles
 * before it builds the sheet. The sheet is built in a fixed order: size and default style, column
 * widths, orientation, row heights and fixed rows, column styles, blocks, cell texts,
 * keep-together groups. Every failed check throws a Refusal that unwinds out of any depth to
 * ReadReportTemplate. That function builds into a local sheet and moves it to the caller only when
 * the whole read succeeds.
 */
#include "platform/report/ReportTemplate.h"

#include "platform/report/ReportSheet.h"

#include <QColor>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

namespace platform {
namespace {

// The size is checked before readAll, so a larger file is never loaded into memory.
constexpr qint64 kMaxFileSize = 1 << 20;
constexpr int kMaxRows = 1000;
constexpr int kMaxColumns = 100;
constexpr double kMaxLength = 1000; // millimetres
const QString kFormatName = QStringLiteral("tallyfern-report");

// Thrown by refuse and caught only in ReadReportTemplate, so each check can stop the whole read
// with one call.
struct Refusal {
    QString why;
};

[[noreturn]] void refuse(const QString &why)
{
    throw Refusal{why};
}

// Reads one template object into a sheet, refusing anything out of range.
class TemplateReader {
public:
    explicit TemplateReader(const QJsonObject &root) : m_root(root) {}

    void read(ReportSheet &sheet)
    {
        if (m_root.value("format").toString() != kFormatName)
            refuse(QStringLiteral("不是报表模板（format 应为 \"%1\"）").arg(kFormatName));
        if (m_root.value("version").toInt(-1) != kReportTemplateVersion)
            refuse(QStringLiteral("不认识的模板版本（应为 %1）").arg(kReportTemplateVersion));
        // Styles are read before reset because the default style and every later lookup by name go
        // through m_styles.
        readStyles();
        const QJsonArray widths = array(m_root, "columns");
        const int rows = integer(m_root, "rows", 1, kMaxRows);
        if (widths.isEmpty() || widths.size() > kMaxColumns)
            refuse(QStringLiteral("columns 应列出 1 到 %1 个列宽").arg(kMaxColumns));
        // A missing or empty defaultStyle gives the default CellStyle, because styleNamed returns
        // {} for an empty name.
        sheet.reset(rows, int(widths.size()), styleNamed(m_root.value("defaultStyle").toString("")));
        for (int c = 1; c <= sheet.columnCount(); ++c)
            sheet.setColumnWidth(c, length(widths.at(c - 1), "columns"));
        sheet.setLandscape(landscape());
        readRows(sheet);
        // Column styles come before blocks and blocks before cells, so a block's style replaces
        // the column style on the cells it covers.
        readColumnStyles(sheet);
        readBlocks(sheet);
        readCells(sheet);
        // A missing keepTogether gives an empty object and leaves no groups; when it is present,
        // firstRow and rows are both required.
        const QJsonObject keep = m_root.value("keepTogether").toObject();
        if (!keep.isEmpty())
            sheet.setKeepTogether(integer(keep, "firstRow", 1, kMaxRows), integer(keep, "rows", 1, kMaxRows));
    }

private:
    bool landscape() const
    {
        const QString orientation = m_root.value("orientation").toString("portrait");
        if (orientation != "portrait" && orientation != "landscape")
            refuse(QStringLiteral("orientation 应为 portrait 或 landscape"));
        return orientation == "landscape";
    }

    void readStyles()
    {
        const QJsonObject styles = m_root.value("styles").toObject();
        // Keys of a JSON object are unique, so each name maps to exactly one style.
        for (auto it = styles.begin(); it != styles.end(); ++it)
            m_styles[it.key()] = styleFrom(it.value().toObject(), it.key());
    }

    CellStyle styleFrom(const QJsonObject &o, const QString &name) const
    {
        CellStyle s;
        // Missing keys keep the CellStyle defaults: {"bold":true} gives the default font at size
        // 10, left and middle aligned, in black.
        s.fontFamily = o.value("font").toString(s.fontFamily);
        s.pointSize = o.value("size").toDouble(s.pointSize);
        if (s.pointSize < 4 || s.pointSize > 72)
            refuse(QStringLiteral("样式 %1 的字号应在 4 到 72 之间").arg(name));
        s.bold = o.value("bold").toBool(false);
        s.italic = o.value("italic").toBool(false);
        // The two words give OR-ed flags: "center" with "bottom" gives Qt::AlignHCenter |
        // Qt::AlignBottom.
        s.alignment = horizontal(o.value("align").toString("left")) | vertical(o.value("valign").toString("middle"));
        s.textColour = colour(o.value("colour").toString("#000000"), name);
        // Without the key backColour stays 0, meaning no background. A key whose value is not a
        // string reads as "", which colour refuses because it lacks the '#'.
        if (o.contains("background"))
            s.backColour = colour(o.value("background").toString(), name);
        return s;
    }

    static int horizontal(const QString &word)
    {
        static const std::map<QString, int> words = {
            {"left", Qt::AlignLeft}, {"center", Qt::AlignHCenter}, {"right", Qt::AlignRight}};
        const auto found = words.find(word);
        if (found == words.end())
            refuse(QStringLiteral("align 应为 left、center 或 right"));
        return found->second;
    }

    static int vertical(const QString &word)
    {
        static const std::map<QString, int> words = {
            {"top", Qt::AlignTop}, {"middle", Qt::AlignVCenter}, {"bottom", Qt::AlignBottom}};
        const auto found = words.find(word);
        if (found == words.end())
            refuse(QStringLiteral("valign 应为 top、middle 或 bottom"));
        return found->second;
    }

    static QRgb colour(const QString &text, const QString &style)
    {
        const QColor c = QColor::fromString(text);
        if (!text.startsWith('#') || !c.isValid())
            refuse(QStringLiteral("样式 %1 的颜色应写成 #rrggbb").arg(style));
        // QColor::rgb() gives an opaque value, so a template colour always has full alpha.
        return c.rgb();
    }

    CellStyle styleNamed(const QString &name) const
    {
        if (name.isEmpty())
            return {};
        const auto found = m_styles.find(name);
        if (found == m_styles.end())
            refuse(QStringLiteral("没有名为 %1 的样式").arg(name));
        return found->second;
    }

    void readRows(ReportSheet &sheet) const
    {
        if (m_root.contains("rowHeight")) {
            // reset gave existing rows the old default, so the loop rewrites each of them. Entries
            // in rowHeights come after this, so they win.
            sheet.setDefaultRowHeight(length(m_root.value("rowHeight"), "rowHeight"));
            for (int r = 1; r <= sheet.rowCount(); ++r)
                sheet.setRowHeight(r, sheet.defaultRowHeight());
        }
        for (const QJsonValue &v : array(m_root, "rowHeights")) {
            const QJsonObject o = v.toObject();
            sheet.setRowHeight(integer(o, "row", 1, sheet.rowCount()), length(o.value("height"), "rowHeights"));
        }
        // A missing fixedRows gives 0. Otherwise it must lie between 0 and the row count.
        sheet.setFixedRows(m_root.contains("fixedRows") ? integer(m_root, "fixedRows", 0, sheet.rowCount()) : 0);
    }

    void readColumnStyles(ReportSheet &sheet) const
    {
        for (const QJsonValue &v : array(m_root, "columnStyles")) {
            const QJsonObject o = v.toObject();
            const int column = integer(o, "column", 1, sheet.columnCount());
            const CellStyle style = styleNamed(o.value("style").toString());
            sheet.setColumnStyle(column, style);
            // setColumnStyle only covers appended rows, so the rows already in the sheet get the
            // style through this block of the whole column.
            sheet.setStyle({1, column, sheet.rowCount(), 1}, style);
        }
    }

    void readBlocks(ReportSheet &sheet) const
    {
        for (const QJsonValue &v : array(m_root, "blocks")) {
            const QJsonObject o = v.toObject();
            const CellBlock block = blockFrom(o, sheet);
            if (o.contains("style"))
                sheet.setStyle(block, styleNamed(o.value("style").toString()));
            if (o.contains("borders"))
                sheet.setBorders(block, integer(o, "borders", 0, kAllBorders));
            if (o.value("merge").toBool(false))
                sheet.merge(block);
        }
    }

    void readCells(ReportSheet &sheet) const
    {
        for (const QJsonValue &v : array(m_root, "cells")) {
            const QJsonObject o = v.toObject();
            sheet.setText(integer(o, "row", 1, sheet.rowCount()), integer(o, "column", 1, sheet.columnCount()),
                          o.value("text").toString());
        }
    }

    static CellBlock blockFrom(const QJsonObject &o, const ReportSheet &sheet)
    {
        CellBlock b;
        b.row = integer(o, "row", 1, sheet.rowCount());
        b.column = integer(o, "column", 1, sheet.columnCount());
        // The bound keeps the block inside the sheet: from row 5 of 10, rows may be 1 to 6.
        // Without the key the block spans one row.
        b.rows = o.contains("rows") ? integer(o, "rows", 1, sheet.rowCount() - b.row + 1) : 1;
        b.columns = o.contains("columns") ? integer(o, "columns", 1, sheet.columnCount() - b.column + 1) : 1;
        return b;
    }

    static QJsonArray array(const QJsonObject &o, const char *key)
    {
        const QJsonValue v = o.value(key);
        // A missing key reads as an empty array, so optional lists need no separate check. Any
        // other non-array value is refused.
        if (!v.isUndefined() && !v.isArray())
            refuse(QStringLiteral("%1 应为数组").arg(key));
        return v.toArray();
    }

    static int integer(const QJsonObject &o, const char *key, int low, int high)
    {
        const QJsonValue v = o.value(key);
        const double d = v.toDouble(-1e9);
        // isDouble refuses strings and booleans before the fallback matters. d != int(d) refuses
        // fractions such as 2.5.
        if (!v.isDouble() || d != int(d) || d < low || d > high)
            refuse(QStringLiteral("%1 应为 %2 到 %3 之间的整数").arg(key).arg(low).arg(high));
        return int(d);
    }

    static double length(const QJsonValue &v, const char *key)
    {
        const double d = v.toDouble(-1);
        // A length must be above 0 and at most kMaxLength; a missing or non-number value is
        // refused.
        if (!v.isDouble() || d <= 0 || d > kMaxLength)
            refuse(QStringLiteral("%1 的长度应为大于 0、不超过 %2 的毫米数").arg(key).arg(kMaxLength));
        return d;
    }

    const QJsonObject m_root;
    std::map<QString, CellStyle> m_styles;
};

QJsonObject parse(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("无法打开文件"));
    if (file.size() > kMaxFileSize)
        refuse(QStringLiteral("文件太大"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Both a syntax error and a valid document whose top level is an array are refused.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        refuse(QStringLiteral("不是 JSON 对象：%1").arg(error.errorString()));
    return document.object();
}

} // namespace

bool ReadReportTemplate(const QString &path, ReportSheet &sheet, QString *problem)
{
    try {
        // Reading into a local sheet leaves the caller's sheet untouched when a Refusal is thrown
        // part way through.
        ReportSheet read;
        TemplateReader(parse(path)).read(read);
        sheet = std::move(read);
        return true;
    } catch (const Refusal &refusal) {
        // problem is optional; a null pointer only drops the reason.
        if (problem)
            *problem = refusal.why;
        return false;
    }
}

} // namespace platform
