/*
 * Stands in for the results table in tests by noting the statements, column calls and dropped jobs
 * in public fields, while its other overrides do nothing or answer with null, zero, false or an
 * empty string.
 */
#pragma once
// A results table that records what the measuring window asks of it.

#include "app/programwindows.h"
#include "app/recordsgone.h"

#include <QStringList>

struct RecordingResultsTable : ResultsTable, FollowsDeletions {
    QWidget* form() override { return nullptr; }
    void SavePlacement() override {}
    void RestorePlacement() override {}
    // Keeps the statement's text alone; the values bound to it are not recorded.
    void LoadRows(const QString& statement, const QVariantList&) override { loaded << statement; }
    void ClearRows() override {}
    void InitColumns() override { ++columnInits; }
    void ApplyColumnVisibility() override { ++visibilityApplied; }
    bool AddResultRow(const QString&, const QString&, int) override { return false; }
    QString NewImageId() override { return {}; }
    bool SaveResultImage(const QString&) override { return false; }
    int GetMaxId(const QString&) override { return 0; }
    int FindStepResultId(const QString&, const QString&, int) override { return 0; }
    QString GetResultImageId(int) override { return {}; }
    bool DeleteResultById(int) override { return false; }
    int GetLastResultId() override { return 0; }
    void ShowCurveColumns(bool show) override { curveColumns = show; }
    void DropRowsOfJob(qint64 jobId) override { droppedJobs << jobId; }
    // Passes a job's deletion to DropRowsOfJob, so a direct call and a notice both end in
    // droppedJobs. Notices about other kinds of records leave no trace.
    void RecordsDeleted(const DeletedRecords& gone) override
    {
        if (gone.what == DeletedRecords::What::Job)
            DropRowsOfJob(gone.jobId);
    }
    QStringList loaded;
    QList<qint64> droppedJobs;
    int columnInits = 0;
    int visibilityApplied = 0;
    // Holds the last value passed, unlike the counters above.
    bool curveColumns = false;
};
