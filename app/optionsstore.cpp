/*
 * Translates between stored settings and the values a dialog edits: registry texts become flags
 * and strings, and curve colours are kept as names in rows of the parameters table. Reading the
 * registry leaves the target date as text, which StoredTargetDate converts separately. Loading and
 * saving colours each run under a TDbOperation that takes the failure report, and saving also
 * wraps its row changes in one transaction.
 */
#include "app/optionsstore.h"

#include "app/colornames.h"
#include "app/dberror.h"
#include "app/devicetargetdata.h"
#include "app/qavdata_registry.h"
#include "app/qavdatadm.h"
#include "app/valuetexts.h"

#include <QSqlQuery>
#include <QVariant>

#include <stdexcept>

namespace {
constexpr int kLoadColorsError = 57;
constexpr int kSaveColorsError = 58;

// Every statement in one transaction: the old rows stay unless all succeed.
bool RewriteCurveColors(QSqlDatabase db, const QList<QColor>& colours)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select rowid from parameters where combonr=1")))
        return false;
    QList<qint64> rows;
    while (query.next())
        rows.append(query.value(0).toLongLong());
    // Closes the finished select before the same query object goes on to change the table.
    query.finish();
    // Exactly 11 rows are updated in place by rowid; another non-zero number, say 9, is deleted
    // and 11 new rows are inserted. With no rows the inserts run directly.
    if (rows.size() != kCurveColorCount && !rows.isEmpty()) {
        if (!query.exec(QStringLiteral("delete from parameters where combonr=1")))
            return false;
        rows.clear();
    }
    for (int k = 1; k <= kCurveColorCount; ++k) {
        // For a list shorter than 11, value() gives an invalid colour instead of indexing past the
        // end.
        const QString name = ColorToName(colours.value(k - 1));
        if (rows.isEmpty()) {
            query.prepare(QStringLiteral("insert into parameters (combonr,nr,text) values (1,?,?)"));
            query.addBindValue(k);
            query.addBindValue(name);
        } else {
            query.prepare(QStringLiteral("update parameters set nr=?, text=? where rowid=?"));
            query.addBindValue(k);
            query.addBindValue(name);
            query.addBindValue(rows[k - 1]);
        }
        if (!query.exec())
            return false;
    }
    return true;
}
}  // namespace

std::optional<ColumnVisibility> ColumnVisFromText(const QString& text)
{
    ColumnVisibility visibility{};
    if (text.size() != int(visibility.size()))
        return std::nullopt;
    for (size_t k = 0; k < visibility.size(); ++k)
        visibility[k] = text[int(k)] == QLatin1Char('1');
    return visibility;
}

QString ColumnVisText(const ColumnVisibility& visibility)
{
    QString text;
    for (bool shown : visibility)
        text += shown ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

QDate StoredTargetDate(const QString& text)
{
    return ExpiryOfStoredDate(text).date();
}

StoredOptions ReadStoredOptions()
{
    StoredOptions o;
    const auto flag = [](const char* name) { return RegSettingText(QString::fromLatin1(name)); };
    o.company = flag("Company");
    // Text other than "0" gives false here, whereas showMarks turns false just for "1".
    o.custoNo = flag("Custono") == QLatin1String("0");
    o.orderNo = flag("Orderno") == QLatin1String("0");
    o.showMarks = flag("ShowMarks") != QLatin1String("1");
    o.inch = flag("Metric") == QLatin1String("1");
    o.checkZero = flag("CheckZero") == QLatin1String("1");
    o.checkHundred = flag("CheckHundred") == QLatin1String("1");
    o.columnVis = ColumnVisFromText(flag("Columnvis"));
    o.imgLogo = flag("Imglogo");
    o.targetSerial = flag("Targetserial");
    o.targetDate = flag("Targetdate");
    o.deviceSerial = flag("Deviceserial");
    return o;
}

void WriteSettingFlag(const QString& name, bool one)
{
    // The value type differs from that of WriteSettingText, but the characters are the same "0"
    // and "1" that ReadStoredOptions compares.
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, name, one ? QStringLiteral("1") : QStringLiteral("0"),
                  RegBinaryText);
}

void WriteSettingText(const QString& name, const QString& text)
{
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, name, text, RegText);
}

bool LoadCurveColors(QSqlDatabase db, QList<QColor>& colours)
{
    TDbOperation op(kLoadColorsError, QStringLiteral("Load Curve Colors"));
    op.logAs(QStringLiteral("Load Curve Colors"), QStringLiteral(" "));
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // A failed read also returns true: op has the report, and false is kept for a table without
    // colour rows.
    if (!op.exec(1, query, QStringLiteral("select text,nr from parameters where combonr=1 order by nr")))
        return true;
    // Filling a copy means a bad name in, say, the third row leaves the caller's list untouched.
    // The list must already have an entry for each row read, up to 11, because read[entry] does
    // not grow it; entries beyond the last row keep their colours.
    QList<QColor> read = colours;
    int entry = 0;
    for (; entry < kCurveColorCount && query.next(); ++entry) {
        const std::optional<QColor> colour = NameToColor(query.value(0).toString());
        if (!colour) {
            op.fail();
            return true;
        }
        read[entry] = *colour;
    }
    if (entry == 0)
        return false;
    colours = read;
    return true;
}

bool StoreCurveColors(QSqlDatabase db, const QList<QColor>& colours)
{
    TDbOperation op(kSaveColorsError, QStringLiteral("Save Curve Colors"));
    op.logAs(QStringLiteral("Save Curve Colors"), QStringLiteral(" "));
    TDbTransaction transaction(db);
    if (!transaction.begun()) {
        // No row has been changed at this point, so there is nothing to roll back.
        op.failWith(op.step(), transaction.error());
        return false;
    }
    if (!RewriteCurveColors(db, colours)) {
        // Read before the rollback, which leaves the connection without an error.
        const QSqlError error = DbConnectionError(db);
        transaction.rollback();
        op.failWith(op.step(), error);
        return false;
    }
    if (!transaction.commit()) {
        op.failWith(op.step(), transaction.error());
        return false;
    }
    return true;
}
