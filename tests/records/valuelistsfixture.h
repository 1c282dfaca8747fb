#pragma once
// What the value-list tests share: the main database and the error log in
// the test's program folder, the jobs window's boxes recorded, the dialogs
// recorded, and modal runs that the test drives (a script would get Cancel).

#include "app/logobj.h"
#include "app/qavdatadm.h"
#include "platform/dialogs.h"
#include "platform/programpaths.h"
#include "records/jobswindowlists.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>

#include <map>

// The entries of a box, in order.
inline QStringList ComboItems(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// The jobs window's boxes, as the editor and the operator chooser see them.
class RecordingJobsLists : public JobsWindowLists {
public:
    void RefillListBox(int listNr, const QStringList& entries) override { boxes[listNr] = entries; }
    QString ListDisplayName(int listNr) const override { return QStringLiteral("List %1").arg(listNr); }
    std::map<int, QStringList> boxes;
};

class ValueListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(corvala::paths::dataDir());
        QDir().mkpath(corvala::paths::logDir());
        QavDataDm = new TQavDataDm;
        Errlog = new TLog("ERRLOG");
        qunsetenv("CORVALAFLEXO_NONINTERACTIVE");
        SetJobsWindowListBoxes(&jobsLists);
    }
    void TearDown() override
    {
        SetJobsWindowListBoxes(nullptr);
        qputenv("CORVALAFLEXO_NONINTERACTIVE", "1");
        delete QavDataDm;
        QavDataDm = nullptr;
        delete Errlog;
        Errlog = nullptr;
    }

    RecordingJobsLists jobsLists;
    corvala::RecordingDialogs recorded;
    corvala::ScopedDialogs scoped{recorded};
};
