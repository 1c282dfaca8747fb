#pragma once
// The two layouts of a stored result: the columns of table `data`, which are
// read and written by position, and the 37 columns of the results grid
// `sgValue` (and of the curve measurement's step grid). A row of the grid is
// built here from a row of the table or from the result being added, without
// any widget.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Positions of the columns of table `data`.
namespace DataField {
enum : int {
    Id = 0, Job = 1, Curve = 2, Nr = 3, Dotarea = 4, Lines = 5, Dotsize = 6, Dotdiameter = 7, Edge = 8,
    Dotvoid = 9, Mottle = 10, Linewidth = 11, PlateType = 15, ActDate = 16, ActTime = 17, Operator = 18,
    Comment = 19, Device = 20, Serial = 21, ActVersion = 22, SettingsId = 23, JobId = 24, CurveId = 25,
    MeasId = 26, ImgId = 27, Measdate = 28, Meastime = 29, Ppi = 30, PlateTypeId = 31, Count = 32
};
}

// Columns of the results grid.
namespace ResultColumn {
enum : int {
    Id = 0, Picture = 1, Job = 2, Series = 3, Curve = 4, Nr = 5, DotArea = 6, Lines = 7, DotSize = 8,
    DotDiameter = 9, Edge = 10, DotVoid = 11, Mottle = 12, LineWidth = 13, PlateType = 17, Color = 18,
    Date = 19, Time = 20, Operator = 21, Comment = 22, Device = 23, Serial = 24, Version = 25,
    SettingsId = 26, JobId = 27, CurveId = 28, MeasId = 29, ImgId = 30, LinesMetric = 31,
    DotSizeMetric = 32, DotDiameterMetric = 33, LineWidthMetric = 34, PlateTypeIndex = 36, Count = 37
};
}

// The header texts of the results grid, column 0 to 36.
QStringList ResultGridHeaders();

// The marker text of a row that has a picture.
inline const QString kPictureMarkerText = QStringLiteral("I");

// The result the measuring window shows, as it is stored: its label texts
// and the state they were measured in (and, in curve mode, the step).
struct ShownResult {
    QString dotArea, lines, dotSize, dotDiameter, edge, dotVoid, mottle, lineWidth;
    QString job, operatorName, plateType, settingsId, deviceName, deviceSerial, version;
    QDateTime measTime;
    int measPlateType = 0;
    int plateTypeIndex = 0;
    int ppi = 0;
    int jobId = 0;
    bool metric = true;
    // Curve mode (the curve columns are stored only with a series).
    bool curveMode = false;
    QString curveName, curveId, measId, seriesCaption, seriesDate, seriesTime;
    int nr = 0;
};

// A result is stored only when one of dot area, line width, mottle and dot
// size shows a value.
bool HasStorableValues(const ShownResult& result);

// The column list and the values of the INSERT of a new `data` row, in order.
// Measured values are numbers parsed from the label texts (a text that does
// not parse is stored empty); texts carry the apostrophe escape.
struct DataInsert {
    QStringList columns;
    QVariantList values;
    QString statement() const;
};
DataInsert BuildDataInsert(const ShownResult& result, const QString& imgId);
// The fields of table `data`, by position, that an insert writes into row `id`.
QVariantList StoredFields(const DataInsert& insert, qint64 id);

// The grid cells of a row loaded from table `data` (fields by position); in
// inch display the lengths and areas are converted for show.
QStringList LoadedRowCells(const QVariantList& fields, bool metric);
// The grid cells of the result just stored as row `id`.
QStringList AddedRowCells(const ShownResult& result, qint64 id, const QString& imgId);
// A row with a job or a series needs the job and curve columns shown.
bool RowNeedsCurveColumns(const QStringList& cells);

// Picture ids are "n-yymmdd"; anything else read back from the database is
// never used as a file name.
bool IsPictureId(const QString& imgId);
// The picture file of an id in the picture folder; empty for no valid id.
QString PictureFilePath(const QString& folder, const QString& imgId);
// The picture id of counter value n on a day.
QString MakePictureId(qint64 n, const QDate& day);
