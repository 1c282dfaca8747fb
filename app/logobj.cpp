#include "app/logobj.h"

#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/programpaths.h"
#include "platform/startuplog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <utility>

TLog* Errlog = nullptr;

namespace {
int quietSaveFailures = 0;

void plainMessage(const QString& text)
{
    corvala::dialogs().message(corvala::DialogIcon::None, corvala::defaultDialogCaption(), text,
                               corvala::ButtonsOk, corvala::DialogButton::Ok);
}

QStringList splitLines(const QByteArray& bytes)
{
    // Undecodable bytes become replacement characters: a damaged log still loads.
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

QByteArray joinLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    return bytes;
}

// Replaces the file in one step, so a crash during the write leaves the old
// file; a file the user made read-only is respected, not replaced.
bool writeWholeFile(const QString& path, const QStringList& lines)
{
    const QFileInfo info(path);
    if (info.exists() && (!info.isFile() || !info.isWritable()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(joinLines(lines));
    return file.commit();
}
}  // namespace

TLog::TLog(const QString& baseName, Clock clockSource)
    : FileName(QDir(corvala::paths::logDir()).filePath(baseName + QStringLiteral(".txt"))),
      clock(clockSource ? std::move(clockSource) : Clock([] { return QDateTime::currentDateTime(); }))
{
}

void TLog::SetMaxLines(qint32 maxLines)
{
    LimitOn = true;
    MaxLines = maxLines;
}

QString TLog::TimeStamp() const
{
    const QDateTime now = clock();
    return QLocale().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + now.time().toString(QStringLiteral("HH:mm:ss"));
}

void TLog::Load()
{
    if (!QFileInfo::exists(FileName)) {
        // A folder that is missing shows up as the open failure below.
        QFile create(FileName);
        create.open(QIODevice::WriteOnly);
    }
    Lines.clear();
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        plainMessage(QStringLiteral("Could not open %1!").arg(FileName));
        return;
    }
    Lines = splitLines(file.readAll());
}

void TLog::Add(const QString& text)
{
    const qint64 number = Lines.size() + 1;
    Lines.append(QString::number(number) + QLatin1Char('\t') + TimeStamp() + QLatin1Char('\t') + text);
    // A line the log's file refuses is not lost: the start-up log keeps it.
    if (!Save())
        corvala::startupLog().add(QFileInfo(FileName).fileName() + QStringLiteral(": ") + text);
    if (LimitOn && number > 2 * static_cast<qint64>(MaxLines))
        Trim(MaxLines);
}

bool TLog::Save()
{
    if (writeWholeFile(FileName, Lines))
        return true;
    if (quietSaveFailures == 0)
        plainMessage(QStringLiteral("Could not save %1!").arg(FileName));
    return false;
}

void TLog::FreeLists()
{
    Lines.clear();
    Archive.clear();
}

void TLog::Trim(qint32 count)
{
    Archive.clear();
    const qsizetype k = std::min<qsizetype>(Lines.size(), std::max<qint32>(count, 0));
    if (k == 0)
        return;
    Archive = Lines.mid(0, k);
    // The oldest lines leave the log only once they are safe in their archive.
    if (!ArchiveOld())
        return;
    Lines.remove(0, k);
    Renumber(Lines);
    Save();
}

QString TLog::FreeArchiveName() const
{
    const QString stem = FileName.left(FileName.size() - 4) + QStringLiteral("_old");
    for (int k = 1;; ++k) {
        const QString candidate = stem + QString::number(k) + QStringLiteral(".txt");
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

bool TLog::ArchiveOld()
{
    const QString candidate = FreeArchiveName();
    Renumber(Archive);
    Archive.prepend(QString());
    Archive.prepend(QStringLiteral("---- created the %1 ----").arg(TimeStamp()));
    // NewOnly: an archive is never overwritten, even by a file that appeared meanwhile.
    QFile file(candidate);
    bool saved = file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    if (saved) {
        const QByteArray bytes = joinLines(Archive);
        saved = file.write(bytes) == bytes.size() && file.flush();
        file.close();
        if (!saved)
            file.remove();
    }
    if (!saved && quietSaveFailures == 0)
        plainMessage(QStringLiteral("Could not save %1!").arg(candidate));
    Archive.clear();
    return saved;
}

void TLog::Renumber(QStringList& lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString& line = lines[i];
        const QString number = QString::number(i + 1);
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // A line without a TAB gets one behind its number, so renumbering it
        // again replaces the number instead of piling up digits.
        line = tab < 0 ? number + QLatin1Char('\t') + line : number + line.mid(tab);
    }
}

QuietErrorLogFailures::QuietErrorLogFailures()
{
    ++quietSaveFailures;
}

QuietErrorLogFailures::~QuietErrorLogFailures()
{
    --quietSaveFailures;
}

namespace {
QStringList& waitingErrorLines()
{
    static QStringList lines;
    return lines;
}
}  // namespace

void AddToErrorLog(const QString& text)
{
    if (Errlog)
        Errlog->Add(text);
    else
        waitingErrorLines() << text;
}

void AddWaitingErrorLines()
{
    if (!Errlog)
        return;
    const QStringList lines = std::exchange(waitingErrorLines(), {});
    for (const QString& line : lines)
        Errlog->Add(line);
}

bool WriteWaitingErrorLinesBeforeEnd()
{
    if (Errlog) {
        AddWaitingErrorLines();
        return true;
    }
    TLog log(QStringLiteral("ERRLOG"));
    // The log's own boxes ("Could not save ...") would stand beside the one
    // that tells why the program ends.
    const bool unreadable = QFileInfo::exists(log.FileName) && !QFileInfo(log.FileName).isReadable();
    if (unreadable || corvala::probeWritable(log.FileName) != 0)
        return false;
    log.Load();
    Errlog = &log;
    AddWaitingErrorLines();
    Errlog = nullptr;
    return true;
}
