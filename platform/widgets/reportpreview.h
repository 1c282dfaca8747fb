#pragma once
// The preview control: one page of a report printer at a zoom percentage
// (100 % = the page at 96 dots per inch), scrollable when larger than the
// control.

#include <QPointer>
#include <QScrollArea>

namespace corvala::report {

class ReportPrinter;

class ReportPreviewControl : public QScrollArea {
    Q_OBJECT
public:
    explicit ReportPreviewControl(QWidget* parent = nullptr);

    // The printer whose pages are shown (not owned; may go away first).
    void setPrinter(ReportPrinter* printer);
    ReportPrinter* printer() const { return printer_; }

    int PageNumber() const { return pageNumber_; }
    // Clamped to the pages there are.
    void setPageNumber(int number);
    int Zoom() const { return zoom_; }
    void setZoom(int percent);
    // The printer's page count (0 without a printer).
    int pageCount() const;

signals:
    // The printer has a first page to show (once per printer).
    void pageAvailable();
    void resized();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class PageView;
    void relayout();
    void onPageAdded(int pageCount);

    QPointer<ReportPrinter> printer_;
    PageView* view_;
    int pageNumber_ = 1;
    int zoom_ = 100;
    bool firstPageSignalled_ = false;
};

}  // namespace corvala::report
