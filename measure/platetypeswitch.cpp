/*
 * Applies a plate type by copying its table row into gActPlateType, loading its tone correction
 * into LookupY and bringing the view up to date. SelectPlateType turns a combo index into a row
 * and hands it to one of the two apply methods, which pass rows outside their range to each other.
 * The controls reload after the settings are complete. TakeColor and TakeSettings lay the
 * operator's values over these, so they have to be called after the plate type is applied.
 */
#include "measure/platetypeswitch.h"

#include "analysis/analysisrecords.h"
#include "measure/measuresettings.h"
#include "measure/platetype.h"
#include "platform/inifile.h"
#include "app/writefailure.h"

using corvala::PlateTypeTable;
using corvala::TPlatetype;

PlateTypeView::~PlateTypeView() = default;

bool IsQm150Camera(const QString& cameraName)
{
    return cameraName.contains(QLatin1String("QM150 Camera"), Qt::CaseSensitive);
}

// The view is kept by reference and has to outlive this object.
PlateTypeSwitch::PlateTypeSwitch(PlateTypeView& view, QString flexIniPath, QString lookupIniPath)
    : view(view), flexIniPath(std::move(flexIniPath)), lookupIniPath(std::move(lookupIniPath))
{
}

// Nothing is read again here; the new paths count from the next plate type applied.
void PlateTypeSwitch::SetIniPaths(const QString& flex, const QString& lookup)
{
    flexIniPath = flex;
    lookupIniPath = lookup;
}

void PlateTypeSwitch::SelectPlateType(int comboIndex, bool programCamera)
{
    const int row = PlateTypeRowOfComboIndex(comboIndex);
    if (row >= kFirstCustomRow)
        ApplyCustomPlateType(row - kFirstCustomRow, programCamera);
    else if (row >= 0)
        ApplyPlateType(row, programCamera);
    // Index 2 gives row -1 and applies nothing, yet it is stored, so this index and gPlateTypeIdx
    // can name different types.
    gPlateTypeComboIdx = comboIndex;
}

void PlateTypeSwitch::ApplyPlateType(int row, bool programCamera)
{
    corvala::gPlateTypeIdx = row;
    if (row < 0 || row > 7) {
        ApplyCustomPlateType(row - kFirstCustomRow, programCamera);
        programCameraWhenAsked(programCamera);
        return;
    }
    const TPlatetype& settings = PlateTypeTable[size_t(row)];
    writeMethod(row);
    view.ShowPlateTypeRow(row);
    takeRowSettings(settings);
    // Position 3 lies in the range where CriteriaForFuzzy takes the row's mask as it is, so a
    // fixed type starts with its own criteria.
    gActPlateType.Fuzzy = 3;
    view.SetFuzzyPosition(3);
    readLookup(settings.Name);
    view.ShowColor(gActPlateType.Color);
    view.LoadActSettings();
    view.TakeExposure(settings.Exposure);
    programCameraWhenAsked(programCamera);
}

void PlateTypeSwitch::ApplyCustomPlateType(int customIndex, bool programCamera)
{
    corvala::gPlateTypeIdx = customIndex + kFirstCustomRow;
    if (customIndex < 0 || customIndex >= kCustomTypeCount) {
        // Row 1 is a fixed type, so the calls between the two methods end there. The range check
        // comes before writeMethod, so an index outside the range is not stored.
        ApplyPlateType(1, programCamera);
        return;
    }
    const int row = customIndex + kFirstCustomRow;
    writeMethod(row);
    view.ShowPlateTypeRow(row);
    takeRowSettings(PlateTypeTable[size_t(row)]);
    const QString section = QStringLiteral("Custom%1").arg(customIndex + 1);
    gActPlateType.Fuzzy = corvala::iniFile(flexIniPath).readInteger(section, QStringLiteral("Fuzzy"), 3);
    view.SetFuzzyPosition(gActPlateType.Fuzzy);
    readLookup(section);
    view.ShowColor(gActPlateType.Color);
    view.LoadActSettings();
}

void PlateTypeSwitch::TakeColor(int color)
{
    gActPlateType.Color = color >= 0 && color <= kAutoColor ? color : kAutoColor;
    // Auto is no channel: colour 2 selects channel 2, while 9 becomes 4 and leaves the channel as
    // it was.
    if (gActPlateType.Color < kAutoColor)
        gActPlateType.Channel = gActPlateType.Color;
    view.ShowColor(gActPlateType.Color);
    view.LoadActSettings();
}

// The settings must be a separate copy: if they were gActPlateType itself, the handler's criteria
// would replace the kept ones.
void PlateTypeSwitch::TakeSettings(const TPlateType& settings)
{
    // The fuzzy track bar's handler works the criteria out anew; the kept
    // ones go over them afterwards.
    view.SetFuzzyPosition(settings.Fuzzy);
    const QString name = gActPlateType.Name;
    gActPlateType = settings;
    gActPlateType.Name = name;
    view.ShowColor(gActPlateType.Color);
    view.LoadActSettings();
}

void PlateTypeSwitch::takeRowSettings(const TPlatetype& row)
{
    TakeCriteriaMask(gActPlateType, row.Algorithmus);
    gActPlateType.Color = row.Color;
    // With Auto the channel of the plate type before stays in force.
    if (row.Color < kAutoColor)
        gActPlateType.Channel = row.Color;
}

void PlateTypeSwitch::readLookup(const QString& section)
{
    QList<RefusedEntry> refused;
    corvala::LookupY = ReadLookupTable(corvala::iniFile(lookupIniPath), section, &refused);
    ReportRefusedEntries(refused);
}

void PlateTypeSwitch::writeMethod(int row)
{
    // Before the settings are read (the language's first load applies the
    // plate type too) a write could only store a guess over the operator's.
    corvala::IniFile& flexIni = corvala::iniFile(flexIniPath);
    // Comparing first avoids a write when Flex.ini already holds this row.
    if (!methodWritable || ReadPlateTypeMethod(flexIni) == row)
        return;
    StoreIniSetting(flexIni, QStringLiteral("Flex"), QStringLiteral("Method"), QString::number(row));
}

void PlateTypeSwitch::programCameraWhenAsked(bool programCamera)
{
    if (!programCamera || !IsQm150Camera(cameraName))
        return;
    // Taken from the global, since a fallback to row 1 changes the row that was asked for.
    const int row = corvala::gPlateTypeIdx;
    if (row < 0 || row >= corvala::kPlateTypeCount)
        return;
    view.ProgramCamera(PlateTypeTable[size_t(row)]);
}
