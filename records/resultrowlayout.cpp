/*
 * Translates a result between three forms: the label texts of the measuring window, a row of table
 * `data`, and the text cells of the results grid. BuildDataInsert turns shown texts into metric
 * numbers and escaped texts; LoadedRowCells turns a table row back into cells, converting lengths
 * for inch display. AddedRowCells chains both through StoredFields, so a new row is shown without
 * reading the database. The remaining functions make and check picture ids and build their file
 * paths.
 */
#include "records/resultrowlayout.h"

#include "app/langtext.h"
#include "app/qavdata.h"
#include "app/valuetexts.h"
#include "platform/numbers.h"

#include <QDir>
#include <QRegularExpression>

namespace {

constexpr int kNoJobText = 552;
constexpr int kFirstPlateTypeText = 220;
constexpr int kBuiltInPlateTypes = 8;

// A dash in a label stands for no value, as an empty text does.
bool ShowsValue(const QString& text)
{
    return !text.isEmpty() && text != QLatin1String("-");
}

// A text that is no number becomes an invalid QVariant, which is bound as NULL, so it is not
// mistaken for a measured 0.
QVariant NumberOrEmpty(const QString& text)
{
    const std::optional<double> value = ParseShownNumber(text);
    return value ? QVariant(*value) : QVariant();
}

QVariant IntegerOrEmpty(const QString& text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(value) : QVariant();
}

// The metric value of a shown length, area or ruling, for storing.
QString StoredMetric(const ShownResult& result, const QString& text, UnitMode mode)
{
    return result.metric ? text : InchToMetric(text, std::uint8_t(mode), false);
}

// A number read from the table, in the locale's form; nothing when it is none.
std::optional<double> StoredNumber(const QVariant& field)
{
    return ParseShownNumber(DotToDecimalSep(field.toString()));
}

QString OneDecimal(const QVariant& field)
{
    const std::optional<double> value = StoredNumber(field);
    // asprintf writes a dot whatever the locale, so the separator is put in afterwards: 12.34
    // becomes 12.3 and then, with a decimal comma, 12,3.
    return value ? DotToDecimalSep(QString::asprintf("%1.1f", *value)) : QString();
}

QString Rounded(const QVariant& field)
{
    const std::optional<double> value = StoredNumber(field);
    return value ? QString::number(corvala::roundHalfEven(*value)) : QString();
}

QString HoursAndMinutes(const QString& time)
{
    return time.left(5);
}

}  // namespace

QVariantList StoredFields(const DataInsert& insert, qint64 id)
{
    // The list must stand in the order of DataField, since an index in it is the field position:
    // "Dotarea" is entry 4, like DataField::Dotarea. The match is case-sensitive, so names must be
    // spelled as in BuildDataInsert; a column not found here is dropped without notice.
    static const QStringList names = {
        "Id", "Job", "Curve", "Nr", "Dotarea", "Lines", "Dotsize", "Dotdiameter", "Edge", "Dotvoid", "Mottle",
        "Linewidth", "Reserve1", "Reserve2", "Reserve3", "PlateType", "ActDate", "ActTime", "Operator", "Comment",
        "Device", "Serial", "ActVersion", "SettingsId", "JobId", "CurveId", "MeasId", "ImgId", "Measdate",
        "Meastime", "Ppi", "PlateTypeId"};
    // Fields the insert leaves out stay invalid and read as empty text, like NULL columns from the
    // table.
    QVariantList fields(DataField::Count);
    fields[DataField::Id] = id;
    for (qsizetype i = 0; i < insert.columns.size(); ++i)
        if (const qsizetype at = names.indexOf(insert.columns[i]); at >= 0)
            fields[at] = insert.values.value(i);
    return fields;
}

QStringList ResultGridHeaders()
{
    QStringList headers(ResultColumn::Count);
    const QStringList named = {"Id", " ", "Job", "Series", "Curve", "Nr", "Dot Area", "Lines", "Dot Size",
                               "Dot Diameter", "Edge Factor", "Dot Void Factor", "Mottle", "Line Width",
                               "Reserve1", "Reserve2", "Reserve3", "Plate Type", "Color", "Date", "Time",
                               "Operator", "Comment", "Device", "Serial", "Version", "SettingsId", "JobId",
                               "CurveId", "MeasId", "ImgId", "Linesmm", "DotSizemm", "Dotdiammm", "Widthmm"};
    // There are 35 texts for 37 columns; columns 35 and 36 keep an empty header.
    for (int c = 0; c < named.size(); ++c)
        headers[c] = named[c];
    return headers;
}

bool HasStorableValues(const ShownResult& r)
{
    return !(r.dotArea.isEmpty() && r.lineWidth.isEmpty() && r.mottle.isEmpty() && r.dotSize.isEmpty());
}

QString DataInsert::statement() const
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    // Values are bound by position, so columns and values must agree in length and order. The
    // column names go into the text unbound; BuildDataInsert takes them from literals.
    return QStringLiteral("Insert into data (%1) VALUES (%2)").arg(columns.join(','), marks.join(','));
}

DataInsert BuildDataInsert(const ShownResult& r, const QString& imgId)
{
    DataInsert insert;
    auto add = [&](const char* column, const QVariant& value) {
        insert.columns << QString::fromLatin1(column);
        insert.values << value;
    };
    // The escape is part of the stored form although the values are bound; LoadedRowCells undoes
    // it for names and comments with UnescapeQuotes.
    auto addText = [&](const char* column, const QString& text) { add(column, EscapeQuotes(text)); };

    if (!r.dotArea.isEmpty())
        add("Dotarea", NumberOrEmpty(r.dotArea));
    // A quantity without a value is left out of the column list. Lengths and rulings go through
    // StoredMetric, so the table holds metric numbers even when the window shows inches.
    if (ShowsValue(r.lineWidth))
        add("Linewidth", NumberOrEmpty(StoredMetric(r, r.lineWidth, UnitMode::Length)));
    if (ShowsValue(r.lines))
        add("Lines", NumberOrEmpty(StoredMetric(r, r.lines, UnitMode::Ruling)));
    if (ShowsValue(r.dotSize))
        add("Dotsize", NumberOrEmpty(StoredMetric(r, r.dotSize, UnitMode::DotSize)));
    if (ShowsValue(r.dotDiameter))
        add("Dotdiameter", NumberOrEmpty(StoredMetric(r, r.dotDiameter, UnitMode::Length)));
    if (ShowsValue(r.edge.trimmed()))
        add("Edge", NumberOrEmpty(r.edge));
    if (ShowsValue(r.dotVoid))
        add("Dotvoid", NumberOrEmpty(r.dotVoid));
    if (ShowsValue(r.mottle))
        add("Mottle", NumberOrEmpty(r.mottle));
    if (!imgId.isEmpty())
        addText("ImgId", imgId);
    if (r.curveMode && !r.measId.isEmpty()) {
        addText("Curve", r.curveName);
        add("Nr", r.nr);
        add("CurveId", IntegerOrEmpty(r.curveId));
        add("MeasId", IntegerOrEmpty(r.measId));
        addText("Measdate", r.seriesDate);
        addText("Meastime", r.seriesTime);
    }
    add("Ppi", r.ppi);
    // Custom plate types are stored as -1: type 3 gives 3, type 9 gives -1, and the row is then
    // known by its PlateType text.
    add("PlateTypeId", r.measPlateType < kBuiltInPlateTypes ? r.measPlateType : -1);
    addText("PlateType", r.plateType);
    addText("ActDate", DMYText(r.measTime.date()));
    addText("ActTime", LongTimeText(r.measTime.time()));
    addText("Device", r.deviceName);
    addText("Serial", r.deviceSerial);
    addText("ActVersion", r.version);
    addText("SettingsId", r.settingsId);
    addText("Job", r.job);
    add("JobId", r.jobId);
    addText("Operator", r.operatorName);
    return insert;
}

// QList::value returns an invalid QVariant beyond the end, so a row with fewer fields gives empty
// cells instead of a failure.
QStringList LoadedRowCells(const QVariantList& f, bool metric)
{
    using namespace ResultColumn;
    auto text = [&](int field) { return f.value(field).toString(); };
    auto unescaped = [&](int field) { return UnescapeQuotes(text(field)); };

    // Bare names index the grid row, DataField:: names the table row. The positions differ: Curve
    // is 4 here and 2 in the table.
    QStringList c(Count);
    c[Id] = text(DataField::Id);
    const QString imgId = text(DataField::ImgId);
    if (!imgId.isEmpty())
        c[Picture] = kPictureMarkerText;
    const QString jobId = text(DataField::JobId);
    c[Job] = jobId == QLatin1String("0") ? LangText(kNoJobText) : unescaped(DataField::Job);
    c[Date] = text(DataField::ActDate);
    const QString measId = text(DataField::MeasId);
    if (!measId.isEmpty()) {
        const QString measTime = text(DataField::Meastime);
        // The number, a blank and the dash must keep this form because CompareSeriesCaptions reads
        // the number before the dash: "7 - 12.03.2009 10:15" sorts as 7. Without a series time the
        // result's own date stands in.
        c[Series] = measTime.isEmpty()
                        ? measId + QStringLiteral(" - ") + c[Date]
                        : measId + QStringLiteral(" - ") + text(DataField::Measdate) + QLatin1Char(' ')
                              + HoursAndMinutes(measTime);
    }
    c[Curve] = unescaped(DataField::Curve);
    c[Nr] = text(DataField::Nr);
    c[DotArea] = OneDecimal(f.value(DataField::Dotarea));
    c[LinesMetric] = OneDecimal(f.value(DataField::Lines));
    c[DotSizeMetric] = Rounded(f.value(DataField::Dotsize));
    c[DotDiameterMetric] = Rounded(f.value(DataField::Dotdiameter));
    c[LineWidthMetric] = OneDecimal(f.value(DataField::Linewidth));
    // The metric cells must be filled before this is called, as metric display copies them. Inch
    // display converts the stored value, not the rounded cell, so that rounding does not carry
    // over.
    auto shown = [&](int metricColumn, int field, UnitMode mode) {
        return metric ? c[metricColumn] : MetricToInch(DotToDecimalSep(text(field)), std::uint8_t(mode));
    };
    c[Lines] = shown(LinesMetric, DataField::Lines, UnitMode::Ruling);
    c[DotSize] = shown(DotSizeMetric, DataField::Dotsize, UnitMode::DotSize);
    c[DotDiameter] = shown(DotDiameterMetric, DataField::Dotdiameter, UnitMode::Length);
    c[LineWidth] = shown(LineWidthMetric, DataField::Linewidth, UnitMode::Length);
    c[Edge] = Rounded(f.value(DataField::Edge));
    c[DotVoid] = Rounded(f.value(DataField::Dotvoid));
    c[Mottle] = DotToDecimalSep(text(DataField::Mottle));
    bool builtIn = false;
    const int plateTypeId = text(DataField::PlateTypeId).toInt(&builtIn);
    // toInt has set builtIn to whether the id was a number, so an empty field also falls back to
    // the stored name. Id 2 shows text 222; -1 shows the stored PlateType.
    builtIn = builtIn && plateTypeId >= 0 && plateTypeId < kBuiltInPlateTypes;
    c[PlateType] = builtIn ? LangText(kFirstPlateTypeText + plateTypeId) : unescaped(DataField::PlateType);
    c[Color] = ColorCodeText(text(DataField::SettingsId));
    c[Time] = text(DataField::ActTime);
    c[Operator] = unescaped(DataField::Operator);
    c[Comment] = unescaped(DataField::Comment);
    c[Device] = unescaped(DataField::Device);
    c[Serial] = unescaped(DataField::Serial);
    c[Version] = text(DataField::ActVersion);
    c[SettingsId] = text(DataField::SettingsId);
    c[JobId] = jobId;
    c[CurveId] = text(DataField::CurveId);
    c[MeasId] = measId;
    c[ImgId] = imgId;
    c[PlateTypeIndex] = text(DataField::PlateTypeId);
    return c;
}

QStringList AddedRowCells(const ShownResult& r, qint64 id, const QString& imgId)
{
    // A row looks the same however it came into the table: the result just
    // stored is shown as a search loads it (stored date, one decimal, the
    // series caption built from the stored date).
    QStringList c = LoadedRowCells(StoredFields(BuildDataInsert(r, imgId), id), r.metric);
    // The plate-type index the window works with, custom types included.
    c[ResultColumn::PlateTypeIndex] = QString::number(r.plateTypeIndex);
    return c;
}

bool RowNeedsCurveColumns(const QStringList& cells)
{
    return !cells.value(ResultColumn::MeasId).isEmpty() || cells.value(ResultColumn::JobId) != QLatin1String("0");
}

bool IsPictureId(const QString& imgId)
{
    // Digits and a dash leave no room for a path separator, so an accepted id cannot lead out of
    // the picture folder.
    static const QRegularExpression form(QStringLiteral("^[0-9]{1,18}-[0-9]{6}$"));
    return form.match(imgId).hasMatch();
}

QString PictureFilePath(const QString& folder, const QString& imgId)
{
    if (!IsPictureId(imgId))
        return {};
    return QDir(folder).filePath(imgId + QStringLiteral(".png"));
}

QString MakePictureId(qint64 n, const QDate& day)
{
    // Counter 12 on 12 March 2009 gives "12-090312". An invalid date would give "12-", which
    // IsPictureId rejects.
    return QString::number(n) + QLatin1Char('-') + day.toString(QStringLiteral("yyMMdd"));
}
