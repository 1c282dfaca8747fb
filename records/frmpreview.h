#pragma once
// The program's own report preview window: one page at a zoom, page and zoom
// steps, printing through the print dialog. One window per preview; it frees
// itself when closed and tells its report printer so the run can return.

#include "app/formbase.h"
#include "platform/widgets/report.h"

#include <QPointer>

class QFrame;
class QLabel;
class QTimer;
class TkxButton;
class TVeskRegWdwState;

namespace corvala::report {
class ReportPreviewControl;
}

// The zoom after a zoom-in or zoom-out step (10 % steps up to 100 %, then
// 100 % steps; 10 % to 800 %).
int PreviewZoomIn(int zoom);
int PreviewZoomOut(int zoom);

class TFrmPreview : public TForm {
    Q_OBJECT
public:
    // Builds the window for the pages of `printer` and shows it.
    static TFrmPreview* CreateForPrinter(QWidget* owner, corvala::report::ReportPrinter* printer);
    ~TFrmPreview() override;

    QFrame* PanelMenu;
    TkxButton* btnPrevious;
    TkxButton* btnNext;
    TkxButton* btnZoomout;
    TkxButton* btnZoomIn;
    TkxButton* btnPrint;
    TkxButton* btnClose;
    QLabel* lPage;
    QLabel* lOPage;
    QLabel* lZoom;
    QLabel* lOZoom;
    corvala::report::ReportPreviewControl* rPreview;
    QTimer* Timer1;
    TVeskRegWdwState* VeskRegWdwState1;

    void FormActivate() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TFrmPreview(QWidget* owner, corvala::report::ReportPrinter* printer);

    void FormShow();
    void rPreviewPageAvailable();
    void Timer1Timer();
    void btnNextClick();
    void btnPreviousClick();
    void btnZoomInClick();
    void btnZoomoutClick();
    void btnPrintClick();
    void ShowPage();
    void ShowZoom();
    int ShownPageCount() const;

    QPointer<corvala::report::ReportPrinter> printer_;
    QPointer<QWidget> opener_;
    bool firstPage_ = false;
    int rememberedCount_ = 0;
};

// The factory the report layer opens every preview through. Both operations
// create the window, keep it in gPreviewHandle and return without waiting.
class TQRCustomPreviewInterface : public corvala::report::PreviewInterface {
public:
    QWidget* Show(corvala::report::ReportPrinter* printer) override;
    QWidget* ShowModal(corvala::report::ReportPrinter* printer) override;
};

// Registers TQRCustomPreviewInterface as the report layer's preview (start-up).
void RegisterReportPreview();
