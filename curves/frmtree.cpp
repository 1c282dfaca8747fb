/*
 * Loads the jobs, series and curves from the database each time the dialog shows, builds a
 * three-level tree from them and hands the selected curve to a comparison window. Showing calls
 * LoadTree, which fills rows, indexes its series by id and calls BuildTree; the tree items carry
 * the ids as item data. InsertCompareCurve reads those ids back from the current item and finds
 * the series details through seriesById. That index points into rows, so the two must be replaced
 * together.
 */
#include "curves/frmtree.h"

#include "app/dberror.h"
#include "app/langtext.h"
#include "app/qavdatadm.h"
#include "app/veskwdwstate.h"
#include "curves/frmcurvecompare.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Where a node keeps its id and level; curve nodes (level 2) also their
// series id and job id.
constexpr int kIdRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;
constexpr int kSeriesRole = Qt::UserRole + 2;
constexpr int kJobRole = Qt::UserRole + 3;

// The item has no parent yet; it belongs to the caller until it is added to another item or to the
// tree.
QTreeWidgetItem* node(const CurveTreeNode& source, int level)
{
    auto* item = new QTreeWidgetItem(QStringList{source.text});
    item->setData(0, kIdRole, source.id);
    item->setData(0, kLevelRole, level);
    return item;
}
}  // namespace

TFrmTree::TFrmTree(QWidget* parent) : TModalForm(parent)
{
    setObjectName(QStringLiteral("FrmTree"));
    setWindowTitle(QStringLiteral("Select Curve"));
    treeView = new QTreeWidget(this);
    treeView->setObjectName(QStringLiteral("treeView"));
    treeView->setHeaderHidden(true);
    treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnOK = new QPushButton(QStringLiteral("Insert"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    SetTag(btnOK, 45001);
    // Return on a curve inserts it, as a double click does.
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Close"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    SetTag(btnCancel, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(treeView, 1);
    layout->addLayout(buttons);
    VeskRegWdwState1 = new TVeskRegWdwState(this);
    VeskRegWdwState1->setObjectName(QStringLiteral("VeskRegWdwState1"));
    resize(330, 440);

    connect(btnOK, &QPushButton::clicked, this, &TFrmTree::InsertCompareCurve);
    // The clicked item is not passed on, since InsertCompareCurve works on the tree's current item
    // for the button and the double click alike.
    connect(treeView, &QTreeWidget::itemDoubleClicked, this, [this] { InsertCompareCurve(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { Done(mrCancel); });
}

TFrmTree::~TFrmTree() = default;

void TFrmTree::showEvent(QShowEvent* event)
{
    TModalForm::showEvent(event);
    // Paints the dialog at once, so it is visible while the load holds up the event loop.
    repaint();
    LoadTree();
}

void TFrmTree::LoadTree()
{
    treeView->clear();
    // Its pointers lead into rows.series, so they go before rows is replaced.
    seriesById.clear();
    QSqlDatabase database = QavDataDm->db();
    auto loaded = LoadCurveTreeRows(database);
    if (!loaded) {
        ReportDbError(80, QStringLiteral("Load tree"), 1, {}, DbFailureReason(DbConnectionError(database)));
        rows = {};
        return;
    }
    rows = std::move(*loaded);
    // Addresses are taken only after the move, from the list's final place; changing rows.series
    // later would leave them dangling.
    for (const TreeSeriesRow& series : rows.series)
        seriesById.insert(series.id, &series);
    BuildTree();
}

void TFrmTree::BuildTree()
{
    treeView->setUpdatesEnabled(false);
    treeView->clear();
    QList<QTreeWidgetItem*> tops;
    for (const CurveTreeNode& job : BuildCurveTree(rows, gsLangText[552])) {
        QTreeWidgetItem* top = node(job, 0);
        for (const CurveTreeNode& series : job.children) {
            QTreeWidgetItem* seriesItem = node(series, 1);
            for (const CurveTreeNode& curve : series.children) {
                QTreeWidgetItem* curveItem = node(curve, 2);
                // Carried on the curve item itself, so an insert need not fetch these ids from the
                // items above it.
                curveItem->setData(0, kSeriesRole, series.id);
                curveItem->setData(0, kJobRole, job.id);
                seriesItem->addChild(curveItem);
            }
            top->addChild(seriesItem);
        }
        tops.append(top);
    }
    treeView->addTopLevelItems(tops);
    treeView->setUpdatesEnabled(true);
}

void TFrmTree::InsertCompareCurve()
{
    TFrmCurveCompare* comparison = Comparison ? Comparison : FrmCurveCompare;
    const QTreeWidgetItem* item = treeView->currentItem();
    // Levels 0 and 1 are jobs and series; a double click on one of them inserts nothing.
    if (!comparison || !item || item->data(0, kLevelRole).toInt() != 2)
        return;
    const TreeSeriesRow* series = seriesById.value(item->data(0, kSeriesRole).toString());
    if (!series)
        return;
    const QString curveName = item->text(0);
    CompareEntry entry;
    entry.seriesId = series->id;
    entry.jobId = item->data(0, kJobRole).toString();
    entry.curveId = item->data(0, kIdRole).toString();
    // A level 2 item sits under a series and that under a job, so two steps up reach the job's
    // name.
    entry.jobName = item->parent()->parent()->text(0);
    entry.caption = curveName + QStringLiteral(" - ") + TreeSeriesCaption(*series);
    entry.seriesDate = series->date;
    entry.seriesTime = series->time;
    entry.curveName = curveName;
    comparison->InsertCompareCurve(entry);
}
