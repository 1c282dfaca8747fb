// The results table's commands: its popup menu, buttons and keys, deleting
// and commenting rows, and the window events the frame relies on.

#include "records/frmgrid.h"

#include "app/containerform.h"
#include "app/dberror.h"
#include "app/frmconfirm.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/logobj.h"
#include "app/measuringglobals.h"
#include "app/qavdata.h"
#include "app/qavdata_registry.h"
#include "app/qavregedit.h"
#include "app/writefailure.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "platform/widgets/gridadapter.h"
#include "records/frmcomment.h"
#include "records/frmsearch.h"
#include "records/reportframe.h"
#include "records/resultgridrules.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStatusBar>
#include <QTableWidget>

namespace {

constexpr int kDeleteQuestionText = 400;
constexpr int kSeriesRowText = 165;
constexpr int kRowDeletedText = 104;
constexpr int kCopiedText = 88;

// Gives no value for an empty row or text that is not a whole number, so callers stop before they
// touch the database.
std::optional<qint64> RowId(const corvala::GridAdapter& grid, int row)
{
    bool ok = false;
    const qint64 id = grid.cell(ResultColumn::Id, row).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

void ReportDeleteRowFailure(const QSqlError& error)
{
    // The dialog and the log line carry different numbers, as they always did.
    if (Errlog)
        Errlog->Add(DbErrorLogText(70, QStringLiteral("Delete row"), 1, {}, DbFailureReason(error)));
    // The database's own reason goes into the log line only; the dialog text is built without it.
    corvala::dialogs().error(DbErrorDialogText(71, QStringLiteral("Delete Row"), 1));
}

}  // namespace

void TFrmGrid::CreateCommands()
{
    menuGrid = new QMenu(this);
    menuGrid->setObjectName(QStringLiteral("menuGrid"));
    // Takes the member pointer by reference and fills it. Entries are appended as they come, so
    // the order of the calls below is the order in the menu.
    auto add = [this](QAction*& action, const char* name, const char* caption, int tag, void (TFrmGrid::*handler)()) {
        action = menuGrid->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        SetTag(action, tag);
        connect(action, &QAction::triggered, this, handler);
    };
    add(AddComment1, "AddComment1", "&Add Comment", 20010, &TFrmGrid::AddComment1Click);
    add(Deleterow1, "Deleterow1", "&Delete Row", 12030, &TFrmGrid::Deleterow1Click);
    menuGrid->addSeparator();
    add(mLoadSub, "mLoadSub", "&Load data", 20012, &TFrmGrid::mLoadSubClick);
    add(Copydatatoclipboard1, "Copydatatoclipboard1", "&Copy data", 20013, &TFrmGrid::Copydatatoclipboard1Click);
    add(mPrintSub, "mPrintSub", "&Print data", 20014, &TFrmGrid::mPrintSubClick);
    menuGrid->addSeparator();
    add(mCompareImageSub, "mCompareImageSub", "&Show Image", 20015, &TFrmGrid::mCompareImageSubClick);
    add(ShowImageinNewWindow1, "ShowImageinNewWindow1", "Show Image in New &Window", 20016,
        &TFrmGrid::ShowImageinNewWindow1Click);
    add(AnalyseImage1, "AnalyseImage1", "A&nalyse Image", 20017, &TFrmGrid::AnalyseImage1Click);
    menuGrid->addSeparator();
    // Ctrl+C anywhere in the window copies the selected rows, not the cell.
    Copydatatoclipboard1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    Copydatatoclipboard1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut of this context works where the focus lies within a widget that owns the action.
    // The menu alone would not do while it is closed, so the window gets the action too.
    addAction(Copydatatoclipboard1);
    add(mClear, "mClear", "Clea&r grid", 20018, &TFrmGrid::mClearClick);
    add(Custom1, "Custom1", "C&ustom", 20019, &TFrmGrid::Custom1Click);
    sgValue->setPopupMenu(menuGrid);
}

void TFrmGrid::CreateButtons()
{
    // Each entry holds the address of a member pointer, which the loop fills; the hints can be set
    // only after that loop.
    struct Button {
        TkxButton** button;
        const char* name;
        int hintTag;
        ButtonSign sign;
        void (TFrmGrid::*handler)();
    };
    const Button buttons[] = {
        {&btnDel, "btnDel", 8009, ButtonSign::Delete, &TFrmGrid::Deleterow1Click},
        {&btnShowImg, "btnShowImg", 10007, ButtonSign::ShowImage, &TFrmGrid::mCompareImageSubClick},
        {&btnShowImgWindow, "btnShowImgWindow", 20003, ButtonSign::ImageWindow, &TFrmGrid::ShowImageinNewWindow1Click},
    };
    // Buttons 28 wide at a step of 34 stand at 4, 38 and 72 with gaps of 6. In the bar of height
    // 34, a top of 3 leaves 3 below as well.
    int left = 4;
    for (const Button& b : buttons) {
        auto* button = new TkxButton(PanelMenuTable);
        button->setObjectName(QString::fromLatin1(b.name));
        button->Tag = b.hintTag;
        SetButtonPictures(button, b.sign, 28);
        button->setGeometry(left, 3, 28, 28);
        connect(button, &TkxButton::clicked, this, b.handler);
        *b.button = button;
        left += 34;
    }
    btnDel->SetHint(QStringLiteral("Delete row"));
    btnShowImg->SetHint(QStringLiteral("Show image"));
    btnShowImgWindow->SetHint(QStringLiteral("Show image in new window"));
}

void TFrmGrid::ConnectGrid()
{
    using corvala::GridSortStyle;
    sgValue->setSortOnHeaderClick(true);
    sgValue->setCustomSort(ResultColumn::Series, CompareSeriesCaptions);
    // Relies on the columns from Nr to LineWidth lying side by side in the layout; a text column
    // put between them would be sorted as numbers.
    for (int c = ResultColumn::Nr; c <= ResultColumn::LineWidth; ++c)
        sgValue->setSortStyle(c, GridSortStyle::Numeric);
    sgValue->setSortStyle(ResultColumn::Date, GridSortStyle::Date);
    sgValue->setSortStyle(ResultColumn::Time, GridSortStyle::Time);

    FollowGridRows(sgValue, ResultColumn::Id, this, [this] { ShowRowPosition(); });
    connect(sgValue, &corvala::GridAdapter::cellDoubleClicked, this, [this] { mCompareImageSubClick(); });
    connect(sgValue, &corvala::GridAdapter::keyPressed, this, [this](int key, Qt::KeyboardModifiers modifiers) {
        // Plain keys only, so Shift+Delete does not delete a row here.
        if (modifiers != Qt::NoModifier)
            return;
        if (key == Qt::Key_Delete)
            Deleterow1Click();
        else if (key == Qt::Key_Return || key == Qt::Key_Enter)
            mCompareImageSubClick();
    });
}

void TFrmGrid::ShowRowPosition()
{
    if (FrmContainer)
        FrmContainer->SetStatusText(1, GridRowPositionText(*sgValue, ResultColumn::Id));
}

void TFrmGrid::closeEvent(QCloseEvent* event)
{
    // The placement is stored before the base class handles the close, and only if the window is
    // showing, so closing a hidden one keeps the stored placement.
    if (TFrmContainer::FormShowing(this))
        SavePlacement();
    // Takes back the tick that ShowTableWindow sets in the frame's menu.
    if (FrmContainer)
        FrmContainer->SetTableChecked(false);
    TForm::closeEvent(event);
}

void TFrmGrid::GridToFront()
{
    // After an image command the keyboard belongs to the table again, so Delete and Enter go on
    // acting on its rows.
    sgValue->table()->setFocus();
}

// ---- Deleting

bool TFrmGrid::ConfirmDelete()
{
    if (gDontAsk)
        return true;
    // Without the confirm window a plain yes/no question is asked, which has no "Don't ask" box.
    if (!FrmConfirm)
        return corvala::dialogs().askYesNo(LangText(kDeleteQuestionText));
    FrmConfirm->ShowDontAsk(true);
    FrmConfirm->lInfo->setText(LangText(kDeleteQuestionText));
    const bool yes = FrmConfirm->ShowModal() == TFrmConfirm::mrYes;
    // The box counts only together with Yes; ticked with No, it is forgotten and the next deletion
    // asks again.
    if (yes && FrmConfirm->CheckDontAsk->isChecked())
        RememberDontAsk();
    // The confirm window is shared, so the box is hidden again after either answer and does not
    // turn up in another question.
    FrmConfirm->ShowDontAsk(false);
    return yes;
}

void TFrmGrid::RememberDontAsk()
{
    gDontAsk = true;
    // The choice holds for this run; the row the user confirmed is still deleted.
    StoreSetting([] {
        RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, QStringLiteral("DontAsk"), QStringLiteral("TRUE"), RegText);
    });
}

bool TFrmGrid::DeleteResultRow(int row)
{
    if (!ConfirmDelete())
        return false;
    SetStatus(QString());
    if (row < 1)
        return false;
    // A filled series caption marks a row of a curve series, which must not be deleted singly.
    if (!sgValue->cell(ResultColumn::Series, row).isEmpty()) {
        corvala::dialogs().information(LangText(kSeriesRowText));
        return false;
    }
    const std::optional<qint64> id = RowId(*sgValue, row);
    if (!id)
        return false;
    // The database row goes first. If that fails, the picture and the grid row stay as they were.
    if (QSqlError error; !store.DeleteRow(*id, &error)) {
        ReportDeleteRowFailure(error);
        return false;
    }
    // The image id is read from the grid, so this has to come before the row is removed or
    // cleared.
    DeletePictureFile(sgValue->cell(ResultColumn::ImgId, row));
    // The count includes the header: with 3 rows one of two data rows is removed, with 2 the
    // single data row is only emptied, so the grid keeps one.
    if (sgValue->rowCount() > 2)
        sgValue->removeRow(row);
    else
        sgValue->clearRow(1);
    sgValue->update();
    SetStatus(LangText(kRowDeletedText));
    return true;
}

void TFrmGrid::Deleterow1Click()
{
    DeleteResultRow(sgValue->currentRow());
}

// ---- Further commands

void TFrmGrid::AddComment1Click()
{
    const int row = sgValue->currentRow();
    // The row must hold a stored result before the comment dialog is opened; row 0 is the header.
    if (row < 1 || sgValue->cell(ResultColumn::Id, row).isEmpty() || !FrmComment)
        return;
    if (FrmComment->ShowModal() != TModalForm::mrOk)
        return;
    const std::optional<qint64> id = RowId(*sgValue, row);
    if (!id)
        return;
    const QString comment = FrmComment->eComment->text();
    // The cell follows the database: if the update did not go through, the grid keeps the old
    // comment.
    if (store.UpdateComment(*id, comment) == ResultRowStore::CommentUpdate::Updated)
        sgValue->setCell(ResultColumn::Comment, row, comment);
}

void TFrmGrid::mLoadSubClick()
{
    SearchDialog* search = Windows().FrmSearch;
    if (!search)
        return;
    search->ResetSearch();
    // Any result other than 1 leaves the present rows in place. An accepted dialog with an empty
    // condition does so too, because LoadRows returns at once on an empty statement.
    if (search->ShowModal() == 1)
        LoadRows(search->SearchCondition());
}

void TFrmGrid::Copydatatoclipboard1Click()
{
    sgValue->copySelectionToClipboard();
    if (FrmContainer)
        FrmContainer->SetStatusText(2, LangText(kCopiedText));
}

void TFrmGrid::mPrintSubClick()
{
    if (QWidget* preview = gPreviewHandle)
        preview->close();
    // The print is an optional peer; without it the command does no more than close an open
    // preview.
    if (peers.printResultsList)
        peers.printResultsList();
}

void TFrmGrid::mCompareImageSubClick()
{
    ShowResultImage(Windows().FrmImg, sgValue, sgValue->currentRow());
    GridToFront();
}

void TFrmGrid::ShowImageinNewWindow1Click()
{
    ShowRowInFurtherWindow();
    GridToFront();
}

void TFrmGrid::AnalyseImage1Click()
{
    ImageWindow* window = Windows().FrmImg;
    // The analysis works on the window's picture, so it starts only when the row's image was
    // shown. The window pointer is not used before that.
    if (ShowResultImage(window, sgValue, sgValue->currentRow()))
        window->AnalyseImage1Click();
}

void TFrmGrid::mClearClick()
{
    // Empties the view only. The results stay in the database and a search can load them again,
    // unlike after Deleterow1Click.
    sgValue->clearData();
    sgValue->update();
}

void TFrmGrid::Custom1Click()
{
    constexpr int kTablePage = 3;
    if (SettingsDialog* settings = Windows().FrmOptions)
        settings->ShowModalOnPage(kTablePage);
}
