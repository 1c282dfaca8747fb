/*
 * Turns a failed database step into an error box and a single line in the error log, and copies
 * other error boxes to that log too. TDbOperation notes the step, runs the query and on failure
 * goes through failWith and failAt to ShowErrorWithLogLine, which writes the log line first and
 * then shows the box. The counter errorBoxesBeingLogged links the two routes: while it is above
 * zero, ErrorBoxesToErrorLog shows a box without logging it again. An operation marked with
 * endsProgram asks for the program's end once its box has been shown.
 */
#include "app/dberror.h"

#include "app/logobj.h"
#include "app/qavdatadm.h"
#include "platform/dialogs.h"
#include "platform/programend.h"

#include <QSqlError>
#include <QtDebug>

namespace {
// A log line must stay one line, or the log file and its lines drift apart.
QString oneLine(QString text)
{
    // The pair goes first so that it becomes one blank; replacing the single characters first
    // would leave two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

// Adds a blank only where the line does not already end in one, as a log tail may. With no
// statement the line is returned untouched, trailing blank included.
QString appendStatement(QString line, const QString& statement)
{
    if (statement.isEmpty())
        return line;
    if (!line.endsWith(QLatin1Char(' ')))
        line += QLatin1Char(' ');
    return line + oneLine(statement);
}

QString withReason(QString line, const QString& reason)
{
    if (!reason.isEmpty())
        line += QStringLiteral(" - ") + oneLine(reason);
    return line;
}

// While this route shows its box, the line it logged stands for the box.
int errorBoxesBeingLogged = 0;
// A counter and not a flag, so an error box raised while another is open does not end the outer
// one's protection. Copying is ruled out because a copy would count down without having counted
// up.
struct ErrorBoxLogged {
    ErrorBoxLogged() { ++errorBoxesBeingLogged; }
    ~ErrorBoxLogged() { --errorBoxesBeingLogged; }
    ErrorBoxLogged(const ErrorBoxLogged&) = delete;
    ErrorBoxLogged& operator=(const ErrorBoxLogged&) = delete;
};

}  // namespace

void ShowErrorWithLogLine(const QString& dialogText, const QString& logText)
{
    {
        // The inner block ends the silence about log failures before the box is shown.
        const QuietErrorLogFailures oneBox;
        AddToErrorLog(oneLine(logText));
    }
    const ErrorBoxLogged logged;
    corvala::dialogs().error(dialogText);
}

// The name is filled in first, so it must hold no place marker such as %2, which the next arg
// would replace.
QString DbErrorDialogText(int number, const QString& name, int step)
{
    return QStringLiteral("ERROR: %1 %2:%3").arg(name).arg(number).arg(step);
}

QString DbErrorLogText(int number, const QString& name, int step, const QString& statement, const QString& reason)
{
    // Statement and reason are appended after the numbers are filled in, so a percent sign in the
    // SQL text stays as it is.
    return withReason(appendStatement(QStringLiteral("%1 %2 %3").arg(number).arg(name).arg(step), statement), reason);
}

QString DbFailureReason(const QSqlError& error)
{
    if (error.type() == QSqlError::NoError)
        return {};
    // The driver's wording is used only when the database gave no text of its own.
    return oneLine(error.databaseText().isEmpty() ? error.text() : error.databaseText());
}

void ReportDbError(int number, const QString& name, int step, const QString& statement, const QString& reason)
{
    ShowErrorWithLogLine(DbErrorDialogText(number, name, step), DbErrorLogText(number, name, step, statement, reason));
}

// With the value 7 bound, "delete from curve where id=?" becomes "delete from curve where id=?
// ['7']". NULL stands without quotes, which tells it from the text 'NULL'. Quotes inside a value
// are not doubled, so the line is for reading, not for running.
QString DbStatementText(const QSqlQuery& query)
{
    QString text = query.lastQuery();
    const QVariantList values = query.boundValues();
    if (!values.isEmpty()) {
        QStringList shown;
        for (const QVariant& v : values)
            shown << (v.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + v.toString() + QLatin1Char('\''));
        text += QStringLiteral(" [") + shown.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return oneLine(text);
}

// logName copies the member, not the parameter, which has been moved from by then. This relies on
// operationName being declared before logName.
TDbOperation::TDbOperation(int number, QString name)
    : operationNumber(number), operationName(std::move(name)), logName(operationName)
{
}

// Changes the log line only; the dialog goes on showing operationName.
TDbOperation& TDbOperation::logAs(QString name, QString tail)
{
    logName = std::move(name);
    logTail = std::move(tail);
    return *this;
}

TDbOperation& TDbOperation::endsProgram()
{
    ending = true;
    return *this;
}

// The tail stands between step and statement: a tail of one blank gives "19 Delete curve 1 ", and
// the statement follows without a second blank.
QString TDbOperation::logLine(int step, const QString& statement) const
{
    return appendStatement(QStringLiteral("%1 %2 %3").arg(operationNumber).arg(logName).arg(step) + logTail,
                           statement);
}

// Reports the step last set by setStep or a run, or 1 when none has been set.
void TDbOperation::fail(const QString& statement)
{
    failAt(currentStep, statement);
}

// Step and failure are noted before the box opens. hasFailed is not cleared by a later step that
// succeeds, so failed() speaks for the whole operation.
void TDbOperation::failAt(int step, const QString& statement, const QString& reason)
{
    currentStep = step;
    hasFailed = true;
    ShowErrorWithLogLine(DbErrorDialogText(operationNumber, operationName, step),
                         withReason(logLine(step, statement), reason));
    if (ending)
        corvala::requestProgramEnd();
}

void TDbOperation::failWith(int step, const QSqlError& error, const QString& statement)
{
    // A statement on a connection that could not be made says nothing itself.
    const QString reason = DbFailureReason(error);
    failAt(step, statement, reason.isEmpty() ? DbConnectFailure() : reason);
}

// The values are bound by position, so their order must match the question marks in the SQL. When
// preparing fails, nothing is bound or run and the failure is reported under the same step.
bool TDbOperation::exec(int step, QSqlQuery& query, const QString& sql, const QVariantList& values,
                        bool logStatement)
{
    currentStep = step;
    bool ok = query.prepare(sql);
    if (ok) {
        for (const QVariant& v : values)
            query.addBindValue(v);
        ok = query.exec();
    }
    if (!ok) {
        qWarning().noquote() << DbErrorDialogText(operationNumber, operationName, step) << '-'
                             << query.lastError().text();
        QString statement;
        // A query that kept no text after a failed prepare would log nothing, so the SQL passed in
        // is used instead, without values.
        if (logStatement)
            statement = query.lastQuery().isEmpty() ? oneLine(sql) : DbStatementText(query);
        failWith(step, query.lastError(), statement);
    }
    return ok;
}

bool TDbOperation::execPrepared(int step, QSqlQuery& query, bool logStatement)
{
    currentStep = step;
    if (query.exec())
        return true;
    qWarning().noquote() << DbErrorDialogText(operationNumber, operationName, step) << '-'
                         << query.lastError().text();
    failWith(step, query.lastError(), logStatement ? DbStatementText(query) : QString());
    return false;
}

// shownBy is kept as a reference and must outlive this object. inner is declared before scope, so
// it is set by the time *this is handed over.
ErrorBoxesToErrorLog::ErrorBoxesToErrorLog(corvala::Dialogs& shownBy) : inner(shownBy), scope(*this) {}

// Only boxes with the Error icon are logged, and only their text, not the caption or the button
// chosen. Each box is then shown by inner, whose answer is returned unchanged.
corvala::DialogButton ErrorBoxesToErrorLog::message(corvala::DialogIcon icon, const QString& caption,
                                                    const QString& text, unsigned buttons,
                                                    corvala::DialogButton defaultButton)
{
    if (icon == corvala::DialogIcon::Error && errorBoxesBeingLogged == 0) {
        // The box about to show is the one message; a log that cannot take
        // its line must not add a second.
        const QuietErrorLogFailures oneBox;
        AddToErrorLog(oneLine(text));
    }
    return inner.message(icon, caption, text, buttons, defaultButton);
}

// The choosers below are passed on unchanged and leave nothing in the log.
std::optional<std::uint32_t> ErrorBoxesToErrorLog::chooseColor(const QString& caption, std::uint32_t initial)
{
    return inner.chooseColor(caption, initial);
}

QString ErrorBoxesToErrorLog::openFileName(const QString& caption, const QString& folder, const QString& filter)
{
    return inner.openFileName(caption, folder, filter);
}

QString ErrorBoxesToErrorLog::saveFileName(const QString& caption, const QString& folder, const QString& filter)
{
    return inner.saveFileName(caption, folder, filter);
}
