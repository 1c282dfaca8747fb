#pragma once
// Unit logobj: the numbered, time-stamped error log that the database and file
// routines write in their error handlers. Written through to disk on every
// addition so it survives a crash; when it grows past twice its limit, its
// oldest part moves to a numbered archive file that is never overwritten.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class TLog {
public:
    using Clock = std::function<QDateTime()>;

    // The log file is <program folder>/Log/<baseName>.txt. The clock gives the
    // time stamps (the system clock when none is given).
    explicit TLog(const QString& baseName, Clock clock = {});

    void SetMaxLines(qint32 maxLines);
    // Reads the file (creating it empty when missing). A file that cannot be
    // read leaves the log empty after its message.
    void Load();
    // Appends one numbered line, saves, and archives the oldest lines when the
    // log holds more than twice its limit.
    void Add(const QString& text);
    // Replaces the file by the lines held; false (after its message) when the
    // file cannot be written. The lines stay in memory either way.
    bool Save();
    void FreeLists();

    QStringList Lines;
    QStringList Archive;
    QString FileName;
    bool LimitOn = false;
    qint32 MaxLines = 0;

    // "<date> <time>" as the log writes it: the locale's short date, "HH:mm:ss".
    QString TimeStamp() const;

private:
    void Trim(qint32 count);
    bool ArchiveOld();
    static void Renumber(QStringList& lines);
    QString FreeArchiveName() const;

    Clock clock;
};

// The program's one error log ("ERRLOG", 10000 lines), created and loaded by
// the measuring window's start-up and freed at its shutdown; null otherwise.
extern TLog* Errlog;

// While it lives, an error log that cannot save shows no box of its own: the
// box being shown already tells the user (a refused write, a failed step),
// and the line reaches the start-up log "log.txt" instead.
class QuietErrorLogFailures {
public:
    QuietErrorLogFailures();
    ~QuietErrorLogFailures();
    QuietErrorLogFailures(const QuietErrorLogFailures&) = delete;
    QuietErrorLogFailures& operator=(const QuietErrorLogFailures&) = delete;
};

// Adds a line to the error log. Before the log is open (the start-up reads
// the language, the target reference and the settings first) the line waits
// and reaches the log when it opens, so no error of the start-up is lost.
void AddToErrorLog(const QString& text);
// The error log has just been loaded: the lines that waited for it are added.
void AddWaitingErrorLines();
// The program ends before its error log was opened: the lines that waited
// are added to the log's file. False (nothing shown) when that file cannot be
// written; the lines then still wait.
bool WriteWaitingErrorLinesBeforeEnd();
