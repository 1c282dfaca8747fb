#pragma once
// Jobs, series and curves deleted: a store tells each deletion once it is
// committed, and every window that shows or measures into what went follows
// at once, whichever window deleted it.

#include <QtGlobal>

struct DeletedRecords {
    enum class What {
        Job,          // a job with its series, their steps and its results
        Series,       // a whole series with its steps and results
        CurveValues,  // one curve's steps and results of a series
        Curve,        // a reference curve with its points
    };
    What what = What::Job;
    qint64 jobId = 0;
    qint64 seriesId = 0;
    qint64 curveId = 0;
};

// A window that shows or measures into jobs, series or curves.
class FollowsDeletions {
public:
    virtual ~FollowsDeletions();
    // Called for deletions of this window's own as well as of others.
    virtual void RecordsDeleted(const DeletedRecords& gone) = 0;
};

// Tells every window of the program that follows deletions.
void TellRecordsDeleted(const DeletedRecords& gone);
