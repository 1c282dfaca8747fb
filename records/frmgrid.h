#pragma once
// The results table `FrmGrid`: an MDI child listing result rows of table
// `data` in the 37-column grid `sgValue`. This unit holds the window and the
// data routines other windows call (storing a result, loading rows, the
// picture ids); the commands of its menu, buttons and keys come with the
// window's own work.

#include "app/formbase.h"
#include "app/programwindows.h"
#include "records/picturewriter.h"
#include "records/resultrowstore.h"

#include <functional>

class TVeskRegWdwState;
class QVBoxLayout;
namespace corvala {
class GridAdapter;
}

// The picture marker of a row's cell 1 (the grid shows the text "I", centred).
void MarkPictureCell(corvala::GridAdapter& grid, int row);

class TFrmGrid : public TForm, public ResultsTable {
    Q_OBJECT
public:
    // Where the window finds the measuring window's shown result and the
    // curve measurement. Asked at each use, so those windows may be created
    // after this one; a missing one counts as nothing shown.
    struct Peers {
        std::function<ShownResultSource*()> shownResult;
        std::function<CurveStepSource*()> curveSteps;
    };

    explicit TFrmGrid(Peers peers = {}, ResultRowStore store = ResultRowStore(), QWidget* parent = nullptr);
    ~TFrmGrid() override;

    QWidget* form() override { return this; }
    void SavePlacement() override;
    void RestorePlacement() override;

    void LoadRows(const QString& statement, const QVariantList& values = {}) override;
    void ClearRows() override;
    bool AddResultRow(const QString& curveId, const QString& measId, int nr) override;
    QString NewImageId() override;
    bool SaveResultImage(const QString& imgId) override;
    int GetMaxId(const QString& table) override;
    int FindStepResultId(const QString& curveId, const QString& measId, int nr) override;
    QString GetResultImageId(int id) override;
    bool DeleteResultById(int id) override;
    int GetLastResultId() override;
    void ShowCurveColumns(bool show) override;
    void WaitForPictures() override;

    // Column 1 narrow; the id, reserved and hidden value columns hidden; the
    // job and curve columns hidden until a row needs them.
    void InitColumns() override;
    // The optional columns follow the column settings with the results
    // window's commands; until then every column keeps its place.
    void ApplyColumnVisibility() override {}

    corvala::GridAdapter* sgValue = nullptr;
    QWidget* PanelMenuTable = nullptr;
    TVeskRegWdwState* wndSize = nullptr;

private:
    ShownResultSource* shownResult() const;
    CurveStepSource* curveSteps() const;
    ShownResult CollectShownResult(ShownResultSource& source, const QString& curveId, const QString& measId,
                                   int nr) const;
    bool MetricUnits() const;
    QString ImageFolder() const;
    void ShowTableWindow();
    void SetStatus(const QString& text);
    int RowForNewResult();
    void FillRow(int row, const QStringList& cells);
    void CopyToStepGrid(int row, const QString& curveId, const QString& measId, int nr);
    void RemoveGridRowOfId(qint64 id);
    void DeletePictureFile(const QString& imgId);
    void ReportPictureFailure();

    Peers peers;
    ResultRowStore store;
    corvala::BackgroundPictureWriter pictures;
};
