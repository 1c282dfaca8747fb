#pragma once
// The value block both picture reports print below or beside the picture:
// the dot values or the line width, each with its name and, for the sizes,
// its unit, plus operator, plate type and colour. The names and units are the
// measuring window's, so the report speaks the current language and units.

#include "platform/widgets/report.h"
#include "records/reportcaptions.h"

#include <QHash>
#include <QString>

#include <vector>

class TValueBlock {
public:
    // Creates the labels on `band`, the block's top left corner at `origin`.
    TValueBlock(corvala::report::Band* band, QPointF origin);

    corvala::report::Label* rlDot;
    corvala::report::Label* rlODot;
    corvala::report::Label* rlLines;
    corvala::report::Label* rlOLines;
    corvala::report::Label* rlSize;
    corvala::report::Label* rlOSize;
    corvala::report::Label* rlSizeUnit;
    corvala::report::Label* rlDiam;
    corvala::report::Label* rlODiam;
    corvala::report::Label* rlDiamUnit;
    corvala::report::Label* rlEdge;
    corvala::report::Label* rlOEDge;
    corvala::report::Label* rlVoid;
    corvala::report::Label* rlOVoid;
    corvala::report::Label* rlMottle;
    corvala::report::Label* rlOMottle;
    corvala::report::Label* rlWidth;
    corvala::report::Label* rlOWidth;
    corvala::report::Label* rlWidthUnit;
    corvala::report::Label* rlUser;
    corvala::report::Label* rlOUser;
    corvala::report::Label* rlPlateType;
    corvala::report::Label* rlOPlateType;
    corvala::report::Label* rlColor;
    corvala::report::Label* rlOColor;

    // Line mode: only the line width; dot mode: the seven dot values.
    void ShowValueRows(bool lineMode);
    // The dot area, ruling, size and diameter only (a target patch).
    void ShowTargetRows();

    // Value names and units by the measuring window's label names (`lDotA`,
    // `lDotSizeUnit` ...); the units then keep their distance to their names
    // and take the ANSI character set unless the language is Chinese.
    void TakeValueNames(const QHash<QString, QString>& names);
    // The values by the label names of the window shown (`lODotA`, and the
    // ruling as `lOLines` or the measuring window's `lOlines` ...).
    void TakeValues(const QHash<QString, QString>& values, bool lineMode);

    // Names, units and values by the reports' placement rule, the values
    // ending at `right`; `moreRight` are the form's own lines of the right
    // column below colour (rows from 3 on).
    void PlaceFields(double right, std::vector<ReportField> moreRight);

private:
    QPointF origin;
    void placeUnits();
};
