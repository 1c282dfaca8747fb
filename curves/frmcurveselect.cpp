/*
 * Lets the operator choose a job, one of its curves and a series to continue or begin, and passes
 * the choice on through gCurrentJobId and the shared id lists. Each showing fills the jobs first,
 * then the curves and series that depend on the chosen job; picking another job refills those two.
 * The hidden cbOrderid runs beside cbOrder entry for entry, as gslCurveId and gslJobId do beside
 * cbCurve, so they must be filled together. OK sets the job id before closing, and any other
 * result puts the earlier one back.
 */
#include "curves/frmcurveselect.h"

#include "app/globals.h"
#include "app/langtext.h"
#include "app/measuringglobals.h"
#include "app/veskwdwstate.h"
#include "curves/curvelistpictures.h"
#include "curves/curvedialogparts.h"
#include "curves/frmcurve.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmCurveSelect* FrmCurveSelect = nullptr;

namespace {
QComboBox* dropDown(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumContentsLength(24);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

// Every entry equal to the text becomes the chosen one, so the last one wins;
// without one, an empty choice falls to the first entry.
void chooseEntry(QComboBox* box, const QString& text)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i) == text)
            box->setCurrentIndex(i);
    if (box->currentIndex() < 0 && box->count() > 0)
        box->setCurrentIndex(0);
}

QString measuringJobCaption()
{
    // A dynamic_cast of a null pointer gives null, so a missing main window leads to an empty
    // caption like one without this interface.
    auto* shown = dynamic_cast<ShownResultSource*>(Windows().frmMain);
    return shown ? shown->JobText() : QString();
}

// Only a visible jobs window counts, so a selection left in a hidden one does not decide the job.
QString jobsWindowJobName()
{
    auto* jobs = dynamic_cast<JobsWindow*>(Windows().FrmOrders);
    return jobs && jobs->form() && jobs->form()->isVisible() ? jobs->JobNameShown() : QString();
}
}  // namespace

TFrmCurveSelect::TFrmCurveSelect(QWidget* parent) : TModalForm(parent)
{
    FrmCurveSelect = this;
    setObjectName(QStringLiteral("FrmCurveSelect"));
    HelpContext = 1160;
    setWindowTitle(QStringLiteral("Please select ..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetPosition(TPosition::poScreenCenter);

    auto* layout = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    lOrder = CreateCaption(this, "lOrder", QStringLiteral("Order"), 7002);
    cbOrder = dropDown(this, "cbOrder");
    cbOrderid = dropDown(this, "cbOrderid");
    cbOrderid->hide();
    lCurve = CreateCaption(this, "lCurve", QStringLiteral("Curve"), 9001);
    cbCurve = dropDown(this, "cbCurve");
    cbCurve->setIconSize(QSize(16, 15));
    Label1 = CreateCaption(this, "Label1", QStringLiteral("Series - Date"), 11001);
    cbId = dropDown(this, "cbId");
    const std::pair<QLabel*, QComboBox*> rows[] = {{lOrder, cbOrder}, {lCurve, cbCurve}, {Label1, cbId}};
    int row = 0;
    for (const auto& [label, box] : rows) {
        label->setBuddy(box);
        // The row number rises twice per pair, so a label stands above its box: rows 0 and 1 for
        // the job, 2 and 3 for the curve, 4 and 5 for the series.
        fields->addWidget(label, row++, 0);
        fields->addWidget(box, row++, 0);
    }
    layout->addLayout(fields);
    layout->addStretch(1);

    btnEdit = new QPushButton(QStringLiteral("Edit"), this);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    SetTag(btnEdit, 11002);
    AddOkCancelRow(layout, btnOK, btnCancel)->insertWidget(0, btnEdit);
    connect(btnOK, &QPushButton::clicked, this, &TFrmCurveSelect::btnOKClick);
    connect(btnEdit, &QPushButton::clicked, this, &TFrmCurveSelect::btnEditClick);
    // The activated signal comes only from the user's own choice. The indexes set while FillJobs
    // runs therefore do not start cbOrderChange in the middle of the filling.
    connect(cbOrder, &QComboBox::activated, this, &TFrmCurveSelect::cbOrderChange);

    VeskRegWdwState1 = new TVeskRegWdwState(this);
    VeskRegWdwState1->setObjectName(QStringLiteral("VeskRegWdwState1"));
    VeskRegWdwState1->AutoSaveRestore = true;
    VeskRegWdwState1->Options = woIgnoreSize;
    setFixedSize(320, 210);
}

TFrmCurveSelect::~TFrmCurveSelect()
{
    // The shared pointer is cleared only if it still points here, so destroying an older dialog
    // does not lose a newer one.
    if (FrmCurveSelect == this)
        FrmCurveSelect = nullptr;
}

// The job id is noted before the dialog runs and put back unless it ends with OK, so changes made
// to it in between do not outlast a cancel.
int TFrmCurveSelect::ShowModal()
{
    const qint32 jobWhenShown = gCurrentJobId;
    const int result = RunModal();
    if (result != mrOk)
        gCurrentJobId = jobWhenShown;
    return result;
}

// Goes through the dialog's choice without showing it: the preselected entries are confirmed as if
// OK had been pressed. An empty curve is caught first, because btnOKClick would answer it with a
// message that waits for the operator.
int TFrmCurveSelect::ScriptedResult()
{
    FillJobs(QString());
    if (cbCurve->currentText().isEmpty())
        return mrCancel;
    btnOKClick();
    return ModalResult;
}

void TFrmCurveSelect::showEvent(QShowEvent* event)
{
    FillJobs(QString());
    TModalForm::showEvent(event);
}

// Entry 0 is the choice without a job and has the id "0"; the stored jobs follow in both boxes at
// equal indexes. The order below is needed: the job must be chosen before its curves are loaded,
// and the curves loaded before one can be chosen. If the jobs cannot be read, only entry 0 is
// filled in.
void TFrmCurveSelect::FillJobs(const QString& jobName)
{
    const auto jobs = store.LoadJobs();
    cbOrder->clear();
    cbOrderid->clear();
    cbOrder->addItem(gsLangText[552]);
    cbOrderid->addItem(QStringLiteral("0"));
    if (!jobs)
        return;
    for (const JobListEntry& job : *jobs) {
        cbOrder->addItem(job.name);
        cbOrderid->addItem(job.id);
    }
    QCoreApplication::processEvents();
    SelectEntries(false, jobName);
    FillCurves();
    SelectEntries(true, jobName);
    FillSeries(true);
}

// The first name found wins: the one given, then the visible jobs window's, then the measuring
// window's, and last the text of entry 0.
QString TFrmCurveSelect::JobNameToSelect(const QString& given) const
{
    QString name = given;
    if (name.isEmpty())
        name = jobsWindowJobName();
    if (name.isEmpty())
        name = measuringJobCaption();
    return name.isEmpty() ? gsLangText[552] : name;
}

void TFrmCurveSelect::SelectEntries(bool curvesOnly, const QString& jobName)
{
    const QString name = JobNameToSelect(jobName);
    QCoreApplication::processEvents();
    if (!curvesOnly)
        chooseEntry(cbOrder, name);
    if (FrmCurve && FrmCurve->HasSelectedCurveRow())
        chooseEntry(cbCurve, FrmCurve->SelectedCurveName());
    else if (cbCurve->currentIndex() < 0 && cbCurve->count() > 0)
        cbCurve->setCurrentIndex(0);
}

// The id is read at the job's own index, so index 2 gives the second stored job. No choice or an
// empty id counts as "0".
QString TFrmCurveSelect::ChosenJobId() const
{
    const int index = cbOrder->currentIndex();
    const QString id = index >= 0 ? cbOrderid->itemText(index) : QString();
    return id.isEmpty() ? QStringLiteral("0") : id;
}

// Everything is cleared before loading, so a failure leaves no ids of the previous job behind. A
// job without curves gets one blank entry, which btnOKClick refuses.
void TFrmCurveSelect::FillCurves()
{
    gslJobId.clear();
    gslCurveId.clear();
    cbCurve->clear();
    const auto curves = store.LoadSelectableCurves(ChosenJobId());
    if (!curves)
        return;
    for (const CurveListEntry& curve : *curves) {
        cbCurve->addItem(QIcon(CurveListPictureOfJob(curve.orderid)), curve.name);
        gslCurveId << curve.id;
        gslJobId << curve.orderid;
    }
    if (curves->isEmpty()) {
        cbCurve->addItem(QString());
        gslCurveId << QString();
        gslJobId << QString();
    }
}

void TFrmCurveSelect::FillSeries(bool fromChoice)
{
    cbId->clear();
    // This entry must stay first: OpenSeries takes index 0 as the wish for a new series and reads
    // later entries as captions of stored ones.
    cbId->addItem(gsLangText[30]);
    const QString job = fromChoice ? ChosenJobId() : QString::number(gCurrentJobId);
    if (const auto series = store.LoadSeries(job))
        for (const SeriesListEntry& entry : *series)
            cbId->addItem(entry.text());
    cbId->setCurrentIndex(0);
}

void TFrmCurveSelect::cbOrderChange()
{
    FillSeries(true);
    FillCurves();
    // True keeps the job just picked; with false the job box would jump back to the name from
    // JobNameToSelect.
    SelectEntries(true, QString());
}

// Checks the curve before touching anything, so a refusal leaves the dialog open and the other
// windows unchanged. The job id is set before Done, as ShowModal keeps it only for mrOk.
void TFrmCurveSelect::btnOKClick()
{
    if (cbCurve->currentText().isEmpty()) {
        corvala::dialogs().information(gsLangText[172]);
        return;
    }
    const QString job = cbOrder->currentText();
    if (FrmCurve)
        FrmCurve->lOrder->setText(job);
    if (Windows().frmMain)
        Windows().frmMain->ShowNoJob(job);
    bool number = false;
    const int id = ChosenJobId().toInt(&number);
    gCurrentJobId = number ? id : 0;
    Done(mrOk);
}

// Does nothing while the curve window is already open, so it is never run modally a second time on
// top of itself.
void TFrmCurveSelect::btnEditClick()
{
    if (!FrmCurve || FrmCurve->isVisible())
        return;
    FrmCurve->OpenForSelectedJob();
    FrmCurve->ShowModal();
}
