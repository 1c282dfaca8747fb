#pragma once
// The one way a write the system refused is told: one box in the loaded
// language that names the file and the system's reason, and one line in the
// error log (in "log.txt" while the error log itself cannot be written).
// What was stored before stays as it was; the caller goes on with the values
// it holds in memory where that is safe.

#include <QString>

#include <functional>

namespace corvala {
class IniFile;
namespace report {
struct PrintFailure;
}
}

// "<file> cannot be written: <reason>" in the loaded language.
QString WriteFailureText(const QString& file, const QString& reason);
// "<file> cannot be read: <reason>" in the loaded language.
QString ReadFailureText(const QString& file, const QString& reason);
// The error log's line for a refused write.
QString WriteFailureLogText(const QString& file, const QString& reason);

// Tells one refused write. `consequence` (what is not kept, what was not
// done) opens the box, the file and the reason follow.
void ReportWriteFailure(const QString& file, const QString& reason, const QString& consequence = {});
void ReportWriteFailure(const QString& file, int error, const QString& consequence = {});

// Runs a write of the registry (the settings, window placements, column
// widths). The settings are written often (the end of the program alone
// writes a dozen), so their refusals give one box in the run, saying that the
// changed settings are used until the program ends, and one error-log line
// for each file refused. False when the write was refused.
bool StoreSetting(const std::function<void()>& write);

// A value of an ini file kept as a setting (the camera, the plate type in
// use): a refusal is told as StoreSetting tells it.
bool StoreIniSetting(corvala::IniFile& ini, const QString& section, const QString& key, const QString& value);
// A value the user stores on purpose: every refusal is told, with what is not
// kept (`consequence`) at the head of the box.
bool StoreIniValue(corvala::IniFile& ini, const QString& section, const QString& key, const QString& value,
                   const QString& consequence);

// A report that was not printed: a refused file as a refused write (the
// earlier file is kept), a printer that could not be opened by its name.
void ReportPrintFailure(const corvala::report::PrintFailure& failure, const QString& printerName);
