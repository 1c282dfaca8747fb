/*
 * Shows one page of a report printer in a widget inside a scroll area. The control holds the
 * printer, page number and zoom, and the inner view reads them back each time it paints. A new
 * zoom or printer goes through relayout(), which sizes the view to the page times the zoom. Pages
 * added later arrive by the printer's pageAdded signal, which repaints the view and announces the
 * first page once per printer.
 */
#include "platform/widgets/reportpreview.h"

#include "platform/widgets/report.h"
#include "platform/widgets/reportrenderer.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

namespace corvala::report {

class ReportPreviewControl::PageView : public QWidget {
public:
    explicit PageView(ReportPreviewControl& control) : control_(control)
    {
        setAutoFillBackground(false);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        ReportPrinter* printer = control_.printer();
        // Pages count from 1. Without a printer, or with a number beyond the pages made so far,
        // only the white sheet is drawn.
        if (!printer || control_.PageNumber() < 1 || control_.PageNumber() > printer->PageCount()) {
            return;
        }
        RenderPage(painter, printer->page(control_.PageNumber()), control_.Zoom() / 100.0);
    }

private:
    ReportPreviewControl& control_;
};

ReportPreviewControl::ReportPreviewControl(QWidget* parent) : QScrollArea(parent), view_(new PageView(*this))
{
    setObjectName(QStringLiteral("rPreview"));
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWidget(view_);
    setWidgetResizable(false);
    relayout();
}

void ReportPreviewControl::setPrinter(ReportPrinter* printer)
{
    // A printer already destroyed reads as null through the QPointer, so there is nothing to
    // disconnect.
    if (printer_) {
        disconnect(printer_, nullptr, this, nullptr);
    }
    printer_ = printer;
    firstPageSignalled_ = false;
    pageNumber_ = 1;
    if (printer) {
        connect(printer, &ReportPrinter::pageAdded, this, &ReportPreviewControl::onPageAdded);
        if (printer->PageCount() > 0) {
            // Pages made before the control got the printer: say so once the
            // window that holds the control is up.
            QTimer::singleShot(0, this, [this] { onPageAdded(pageCount()); });
        }
    }
    relayout();
}

void ReportPreviewControl::onPageAdded(int count)
{
    if (count >= 1 && !firstPageSignalled_) {
        firstPageSignalled_ = true;
        emit pageAvailable();
    }
    view_->update();
}

int ReportPreviewControl::pageCount() const
{
    return printer_ ? printer_->PageCount() : 0;
}

void ReportPreviewControl::setPageNumber(int number)
{
    // The upper bound stays at 1 when there are no pages, because std::clamp needs low <= high.
    pageNumber_ = std::clamp(number, 1, std::max(1, pageCount()));
    view_->update();
}

void ReportPreviewControl::setZoom(int percent)
{
    zoom_ = std::max(1, percent);
    relayout();
}

void ReportPreviewControl::relayout()
{
    QSizeF page(mmToUnits(210), mmToUnits(297));
    if (printer_ && printer_->PageCount() > 0) {
        page = printer_->page(std::clamp(pageNumber_, 1, printer_->PageCount())).size;
    }
    const double scale = zoom_ / 100.0;
    // Rounded up so a partial last pixel still shows: the default 793.7 by 1122.5 units becomes
    // 794 by 1123 pixels at 100 %.
    view_->resize(static_cast<int>(std::ceil(page.width() * scale)), static_cast<int>(std::ceil(page.height() * scale)));
    view_->update();
}

void ReportPreviewControl::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    emit resized();
}

}  // namespace corvala::report
