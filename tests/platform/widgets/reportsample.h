/*
 * Builds a report in code, runs it in two passes, and reads finished PDF files and pictures back
 * so that tests can check them. The callbacks of SampleReport share two counters: OnNeedData
 * advances row, and OnEndPage stores the page count, which BeforePrint puts into the footer of the
 * next pass. The PDF helpers get their facts from pdfinfo and pdftotext by way of toolOutput, so
 * those tools must be installed; inkBox looks at pixels alone.
 */
#pragma once
// A small report used by the report layer's tests: a title, a column header,
// a detail repeated over three pages, a summary and a page footer with the page
// number, "/" and the page total counted by the preparing pass.

#include "platform/widgets/report.h"
#include "tests/support/renderchecker.h"
#include "tests/support/testenv.h"

#include <QImage>
#include <QProcess>
#include <QStringList>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace corvala::test {

// The callbacks capture this, so an object must stay at its address once built. The band and label
// pointers come from addBand and add, and nothing here deletes them.
struct SampleReport {
    report::Report report;
    report::Band* title = nullptr;
    report::Band* header = nullptr;
    report::Band* detail = nullptr;
    report::Band* summary = nullptr;
    report::Band* footer = nullptr;
    report::Label* rowLabel = nullptr;
    report::Label* valueLabel = nullptr;
    report::Label* totalPages = nullptr;
    int rows = 70;
    int row = 0;
    // Zero until a page has ended, which BeforePrint turns into "/1".
    int lastPageCount = 0;

    SampleReport()
    {
        using namespace report;
        report.ReportTitle = QStringLiteral("Sample - Print data");
        // A fixed clock keeps the date in the footer the same on each run.
        report.Clock = [] { return QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)); };
        const double width = report.bandWidth();

        title = report.addBand(BandType::Title, QStringLiteral("BandTitle"), 60);
        auto* caption = title->add<Label>(QStringLiteral("rTitle"), 0, 10, 300, 30);
        caption->Caption = QStringLiteral("Sample report");
        caption->Font.setPointSize(16);
        caption->Font.setBold(true);

        header = report.addBand(BandType::ColumnHeader, QStringLiteral("BandHeader"), 24);
        auto* item = header->add<Label>(QStringLiteral("rhItem"), 0, 2, 200, 20);
        item->Caption = QStringLiteral("Item");
        item->Font.setBold(true);
        auto* value = header->add<Label>(QStringLiteral("rhValue"), 300, 2, 200, 20);
        value->Caption = QStringLiteral("Value");
        value->Font.setBold(true);
        auto* rule = header->add<Shape>(QStringLiteral("rhLine"), 0, 20, width, 4);
        rule->ShapeKind = ShapeType::HorizontalLine;

        detail = report.addBand(BandType::Detail, QStringLiteral("BandDetail"), 30);
        rowLabel = detail->add<Label>(QStringLiteral("rRow"), 0, 5, 200, 20);
        valueLabel = detail->add<Label>(QStringLiteral("rValue"), 300, 5, 100, 20);
        valueLabel->Alignment = Qt::AlignRight;
        valueLabel->AutoSize = false;
        valueLabel->FrameStyle.sides = FrameAll;

        summary = report.addBand(BandType::Summary, QStringLiteral("BandSummary"), 40);
        auto* total = summary->add<Label>(QStringLiteral("rTotal"), 0, 10, 300, 20);
        // Fixed when the object is built: a test that changes rows later changes the number of
        // details, but not this text.
        total->Caption = QStringLiteral("Total rows: %1").arg(rows);

        footer = report.addBand(BandType::PageFooter, QStringLiteral("BandFooter"), 40);
        footer->FrameTop = true;
        auto* date = footer->add<SysData>(QStringLiteral("rDateTime"), 0, 10, 200, 20);
        date->Data = SysData::DataKind::DateTime;
        date->Font.setPointSize(8);
        auto* number = footer->add<SysData>(QStringLiteral("rPageNumber"), 600, 10, 80, 20);
        number->Data = SysData::DataKind::PageNumber;
        number->Alignment = Qt::AlignRight;
        totalPages = footer->add<Label>(QStringLiteral("rlTotpages"), 680, 10, 40, 20);

        report.BeforePrint = [this] {
            // The first pass leaves row at its end value; without the reset the final pass would
            // get no details at all.
            row = 0;
            totalPages->Caption = QStringLiteral("/%1").arg(lastPageCount ? lastPageCount : 1);
        };
        // Fills the labels for one detail and returns true, or returns false when the rows are
        // used up. Row 1 shows 1.5 and row 70 shows 105.0.
        report.OnNeedData = [this] {
            if (row >= rows) {
                return false;
            }
            ++row;
            rowLabel->Caption = QStringLiteral("Row %1").arg(row);
            valueLabel->Caption = QString::number(row * 1.5, 'f', 1);
            return true;
        };
        // Overwritten at each page end, so the last page leaves the total.
        report.OnEndPage = [this](ReportPrinter& printer) { lastPageCount = printer.PageCount(); };
    }

    // The preparing pass then the final pass, as every report form runs.
    std::unique_ptr<report::ReportPrinter> run()
    {
        // Prepare has to come first: it counts the pages, so that the footer of a three-page
        // report says "/3" and not "/1".
        report.Prepare();
        return report.Generate();
    }
};

// Runs a command line tool and returns its standard output.
inline QString toolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits at most a minute. A tool that cannot be started gives an empty string, not an error.
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Finds the line "Pages: 3" and returns 3, or -1 when there is no such line, as when the tool did
// not run.
inline int pdfPageCount(const QString& path)
{
    const QString info = toolOutput(QStringLiteral("pdfinfo"), {path});
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:"))) {
            return line.mid(6).trimmed().toInt();
        }
    }
    return -1;
}

// The text of each page of a PDF file.
inline QStringList pdfPageTexts(const QString& path)
{
    // "-" sends the text to standard output. pdftotext ends each page with a form feed, so two
    // pages split into three parts, the last one empty. Just one part is removed, so a blank last
    // page still counts.
    QStringList pages = toolOutput(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    return pages;
}

// The bounding box of the dark pixels of a picture.
inline QRect inkBox(const QImage& image, const QRect& area)
{
    // Starts as a null rectangle, which is also the result when no pixel is darker than 128. The
    // area must lie inside the image, and its right and bottom edges are included.
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

}  // namespace corvala::test
