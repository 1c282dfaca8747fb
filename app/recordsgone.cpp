/*
 * Passes a deletion notice to the windows that follow deletions, each told once.
 */
#include "app/recordsgone.h"

#include "app/programwindows.h"

#include <algorithm>
#include <vector>

FollowsDeletions::~FollowsDeletions() = default;

void TellRecordsDeleted(const DeletedRecords& gone)
{
    ProgramWindows& windows = Windows();
    // The windows created at start, and those put into their variables only.
    std::vector<ProgramWindow*> told = windows.inCreationOrder();
    // These variables may be null or repeat a window already in the list; the search keeps such a
    // window from reacting twice.
    for (ProgramWindow* window : std::initializer_list<ProgramWindow*>{
             windows.FrmGrid, windows.frmCurveMeas, windows.FrmCurveCompare, windows.FrmTarget, windows.FrmCurve,
             windows.FrmTree})
        if (window && std::find(told.begin(), told.end(), window) == told.end())
            told.push_back(window);
    // The cast passes over windows that do not implement FollowsDeletions.
    for (ProgramWindow* window : told)
        if (auto* follower = dynamic_cast<FollowsDeletions*>(window))
            follower->RecordsDeleted(gone);
}
