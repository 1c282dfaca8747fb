// The target window as it shows, becomes active and closes over the
// measuring window, and a patch's stored picture in the first image window.

#include "curves/frmtarget.h"

#include "app/containerform.h"
#include "app/devicetargetdata.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/valuetexts.h"
#include "platform/dialogs.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/gridadapter.h"

#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShowEvent>
#include <QTimer>

namespace {
constexpr int kExpiredText = 298;
constexpr int kImageText = 351;
constexpr int kTargetText = 85;

// The image window's labels a patch does not show.
const char* const kHiddenLabels[] = {"lEdge", "lOEdge", "lVoid", "lOVoid", "lMottle", "lOMottle"};

QString inShownUnits(const QString& metric, UnitMode mode)
{
    return gMetric ? metric : MetricToInch(metric, std::uint8_t(mode));
}
}  // namespace

TFrmTarget::~TFrmTarget()
{
    gSerRef = gSerMeas = gSerZero = gSerDiff = nullptr;
}

void TFrmTarget::ConnectDisplay()
{
    connect(btnView, &TkxButton::clicked, this, &TFrmTarget::btnViewClick);
    connect(btnImg, &TkxButton::clicked, this, [this] { ShowPatchImage(SelectedPatchRow()); });
    connect(sgCurveD, &corvala::GridAdapter::cellDoubleClicked, this, [this](int, int row) { ShowPatchImage(row); });
    connect(sgCurveD, &corvala::GridAdapter::currentRowChanged, this, &TFrmTarget::PatchRowChanged);
    connect(Chart, &corvala::ChartWidget::zoomed, this, [this] { MarkChartBand(SelectedPatchRow()); });
    connect(Chart, &corvala::ChartWidget::zoomUndone, this, [this] { MarkChartBand(SelectedPatchRow()); });
    connect(TimerUpdate, &QTimer::timeout, this, &TFrmTarget::TimerUpdateTimer);
}

void TFrmTarget::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Maximising, restoring or bringing the window forward shows its frame
    // again inside the frame window: the check goes on where it was (the
    // selected patch, the registry read, the expiry message once).
    if (!event->spontaneous() && !TFrmContainer::ArrangingChildrenNow())
        FormShow();
}

// Whatever changes what the window needs (a language, a serial, the last
// check's caption and mark, the grid's columns) asks for a new layout; the
// window then grows to it, so the patch picture, which keeps its size, never
// slides over the group beside it.
bool TFrmTarget::event(QEvent* event)
{
    const bool handled = TForm::event(event);
    if (event->type() == QEvent::LayoutRequest && isVisible())
        KeepCaptionsWhole();
    return handled;
}

// The window is never narrower than its captions need in the current
// language, also when a smaller placement was stored, and never asks for
// more than the frame window's area: long serials are cut short instead.
void TFrmTarget::KeepCaptionsWhole()
{
    QSize least = QSize(kMinimumWidth, kMinimumHeight).expandedTo(layout()->totalMinimumSize());
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (frame && frame->mdiArea()) {
        const QSize borders = frame->size() - size();
        least = least.boundedTo(frame->mdiArea()->viewport()->size() - borders);
    }
    setMinimumSize(least);
    if (frame)
        frame->resize(frame->size().expandedTo(frame->minimumSizeHint()));
}

void TFrmTarget::FormShow()
{
    const DeviceTargetData stored = ShowStoredDeviceTargetData();
    KeepCaptionsWhole();
    TimerUpdate->start();
    btnView->SetDown(gTargetDeviation);
    SetChartView(gTargetDeviation);
    DrawTargetChart();
    SelectPatchRow(1);
    MarkChartBand(1);
    update();
    if (Started && TargetExpired(stored.expiry))
        corvala::dialogs().information(gsLangText[kExpiredText]);
}

DeviceTargetData TFrmTarget::ShowStoredDeviceTargetData()
{
    const DeviceTargetData stored = ReadDeviceTargetData();
    ShowCheckSerials(stored);
    lTargetDate->setText(DMYText(stored.expiry.date()));
    return stored;
}

void TFrmTarget::ShowDeviceTargetData()
{
    ShowStoredDeviceTargetData();
}

void TFrmTarget::FormActivate()
{
    TForm::FormActivate();
    if (peers.showPpiLabel)
        peers.showPpiLabel(true);
}

void TFrmTarget::PatchRowChanged(int row)
{
    if (row < 1)
        return;
    MarkChartBand(row);
    DrawPatchFrame(true, row);
    if (peers.selectNoPlateType)
        peers.selectNoPlateType();
}

void TFrmTarget::ShowPatchImage(int row)
{
    ImageWindow* window = Windows().FrmImg;
    if (!window || row < 1 || row > LastPatchRow())
        return;
    const auto cell = [this, row](TargetColumn column) { return sgCurveD->cell(int(column), row); };
    window->ResetView();
    ImageWindowValues values;
    if (peers.valueNames)
        values.labels = peers.valueNames();
    for (const char* empty : {"lOEdge", "lOVoid", "lOMottle", "lOWidth", "lComment", "lPlateType", "lColor"})
        values.labels.insert(QString::fromLatin1(empty), QString());
    values.labels.insert(QStringLiteral("lODotA"), cell(TargetColumn::Val));
    values.labels.insert(QStringLiteral("lOLines"), inShownUnits(cell(TargetColumn::Lines), UnitMode::Ruling));
    values.labels.insert(QStringLiteral("lODotSize"), inShownUnits(cell(TargetColumn::DotSize), UnitMode::DotSize));
    values.labels.insert(QStringLiteral("lODotDiam"), inShownUnits(cell(TargetColumn::DotDiam), UnitMode::Length));
    values.labels.insert(QStringLiteral("lDate"), cell(TargetColumn::Date) + QLatin1Char(' ') + cell(TargetColumn::Time));
    values.labels.insert(QStringLiteral("lUser"), lOperator->text());
    values.labels.insert(QStringLiteral("lSeries"), lDate->text());
    values.labels.insert(QStringLiteral("lDevice"), lDevice->text());
    values.labels.insert(QStringLiteral("lTargetSerial"), lTargetSerial->text());
    values.labels.insert(QStringLiteral("lDeviceSerial"), lDeviceSerial->text());
    window->ShowValues(values);
    window->SetRecord(0, 0, 0);
    window->SetTargetPicture(true);

    window->ClearPicture();
    // Only an id that names a picture of the program's own reads a file.
    const QString file = peers.pictureFile ? peers.pictureFile(cell(TargetColumn::ImgId)) : QString();
    if (!file.isEmpty()) {
        if (Windows().FrmGrid)
            Windows().FrmGrid->WaitForPictures();
        if (QFile::exists(file)) {
            QImageReader reader(file, "png");
            const QImage picture = reader.read();
            if (picture.isNull())
                corvala::dialogs().error(file + QStringLiteral(": ") + reader.errorString());
            else
                window->ShowPicture(picture);
        }
    }
    QWidget* form = window->form();
    for (const char* name : kHiddenLabels)
        if (auto* label = form ? form->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr)
            label->hide();
    window->SetCaption(LangText(kImageText) + QStringLiteral(" - ") + LangText(kTargetText) + QStringLiteral("  (")
                       + lDate->text() + QLatin1Char(')'));
    if (!TFrmContainer::FormShowing(form))
        window->RestorePlacement();
    TFrmContainer::ShowForm(form);
}
