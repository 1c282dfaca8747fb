/*
 * Builds and fills a two-column block of report labels: measured values on the left, operator,
 * plate type and colour on the right. The constructor creates all labels on a fixed grid,
 * TakeValueNames and TakeValues copy in texts looked up by the window's label names, and
 * PlaceFields hands the labels to PlaceReportColumns for their final places. Dot values and line
 * width share the first row, so the Enabled flags decide which of them shows. TakeValues sets
 * these flags anew, so ShowTargetRows has to be called after it.
 */
#include "records/valueblock.h"

#include "app/langtext.h"
#include "app/languageloader.h"
#include "records/reportcaptions.h"

using namespace corvala::report;

namespace {

// The sizes depend on each other: a label of 18 in a row of 22 leaves 4 free, names end at 150
// before values start at 170, and values end at 320 before the right column starts at 340.
constexpr double kRowHeight = 22;
constexpr double kLabelHeight = 18;
constexpr double kNameWidth = 150;
constexpr double kValueLeft = 170;
constexpr double kValueWidth = 150;
constexpr double kRightColumn = 340;
constexpr double kUnitGap = 6;
constexpr int kChineseLanguage = 7;

Label* addLabel(Band* band, const char* name, QPointF at, double width)
{
    return band->add<Label>(QString::fromLatin1(name), at.x(), at.y(), width, kLabelHeight);
}

Label* addValue(Band* band, const char* name, QPointF at)
{
    Label* label = addLabel(band, name, at, kValueWidth);
    label->Font.setBold(true);
    label->FitWidth = true;  // a long value must not run over the frame
    return label;
}

Label* addName(Band* band, const char* name, QPointF at)
{
    // kNameWidth is only the starting width; AutoSize lets the label follow its caption, which is
    // set later and varies with the language.
    Label* label = addLabel(band, name, at, kNameWidth);
    label->AutoSize = true;
    return label;
}

}  // namespace

TValueBlock::TValueBlock(Band* band, QPointF origin) : origin(origin)
{
    // Both helpers turn a grid row into a point on the band: row(2, kRightColumn) is the origin
    // plus (340, 44), and value(2, 0) is the origin plus (170, 44).
    const auto row = [origin](int r, double column) { return origin + QPointF(column, r * kRowHeight); };
    const auto value = [origin](int r, double column) { return origin + QPointF(column + kValueLeft, r * kRowHeight); };

    rlDot = addName(band, "rlDot", row(0, 0));
    rlODot = addValue(band, "rlODot", value(0, 0));
    rlLines = addName(band, "rlLines", row(1, 0));
    rlOLines = addValue(band, "rlOLines", value(1, 0));
    rlSize = addName(band, "rlSize", row(2, 0));
    // Gives the name a translated caption from the start; TakeValueNames overwrites it when the
    // window supplies "lDotSize".
    MakeTranslated(rlSize, 122, QStringLiteral("Dot size"));
    rlOSize = addValue(band, "rlOSize", value(2, 0));
    // Created on the same spot as its name, because the caption's width is not known yet;
    // placeUnits moves it behind the name.
    rlSizeUnit = addLabel(band, "rlSizeUnit", row(2, 0), 40);
    rlSizeUnit->AutoSize = true;
    rlDiam = addName(band, "rlDiam", row(3, 0));
    rlODiam = addValue(band, "rlODiam", value(3, 0));
    rlDiamUnit = addLabel(band, "rlDiamUnit", row(3, 0), 40);
    rlDiamUnit->AutoSize = true;
    rlEdge = addName(band, "rlEdge", row(4, 0));
    rlOEDge = addValue(band, "rlOEDge", value(4, 0));
    rlVoid = addName(band, "rlVoid", row(5, 0));
    rlOVoid = addValue(band, "rlOVoid", value(5, 0));
    rlMottle = addName(band, "rlMottle", row(6, 0));
    rlOMottle = addValue(band, "rlOMottle", value(6, 0));
    // The line width takes the first row: it never prints with the dot values.
    rlWidth = addName(band, "rlWidth", row(0, 0));
    rlOWidth = addValue(band, "rlOWidth", value(0, 0));
    rlWidthUnit = addLabel(band, "rlWidthUnit", row(0, 0), 40);
    rlWidthUnit->AutoSize = true;

    rlUser = addName(band, "rlUser", row(0, kRightColumn));
    MakeTranslated(rlUser, 1905, QStringLiteral("Operator"));
    rlOUser = addValue(band, "rlOUser", value(0, kRightColumn));
    rlPlateType = addName(band, "rlPlateType", row(1, kRightColumn));
    MakeTranslated(rlPlateType, 24003, QStringLiteral("Plate Type"));
    rlOPlateType = addValue(band, "rlOPlateType", value(1, kRightColumn));
    rlColor = addName(band, "rlColor", row(2, kRightColumn));
    MakeTranslated(rlColor, 24006, QStringLiteral("Color"));
    rlOColor = addValue(band, "rlOColor", value(2, kRightColumn));
    // Starts in dot mode, so the line width labels do not print over the dot area in the shared
    // first row.
    ShowValueRows(false);
}

void TValueBlock::ShowValueRows(bool lineMode)
{
    // Each call sets both groups, so switching modes leaves nothing over from the mode before. The
    // right column is not touched.
    for (Label* label : {rlWidth, rlWidthUnit, rlOWidth})
        label->Enabled = lineMode;
    for (Label* label : {rlDot, rlODot, rlLines, rlOLines, rlSize, rlOSize, rlSizeUnit, rlDiam, rlODiam, rlDiamUnit,
                         rlEdge, rlOEDge, rlVoid, rlOVoid, rlMottle, rlOMottle})
        label->Enabled = !lineMode;
}

void TValueBlock::ShowTargetRows()
{
    // Has to come first: it enables all dot rows, and the loop below then takes edge, void and
    // mottle out again.
    ShowValueRows(false);
    for (Label* label : {rlEdge, rlOEDge, rlVoid, rlOVoid, rlMottle, rlOMottle})
        label->Enabled = false;
}

void TValueBlock::TakeValueNames(const QHash<QString, QString>& names)
{
    // Pairs each label with the window's name for it. A name absent from the hash leaves the
    // label's caption as it was, and the lookup is case-sensitive.
    const std::pair<Label*, const char*> taken[] = {
        {rlDot, "lDotA"},         {rlLines, "lLines"},   {rlSize, "lDotSize"},   {rlSizeUnit, "lDotSizeUnit"},
        {rlDiam, "lDotDiam"},     {rlDiamUnit, "lDotDiamUnit"}, {rlWidth, "lWidth"}, {rlWidthUnit, "lWidthUnit"},
        {rlEdge, "lEdge"},        {rlVoid, "lVoid"},     {rlMottle, "lMottle"}};
    for (const auto& [label, name] : taken)
        if (const auto found = names.constFind(QString::fromLatin1(name)); found != names.constEnd())
            label->Caption = *found;
    // Only the units are changed; in Chinese their character set property is left as it is.
    if (gLanguage != kChineseLanguage)
        for (Label* unit : {rlSizeUnit, rlDiamUnit, rlWidthUnit})
            unit->setProperty(kCharsetProperty, 0);
    // Runs after the captions are set, since the places of the units are worked out from the
    // printed width of the names.
    placeUnits();
}

void TValueBlock::placeUnits()
{
    // A name at 10 with a printed width of 60 puts its unit at 76.
    for (auto [unit, name] : {std::pair{rlSizeUnit, rlSize}, {rlDiamUnit, rlDiam}, {rlWidthUnit, rlWidth}})
        unit->Left = name->Left + name->PrintedWidth() + kUnitGap;
}

void TValueBlock::TakeValues(const QHash<QString, QString>& values, bool lineMode)
{
    ShowValueRows(lineMode);
    // Line mode fills only the width. The dot captions keep their earlier texts, which do not
    // matter while ShowValueRows has them disabled.
    if (lineMode) {
        rlOWidth->Caption = values.value(QStringLiteral("lOWidth"));
        return;
    }
    // Asks whether the key exists, not whether its text is empty, so an empty "lOLines" still wins
    // over "lOlines".
    const QString lines = values.contains(QStringLiteral("lOLines")) ? values.value(QStringLiteral("lOLines"))
                                                                     : values.value(QStringLiteral("lOlines"));
    // A value missing from the hash becomes an empty caption, so no text of an earlier result
    // stays behind.
    rlODot->Caption = values.value(QStringLiteral("lODotA"));
    rlOLines->Caption = lines;
    rlOSize->Caption = values.value(QStringLiteral("lODotSize"));
    rlODiam->Caption = values.value(QStringLiteral("lODotDiam"));
    rlOEDge->Caption = values.value(QStringLiteral("lOEdge"));
    rlOVoid->Caption = values.value(QStringLiteral("lOVoid"));
    rlOMottle->Caption = values.value(QStringLiteral("lOMottle"));
}

void TValueBlock::PlaceFields(double right, std::vector<ReportField> moreRight)
{
    // A rule parts the values from operator, plate type and colour.
    ReportColumn values{origin.x(), {{0, rlDot, rlODot},
                                     {0, rlWidth, rlOWidth, false, rlWidthUnit},
                                     {1, rlLines, rlOLines},
                                     {2, rlSize, rlOSize, false, rlSizeUnit},
                                     {3, rlDiam, rlODiam, false, rlDiamUnit},
                                     {4, rlEdge, rlOEDge},
                                     {5, rlVoid, rlOVoid},
                                     {6, rlMottle, rlOMottle}},
                        true};
    // Right-aligned, the plate line carries a target patch's device serial.
    const bool serialInPlateLine = (rlOPlateType->Alignment & Qt::AlignRight) != 0;
    // The plate line's flag follows the alignment of rlOPlateType at this moment, so a caller
    // wanting the serial there has to right-align that label before calling PlaceFields.
    ReportColumn details{origin.x() + kRightColumn,
                         {{0, rlUser, rlOUser},
                          {1, rlPlateType, rlOPlateType, serialInPlateLine},
                          {2, rlColor, rlOColor}}};
    // The form's own lines join the same column after rows 0 to 2, so their row numbers have to
    // start at 3 to stay clear of operator, plate type and colour.
    details.fields.insert(details.fields.end(), moreRight.begin(), moreRight.end());
    // Both columns are placed in one call with the same right edge, and `details` must already
    // hold the added lines because it is copied into the list here.
    PlaceReportColumns({values, details}, right);
}
