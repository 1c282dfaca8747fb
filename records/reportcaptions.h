#pragma once
// Report labels whose caption the language pass sets by Tag. The pass writes
// a component's "caption" property; a report label keeps its text in
// `Caption`, so the label follows that property from then on.

#include "platform/widgets/reportprintables.h"

#include <QString>

#include <utility>
#include <vector>

// Gives the label its Tag and built-in caption and lets the language pass
// replace the caption.
void MakeTranslated(corvala::report::Label* label, int tag, const QString& builtInCaption);
// The label takes the caption the last language pass wrote again, for forms
// that blank a caption while printing and must get it back.
void TakeTranslatedCaption(corvala::report::Label* label);

// The one placement rule of every report field. A field is a value with
// its caption (or none); the fields of a column share one caption width, so
// their values line up after the widest caption and a gap, in the report's
// language. Fields on the same row of neighbouring columns print side by
// side. A value runs to the next column on its row that prints something,
// so it takes the free width of its row, and is cut short with an ellipsis
// at its own size where it is still too long. Identifying values (numbers,
// serials, dates) are never cut: their column takes their width first and
// moves the columns to its right.
struct ReportField {
    int row = 0;
    corvala::report::Label* caption = nullptr;
    corvala::report::TextPrintable* value = nullptr;
    bool identifying = false;
    // Printed after the caption (a value's unit); it counts to the caption.
    corvala::report::Label* unit = nullptr;
    // A value without caption under the captioned values (an address line
    // below the customer), not at the column's left edge.
    bool underValues = false;
};
struct ReportColumn {
    double left = 0;
    std::vector<ReportField> fields;
    // A rule ends the column: its values never run past the next column.
    bool ruled = false;
};
// Places the columns' captions, units and values between their lefts and
// `right`.
void PlaceReportColumns(std::vector<ReportColumn> columns, double right);

// One column of caption lines, from `left` to `right`.
void PlaceCaptionLines(const std::vector<std::pair<corvala::report::Label*, corvala::report::Label*>>& lines,
                       double left, double right, bool identifying = false);

// The widths of a table's columns within `total`. Each column has its design
// width and the width its widest text needs. Identifying columns take what
// they need first (from the free width of the others, then from the others'
// width); then the other columns take the free width that is left, in
// column order.
struct TableColumnWidth {
    double design = 0;
    double need = 0;
    bool identifying = false;
};
std::vector<double> ShareColumnWidths(const std::vector<TableColumnWidth>& columns, double total);

// A text that fits the label's width: cut short with an ellipsis where it is
// too long, `keptEnd` (a number in brackets) printed whole after it.
QString FittedCaption(const corvala::report::Label& label, const QString& text, const QString& keptEnd = {});
