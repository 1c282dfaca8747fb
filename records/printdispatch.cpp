/*
 * Builds the list of printable things from the state of the windows, lets the user pick one and
 * fills and runs the matching report. Print takes a snapshot through situation, turns it into
 * entries, and maps the chosen row back to a short code that Dispatch acts on. The reports share
 * two form objects that keep their contents between runs, so each path sets the layout and
 * captions it needs before RunReport. The window views are optional callbacks, tested before they
 * are called.
 */
#include "records/printdispatch.h"

#include "app/langtext.h"
#include "app/pcheck.h"
#include "platform/numbers.h"
#include "records/frmprintimg.h"
#include "records/frmprintordimg.h"
#include "records/frmprintselect.h"

#include <QHash>
#include <QListWidget>
#include <QLocale>
#include <QPainter>

using namespace corvala::report;

bool gPrintMeasCurve = false;

namespace {

constexpr int kReportPictureWidth = 640;
constexpr int kReportPictureHeight = 480;

// A missing label reads as an empty string, which the callers also take as "no such result" when
// they choose a layout.
QString label(const QHash<QString, QString>& labels, const char* name)
{
    return labels.value(QString::fromLatin1(name));
}

// Puts a label back as it was when the scope ends, whatever ends it.
class CaptionRestorer {
public:
    // The function must be callable: the destructor runs it untested, and an empty one would throw
    // out of the destructor and end the process.
    explicit CaptionRestorer(std::function<void()> restore) : restore(std::move(restore)) {}
    ~CaptionRestorer() { restore(); }
    // A copy would run the restore a second time, at the end of its own scope.
    CaptionRestorer(const CaptionRestorer&) = delete;
    CaptionRestorer& operator=(const CaptionRestorer&) = delete;

private:
    std::function<void()> restore;
};

}  // namespace

QString PrintText(int number)
{
    static const QHash<int, QString> builtIn = {
        {80, QStringLiteral("Picture")},      {81, QStringLiteral("Picture with results")},
        {82, QStringLiteral("Image window")}, {83, QStringLiteral("Table")},
        {84, QStringLiteral("Curve report")}, {85, QStringLiteral("Target check")},
        {86, QStringLiteral("Device serial")}, {180, QStringLiteral("Comparison")},
        {351, QStringLiteral("Image")}};
    const QString text = LangText(number);
    // A number found in neither source gives an empty text.
    return text.isEmpty() ? builtIn.value(number) : text;
}

// The order matters to the other functions: entry 0 is the plain picture with an empty code, and
// code "1", when offered, is at index 1, where PreselectedPrintEntry looks for it.
QList<PrintEntry> OfferedPrintEntries(const PrintSituation& s)
{
    QList<PrintEntry> entries;
    entries.append({PrintText(80), QString(), false, -1});
    if (s.mainHasResults)
        entries.append({PrintText(81), QStringLiteral("1"), false, -1});
    if (s.imageVisible[0])
        entries.append({PrintText(82), QStringLiteral("2"), s.imageHasJob[0], 2});
    if (s.resultsTableVisible)
        entries.append({PrintText(83), QStringLiteral("3"), false, 3});
    if (s.curveMode)
        entries.append({PrintText(84), QStringLiteral("4"), s.currentJobId != 0, 4});
    if (s.comparisonVisible)
        entries.append({PrintText(84) + QStringLiteral(" - ") + PrintText(180), QStringLiteral("8"), false, 8});
    // The slot is written as n - 1 so that ten slots fit one digit: slot 1 gets code "50" and view
    // 50, slot 10 gets "59" and view 59. DecodePrintCode adds the 1 back, so both must change
    // together.
    for (int n = 1; n <= kImgWindowSlots; ++n)
        if (s.imageVisible[n])
            entries.append({PrintText(351) + QLatin1Char(' ') + QString::number(n),
                            QStringLiteral("5") + QString::number(n - 1), s.imageHasJob[n], 49 + n});
    if (s.targetMode)
        entries.append({PrintText(85), QStringLiteral("6"), false, 6});
    return entries;
}

int PreselectedPrintEntry(const QList<PrintEntry>& entries, int activeView)
{
    // The default is the picture with results when offered, else the plain picture. An active view
    // matching an entry overrides it: with codes "", "1" and "3", view 3 selects row 2, while view
    // 7 leaves row 1.
    int chosen = entries.size() > 1 && entries.at(1).code == QLatin1String("1") ? 1 : 0;
    // The last match wins. For view -1 that gives the same row as the default, since the entries
    // marked -1 are the first one or two.
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).activeView == activeView)
            chosen = i;
    return chosen;
}

// "53" becomes kind 5 and window 4 (53 % 10 + 1), "4" stays kind 4 with window 0. An empty or
// non-numeric code gives kind 0, which Dispatch ignores.
PrintChoice DecodePrintCode(const QString& code)
{
    PrintChoice choice;
    choice.kind = code.toInt();
    if (choice.kind > 10) {
        choice.window = choice.kind % 10 + 1;
        choice.kind /= 10;
    }
    return choice;
}

int StretchedPictureHeight(const QSize& picture)
{
    if (picture.width() <= 0)
        return kReportPictureHeight;
    // Computed in double so that no fraction is lost before rounding: 1600 x 1200 gives 480, 1024
    // x 1000 gives 625.
    return corvala::roundHalfEvenInt(double(picture.height()) * kReportPictureWidth / picture.width());
}

QImage StretchedReportPicture(const QImage& picture)
{
    // A fresh bitmap each time: a shorter picture must not print over the
    // rest of the one before.
    QImage bitmap(kReportPictureWidth, kReportPictureHeight, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the fill is what makes the uncovered part white, and
    // the whole bitmap when the picture is null.
    bitmap.fill(Qt::white);
    if (!picture.isNull()) {
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The width is fixed and the height follows the picture's proportions; whatever reaches
        // below 480 is clipped by the bitmap.
        painter.drawImage(QRect(0, 0, kReportPictureWidth, StretchedPictureHeight(picture.size())), picture);
    }
    return bitmap;
}

// The forms are held by reference and must outlive the dispatcher.
TPrintDispatcher::TPrintDispatcher(PrintDispatchViews views, TFrmPrintImg& printImg, TFrmPrintOrdImg& printOrdImg,
                                   TFrmPrintSelect& printSelect)
    : views(std::move(views)), FrmPrintImg(printImg), FrmPrintOrdImg(printOrdImg), FrmPrintSelect(printSelect)
{
    // `this->` is needed: plain `views` is the parameter, already moved from, not the member.
    FrmPrintImg.MeasuringValueNames = this->views.valueNames;
    FrmPrintOrdImg.MeasuringValueNames = this->views.valueNames;
}

// An unset view counts as not visible, not active or no job, so its entry is simply not offered.
PrintSituation TPrintDispatcher::situation() const
{
    PrintSituation s;
    if (views.measuringWindow) {
        const MeasuringWindowPrint main = views.measuringWindow();
        // Either of the two result labels is enough, as a measurement may fill one without the
        // other.
        s.mainHasResults = !label(main.labels, "lODotA").isEmpty() || !label(main.labels, "lOWidth").isEmpty();
    }
    for (int n = 0; n <= kImgWindowSlots; ++n) {
        ImageWindow* window = views.imageWindow ? views.imageWindow(n) : nullptr;
        s.imageVisible[n] = window && views.imageWindowVisible && views.imageWindowVisible(n);
        // Set for hidden windows too; OfferedPrintEntries reads it for visible ones.
        s.imageHasJob[n] = window && window->JobId() != 0;
    }
    s.resultsTableVisible = views.resultsTableVisible && views.resultsTableVisible();
    s.curveMode = views.curveMode && views.curveMode();
    s.currentJobId = views.currentJobId ? views.currentJobId() : 0;
    s.comparisonVisible = views.comparisonVisible && views.comparisonVisible();
    s.targetMode = views.targetMode && views.targetMode();
    return s;
}

void TPrintDispatcher::Print()
{
    if (!gPrintFormsReady)
        return;
    // Set before the dialog opens, so it stays true even when the user cancels.
    gPrintMeasCurve = true;

    // The entries are taken once and kept until the choice is made: the dialog's row number is an
    // index into this list, so list texts and DetailFlags must be filled in the same order.
    const QList<PrintEntry> entries = OfferedPrintEntries(situation());
    FrmPrintSelect.lbPrintType->clear();
    FrmPrintSelect.DetailFlags.clear();
    for (const PrintEntry& entry : entries) {
        FrmPrintSelect.lbPrintType->addItem(entry.text);
        FrmPrintSelect.DetailFlags << (entry.details ? QStringLiteral("1") : QStringLiteral("0"));
    }
    FrmPrintSelect.lbPrintType->setCurrentRow(
        PreselectedPrintEntry(entries, views.activeView ? views.activeView() : -1));
    FrmPrintSelect.UpdateDetailsCheck();
    const bool accepted = views.runPrintSelect ? views.runPrintSelect(FrmPrintSelect)
                                               : FrmPrintSelect.exec() == QDialog::Accepted;
    if (!accepted)
        return;
    const int chosen = FrmPrintSelect.lbPrintType->currentRow();
    // The current row is -1 when nothing is selected.
    if (chosen < 0 || chosen >= entries.size())
        return;
    // Row 0 has no code to decode; sent through Dispatch it would print nothing.
    if (chosen == 0)
        PrintMainPicture();
    else
        Dispatch(DecodePrintCode(entries.at(chosen).code));
}

void TPrintDispatcher::Dispatch(const PrintChoice& choice)
{
    switch (choice.kind) {
    case 1:
        PrintMainPictureWithResults();
        break;
    case 2:
        // Slot 0 has the one-digit code "2", so its number is given here instead of coming from
        // the choice.
        PrintImageWindow(0);
        break;
    case 3:
        if (views.printResultsList)
            views.printResultsList();
        break;
    case 4:
        if (views.printCurveReport)
            views.printCurveReport();
        break;
    case 5:
        PrintImageWindow(choice.window);
        break;
    case 6:
        if (views.printTargetCheck)
            views.printTargetCheck();
        break;
    case 8:
        if (views.printComparison)
            views.printComparison();
        break;
    default:
        break;
    }
}

void TPrintDispatcher::PrintMainPicture()
{
    const QImage picture = views.measuringWindow ? views.measuringWindow().picture : QImage();
    FrmPrintImg.rImg->Picture = StretchedReportPicture(picture);
    FrmPrintImg.SetValueLayout(false, false);
    FrmPrintImg.RunReport();
}

void TPrintDispatcher::PrintMainPictureWithResults()
{
    const MeasuringWindowPrint main = views.measuringWindow ? views.measuringWindow() : MeasuringWindowPrint{};
    TValueBlock& values = *FrmPrintImg.Values;
    FrmPrintImg.rlODevice->Caption = main.deviceName;
    FrmPrintImg.rlODate->Caption = corvala::report::ReportDateTimeText(ReportLocale(), main.measTime);
    values.rlOUser->Caption = label(main.labels, "lUser");
    values.rlOPlateType->Caption = main.plateType;
    const QString hint = label(main.labels, "lIll");
    // With colour "Black" and hint "D50" the line reads "Black (D50)"; without a hint the brackets
    // are left out.
    values.rlOColor->Caption = hint.isEmpty() ? main.color : main.color + QStringLiteral(" (") + hint + QLatin1Char(')');
    // The form may still hold the comment of an image window printed earlier by PrintPicture.
    FrmPrintImg.rlOComment->Caption.clear();
    FrmPrintImg.rImg->Picture = StretchedReportPicture(main.picture);
    // Line mode depends here on the width result being present, whereas the image windows go by a
    // missing `lODotA`. The same flag must go to SetValueLayout and TakeValues.
    const bool lineMode = !label(main.labels, "lOWidth").isEmpty();
    FrmPrintImg.SetValueLayout(true, lineMode);
    values.TakeValues(main.labels, lineMode);
    FrmPrintImg.RunReport();
}

void TPrintDispatcher::PrintImageWindow(int n)
{
    ImageWindow* window = views.imageWindow ? views.imageWindow(n) : nullptr;
    if (!window)
        return;
    // Target pictures have their own layout and ignore the details choice, so they branch off
    // before any other caption is touched.
    if (window->IsTargetPicture()) {
        PrintTargetPicture(*window);
        return;
    }
    const ImageWindowValues values = window->Values();
    FrmPrintImg.Values->rlColor->Enabled = true;
    FrmPrintImg.Values->rlOColor->Enabled = true;
    FrmPrintOrdImg.Header->rlTempDevice->Caption = label(values.labels, "lDevice");
    // The choice is read from the dialog's check box, not passed in, so a direct call follows the
    // state the dialog was last left in. A disabled box counts as unchecked.
    if (FrmPrintSelect.CheckDetails->isEnabled() && FrmPrintSelect.CheckDetails->isChecked())
        PrintJobPicture(values, *window);
    else
        PrintPicture(values, *window, n);
}

void TPrintDispatcher::PrintJobPicture(const ImageWindowValues& values, const ImageWindow& window)
{
    TFrmPrintOrdImg& form = FrmPrintOrdImg;
    form.Header->SetSeries(label(values.labels, "lSeries"));
    form.JobId = window.JobId();
    form.rlOImgDate->Caption = label(values.labels, "lDate");
    form.Values->rlOUser->Caption = label(values.labels, "lUser");
    form.Values->rlOPlateType->Caption = label(values.labels, "lPlateType");
    form.Values->rlOColor->Caption = label(values.labels, "lColor");
    form.rlOComment->Caption = label(values.labels, "lComment");
    form.rImg->Picture = StretchedReportPicture(window.WorkPicture());
    // A window without any results also ends up in line mode, since only this label is tested.
    const bool lineMode = label(values.labels, "lODotA").isEmpty();
    form.SetValueLayout(true, lineMode);
    form.Values->TakeValues(values.labels, lineMode);
    // FillJob takes no argument; the job number is put into the form's JobId beforehand.
    form.FillJob();
    form.RunReport();
}

void TPrintDispatcher::PrintPicture(const ImageWindowValues& values, const ImageWindow& window, int n)
{
    TFrmPrintImg& form = FrmPrintImg;
    form.rlODate->Caption = label(values.labels, "lDate");
    form.Values->rlOUser->Caption = label(values.labels, "lUser");
    form.Values->rlOPlateType->Caption = label(values.labels, "lPlateType");
    form.Values->rlOColor->Caption = label(values.labels, "lColor");
    form.rlOComment->Caption = label(values.labels, "lComment");
    form.rlODevice->Caption = label(values.labels, "lDevice");
    // Slot 0 hands its picture over as it is; the other slots are stretched onto the white 640 x
    // 480 bitmap.
    form.rImg->Picture = n == 0 ? window.WorkPicture() : StretchedReportPicture(window.WorkPicture());
    const bool lineMode = label(values.labels, "lODotA").isEmpty();
    form.SetValueLayout(true, lineMode);
    form.Values->TakeValues(values.labels, lineMode);
    form.RunReport();
}

void TPrintDispatcher::PrintTargetPicture(ImageWindow& window)
{
    TFrmPrintImg& form = FrmPrintImg;
    TValueBlock& block = *form.Values;
    const ImageWindowValues values = window.Values();
    form.SetTargetLayout();
    form.rlOTarget->Caption = PrintText(85) + QStringLiteral(" - ") + label(values.labels, "lSeries");
    form.rlOTargetSerial->Caption = label(values.labels, "lTargetSerial");

    // The plate-type line carries the device serial for this report only.
    const QString plateTypeCaption = block.rlPlateType->Caption;
    // Declared ahead of the changes so that leaving early also undoes them. Only the caption
    // returns to its saved value; alignment and the colour lines go back to fixed settings, left
    // and enabled.
    const CaptionRestorer restore([&block, plateTypeCaption] {
        block.rlPlateType->Caption = plateTypeCaption;
        block.rlOPlateType->Alignment = Qt::AlignLeft;
        block.rlColor->Enabled = true;
        block.rlOColor->Enabled = true;
    });
    block.rlOPlateType->Alignment = Qt::AlignRight;
    block.rlPlateType->Caption = PrintText(86);
    block.rlOPlateType->Caption = label(values.labels, "lDeviceSerial");
    block.rlColor->Enabled = false;
    block.rlOColor->Enabled = false;

    // The values are set one by one here, without TakeValues and without a line mode.
    block.rlODot->Caption = label(values.labels, "lODotA");
    block.rlOLines->Caption = label(values.labels, "lOLines");
    block.rlOSize->Caption = label(values.labels, "lODotSize");
    block.rlODiam->Caption = label(values.labels, "lODotDiam");
    form.rlODate->Caption = label(values.labels, "lDate");
    block.rlOUser->Caption = label(values.labels, "lUser");
    form.rImg->Picture = window.WorkPicture();
    // The restorer runs when this function ends, so the report must have finished with the changed
    // labels by the time RunReport returns.
    form.RunReport();
}
