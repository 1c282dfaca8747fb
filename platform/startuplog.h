#pragma once
// The start-up log "log.txt" in the program folder. Emptied once at start;
// each line opens the file for appending, writes and closes it again, so the
// file is complete up to the last step even when the program dies afterwards.

#include <QString>

namespace corvala {

class StartupLog {
public:
    // The log of the program folder.
    StartupLog();
    explicit StartupLog(QString filePath);

    // Empties the file; false when it cannot be created.
    bool create();
    // Appends one line; failures are ignored.
    void add(const QString& line) const;

    const QString& path() const { return filePath; }

private:
    QString filePath;
};

// The process's start-up log, used by start-up, language loading and shutdown.
StartupLog& startupLog();

}  // namespace corvala
