/*
 * Keeps report labels in step with their caption property and works out where captions, values and
 * table columns stand. PlaceReportColumns measures each column with ExtentOf, turns the measures
 * into left edges with ColumnLefts, then writes positions and widths to the printables;
 * PlaceCaptionLines takes the same path with one column. ShareColumnWidths stands apart and works
 * on plain numbers. The measures are taken from the captions, fonts and Enabled flags at the time
 * of the call, so placing has to be repeated after these change.
 */
#include "records/reportcaptions.h"

#include "app/formbase.h"

#include <QDynamicPropertyChangeEvent>
#include <QEvent>

#include <algorithm>
#include <vector>

namespace {

constexpr const char* kCaptionProperty = "caption";
// Room between a caption's last letter and its value.
constexpr double kCaptionGap = 8;

// The follower is a child of the label it watches, so it is deleted along with it and needs no
// clean-up.
class CaptionFollower : public QObject {
public:
    explicit CaptionFollower(corvala::report::Label* label) : QObject(label), label(label) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends this event after the property has changed, so reading it here gives the new
        // text.
        if (watched == label && event->type() == QEvent::DynamicPropertyChange
            && static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == kCaptionProperty)
            label->Caption = label->property(kCaptionProperty).toString();
        // The event is only observed; returning true would keep it from the label.
        return false;
    }

private:
    corvala::report::Label* label;
};

}  // namespace

void MakeTranslated(corvala::report::Label* label, int tag, const QString& builtInCaption)
{
    SetTag(label, tag);
    label->Caption = builtInCaption;
    label->setProperty(kCaptionProperty, builtInCaption);
    // The filter comes after the first setProperty, so it does not see that change; this is why
    // Caption is also set directly.
    label->installEventFilter(new CaptionFollower(label));
}

void TakeTranslatedCaption(corvala::report::Label* label)
{
    // A label whose property was never set ends up with an empty caption.
    label->Caption = label->property(kCaptionProperty).toString();
}

namespace {

using corvala::report::Label;
using corvala::report::TextPrintable;

// Room between a value and the next column on its row.
constexpr double kColumnGap = 8;
// Room between a caption and the unit printed after it.
constexpr double kUnitGap = 6;
// No column of a table is squeezed below this to make room for another.
constexpr double kLeastColumnWidth = 24;

bool Shows(const Label* label)
{
    return label && label->Enabled && !label->Caption.isEmpty();
}

bool Prints(const ReportField& field)
{
    // A visible caption is enough, so a field with a blank value still occupies its row.
    return Shows(field.caption) || (field.value && field.value->Enabled && !field.value->IsBlank());
}

double CaptionPart(const ReportField& field)
{
    // The caption must not be null here; callers test Shows(field.caption) first. A caption of 50
    // with a unit of 10 takes 50 + 6 + 10 = 66.
    double width = field.caption->PrintedWidth();
    if (Shows(field.unit))
        width += kUnitGap + field.unit->PrintedWidth();
    return width;
}

// What one column takes, measured from its left edge.
struct ColumnExtent {
    double valueOffset = 0;  // where captioned values start
    double least = 0;        // its captions and identifying values whole
};

ColumnExtent ExtentOf(const ReportColumn& column)
{
    ColumnExtent extent;
    // The shared offset must be final before the second loop adds value widths to it. Captions of
    // 50 and 70 give 70 + 8 = 78.
    for (const ReportField& field : column.fields)
        if (Shows(field.caption))
            extent.valueOffset = std::max(extent.valueOffset, CaptionPart(field) + kCaptionGap);
    for (const ReportField& field : column.fields) {
        if (!Prints(field))
            continue;
        // A caption that exists but is hidden still keeps its value at the shared offset.
        const bool underValues = field.caption || field.underValues;
        double end = Shows(field.caption) ? CaptionPart(field) : 0;
        // Only Label values are measured; for a null value or another kind the cast gives null and
        // the caption alone counts.
        const auto* label = dynamic_cast<const Label*>(field.value);
        if (field.identifying && label && label->Enabled && !label->Caption.isEmpty())
            end = (underValues ? extent.valueOffset : 0) + corvala::report::WholeTextWidth(label->Font, label->Caption);
        extent.least = std::max(extent.least, end);
    }
    return extent;
}

// The column lefts: each at its design place unless the column before needs
// the room, and pulled back from the right edge for its own identifying values.
std::vector<double> ColumnLefts(const std::vector<ReportColumn>& columns, const std::vector<ColumnExtent>& extents,
                                double right)
{
    std::vector<double> lefts;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        double left = columns[c].left;
        // A column that prints nothing has a least width of 0 and does not push its neighbour.
        if (c > 0 && extents[c - 1].least > 0)
            left = std::max(left, lefts[c - 1] + extents[c - 1].least + kColumnGap);
        lefts.push_back(left);
    }
    double bound = right;
    // Runs from the last column down to 1, so column 0 keeps its design place, and an empty or
    // single-column list is left alone.
    for (std::size_t c = columns.size(); c-- > 1;) {
        const double earliest = lefts[c - 1] + extents[c - 1].least + kColumnGap;
        // With lefts 0 and 400, least widths 100 and 350 and a right edge of 700, the second
        // column moves back to 350. It could go no further than 0 + 100 + 8 = 108, as the left
        // neighbour's need comes first.
        lefts[c] = std::max(earliest, std::min(lefts[c], bound - extents[c].least));
        bound = lefts[c] - kColumnGap;
    }
    return lefts;
}

}  // namespace

void PlaceReportColumns(std::vector<ReportColumn> columns, double right)
{
    std::vector<ColumnExtent> extents;
    for (const ReportColumn& column : columns)
        extents.push_back(ExtentOf(column));
    const std::vector<double> lefts = ColumnLefts(columns, extents, right);
    const auto valueRight = [&](std::size_t c, int row) {
        for (std::size_t next = c + 1; next < columns.size(); ++next) {
            const bool occupied = std::any_of(columns[next].fields.begin(), columns[next].fields.end(),
                                              [row](const ReportField& f) { return f.row == row && Prints(f); });
            // With lefts 0, 200 and 400 and nothing printing in the middle column on this row, the
            // first column's value may run to 392; if the first column is ruled, it stops at 192.
            if (occupied || columns[next - 1].ruled)
                return lefts[next] - kColumnGap;
        }
        return right;
    };
    for (std::size_t c = 0; c < columns.size(); ++c)
        for (const ReportField& field : columns[c].fields) {
            if (field.caption) {
                field.caption->AutoSize = true;
                field.caption->Left = lefts[c];
                // The unit follows its own caption, not the widest one in the column.
                if (field.unit)
                    field.unit->Left = lefts[c] + field.caption->PrintedWidth() + kUnitGap;
            }
            if (!field.value)
                continue;
            const bool underValues = field.caption || field.underValues;
            field.value->Left = lefts[c] + (underValues ? extents[c].valueOffset : 0);
            // A value starting beyond its limit gets width 0 rather than a negative one.
            field.value->Width = std::max(0.0, valueRight(c, field.row) - field.value->Left);
            if (!field.value->WordWrap)
                field.value->FitWidth = true;
        }
}

void PlaceCaptionLines(const std::vector<std::pair<Label*, Label*>>& lines, double left, double right,
                       bool identifying)
{
    ReportColumn column{left, {}};
    // The row number is the count of fields so far: 0, 1, 2.
    for (const auto& [caption, value] : lines)
        column.fields.push_back({static_cast<int>(column.fields.size()), caption, value, identifying});
    PlaceReportColumns({column}, right);
}

std::vector<double> ShareColumnWidths(const std::vector<TableColumnWidth>& columns, double total)
{
    std::vector<double> widths;
    double designed = 0;
    for (const TableColumnWidth& column : columns) {
        widths.push_back(column.design);
        designed += column.design;
    }
    // The last column absorbs the difference: designs of 100, 200 and 100 in a total of 450 make
    // it 150.
    if (!widths.empty())
        widths.back() += total - designed;
    const std::size_t n = columns.size();
    const auto freeWidth = [&](std::size_t j) { return std::max(0.0, widths[j] - columns[j].need); };
    // Moves `amount` to column i from the others, each giving in proportion
    // to what `share` says it can give.
    const auto move = [&](std::size_t i, double amount, const auto& share) {
        std::vector<double> shares(n, 0);
        double all = 0;
        for (std::size_t j = 0; j < n; ++j)
            if (j != i)
                all += shares[j] = share(j);
        // Nobody has anything to give; returning here also avoids dividing by zero below.
        if (all <= 0)
            return 0.0;
        const double taken = std::min(amount, all);
        // The others lose exactly what column i gains, so the sum of the widths stays the same.
        // For an amount of 30 and shares of 40 and 20, they give 20 and 10.
        for (std::size_t j = 0; j < n; ++j)
            widths[j] -= taken * shares[j] / all;
        widths[i] += taken;
        return taken;
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (!columns[i].identifying || columns[i].need <= widths[i])
            continue;
        double lacking = columns[i].need - widths[i];
        lacking -= move(i, lacking, freeWidth);
        // Asks only for what is still lacking, and takes it from non-identifying columns, even
        // below their need, down to the least width.
        move(i, lacking, [&](std::size_t j) {
            return columns[j].identifying ? 0.0 : std::max(0.0, widths[j] - kLeastColumnWidth);
        });
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (columns[i].identifying || columns[i].need <= widths[i])
            continue;
        // Free width goes to the columns that lack it, the first first.
        move(i, columns[i].need - widths[i], freeWidth);
    }
    return widths;
}

QString FittedCaption(const corvala::report::Label& label, const QString& text, const QString& keptEnd)
{
    // Measures with the label's present font and width, so the label has to be placed first; the
    // caller sets the returned text itself.
    return corvala::report::ElidedDesignText(label.Font, text, label.Width, keptEnd);
}
