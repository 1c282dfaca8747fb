#pragma once
// The one way a failed database step is reported: the user sees
// "ERROR: <name> <number>:<step>" and the error log receives
// "<number> <name> <step>" (the inserts of results, jobs and customers add the
// failed statement), ended by " - " and SQLite's own reason ("database or disk
// is full"), so a full disk is told apart from a damaged table. The program then goes on and nothing is retried, except
// for the few operations whose failure ends the program.
//
// Typical use in a window:
//
//   TDbOperation op(19, "Delete curve");
//   QSqlQuery q(QavDataDm->db());
//   if (!op.exec(1, q, "delete from curved where curveid=?", {id})) return;
//   if (!op.exec(2, q, "delete from curve where id=?", {id})) return;

#include "platform/dialogs.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// The dialog text: "ERROR: Delete curve 19:1".
QString DbErrorDialogText(int number, const QString& name, int step);
// The log text: "19 Delete curve 1", followed by the statement when one is
// given and by " - " and the database's reason when one is given.
QString DbErrorLogText(int number, const QString& name, int step, const QString& statement = {},
                       const QString& reason = {});

// SQLite's own words for a failed step ("database or disk is full"), without
// the driver's; empty when the error holds none.
QString DbFailureReason(const QSqlError& error);

// Shows the dialog and adds the log line (when the error log exists), ended
// by the reason when one is given.
void ReportDbError(int number, const QString& name, int step, const QString& statement = {},
                   const QString& reason = {});

// Shows an error box whose line `logText` the error log receives in its place
// (the start-up's logging of boxes does not add it a second time).
void ShowErrorWithLogLine(const QString& dialogText, const QString& logText);

// A statement for the log: its text with the bound values behind it, on one line.
QString DbStatementText(const QSqlQuery& query);

class TDbOperation {
public:
    TDbOperation(int number, QString name);

    // For the operations whose log line is spelt apart from their dialog
    // ("Inser value", a second blank before the step, a trailing blank ...):
    // the log takes <number> <logName> <step><logTail>.
    TDbOperation& logAs(QString logName, QString logTail = {});
    // After the dialog the program ends (the language tables, the value-list
    // boxes of the jobs window): the application is asked to quit.
    TDbOperation& endsProgram();

    void setStep(int step) { currentStep = step; }
    int step() const { return currentStep; }

    // Reports the current step (or the given one) as failed; `reason` (the
    // database's own message) ends the log line.
    void fail(const QString& statement = {});
    void failAt(int step, const QString& statement = {}, const QString& reason = {});
    // The same with the database's error, whose reason ends the log line:
    // the query, connection or transaction whose step failed gives it.
    void failWith(int step, const QSqlError& error, const QString& statement = {});

    // Runs one statement as step `step`; reports and returns false when it fails.
    // With `logStatement` the failed statement (and its values) joins the log line.
    bool exec(int step, QSqlQuery& query, const QString& sql, const QVariantList& values = {},
              bool logStatement = false);
    // The same for a query already prepared and bound.
    bool execPrepared(int step, QSqlQuery& query, bool logStatement = false);

    bool failed() const { return hasFailed; }
    int number() const { return operationNumber; }
    const QString& name() const { return operationName; }

private:
    QString logLine(int step, const QString& statement) const;

    int operationNumber;
    QString operationName;
    QString logName;
    QString logTail;
    bool ending = false;
    int currentStep = 1;
    bool hasFailed = false;
};

// For as long as it lives, every error box also leaves its text in the error
// log (the start-up's boxes, which come before the log opens, too); the boxes
// of the database route above log their own line instead.
class ErrorBoxesToErrorLog : public corvala::Dialogs {
public:
    explicit ErrorBoxesToErrorLog(corvala::Dialogs& shownBy);

    corvala::DialogButton message(corvala::DialogIcon icon, const QString& caption, const QString& text,
                                  unsigned buttons, corvala::DialogButton defaultButton) override;
    std::optional<std::uint32_t> chooseColor(const QString& caption, std::uint32_t initial) override;
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& folder, const QString& filter) override;

private:
    corvala::Dialogs& inner;
    corvala::ScopedDialogs scope;
};
