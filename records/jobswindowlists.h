#pragma once
// The jobs window's value-list boxes, as the value-list editor and the
// operator chooser reach them: a box is refilled when its list changes, and
// the label in front of it names the list. The jobs window registers itself
// here when it is created; until then there is nothing to refill.

#include <QString>
#include <QStringList>

class JobsWindowLists {
public:
    virtual ~JobsWindowLists();
    // Empties the box whose Tag is the list number and fills it with the entries.
    virtual void RefillListBox(int listNr, const QStringList& entries) = 0;
    // The caption of the label whose Tag is the list number - 100: the
    // list's display name.
    virtual QString ListDisplayName(int listNr) const = 0;
};

// The jobs window's boxes; null while there is no jobs window.
JobsWindowLists* JobsWindowListBoxes();
void SetJobsWindowListBoxes(JobsWindowLists* lists);
