#pragma once
// A fresh error log for one test: the program's error helpers write into it,
// and the boxes they show are recorded instead of shown.

#include "app/logobj.h"
#include "platform/dialogs.h"
#include "platform/programend.h"
#include "platform/programpaths.h"

#include <QDir>
#include <QFile>
#include <QStringList>

struct ErrlogFixture {
    ErrlogFixture()
    {
        QDir().mkpath(corvala::paths::logDir());
        QFile::remove(log.FileName);
        log.Load();
        Errlog = &log;
        corvala::resetProgramEndRequest();
    }
    ~ErrlogFixture() { Errlog = nullptr; }

    // The logged lines without their date and time.
    QStringList texts() const
    {
        QStringList result;
        for (const QString& line : log.Lines)
            result << line.section('\t', 2);
        return result;
    }

    corvala::RecordingDialogs recorder;
    corvala::ScopedDialogs scope{recorder};
    TLog log{"ERRLOG"};
};
