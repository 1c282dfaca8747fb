/*
 * Lets the operator pick a source job and any number of its curves, and previews the focused
 * curve. Showing the window fills the jobs, then the curve names, then the chart; choosing another
 * job repeats the last two steps. cbOrder holds the job names and the hidden cbId their ids, and
 * both must stay in step because an id is found by its index. The focused row drives the preview,
 * while the selected rows are what Choice hands over. gImportLastCurve carries the focused name
 * from one job's list to the next.
 */
#include "curves/frmimportref.h"

#include "app/globals.h"
#include "app/langtext.h"
#include "app/veskwdwstate.h"
#include "curves/curvedialogparts.h"
#include "curves/frmcurve.h"
#include "platform/widgets/charthelper.h"

#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLegend>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

QString gImportLastCurve;
TFrmImportRef* FrmImportRef = nullptr;

namespace {
const QString kStandardJobId = QStringLiteral("0");

// Empty without a curve editor; FillJobs then holds back no named job.
QString editorJobCaption()
{
    return FrmCurve ? FrmCurve->lOrder->text() : QString();
}
}  // namespace

TFrmImportRef::TFrmImportRef(QWidget* parent) : TModalForm(parent)
{
    FrmImportRef = this;
    setObjectName(QStringLiteral("FrmImportRef"));
    HelpContext = 1160;
    setWindowTitle(QStringLiteral("Import reference from order"));
    setMinimumSize(577, 400);

    auto* layout = new QVBoxLayout(this);
    auto* work = new QGridLayout;
    Label1 = CreateCaption(this, "Label1", QStringLiteral("Order"), 7002);
    cbOrder = new QComboBox(this);
    cbOrder->setObjectName(QStringLiteral("cbOrder"));
    cbOrder->setMinimumContentsLength(12);
    cbOrder->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Label1->setBuddy(cbOrder);
    cbId = new QComboBox(this);
    cbId->setObjectName(QStringLiteral("cbId"));
    cbId->hide();
    Label2 = CreateCaption(this, "Label2", QStringLiteral("Curve"), 9001);
    lbCurve = new QListWidget(this);
    lbCurve->setObjectName(QStringLiteral("lbCurve"));
    lbCurve->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Label2->setBuddy(lbCurve);
    CheckCurve = new QCheckBox(QStringLiteral("All devices"), this);
    CheckCurve->setObjectName(QStringLiteral("CheckCurve"));
    SetTag(CheckCurve, 22003);
    CheckCurve->setChecked(true);
    CreateChart();
    work->addWidget(Label1, 0, 0);
    work->addWidget(cbOrder, 1, 0);
    work->addWidget(Label2, 2, 0);
    work->addWidget(lbCurve, 3, 0);
    work->addWidget(CheckCurve, 4, 0);
    work->addWidget(Chart, 0, 1, 5, 1);
    work->setColumnStretch(1, 1);
    work->setRowStretch(3, 1);
    layout->addLayout(work, 1);
    AddOkCancelRow(layout, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { Done(mrOk); });
    // activated comes from the operator's choice and not from setCurrentIndex or clear, so filling
    // the jobs does not load curves; showEvent calls FillCurves itself.
    connect(cbOrder, &QComboBox::activated, this, &TFrmImportRef::cbOrderChange);
    // A check box answers when code changes it too, as the window's own
    // ticking in RestoreSelection does.
    connect(CheckCurve, &QCheckBox::toggled, this, &TFrmImportRef::CheckCurveClick);
    connect(lbCurve, &QListWidget::itemClicked, this, &TFrmImportRef::lbCurveClick);
    resize(577, 400);

    VeskRegWdwState1 = new TVeskRegWdwState(this);
    VeskRegWdwState1->setObjectName(QStringLiteral("VeskRegWdwState1"));
    VeskRegWdwState1->AutoSaveRestore = true;
}

TFrmImportRef::~TFrmImportRef()
{
    // A newer dialog may have taken over the global pointer; destroying an older one must not
    // clear it.
    if (FrmImportRef == this)
        FrmImportRef = nullptr;
}

void TFrmImportRef::CreateChart()
{
    Chart = new corvala::ChartWidget(this);
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setZoomEnabled(false);
    Chart->setAxisRange(Qt::Horizontal, 0, 100);
    Chart->setAxisRange(Qt::Vertical, 0, 100);
    Chart->setAxisIncrement(Qt::Horizontal, 10);
    Chart->setAxisIncrement(Qt::Vertical, 10);
    Chart->chart()->legend()->hide();
    // Wide enough that the bottom axis' "100" is not cut short.
    Chart->setMinimumWidth(380);
    // Small labels, so that "100" still fits between the bottom axis' ticks.
    for (QValueAxis* axis : {Chart->bottomAxis(), Chart->leftAxis()}) {
        QFont small = axis->labelsFont();
        small.setPointSize(7);
        axis->setLabelsFont(small);
    }
    QFont titleFont = Chart->chart()->titleFont();
    titleFont.setBold(true);
    Chart->chart()->setTitleFont(titleFont);
    Series1 = Chart->addLineSeries(QStringLiteral("Reference"));
    Series1->setObjectName(QStringLiteral("Series1"));
    Series1->setPointerStyle(corvala::ChartLineSeries::PointerStyle::Circle);
}

QString TFrmImportRef::ChosenJobId() const
{
    const int index = cbOrder->currentIndex();
    return index >= 0 && index < cbId->count() ? cbId->itemText(index) : kStandardJobId;
}

ImportRefChoice TFrmImportRef::Choice() const
{
    ImportRefChoice choice{cbOrder->currentText(), ChosenJobId(), {}};
    for (int i = 0; i < lbCurve->count(); ++i)
        if (lbCurve->item(i)->isSelected())
            choice.names << lbCurve->item(i)->text();
    return choice;
}

void TFrmImportRef::showEvent(QShowEvent* event)
{
    TModalForm::showEvent(event);
    // With the name forgotten and the list emptied by FillJobs, FillCurves finds no earlier curve
    // to restore, so a new showing starts on the first row.
    gImportLastCurve.clear();
    FillJobs();
    cbOrder->setCurrentIndex(cbOrder->count() > 0 ? 0 : -1);
    FillCurves();
    DrawPreview();
    SelectFirstWhenNoneSelected();
}

// Fills both combo boxes pairwise, the standard curves first. With job B open and jobs A (3), B
// (5) and C (9) stored, cbOrder gets the standard entry, A and C, and cbId gets 0, 3 and 9. A
// failed load leaves both empty.
void TFrmImportRef::FillJobs()
{
    lbCurve->clear();
    cbOrder->clear();
    cbId->clear();
    const auto jobs = store.LoadJobs();
    if (!jobs)
        return;
    const QString openJob = editorJobCaption();
    if (openJob != gsLangText[552]) {
        cbOrder->addItem(gsLangText[552]);
        cbId->addItem(kStandardJobId);
    }
    for (const JobListEntry& job : *jobs)
        if (!job.name.isEmpty() && job.name != openJob) {
            cbOrder->addItem(job.name);
            cbId->addItem(job.id);
        }
}

void TFrmImportRef::FillCurves()
{
    // Has to be read before the clear below, which destroys the item and its text.
    if (const QListWidgetItem* focused = lbCurve->currentItem())
        gImportLastCurve = focused->text();
    const QString job = ChosenJobId();
    lbCurve->clear();
    // With job 0 open the standard curves are the open ones, so they are not listed as their own
    // source; a failed load leaves the list empty as well.
    if (!(job == kStandardJobId && gCurrentJobId == 0))
        if (const auto names = store.LoadCurveNames(job))
            lbCurve->addItems(*names);
    lbCurve->setCurrentRow(-1, QItemSelectionModel::Clear);
    RestoreSelection();
}

// Makes the remembered name the current row if the new list has it and the editor has a curve row
// selected, else the first row. The Select flag adds to the selection instead of replacing it.
void TFrmImportRef::RestoreSelection()
{
    QCoreApplication::processEvents();
    if (!gImportLastCurve.isEmpty() && FrmCurve && FrmCurve->HasSelectedCurveRow())
        for (int i = 0; i < lbCurve->count(); ++i)
            if (lbCurve->item(i)->text() == gImportLastCurve)
                lbCurve->setCurrentRow(i, QItemSelectionModel::Select);
    if (!lbCurve->currentItem() && lbCurve->count() > 0)
        lbCurve->setCurrentRow(0, QItemSelectionModel::Select);
    // Unticking fires CheckCurveClick, which deselects the rows before the last. With three names
    // and the box ticked, the row 0 just selected is deselected again and nothing stays selected,
    // which is why the callers of FillCurves finish with SelectFirstWhenNoneSelected.
    CheckCurve->setChecked(lbCurve->count() == 1);
}

void TFrmImportRef::SelectFirstWhenNoneSelected()
{
    if (lbCurve->count() > 0 && lbCurve->selectedItems().isEmpty())
        lbCurve->item(0)->setSelected(true);
}

void TFrmImportRef::cbOrderChange()
{
    FillCurves();
    DrawPreview();
    SelectFirstWhenNoneSelected();
}

// Ticking selects all rows; unticking spares the last one, so four selected rows shrink to row 3
// instead of to none. A list with fewer than two rows is left as it is.
void TFrmImportRef::CheckCurveClick(bool ticked)
{
    const int entries = lbCurve->count();
    if (entries < 2)
        return;
    for (int i = 0; i < entries; ++i)
        if (ticked)
            lbCurve->item(i)->setSelected(true);
        else if (i < entries - 1)
            lbCurve->item(i)->setSelected(false);
}

void TFrmImportRef::lbCurveClick()
{
    if (CheckCurve->isChecked() && lbCurve->selectedItems().size() != lbCurve->count())
        CheckCurve->setChecked(false);
    DrawPreview();
}

// Empties the chart first, so that an early return leaves a blank preview rather than the curve
// shown before.
void TFrmImportRef::DrawPreview()
{
    Chart->setTitle(QString());
    Series1->clear();
    const QListWidgetItem* focused = lbCurve->currentItem();
    if (cbOrder->currentIndex() < 0 || !focused)
        return;
    const QString jobText = ChosenJobId();
    bool number = false;
    // An id that is no number falls back to job 0 for the points, while GetCurveId gets the text
    // unchanged.
    int jobId = jobText.toInt(&number);
    if (!number)
        jobId = 0;
    const int curveId = store.GetCurveId(jobText, focused->text());
    const auto points = store.LoadPreviewPoints(jobId, curveId);
    if (!points)
        return;
    Chart->setTitle(focused->text());
    Series1->replace(*points);
}
