#pragma once
// The tree dialog `FrmTree`: every measured curve under its series and its
// job (series of job 0 under the standard entry, the first top node). Insert
// or a double click adds the selected curve to the curve comparison; the
// dialog stays open for more until Close. The tree is read anew each time
// the dialog shows.

#include "app/modalform.h"
#include "app/programwindows.h"
#include "curves/curvetree.h"

#include <QHash>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TVeskRegWdwState;
class TFrmCurveCompare;

class TFrmTree : public TModalForm, public ProgramWindow {
    Q_OBJECT
public:
    explicit TFrmTree(QWidget* parent = nullptr);
    ~TFrmTree() override;

    QWidget* form() override { return this; }
    int ShowModal() override { return RunModal(); }

    void LoadTree();
    void BuildTree();
    void InsertCompareCurve();

    QTreeWidget* treeView;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    TVeskRegWdwState* VeskRegWdwState1;

    // The comparison the dialog inserts into (the program's unless a test
    // gives another).
    TFrmCurveCompare* Comparison = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CurveTreeRows rows;
    QHash<QString, const TreeSeriesRow*> seriesById;  // `sgSeries`
};
