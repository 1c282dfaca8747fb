// The results table's image windows: a row shown in `FrmImg` or in one of
// the ten further windows of `gImgWindows`.

#include "records/frmgrid.h"

#include "app/containerform.h"
#include "app/langtext.h"
#include "platform/dialogs.h"
#include "platform/widgets/gridadapter.h"

#include <QCoreApplication>

namespace {

constexpr int kImageText = 351;

// The value labels of an image window and the grid columns they show.
const std::pair<const char*, int> kValueLabels[] = {
    {"lODotA", ResultColumn::DotArea},   {"lOLines", ResultColumn::Lines},
    {"lODotSize", ResultColumn::DotSize}, {"lODotDiam", ResultColumn::DotDiameter},
    {"lOEdge", ResultColumn::Edge},      {"lOVoid", ResultColumn::DotVoid},
    {"lOMottle", ResultColumn::Mottle},  {"lOWidth", ResultColumn::LineWidth},
    {"lUser", ResultColumn::Operator},   {"lComment", ResultColumn::Comment},
    {"lPlateType", ResultColumn::PlateType}, {"lColor", ResultColumn::Color},
    {"lSeries", ResultColumn::Series},   {"lDevice", ResultColumn::Device},
};

// An empty cell and a text that is no number both give 0, the value used here for "no job".
int JobIdOfCell(const QString& text)
{
    return text.isEmpty() ? 0 : text.toInt();
}

// Slot 0 gets a whole new caption. A further window already carries its prefix from
// `FurtherImageWindow`, so only the job is appended: prefix "Image 3 - ", job "A12" and no series
// give "Image 3 - A12 (date)". The prefix must be set afresh before each call, or a reused window
// would string job after job together.
QString ImageCaption(const ImageWindow& window, const corvala::GridAdapter& grid, int row)
{
    using namespace ResultColumn;
    QString caption = window.Slot() == 0 ? LangText(kImageText) + QStringLiteral(" - ") + grid.cell(Job, row)
                                         : window.Caption() + grid.cell(Job, row);
    const QString series = grid.cell(Series, row);
    return caption + QStringLiteral(" (") + (series.isEmpty() ? grid.cell(Date, row) : series) + QLatin1Char(')');
}

}  // namespace

bool TFrmGrid::ShowResultImage(ImageWindow* imgWnd, corvala::GridAdapter* grid, int row)
{
    using namespace ResultColumn;
    if (!imgWnd || !grid)
        return false;
    // Reset and status clearing come before the row check, so they also happen for a row without a
    // record.
    imgWnd->ResetView();
    SetStatus(QString());
    if (row < 1 || grid->cell(Id, row).isEmpty())
        return false;

    imgWnd->SetCaption(ImageCaption(*imgWnd, *grid, row));
    ImageWindowValues values;
    if (peers.valueNames)
        values.labels = peers.valueNames();
    for (const auto& [label, column] : kValueLabels)
        values.labels.insert(QString::fromLatin1(label), grid->cell(column, row));
    values.labels.insert(QStringLiteral("lDate"), grid->cell(Date, row) + QLatin1Char(' ') + grid->cell(Time, row));
    values.lineWidthOnly = !grid->cell(LineWidth, row).isEmpty();
    imgWnd->ShowValues(values);

    const int jobId = JobIdOfCell(grid->cell(JobId, row));
    // The last argument repeats the job id only when the row has a measurement id; otherwise it is
    // 0.
    imgWnd->SetRecord(grid->cell(Id, row).toLongLong(), jobId, grid->cell(MeasId, row).isEmpty() ? 0 : jobId);

    // Cleared first, because the steps below can end without a new picture and the previous row's
    // picture must not stay beside the new values.
    imgWnd->ClearPicture();
    // Only a picture id of the program's own form names a file.
    const QString path = PictureFilePath(ImageFolder(), grid->cell(ImgId, row));
    if (!path.isEmpty()) {
        // A picture whose PNG is still being made shows from its frame.
        const corvala::StoredPicture stored = corvala::ReadResultPicture(path);
        // A read error ends here with false, before the window is brought up, though its caption,
        // values and record are already those of the new row.
        if (!stored.error.isEmpty()) {
            corvala::dialogs().error(path + QStringLiteral(": ") + stored.error);
            return false;
        }
        // A null picture without an error is no failure: the window still opens, with the values
        // alone.
        if (!stored.picture.isNull())
            imgWnd->ShowPicture(stored.picture.convertToFormat(QImage::Format_BGR888));
    }

    // Only a window not yet showing gets its stored placement, so one that is already open stays
    // where the user put it.
    if (!TFrmContainer::FormShowing(imgWnd->form()))
        imgWnd->RestorePlacement();
    imgWnd->ShowExpertValues();
    TFrmContainer::ShowForm(imgWnd->form());
    return true;
}

// Takes the first slot whose window is missing or not showing. With 1 and 2 showing and 3 hidden,
// the window of slot 3 is used again; with all of them showing, slot 1 is taken over. Returns null
// when no window can be made.
ImageWindow* TFrmGrid::FurtherImageWindow()
{
    auto& further = Windows().gImgWindows;
    int slot = 1;
    // The limit is tested first, so the array is not read beyond its last slot.
    while (slot <= kImgWindowSlots && further[size_t(slot)] && TFrmContainer::FormShowing(further[size_t(slot)]->form()))
        ++slot;
    if (slot > kImgWindowSlots)
        slot = 1;
    if (!further[size_t(slot)]) {
        if (!peers.newImageWindow)
            return nullptr;
        std::unique_ptr<ImageWindow> window = peers.newImageWindow();
        if (!window)
            return nullptr;
        if (FrmContainer)
            FrmContainer->AddMdiChild(window->form());
        QCoreApplication::processEvents();
        // `gImgWindows` holds a plain pointer while `ownedWindows` owns the window, so the pointer
        // must be taken before the move empties `window`.
        further[size_t(slot)] = window.get();
        Windows().ownedWindows.push_back(std::move(window));
    }
    ImageWindow* window = further[size_t(slot)];
    if (ImageWindow* first = Windows().FrmImg)
        window->TakeSlot(slot, *first);
    window->SetCaption(LangText(kImageText) + QLatin1Char(' ') + QString::number(slot) + QStringLiteral(" - "));
    return window;
}

void TFrmGrid::ShowRowInFurtherWindow()
{
    if (ImageWindow* window = FurtherImageWindow())
        ShowResultImage(window, sgValue, sgValue->currentRow());
}
