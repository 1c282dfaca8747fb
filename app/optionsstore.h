#pragma once
// The stored side of the settings dialog: the registry values under the
// settings key, the column visibility text, the target date and the curve
// colours in table `parameters`. No widgets; the dialog reads and writes its
// controls through these.

#include <QColor>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <optional>

using ColumnVisibility = std::array<bool, 16>;

// Every optional result column shown except the last three.
inline constexpr ColumnVisibility kDefaultColumnVis = {true, true, true, true, true, true, true, true,
                                                       true, true, true, true, true, false, false, false};
inline constexpr int kCurveColorCount = 11;

// `Columnvis`: 16 characters "0"/"1"; anything else is no visibility.
std::optional<ColumnVisibility> ColumnVisFromText(const QString& text);
QString ColumnVisText(const ColumnVisibility& visibility);

// `Targetdate` "dd.mm.yyyy" as the date picker takes it; an impossible date
// reads as today, so the dialog still opens and the date can be corrected.
QDate StoredTargetDate(const QString& text);

// What the settings dialog loads from the registry. The three box flags are
// stored inverted ("0" ticked); a missing `ShowMarks` shows the marks, as
// the default settings do.
struct StoredOptions {
    QString company;
    bool custoNo = false;
    bool orderNo = false;
    bool showMarks = true;
    bool inch = false;
    bool checkZero = false;
    bool checkHundred = false;
    // Nothing when `Columnvis` is missing or not 16 characters long.
    std::optional<ColumnVisibility> columnVis;
    QString imgLogo;
    QString targetSerial;
    QString targetDate;
    QString deviceSerial;
};
StoredOptions ReadStoredOptions();

// Writers of the settings key; they throw corvala::RegistryError when the key
// cannot be written.
void WriteSettingFlag(const QString& name, bool one);
void WriteSettingText(const QString& name, const QString& text);

// Reads the colours of table `parameters` (rows with combonr 1, by nr) into
// entries 1, 2 ... of `colours`; false when there is no such row. Reports a
// failure as "Load Curve Colors 57:1" and keeps `colours` as they were.
bool LoadCurveColors(QSqlDatabase db, QList<QColor>& colours);
// Stores the 11 colours as rows nr 1..11 in one transaction: a failure
// ("Save Curve Colors 58:1") leaves the rows as they were.
bool StoreCurveColors(QSqlDatabase db, const QList<QColor>& colours);
