#pragma once
// The results table `FrmGrid`: an MDI child listing result rows of table
// `data` in the 37-column grid `sgValue`. The window (frmgrid.cpp), the data
// routines other windows call (frmgrid_data.cpp: storing a result, loading
// rows, the picture ids), the commands of its menu, buttons and keys
// (frmgrid_commands.cpp) and the image windows it fills (frmgrid_image.cpp).

#include "app/formbase.h"
#include "app/programwindows.h"
#include "app/recordsgone.h"
#include "records/picturewriter.h"
#include "records/resultrowstore.h"

#include <QHash>

#include <functional>
#include <memory>

class TVeskRegWdwState;
class TkxButton;
class QAction;
class QMenu;
class QVBoxLayout;
namespace corvala {
class GridAdapter;
}

// The picture marker of a row's cell 1 (the grid shows the text "I", centred).
void MarkPictureCell(corvala::GridAdapter& grid, int row);

class TFrmGrid : public TForm, public ResultsTable, public FollowsDeletions {
    Q_OBJECT
public:
    // Where the window finds the measuring window's shown result and the
    // curve measurement. Asked at each use, so those windows may be created
    // after this one; a missing one counts as nothing shown.
    struct Peers {
        std::function<ShownResultSource*()> shownResult;
        std::function<CurveStepSource*()> curveSteps;
        // A new image window for a further slot (none: no further windows).
        std::function<std::unique_ptr<ImageWindow>()> newImageWindow;
        // The captions of the measuring window's value names and units, by
        // label name (`lDotA`, `lDotSizeUnit` ...).
        std::function<QHash<QString, QString>()> valueNames;
        // The results-list print of the frame's print dispatcher.
        std::function<void()> printResultsList;
    };

    explicit TFrmGrid(Peers peers = {}, ResultRowStore store = ResultRowStore(), QWidget* parent = nullptr);
    ~TFrmGrid() override;

    QWidget* form() override { return this; }
    void SavePlacement() override;
    void RestorePlacement() override;

    using ResultsTable::LoadRows;
    void LoadRows(const QString& statement, const QVariantList& values = {}) override;
    void ClearRows() override;
    bool AddResultRow(const QString& curveId, const QString& measId, int nr) override;
    QString NewImageId() override;
    bool SaveResultImage(const QString& imgId) override;
    int GetMaxId(const QString& table) override;
    int FindStepResultId(const QString& curveId, const QString& measId, int nr) override;
    QString GetResultImageId(int id) override;
    bool DeleteResultById(int id) override;
    void DropRowsOfJob(qint64 jobId) override;
    // A series, or one curve's values of it (curveId not 0), was deleted.
    void DropRowsOfSeries(qint64 seriesId, qint64 curveId);
    void RecordsDeleted(const DeletedRecords& gone) override;
    int GetLastResultId() override;
    void ShowCurveColumns(bool show) override;
    void WaitForPictures() override;
    // Pictures left half made by a crash become their PNGs in the background
    // (readers meanwhile get their frames); frames of rows that never
    // committed are removed.
    void RecoverPendingPictures() override;
    void SaveColSizes() override;

    // Column 1 narrow; the id, reserved and hidden value columns hidden; the
    // job and curve columns hidden until a row needs them.
    void InitColumns() override;
    // The headers of columns 2 to 25 in the current language.
    // Each optional column follows its flag of `gColumnVis`.
    void ApplyColumnVisibility() override;
    void ApplyUnits() override;

    // Deletes a grid row and its stored result, after the question unless
    // "Don't ask" was chosen once; a row of a curve series is refused.
    bool DeleteResultRow(int row);
    // Shows row `row` of a grid in the result layout in an image window.
    bool ShowResultImage(ImageWindow* imgWnd, corvala::GridAdapter* grid, int row);
    // Shows the window when it is hidden (and ticks the frame's menu entry).
    void ShowTableWindow();

    // Commands of the menu, buttons and keys.
    void AddComment1Click();
    void Deleterow1Click();
    void mLoadSubClick();
    void Copydatatoclipboard1Click();
    void mPrintSubClick();
    void mCompareImageSubClick();
    void ShowImageinNewWindow1Click();
    void AnalyseImage1Click();
    void mClearClick();
    void Custom1Click();

    corvala::GridAdapter* sgValue = nullptr;
    QWidget* PanelMenuTable = nullptr;
    TkxButton* btnDel = nullptr;
    TkxButton* btnShowImg = nullptr;
    TkxButton* btnShowImgWindow = nullptr;
    QMenu* menuGrid = nullptr;
    QAction* AddComment1 = nullptr;
    QAction* Deleterow1 = nullptr;
    QAction* mLoadSub = nullptr;
    QAction* Copydatatoclipboard1 = nullptr;
    QAction* mPrintSub = nullptr;
    QAction* mCompareImageSub = nullptr;
    QAction* ShowImageinNewWindow1 = nullptr;
    QAction* AnalyseImage1 = nullptr;
    QAction* mClear = nullptr;
    QAction* Custom1 = nullptr;
    TVeskRegWdwState* wndSize = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Drops the rows whose id columns hold every given id.
    void DropRowsWhere(std::initializer_list<std::pair<int, qint64>> idCells);
    void CreateCommands();
    void CreateButtons();
    void ConnectGrid();
    void ShowRowPosition();
    bool ConfirmDelete();
    void RememberDontAsk();
    ImageWindow* FurtherImageWindow();
    void ShowRowInFurtherWindow();
    void GridToFront();
    ShownResultSource* shownResult() const;
    CurveStepSource* curveSteps() const;
    ShownResult CollectShownResult(ShownResultSource& source, const QString& curveId, const QString& measId,
                                   int nr) const;
    bool MetricUnits() const;
    QString ImageFolder() const;
    void SetStatus(const QString& text);
    int RowForNewResult();
    void FillRow(int row, const QStringList& cells);
    void CopyToStepGrid(int row, const QString& curveId, const QString& measId, int nr);
    void RemoveGridRowOfId(qint64 id);
    void DeletePictureFile(const QString& imgId);
    bool HandOverPicture(const QString& imgId, const QImage& picture);
    // Puts the frame of `imgId` on disk before its row is committed; false
    // when the disk refuses it, told as `failureText` with the file and the
    // reason.
    bool WritePictureFrame(const QString& folder, const QString& imgId, const QImage& picture,
                           const QString& failureText);
    void ShowRecoveryProgress(int done, int total);
    void ReportPictureFailure();

    Peers peers;
    ResultRowStore store;
    corvala::BackgroundPictureWriter pictures;
};
