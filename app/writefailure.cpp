/*
 * Turns a refused write, read or print into message texts and an error-log line.
 * ReportWriteFailure builds both and shows them; the Store functions try a write and, when it is
 * refused, either tell it each time or go through tellSettingRefused, which keeps quiet about
 * files already told. Its memory is a set of paths, which StoreIniValue also adds to, and a flag
 * for the one box; both last for the run.
 */
#include "app/writefailure.h"

#include "app/dberror.h"
#include "app/langtext.h"
#include "app/logobj.h"
#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "platform/widgets/reportrenderer.h"

#include <QDir>
#include <QSet>

namespace {
constexpr int kCannotBeWrittenText = 690;
constexpr int kSettingsNotKeptText = 691;
constexpr int kReportNotPrintedText = 693;
constexpr int kPrinterRefusedText = 694;
constexpr int kCannotBeReadText = 695;

// The settings files whose refusal was told in this run.
QSet<QString>& refusedSettingFiles()
{
    static QSet<QString> files;
    return files;
}

QString shownPath(const QString& file)
{
    return QDir::toNativeSeparators(file);
}
}  // namespace

// arg with two strings fills both places in one pass, so a file name that contains "%2" stays as
// it is.
QString WriteFailureText(const QString& file, const QString& reason)
{
    return LangTextOr(kCannotBeWrittenText, "%1 cannot be written: %2").arg(shownPath(file), reason);
}

QString ReadFailureText(const QString& file, const QString& reason)
{
    return LangTextOr(kCannotBeReadText, "%1 cannot be read: %2").arg(shownPath(file), reason);
}

QString WriteFailureLogText(const QString& file, const QString& reason)
{
    return QStringLiteral("Write %1: %2").arg(shownPath(file), reason);
}

// The consequence goes into the box alone; the log line leaves it out.
void ReportWriteFailure(const QString& file, const QString& reason, const QString& consequence)
{
    const QString text = WriteFailureText(file, reason);
    ShowErrorWithLogLine(consequence.isEmpty() ? text : consequence + QLatin1Char('\n') + text,
                         WriteFailureLogText(file, reason));
}

void ReportWriteFailure(const QString& file, int error, const QString& consequence)
{
    ReportWriteFailure(file, corvala::systemErrorText(error), consequence);
}

namespace {
// The settings are written in the background of what the user does: their
// refusals give one box in the run, each refused file one error-log line.
void tellSettingRefused(const QString& file, const QString& reason)
{
    // Refusals in files A, A and B give a box with a log line, then nothing, then a log line
    // alone.
    static bool boxShown = false;
    if (refusedSettingFiles().contains(file))
        return;
    refusedSettingFiles().insert(file);
    if (boxShown) {
        // Has to be a named object: it lives until the block ends and so spans the call below.
        const QuietErrorLogFailures toldAlready;
        AddToErrorLog(WriteFailureLogText(file, reason));
        return;
    }
    // Set before the box opens, so a refusal that arrives while it is up goes to the log alone.
    boxShown = true;
    ReportWriteFailure(file, reason,
                       LangTextOr(kSettingsNotKeptText,
                                  "Changed settings are used until the program ends; they are not kept."));
}
}  // namespace

bool StoreSetting(const std::function<void()>& write)
{
    try {
        write();
    } catch (const corvala::RegistryError& error) {
        // Errors without a file share the name "registry" and are told once between them.
        // Exceptions of other types pass on to the caller.
        tellSettingRefused(error.file().isEmpty() ? QStringLiteral("registry") : error.file(), error.message());
        return false;
    }
    return true;
}

bool StoreIniSetting(corvala::IniFile& ini, const QString& section, const QString& key, const QString& value)
{
    if (ini.writeString(section, key, value))
        return true;
    tellSettingRefused(ini.path(), corvala::systemErrorText(ini.lastWriteError()));
    return false;
}

bool StoreIniValue(corvala::IniFile& ini, const QString& section, const QString& key, const QString& value,
                   const QString& consequence)
{
    if (ini.writeString(section, key, value))
        return true;
    // The set is not consulted here, so a second refusal opens a box again. The one-box flag stays
    // untouched: a refused setting in another file can still open its own.
    ReportWriteFailure(ini.path(), ini.lastWriteError(), consequence);
    // The file's refusal is told: the settings kept in it need no box of their own.
    refusedSettingFiles().insert(ini.path());
    return false;
}

void ReportPrintFailure(const corvala::report::PrintFailure& failure, const QString& printerName)
{
    // With a file named, the refusal is told as a write failure and the printer name is not used.
    if (!failure.file.isEmpty()) {
        ReportWriteFailure(failure.file, failure.error, LangTextOr(kReportNotPrintedText, "The report was not printed."));
        return;
    }
    const QString text = LangTextOr(kPrinterRefusedText, "The report could not be sent to the printer.");
    ShowErrorWithLogLine(printerName.isEmpty() ? text : text + QLatin1Char('\n') + printerName,
                         QStringLiteral("Print %1: %2").arg(printerName, text));
}
