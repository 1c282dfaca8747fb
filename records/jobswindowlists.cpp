/*
 * Holds one unowned pointer to the current boxes; their destructor clears it unless another object
 * has since registered.
 */
#include "records/jobswindowlists.h"

namespace {
JobsWindowLists* gJobsWindowLists = nullptr;
}

JobsWindowLists::~JobsWindowLists()
{
    if (gJobsWindowLists == this)
        gJobsWindowLists = nullptr;
}

JobsWindowLists* JobsWindowListBoxes()
{
    return gJobsWindowLists;
}

void SetJobsWindowListBoxes(JobsWindowLists* lists)
{
    gJobsWindowLists = lists;
}
