#pragma once
// Runs a window's print command as a user does: OK in the print-options
// dialog (a script's dialog answers OK by itself), then a look at the first
// page in the preview, which is closed.

#include "records/frmprintselect.h"
#include "records/reportframe.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

struct PrintedByCommand {
    QStringList offered;     // the report types the dialog listed
    QStringList firstPage;   // the texts of the first page previewed
};

inline PrintedByCommand PrintThroughDialog(TFrmPrintSelect& printSelect, TReportFrame& form,
                                           const std::function<void()>& command)
{
    PrintedByCommand result;
    QTimer poll;
    poll.setInterval(10);
    poll.callOnTimeout([&] {
        if (printSelect.isVisible()) {
            for (int i = 0; i < printSelect.lbPrintType->count(); ++i)
                result.offered << printSelect.lbPrintType->item(i)->text();
            QTest::mouseClick(printSelect.btnOK, Qt::LeftButton);
        } else if (QWidget* preview = gPreviewHandle) {
            if (form.Report->QRPrinter)
                result.firstPage = form.Report->QRPrinter->page(1).texts();
            preview->close();
        }
    });
    poll.start();
    command();
    if (result.offered.isEmpty())
        for (int i = 0; i < printSelect.lbPrintType->count(); ++i)
            result.offered << printSelect.lbPrintType->item(i)->text();
    return result;
}
