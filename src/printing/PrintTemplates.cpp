#include "printing/PrintTemplates.h"

#include "platform/report/ReportSheet.h"

namespace printing {

platform::PrintOptions ListPrintOptions()
{
    return platform::PrintOptions::FromSlots({2, 1, 25, 100, 25, 100, 5, 1, 1, 0, QString(), 1, 0, 0, 0, 1, 0, 0, -2});
}

platform::PrintOptions SheetPrintOptions()
{
    return platform::PrintOptions::FromSlots({0, 0, 45, 50, 50, 50, 5, 1, 1, 0, QString(), 0, 0, 0, 0, 1, 0, 0, -2});
}

platform::PrintOptions LabelPrintOptions()
{
    // The preview opens at page width, as the list's does: at actual size a label page is wider than a screen.
    return platform::PrintOptions::FromSlots(
        {2, 0, 100, 100, 100, 100, 5, 1, 1, 0, QString(), 1, 0, 0, 0, 1, 0, 0, -2});
}

bool HoldsTheFilledCells(const QString &templateName, const platform::ReportSheet &sheet)
{
    struct Extent {
        QString name;
        int rows;
        int columns;
    };
    const Extent extents[] = {{kListTemplate, 3, 14}, {kSheetTemplate, 9, 7}, {kLabelTemplate, 10, 8}};
    for (const Extent &e : extents)
        if (e.name == templateName)
            return sheet.rowCount() >= e.rows && sheet.columnCount() >= e.columns;
    return true;
}

} // namespace printing
