#pragma once
// Tables `Targetmeas` (one row per target check) and `Targetdata` (one row
// per patch of a check). Failures are reported the program's way (dialog and
// error log) with the numbers the operator's support knows; every value is
// bound, never written into a statement.

#include "curves/targetrows.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct TargetCheckHeader {
    QString id, date, time, operatorName, deviceSerial, targetSerial, version, status, device;
};

struct LastTargetCheck {
    QString caption;
    bool passed = false;
};

class TargetStore {
public:
    // The main database (QavDataDm's "db") unless a test gives another.
    explicit TargetStore(std::function<QSqlDatabase()> database = {});

    // max(id) + 1 ("1" for an empty table); empty after "Load measure id 21:2".
    QString NewCheckId() const;
    // The check row with an empty status; the operator goes through
    // EscapeQuotes ("Insert measure 31:2").
    bool InsertCheck(const TargetCheckHeader& check) const;
    // One patch row per grid row with number, reference and tolerances,
    // unless the check has rows already ("Reference to DB 76:1").
    bool CreateCheckRows(const QString& checkId, const TargetRows& rows) const;
    // The measured values of a grid row and its new picture id go into the
    // patch's row. The picture id the row held before (empty for none, or
    // when the check has no such row), so the caller deletes that file only
    // now; nothing after "Save curve 18:2", and the row is unchanged.
    std::optional<QString> StorePatch(const QString& checkId, const TargetRow& row, const QString& imgId) const;
    // "O" for a passed check, empty for a failed one ("Save curve 18:3").
    bool SetCheckStatus(const QString& checkId, bool passed) const;

    // The check row; nothing when there is none or it cannot be read.
    std::optional<TargetCheckHeader> ReadCheck(const QString& checkId) const;
    // Whether the check row exists; nothing after "Check measure 23:2".
    std::optional<bool> CheckExists(const QString& checkId) const;
    // The patch rows in `nr` order as the grid shows them (reference and
    // measured value with one decimal); nothing after "Load curve 17:2".
    std::optional<TargetRows> LoadPatches(const QString& checkId) const;
    // The newest check; an empty caption when there is none; nothing after
    // "Get last target 55:1".
    std::optional<LastTargetCheck> LastCheck() const;
    // The caption of the first row the table returns; empty for none.
    QString FirstCheckCaption() const;
    // Every check's caption in id order; nothing after
    // "Fill Target measure id 32:2".
    std::optional<QStringList> CheckCaptions() const;

    // The check's rows of both tables in one transaction; the picture ids its
    // patches held, whose files the caller deletes after this returns, or
    // nothing when it failed and every row stayed ("Delete series 52:1").
    std::optional<QStringList> DeleteCheck(const QString& checkId) const;

private:
    QSqlDatabase db() const;
    std::function<QSqlDatabase()> database;
};
