#pragma once
// The main and customer databases and the error log in the test's program
// folder, for the lifetime of the scope.

#include "app/logobj.h"
#include "app/qavdatadm.h"
#include "platform/programpaths.h"

#include <QDir>

struct RecordsDatabaseScope {
    RecordsDatabaseScope()
    {
        QDir().mkpath(corvala::paths::dataDir());
        QDir().mkpath(corvala::paths::logDir());
        QavDataDm = new TQavDataDm;
        Errlog = new TLog("ERRLOG");
    }
    ~RecordsDatabaseScope()
    {
        delete QavDataDm;
        QavDataDm = nullptr;
        delete Errlog;
        Errlog = nullptr;
    }
    RecordsDatabaseScope(const RecordsDatabaseScope&) = delete;
    RecordsDatabaseScope& operator=(const RecordsDatabaseScope&) = delete;
};
