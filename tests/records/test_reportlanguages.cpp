// Every report rendered in each of the eight languages with long values: no
// caption runs into its value, no text leaves its frame, long names are cut
// short with an ellipsis (a customer's number kept whole), the date of
// printing takes the report's language, and a comment that fits stays on the
// comparison chart's page. With CORVALAFLEXO_REPORT_PAGES naming a folder
// the pages are kept there as pictures, and printed there as PDF files too,
// for a look.

#include "records/frmprintcompchart.h"
#include "records/frmprintcurve.h"
#include "records/frmprintcust.h"
#include "records/frmprintimg.h"
#include "records/frmprintlist.h"
#include "records/frmprintordimg.h"
#include "records/frmprintorder.h"
#include "records/frmprinttarget.h"

#include "app/langtext.h"
#include "app/languageloader.h"
#include "app/pcheck.h"
#include "app/programwindows.h"
#include "app/qavdatadm.h"
#include "platform/dialogs.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/gridadapter.h"
#include "platform/widgets/reportrenderer.h"
#include "records/frmpreview.h"
#include "records/frmprintselect.h"
#include "records/customerstore.h"
#include "records/jobstore.h"
#include "tests/platform/widgets/reportsample.h"
#include "tests/records/databasefixture.h"
#include "tests/records/ordernosetting.h"
#include "tests/support/languages.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QSqlQuery>

using namespace corvala;
using namespace corvala::report;

namespace {

// The area a text's letters cover on the page, with the printable's name for the fault message.
struct Ink {
    QString name;
    QRectF box;
};

// Where a text element's letters are: its width as printed, placed by its
// alignment, one line high per line (a wrapped text as it wraps).
Ink InkOf(const TextElement& text, QStringList* faults)
{
    const TextStyle& style = text.style();
    const QFontMetricsF metrics = DesignFontMetrics(style.font);
    // Padding narrows the frame on the left and right only; the full height stays available to the
    // letters.
    const QRectF frame = text.rect().adjusted(style.padding, 0, -style.padding, 0);
    if (style.wordWrap) {
        // The text is wrapped at the frame's real width, but in a height of a million units, so
        // the result tells how high it wants to be and not how high it may be.
        const QRectF needed = metrics.boundingRect(QRectF(0, 0, frame.width(), 1e6),
                                                   int(style.alignment) | Qt::TextWordWrap, text.text());
        if (needed.height() > frame.height() + 1)
            *faults << QStringLiteral("%1 \"%2\" runs below its frame").arg(text.name(), text.text());
        // A wrapped text claims the whole width of its frame, however short its lines are. The
        // height is capped at the frame, because running below it is already noted as a fault
        // above.
        return {text.name(), QRectF(frame.left(), frame.top(), frame.width(), std::min(needed.height(), frame.height()))};
    }
    const double width = DesignTextWidth(style.font, text.lines());
    // Half a unit of excess is let pass as rounding. A wider text is reported with both widths,
    // and its box keeps the full width, so it can also show up as an overlap with its neighbour.
    if (width > frame.width() + 0.5)
        *faults << QStringLiteral("%1 \"%2\" is %3 wide in a frame of %4")
                       .arg(text.name(), text.text())
                       .arg(width, 0, 'f', 1)
                       .arg(frame.width(), 0, 'f', 1);
    // Left alignment is the default case. In a frame from 0 to 100 a text 30 wide starts at 0 when
    // left aligned, at 70 when right aligned and at 35 when centred.
    double left = frame.left();
    if (style.alignment & Qt::AlignRight)
        left = frame.right() - width;
    else if (style.alignment & Qt::AlignHCenter)
        left = frame.center().x() - width / 2;
    // Ascenders and descenders of neighbouring lines may meet; letters may not.
    const double height = std::min(frame.height(), metrics.height() * text.lines().size());
    return {text.name(), QRectF(left, frame.top() + 2, width, std::max(0.0, height - 4))};
}

// The faults of a page: texts that leave their frame, letters over letters.
QStringList LayoutFaults(const Page& page)
{
    QStringList faults;
    std::vector<Ink> inks;
    for (const ElementPtr& element : page.elements) {
        const auto* text = dynamic_cast<const TextElement*>(element.get());
        // Blank texts have no letters, so they can neither overlap nor leave a frame and are left
        // out of the comparison.
        if (text && !text->text().trimmed().isEmpty())
            inks.push_back(InkOf(*text, &faults));
    }
    // Nothing prints past the page's margins (10 mm on every side).
    const QRectF printable = QRectF(QPointF(0, 0), page.size).adjusted(mmToUnits(10), mmToUnits(10), -mmToUnits(10),
                                                                       -mmToUnits(10));
    // The margins get one unit of tolerance on each side. What is tested is the box of the
    // letters, not the frame, so a frame may reach past the margin as long as its text does not.
    for (const Ink& ink : inks)
        if (!printable.adjusted(-1, -1, 1, 1).contains(ink.box))
            faults << ink.name + QStringLiteral(" runs past the page's margin");
    // Starting the inner loop at a + 1 compares each pair once and no text with itself, so an
    // overlap is reported a single time.
    for (std::size_t a = 0; a < inks.size(); ++a)
        for (std::size_t b = a + 1; b < inks.size(); ++b) {
            const QRectF both = inks[a].box.intersected(inks[b].box);
            // Both directions must exceed half a unit. Boxes that merely touch, or share a thin
            // strip from rounding, do not count, and boxes that lie apart intersect in an empty
            // rectangle.
            if (both.width() > 0.5 && both.height() > 0.5)
                faults << inks[a].name + QStringLiteral(" overlaps ") + inks[b].name;
        }
    return faults;
}

// Collects what a printable of this name printed, page by page, with one entry for each time it
// was printed. An empty list means that it was not printed at all, so callers that loop over the
// result need their own check for that.
QStringList TextsOf(const ReportPrinter& printer, const QString& name)
{
    QStringList texts;
    for (const Page& page : printer.pages())
        for (const PageElement* element : page.findAll(name))
            texts << element->text();
    return texts;
}

// A chart as the curve windows draw it.
std::unique_ptr<ChartWidget> CurveChart()
{
    // Both axes run from 0 to 100. The one series has eleven points on the line y = 0.9 x, from
    // (0, 0) to (100, 90).
    auto chart = std::make_unique<ChartWidget>();
    chart->setAxisRange(Qt::Horizontal, 0, 100);
    chart->setAxisRange(Qt::Vertical, 0, 100);
    ChartLineSeries* reference = chart->addLineSeries(QStringLiteral("Reference"));
    for (int x = 0; x <= 100; x += 10)
        reference->append(x, x * 0.9);
    return chart;
}

// The fixed time every report in these tests takes as its clock, so that the printed date can be
// compared as text: 17.12.2026 10:05.
const QDateTime kPrinted(QDate(2026, 12, 17), QTime(10, 5));
const QString kLongJob = QStringLiteral("Folienetikett Premium Bio-Apfelsaft naturtrüb 1,5 l Rückseite mit Pfandlogo");
const QString kLongCustomer = QStringLiteral("Großdruckerei Nordwestdeutsche Verpackungen GmbH & Co. KG Werk Süd");
const QString kLongOperator = QStringLiteral("Maximiliane Oberhuber-Schwarzenfeld");
// Seven short lines: the comparison report has to print all of them and still end on its first
// page.
const QString kComment = QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix\nseven");

// Puts the program's global state in place for printing without its main window, and takes it down
// again after each test. A test calls load() for a language, fills a form and hands it to run(),
// which checks the layout of every page and returns the printer for closer checks.
class ReportLanguages : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterReportPreview();
        gPrintFormsReady = true;
        // The fixture owns this form through the global pointer, and TearDown deletes it. The
        // header, footer and details boxes are ticked so that the reports are tested with these
        // parts switched on.
        FrmPrintSelect = new TFrmPrintSelect;
        FrmPrintSelect->CheckHeader->setChecked(true);
        FrmPrintSelect->CheckFooter->setChecked(true);
        FrmPrintSelect->CheckDetails->setEnabled(true);
        FrmPrintSelect->CheckDetails->setChecked(true);
        // The options window is stood in for by a member of this fixture, so the pointer must be
        // reset before the fixture goes away.
        Windows().FrmOptions = &orderNo;
        // The first shipped language is read once for each test and serves load() as the base of
        // every other language.
        english = test::rowsOf(test::kShippedLanguages[0]);
        // All six company lines are long on purpose: run() expects the printed company text to end
        // in an ellipsis, so shortening them here would make that check fail.
        SetCompanyHeaderSource([] {
            return TCompanyHeader{{kLongCustomer, QStringLiteral("Industriestraße 118–122, Gebäude 7, Tor 3"),
                                   QStringLiteral("D-49078 Osnabrück-Hellern, Niedersachsen, Deutschland"),
                                   QStringLiteral("Qualitätssicherung Flexodruck · Telefon +49 541 1234567-890"),
                                   QStringLiteral("Telefax +49 541 1234567-899 · qualitaet@nordwest-verpackungen.de"),
                                   QStringLiteral("Geschäftsführung: Dr. Johanna Quappenberg-Lindqvist")}};
        });
    }
    void TearDown() override
    {
        // An empty source takes the long company header away again, so that it does not reach
        // tests that run later in the same process.
        SetCompanyHeaderSource({});
        delete FrmPrintSelect;
        FrmPrintSelect = nullptr;
        gPrintFormsReady = false;
        Windows().FrmOptions = nullptr;
        // Objects released with deleteLater() wait for an event loop, and none runs here. Sending
        // the deferred deletions by hand destroys them before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The text table and the language number are global too. They go back to empty and to 1,
        // so the next test does not start in the last language tried here.
        gsLangText.clear();
        gLanguage = 1;
    }

    // The language as a load gives it: English where a text is missing.
    void load(const test::ShippedLanguage& language, const QList<QObject*>& forms)
    {
        // The English rows come first and the language's own rows after them. An id found in both
        // is therefore set twice, and the language's text is the later one; an id found only in
        // English keeps the English text.
        QList<lang::LangRow> rows = english;
        if (language.code != 1)
            rows << test::rowsOf(language);
        QList<ControlText> controls;
        // Without this, a text from the language loaded before could stay in the table and hide
        // that it is missing in this one.
        gsLangText.clear();
        for (const lang::LangRow& row : rows) {
            // Rows of table L1 are texts for controls and are gathered for the forms. Rows of
            // other tables go to the message table when their id is below 1000; the rest are
            // skipped.
            if (row.table == QLatin1String("L1"))
                controls.append({row.id, row.type, row.text});
            else if (row.id < 1000)
                gsLangText.set(row.id, WithLineBreaks(row.text));
        }
        // The forms are changed in place, so one form can be taken through every language. The
        // language number is set last, once the texts belong to it.
        ApplyControlTexts(forms, controls, 0, QStringLiteral("Arial"));
        gLanguage = std::uint8_t(language.code);
    }

    // Checks every page, keeps it as a picture and returns the printer.
    std::unique_ptr<ReportPrinter> run(TReportFrame& form, const test::ShippedLanguage& language, const char* name)
    {
        // The clock has to be fixed before the passes run, because the date check further down
        // compares the printed text exactly.
        form.Report->Clock = [] { return kPrinted; };
        // The counting pass goes first and its pages are dropped. The pages checked below are
        // those of the final pass.
        form.Report->Prepare();
        auto printer = form.Report->Generate();
        const QString folder = qEnvironmentVariable("CORVALAFLEXO_REPORT_PAGES");
        for (const Page& page : printer->pages()) {
            // Names the language, the report and the page in a failure, since one test goes
            // through many of each.
            const QString where = QStringLiteral("%1 %2 page %3").arg(language.helpName, name).arg(page.number);
            // The faults are joined and compared with an empty text, so a failure prints every
            // fault of the page at once instead of a bare count.
            EXPECT_EQ(LayoutFaults(page).join(QStringLiteral("; ")).toStdString(), "") << where.toStdString();
            if (!folder.isEmpty())
                RenderPageImage(page).save(
                    QStringLiteral("%1/%2_%3_p%4.png").arg(folder, language.helpName, name).arg(page.number));
        }
        if (!folder.isEmpty()) {
            // The same report as a user prints it, into a PDF file.
            qputenv("CORVALAFLEXO_PRINT_TO",
                    QStringLiteral("%1/%2_%3.pdf").arg(folder, language.helpName, name).toUtf8());
            // The target is set in the environment just for this call and removed right after it,
            // so that no later report is sent to the same PDF file. The name has no page number,
            // as one file holds the whole report.
            form.RunReport();
            qunsetenv("CORVALAFLEXO_PRINT_TO");
        }
        // The date of printing in the one form of every other date on the
        // page (the stored "dd.mm.yyyy"), in every language.
        const QStringList dates = TextsOf(*printer, QStringLiteral("rDateTime"));
        // The loop below would pass without a single comparison if the date were not printed,
        // hence this check first.
        EXPECT_FALSE(dates.isEmpty()) << name;
        for (const QString& date : dates)
            EXPECT_EQ(date, QStringLiteral("17.12.2026 10:05")) << language.helpName << " " << name;
        // The company text keeps to the title band: cut with "…" (the band's
        // faults above say it never runs below it).
        for (const QString& company : TextsOf(*printer, QStringLiteral("rMemoCompany")))
            EXPECT_TRUE(company.endsWith(QChar(0x2026))) << language.helpName << " " << name;
        return printer;
    }

    // Serves as the options window while a test runs; tests that need the order number switch it
    // on here.
    OrderNoSetting orderNo;
    QList<lang::LangRow> english;
    RecordingDialogs recorded;
    // Must stay below the recorder it refers to. Members are destroyed in reverse order, so the
    // dialogs are given back while the recorder still exists.
    ScopedDialogs scoped{recorded};
};

}  // namespace

TEST_F(ReportLanguages, TargetAndComparisonReportsKeepCaptionsBeforeTheirValuesAndTheCommentOnTheChartsPage)
{
    TFrmPrintTarget target;
    TFrmPrintCompChart comparison;
    // Row 0 is left for the headings, so nine patches need ten rows. Patch 3, for example, gets 30
    // as its second value, 30.4 as its third and -1.4 as its fourth.
    GridAdapter patches(4);
    patches.setRowCount(10);
    for (int r = 1; r <= 9; ++r) {
        patches.setCell(0, r, QString::number(r));
        patches.setCell(1, r, QString::number(r * 10));
        patches.setCell(2, r, QStringLiteral("%1.4").arg(r * 10));
        patches.setCell(3, r, QStringLiteral("-1.4"));
    }
    GridAdapter list(10);
    list.setRowCount(11);
    // Three of the ten rows are filled and the others stay blank. Each filled row has its own hue:
    // 30, 60 and 90.
    for (int r = 1; r <= 3; ++r) {
        list.setCell(1, r, QStringLiteral("x"));
        list.setCell(2, r, kLongJob);
        list.setCell(3, r, QString::number(r + 120));
        list.setCell(4, r, QStringLiteral("17.12.2026"));
        list.setCell(5, r, QStringLiteral("9:05:30"));
        list.setCell(9, r, kLongCustomer);
        list.setCellColor(0, r, QColor::fromHsv(r * 30, 200, 220));
    }
    const auto chart = CurveChart();
    FrmPrintSelect->MemoComment->setPlainText(kComment);
    for (const test::ShippedLanguage& language : test::presentLanguages()) {
        // The language goes first and the values after it. load() writes texts into the controls
        // of both forms, and the fills that follow put this round's values on top.
        load(language, {&target, &comparison});
        TargetReportSource checked;
        checked.grid = &patches;
        checked.checkCaption = QStringLiteral("3 - 17.12.2026 10:15");
        checked.currentTargetSerial = QStringLiteral("TGT-2026-0412");
        checked.deviceSerial = QStringLiteral("DEV-334-0007");
        checked.operatorName = kLongOperator;
        // The chart is copied into the form before the report runs, and again for each language,
        // as the forms are used over and over.
        CopyChartIntoReport(*target.rChart, *chart);
        target.FillTarget(checked);
        const auto targetPages = run(target, language, "target");
        // Comparing with a list of one entry checks two things together: the serial is printed
        // exactly once, and it is not cut.
        EXPECT_EQ(TextsOf(*targetPages, QStringLiteral("rlODeviceSerial")), QStringList{"DEV-334-0007"});

        CompChartSource compared{&list, chart.get(), kLongOperator};
        CopyChartIntoReport(*comparison.rChart, *chart);
        comparison.FillLegend(compared);
        const auto comparisonPages = run(comparison, language, "comparison");
        // One page means that the seven-line comment found room below the chart. The next check
        // makes sure that it got there with all its lines.
        EXPECT_EQ(comparisonPages->PageCount(), 1) << language.helpName;
        EXPECT_EQ(TextsOf(*comparisonPages, QStringLiteral("rMemoComment")), QStringList{kComment});
    }
}

TEST_F(ReportLanguages, ListsCutLongNamesWithAnEllipsisAndKeepTheCustomerNumber)
{
    TFrmPrintOrder jobs;
    TFrmPrintCust customers;
    GridAdapter jobGrid(7);
    jobGrid.setRowCount(3);
    // The first job is long in its name, customer and operator, the second short throughout. Grid
    // row 1 takes jobRows[0], because row 0 of the grid is the heading.
    const QStringList jobRows[] = {{"9401", "A-100", kLongJob, "01.02.2024", kLongCustomer, kLongOperator},
                                   {"9402", "A-101", "Label", "02.02.2024", "Beta", "Ole"}};
    for (int row = 1; row <= 2; ++row)
        for (int column = 0; column < 6; ++column)
            jobGrid.setCell(column, row, jobRows[row - 1][column]);
    GridAdapter customerGrid(14);
    customerGrid.setRowCount(3);
    for (int row = 1; row <= 2; ++row) {
        customerGrid.setCell(0, row, QString::number(row));
        // Gives C-101 and C-102, the numbers expected in brackets after the company names below.
        customerGrid.setCell(1, row, QStringLiteral("C-10%1").arg(row));
        customerGrid.setCell(2, row, row == 1 ? kLongCustomer : QStringLiteral("Beta"));
        customerGrid.setCell(3, row, kLongOperator);
        customerGrid.setCell(4, row, QStringLiteral("Industriestraße 112-118, Gewerbegebiet Nord, Halle 7"));
        customerGrid.setCell(5, row, QStringLiteral("12345"));
        customerGrid.setCell(6, row, QStringLiteral("Mönchengladbach-Rheydt"));
        customerGrid.setCell(9, row, QStringLiteral("+49 2166 123456-789"));
        customerGrid.setCell(10, row, QStringLiteral("+49 171 1234567"));
        customerGrid.setCell(11, row, QStringLiteral("+49 2166 123456-790"));
        customerGrid.setCell(12, row, QStringLiteral("qualitaetssicherung.druckvorstufe@nordwest-verpackungen.example"));
    }
    for (const test::ShippedLanguage& language : test::presentLanguages()) {
        load(language, {&jobs, &customers});
        // Called after load(), so that the forms take their texts from the language that has just
        // been loaded.
        jobs.ApplyLanguageTexts();
        customers.ApplyLanguageTexts();
        jobs.Grid = &jobGrid;
        const auto jobPages = run(jobs, language, "joblist");
        // value(0) gives an empty text when nothing was printed. The check below then fails with a
        // message instead of reading past the end of the list.
        const QString job = TextsOf(*jobPages, QStringLiteral("rlOOrder")).value(0);
        EXPECT_TRUE(job.startsWith(QStringLiteral("Folienetikett")) && job.endsWith(QChar(0x2026))) << job.toStdString();
        EXPECT_TRUE(TextsOf(*jobPages, QStringLiteral("rlOCustomer")).value(0).endsWith(QChar(0x2026)));

        customers.Grid = &customerGrid;
        const auto customerPages = run(customers, language, "customerlist");
        const QString company = TextsOf(*customerPages, QStringLiteral("rloCompany")).value(0);
        // The ellipsis must stand before the bracket: the name is what gets cut, while the number
        // after it survives whole.
        EXPECT_TRUE(company.startsWith(QStringLiteral("Großdruckerei")) && company.endsWith(QStringLiteral("… (C-101)")))
            << company.toStdString();
        // The second customer's name is short, so it has to come through without an ellipsis, and
        // exactly once.
        EXPECT_EQ(TextsOf(*customerPages, QStringLiteral("rloCompany2")), QStringList{"Beta (C-102)"});
    }
}

TEST_F(ReportLanguages, CurveAndPictureReportsKeepCaptionsBeforeTheirValues)
{
    // Declared first, so the databases are there before the job is inserted and outlive the forms
    // that read from them.
    RecordsDatabaseScope databases;
    TFrmPrintCurve curve;
    TFrmPrintImg picture;
    JobRow job = EmptyJobRow();
    job[kNameColumn] = kLongJob;
    job[kOperatorColumn] = kLongOperator;
    for (int column = 6; column <= 24; ++column)
        job[column] = QStringLiteral("Parameter %1 value").arg(column);
    const int jobId = int(JobStore().InsertJob(job).value_or(0));
    // The header asks these functions for its values when it is filled, so they must be in place
    // before FillJob() is called.
    curve.Header->Sources.orderNoShown = [] { return true; };
    curve.Header->Sources.operatorName = [] { return kLongOperator; };
    GridAdapter points(11);
    points.setRowCount(11);
    // Fills ten rows of seven columns with r * 3 + c: row 2, column 4 holds 10. The remaining four
    // columns stay empty.
    for (int r = 1; r <= 10; ++r)
        for (int c = 0; c <= 6; ++c)
            points.setCell(c, r, QString::number(r * 3 + c));
    const auto chart = CurveChart();
    for (const test::ShippedLanguage& language : test::presentLanguages()) {
        load(language, {&curve, &picture});
        curve.ApplyLanguageTexts();
        // A new source for each language, so nothing carries over from the round before. It
        // borrows the grid and the chart, which both outlive the loop.
        CurveReportSource source;
        source.grid = &points;
        source.chart = chart.get();
        source.jobId = jobId;
        source.jobCaption = kLongJob;
        CopyChartIntoReport(*curve.rChart, *chart);
        curve.FillJob(source);
        curve.FillTable(source);
        run(curve, language, "curve");

        // The same form is printed in two layouts per language. Choosing the value layout at the
        // top of each round also undoes the target layout left by the round before.
        picture.SetValueLayout(true, false);
        for (Label* value : {picture.Values->rlODot, picture.Values->rlOLines, picture.Values->rlOSize,
                             picture.Values->rlODiam, picture.Values->rlOEDge, picture.Values->rlOVoid,
                             picture.Values->rlOMottle})
            value->Caption = QStringLiteral("123.45");
        picture.Values->rlOUser->Caption = kLongOperator;
        picture.Values->rlOPlateType->Caption = QStringLiteral("Flexo Digital Plate Thick 2.84 mm");
        picture.Values->rlOColor->Caption = QStringLiteral("Auto (Magenta)");
        picture.rlODevice->Caption = QStringLiteral("QM150 #7 DEV-334-0007");
        picture.rlODate->Caption = QStringLiteral("17.12.2026 10:15:00");
        run(picture, language, "picture");
        picture.SetTargetLayout();
        // LangText() reads the language now loaded, so this caption has to be built inside the
        // loop and not once before it.
        picture.rlOTarget->Caption = LangText(85) + QStringLiteral(" - 3 - 17.12.2026 10:15");
        picture.rlOTargetSerial->Caption = QStringLiteral("TGT-2026-0412");
        run(picture, language, "picturetarget");
    }
}

namespace {

// Long values of the kinds a print shop types, and identifying ones that
// must print whole.
const QString kLongAddress = QStringLiteral("Hauptstraße 123, Hinterhaus, 3. Obergeschoss links, Eingang über den Hof");
// The constants for city, country and state are also far longer than a label is likely to hold, so
// each line of an address block is put to the test.
const QString kLongCity = QStringLiteral("41179 Mönchengladbach-Rheydt-Odenkirchen an der Niers");
const QString kLongCountry = QStringLiteral("Bundesrepublik Deutschland (Nordrhein-Westfalen, Niederrhein)");
const QString kLongState = QStringLiteral("Regierungsbezirk Düsseldorf, Kreis Viersen, Gemeinde Schwalmtal");
const QString kLongPress = QStringLiteral("Press 'A' – Central impression eight-colour W&H Miraflex II with sleeves");
// Cyrillic letters, so that the widths are also measured in a script other than Latin.
const QString kLongSubstrate = QStringLiteral("Запечатываемый материал: полипропиленовая плёнка белая матовая");
const QString kLongComment = QStringLiteral("Kunde wünscht engere Toleranz im Lichterbereich, Andruck am Montag "
                                            "mit Vertreter der Druckvorstufe und Farbmuster der letzten Auflage");
// Order numbers, dates, series and serials are used as identifying values below: the layout must
// find room for them, as an ellipsis at the end counts as a failure.
const QString kOrderNumber = QStringLiteral("A-2026-00001");
const QString kLongDate = QStringLiteral("17.12.2026 10:15:30");
const QString kSeries = QStringLiteral("12345 - 17.12.2026 10:15");
const QString kDeviceSerial = QStringLiteral("DEV-2026-000334-0007-XL");
const QString kTargetSerial = QStringLiteral("TGT-2026-004412-0019-XL");
const QString kLongDevice = QStringLiteral("QM150 Digital Flexo Microscope #7, Platemaking Line 2 (Hall B)");

// One text field of a report: how it is filled and the long value it takes.
struct Field {
    // Writes a text into the place the report prints from, be it a label, a memo, a grid cell or a
    // member of a source. An empty text clears the field.
    std::function<void(const QString&)> set;
    QString longValue;
    // The printable that prints it, when the value must print whole.
    QString identifyingName;
};

// The name for the whole-value check is taken from the label itself, so it matches the name its
// printed text carries. The setter keeps the bare pointer, so the form has to outlive the field.
Field LabelField(Label* label, const QString& value, bool identifying = false)
{
    return {[label](const QString& text) { label->Caption = text; }, value,
            identifying ? label->objectName() : QString()};
}

// An empty text becomes an empty list and not a list with one blank line, so the memo is really
// without content. Memos are not marked as identifying and may be cut.
Field MemoField(Memo* memo, const QString& value)
{
    return {[memo](const QString& text) { memo->Lines = text.isEmpty() ? QStringList{} : QStringList{text}; }, value};
}

// A cell has no printable of its own, so the caller names the one that prints it when the value
// must stay whole. The grid is held by reference and must outlive the field.
Field CellField(GridAdapter& grid, int column, int row, const QString& value, const QString& identifying = {})
{
    return {[&grid, column, row](const QString& text) { grid.setCell(column, row, text); }, value, identifying};
}

// Every field long; then every other field long with its neighbours empty,
// so a long value also meets the free width of its row.
enum class Filling { AllLong, OddLong, EvenLong };

// Counts from 0. With OddLong, field 1 compares true with true and is long, while field 0 compares
// false with true and is empty. With EvenLong the right side is false, so the two change places.
bool IsLong(std::size_t field, Filling filling)
{
    return filling == Filling::AllLong || (field % 2 == 1) == (filling == Filling::OddLong);
}

// Every field is written in each filling, the empty ones too, so no long value is left over from
// the filling before. Which fields count as neighbours depends on their order in the list.
void Fill(const std::vector<Field>& fields, Filling filling)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i].set(IsLong(i, filling) ? fields[i].longValue : QString());
}

// Texts drawn smaller than their printable was designed.
QStringList ShrunkTexts(const Page& page, const QObject& form)
{
    QStringList faults;
    for (const ElementPtr& element : page.elements) {
        const auto* text = dynamic_cast<const TextElement*>(element.get());
        // The printed text and the printable on the form are matched by name. A text whose name
        // has no match on the form is passed over, as there is no designed size to hold it
        // against.
        const auto* printable = text ? form.findChild<TextPrintable*>(text->name()) : nullptr;
        // The tiny tolerance keeps rounding in the point size from counting as shrinking.
        if (printable && text->style().font.pointSizeF() < printable->Font.pointSizeF() - 1e-6)
            faults << QStringLiteral("%1 at %2 pt, designed %3 pt")
                          .arg(text->name())
                          .arg(text->style().font.pointSizeF())
                          .arg(printable->Font.pointSizeF());
    }
    return faults;
}

// Adds to the language fixture a way to fill any report from a list of fields. Tests build the
// list, with helpers for the job header and the value block, and check() then runs the report
// through the three fillings.
class ReportFields : public ReportLanguages {
protected:
    // Lays the report out with the fields filled each way and checks every
    // page: overlaps, texts past their frames or the margins, shrunk texts,
    // identifying values cut short. The first filling is printed (its chart
    // drawn); the others are laid out by the page-counting pass.
    void check(TReportFrame& form, const test::ShippedLanguage& language, const char* name,
               const std::vector<Field>& fields, const std::function<void()>& refill = {})
    {
        const QString folder = qEnvironmentVariable("CORVALAFLEXO_REPORT_PAGES");
        for (Filling filling : {Filling::AllLong, Filling::OddLong, Filling::EvenLong}) {
            Fill(fields, filling);
            // Some reports copy their values from a source when they are filled. Changing the
            // source is not enough for them, so the caller's function has to run after the fields
            // are set and before the layout.
            if (refill)
                refill();
            form.Report->Clock = [] { return kPrinted; };
            // The counting pass returns pages that can be checked in the same way, so the other
            // two fillings do without the final pass.
            const auto printer = filling == Filling::AllLong ? form.Report->Generate() : form.Report->Prepare();
            const std::string where =
                QStringLiteral("%1 %2 filling %3").arg(language.helpName, name).arg(int(filling)).toStdString();
            for (const Page& page : printer->pages()) {
                const QStringList faults = LayoutFaults(page) + ShrunkTexts(page, form);
                EXPECT_EQ(faults.join(QStringLiteral("; ")).toStdString(), "") << where << " page " << page.number;
            }
            // Only values that are long in this filling are looked at. Several fields may share
            // one printable, such as the rows of a list, and then every text printed under that
            // name must be whole.
            for (std::size_t i = 0; i < fields.size(); ++i)
                if (!fields[i].identifyingName.isEmpty() && IsLong(i, filling))
                    for (const QString& printed : TextsOf(*printer, fields[i].identifyingName))
                        EXPECT_FALSE(printed.endsWith(QChar(0x2026))) << where << " cuts " << printed.toStdString();
            if (filling == Filling::AllLong && !folder.isEmpty()) {
                for (const Page& page : printer->pages())
                    RenderPageImage(page).save(
                        QStringLiteral("%1/long_%2_%3_p%4.png").arg(folder, language.helpName, name).arg(page.number));
                qputenv("CORVALAFLEXO_PRINT_TO",
                        QStringLiteral("%1/long_%2_%3.pdf").arg(folder, language.helpName, name).toUtf8());
                // Runs while the long values are still in the form; the next filling would empty
                // half of them.
                form.RunReport();
                qunsetenv("CORVALAFLEXO_PRINT_TO");
            }
        }
    }

    // A job with every parameter long, and its customer with a long address.
    static int LongJob()
    {
        // The thirteen placeholders have to match the thirteen values in number and order. The
        // three empty texts hold the places of columns that are left blank.
        const std::optional<qint64> customer = CustomerStore().InsertCustomer(
            {QStringLiteral("?,?,?,?,?,?,?,?,?,?,?,?,?"),
             {QStringLiteral("C-2026-00417"), kLongCustomer, kLongOperator, kLongAddress, QStringLiteral("41179"),
              QStringLiteral("Mönchengladbach-Rheydt-Odenkirchen an der Niers"), kLongCountry, kLongState,
              QStringLiteral("+49 2166 123456-789"), QString(), QString(), QString(), kLongComment}});
        EXPECT_TRUE(customer.has_value());
        JobRow job = EmptyJobRow();
        job[kOrderNoColumn] = kOrderNumber;
        job[kNameColumn] = kLongJob;
        job[kDateColumn] = QStringLiteral("17.12.2026");
        // The job carries the same company text as the customer record above, so the two stay in
        // step when the constant is changed.
        job[kCustomerColumn] = kLongCustomer;
        job[kOperatorColumn] = kLongOperator;
        job[kCommentColumn] = kLongComment;
        // Column 6 gets the press and column 8 the substrate. The other seventeen columns get a
        // numbered text with the first 60 characters of the comment.
        for (int column = 6; column <= 24; ++column)
            job[column] = column == 6   ? kLongPress
                          : column == 8 ? kLongSubstrate
                                        : QStringLiteral("Parameter %1: %2").arg(column).arg(kLongComment.left(60));
        return int(JobStore().InsertJob(job).value_or(0));
    }

    // The job header's fields and the values of its parameter panel.
    static std::vector<Field> HeaderFields(TJobHeader& header)
    {
        // The order is part of the test: fields at even and odd places are emptied in turn. Order
        // number, date and series are marked as identifying and must print whole; names, address
        // and comment may be cut.
        std::vector<Field> fields = {
            LabelField(header.rlOOrder, kLongJob),       LabelField(header.rlOOrdernr, kOrderNumber, true),
            LabelField(header.rlODate, kLongDate, true), LabelField(header.rlOCustomer, kLongCustomer),
            LabelField(header.rlOSeries, kSeries, true), LabelField(header.rlOAddress, kLongAddress),
            LabelField(header.rlOCity, kLongCity),       LabelField(header.rlOCountry, kLongCountry),
            LabelField(header.rlOState, kLongState),     MemoField(header.rmComment, kLongComment)};
        // Slots are counted from 1, so entry 0 of the array is not touched. Slot 1 takes the press
        // and slot 3 the substrate, like columns 6 and 8 of the job.
        for (int slot = 1; slot <= kParamSlots; ++slot)
            fields.push_back(LabelField(header.V[std::size_t(slot)],
                                        slot == 1 ? kLongPress : slot == 3 ? kLongSubstrate : kLongDevice));
        return fields;
    }

    // The order matters to the caller: the seven measured values take places 0 to 6, the operator
    // 7, the plate type 8 and the colour 9. The target patch replaces place 8 by its index.
    static std::vector<Field> ValueFields(TValueBlock& values)
    {
        std::vector<Field> fields;
        for (Label* value : {values.rlODot, values.rlOLines, values.rlOSize, values.rlODiam, values.rlOEDge,
                             values.rlOVoid, values.rlOMottle})
            fields.push_back(LabelField(value, QStringLiteral("100.0 %")));
        fields.push_back(LabelField(values.rlOUser, kLongOperator));
        fields.push_back(LabelField(values.rlOPlateType, kLongSubstrate));
        fields.push_back(LabelField(values.rlOColor, QStringLiteral("Auto (Magenta) (Red) (Yellow) (Blue) (Green)")));
        return fields;
    }
};

}  // namespace

// Each report laid out once per language with every field long, then twice
// more with every other field long and its neighbours empty.
TEST_F(ReportFields, EveryFieldOfTheJobAndPictureReportsTakesALongValueInItsPlace)
{
    RecordsDatabaseScope databases;
    // Switches the order number on in the options, so that this field is tested along with the
    // others.
    orderNo.used = true;
    const int jobId = LongJob();
    TFrmPrintOrdImg jobPicture;
    TFrmPrintCurve curve;
    TFrmPrintImg picture;
    // Both forms have a job header of their own, and each needs its sources before its FillJob()
    // runs.
    for (TJobHeader* header : {jobPicture.Header.get(), curve.Header.get()}) {
        header->Sources.orderNoShown = [] { return true; };
        header->Sources.operatorName = [] { return kLongOperator; };
    }
    GridAdapter points(7);
    points.setRowCount(11);
    for (int r = 1; r <= 10; ++r)
        for (int c = 0; c <= 6; ++c)
            points.setCell(c, r, QStringLiteral("-100.0"));
    // One chart serves all languages; it is copied into the curve form anew in each round.
    const auto chart = CurveChart();
    FrmPrintSelect->MemoComment->setPlainText(kLongComment);
    for (const test::ShippedLanguage& language : test::presentLanguages()) {
        load(language, {&jobPicture, &curve, &picture});
        jobPicture.ApplyLanguageTexts();
        curve.ApplyLanguageTexts();

        jobPicture.JobId = jobId;
        jobPicture.Header->rlTempDevice->Caption = kLongDevice;
        jobPicture.Header->SetSeries(kSeries);
        jobPicture.SetValueLayout(true, false);
        // FillJob() has to come before check(). The fields are then written over what the job
        // supplied, so each filling decides for itself what is long and what is empty.
        jobPicture.FillJob();
        std::vector<Field> fields = HeaderFields(*jobPicture.Header);
        const std::vector<Field> values = ValueFields(*jobPicture.Values);
        // Header and value block become one list, so the alternation of long and empty runs on
        // across both.
        fields.insert(fields.end(), values.begin(), values.end());
        fields.push_back(LabelField(jobPicture.rlOImgDate, kLongDate, true));
        fields.push_back(LabelField(jobPicture.rlOComment, kLongComment));
        check(jobPicture, language, "jobpicture", fields);

        CurveReportSource source;
        source.grid = &points;
        source.jobId = jobId;
        source.jobCaption = kLongJob;
        source.measured = true;
        source.seriesCaption = kSeries;
        CopyChartIntoReport(*curve.rChart, *chart);
        curve.FillJob(source);
        curve.FillTable(source);
        // The list is used again for the next form. Assigning a new one drops the fields that
        // point into the form before.
        fields = HeaderFields(*curve.Header);
        fields.push_back(LabelField(curve.rlOUser, kLongOperator));
        check(curve, language, "curve", fields);

        picture.SetValueLayout(true, false);
        fields = ValueFields(*picture.Values);
        fields.push_back(LabelField(picture.rlODevice, kLongDevice));
        fields.push_back(LabelField(picture.rlODate, kLongDate, true));
        fields.push_back(LabelField(picture.rlOComment, kLongComment));
        check(picture, language, "picture", fields);

        // A target patch: the plate line carries the device serial.
        picture.SetTargetLayout();
        // The alignment is changed for the target patch alone. The form is used again for the next
        // language, which is why it is put back to the left after the check.
        picture.Values->rlOPlateType->Alignment = Qt::AlignRight;
        fields = ValueFields(*picture.Values);
        // Place 8 is the plate type in the list from ValueFields(). Here it takes the device
        // serial instead and is marked as identifying, so it may no longer be cut.
        fields[8] = LabelField(picture.Values->rlOPlateType, kDeviceSerial, true);
        fields.push_back(LabelField(picture.rlOTarget, LangText(85) + QStringLiteral(" - ") + kSeries, true));
        fields.push_back(LabelField(picture.rlOTargetSerial, kTargetSerial, true));
        fields.push_back(LabelField(picture.rlODate, kLongDate, true));
        check(picture, language, "picturetarget", fields);
        picture.Values->rlOPlateType->Alignment = Qt::AlignLeft;
    }
}

TEST_F(ReportFields, EveryFieldOfTheTargetComparisonAndListReportsTakesALongValueInItsPlace)
{
    orderNo.used = true;
    TFrmPrintTarget target;
    TFrmPrintCompChart comparison;
    TFrmPrintOrder jobs;
    TFrmPrintCust customers;
    TFrmPrintList results;
    const auto chart = CurveChart();
    GridAdapter patches(4);
    patches.setRowCount(10);
    for (int r = 1; r <= 9; ++r)
        for (int c = 0; c < 4; ++c)
            patches.setCell(c, r, QStringLiteral("-100.0"));
    GridAdapter list(10);
    list.setRowCount(11);
    GridAdapter jobGrid(7);
    jobGrid.setRowCount(6);
    GridAdapter customerGrid(14);
    customerGrid.setRowCount(3);
    GridAdapter resultGrid(27);
    resultGrid.setRowCount(4);
    // Row 0 gets a heading for each of the 27 columns, and every column starts with the same width
    // of 60.
    for (int column = 0; column < 27; ++column) {
        resultGrid.setCell(column, 0, QStringLiteral("Column %1").arg(column));
        resultGrid.setColumnWidth(column, 60);
    }
    // Hides six of the 27 columns, which leaves 21: 2 to 13 and 17 to 25.
    for (int column : {0, 1, 14, 15, 16, 26})
        resultGrid.hideColumn(column);
    FrmPrintSelect->MemoComment->setPlainText(kLongComment);
    for (const test::ShippedLanguage& language : test::presentLanguages()) {
        load(language, {&target, &comparison, &jobs, &customers});
        jobs.ApplyLanguageTexts();
        customers.ApplyLanguageTexts();

        TargetReportSource checked;
        checked.grid = &patches;
        CopyChartIntoReport(*target.rChart, *chart);
        // These setters change only the source, which they hold by reference. The form sees the
        // new values when FillTarget() runs after each filling. The operator has no name beside
        // it, so it may be cut.
        check(target, language, "target",
              {{[&](const QString& text) { checked.deviceSerial = text; }, kDeviceSerial, "rlODeviceSerial"},
               {[&](const QString& text) { checked.currentTargetSerial = text; }, kTargetSerial, "rlOTargetSerial"},
               {[&](const QString& text) { checked.operatorName = text; }, kLongOperator, ""},
               {[&](const QString& text) { checked.checkCaption = text; }, kSeries, "rlOTarget"}},
              [&] { target.FillTarget(checked); });

        std::vector<Field> fields;
        // Five fields per row, an odd number, so the long places shift from row to row: with
        // OddLong, row 1 is long in its second and fourth field, row 2 in its first, third and
        // fifth.
        for (int r = 1; r <= 10; ++r) {
            list.setCell(1, r, QStringLiteral("x"));
            fields.push_back(CellField(list, 2, r, kLongJob));
            // Number, date and time of a row name the same printable, R1_3 for the first row. None
            // of the three may cause it to end in an ellipsis.
            const QString series = QStringLiteral("R%1_3").arg(r);
            fields.push_back(CellField(list, 3, r, QStringLiteral("12345"), series));
            fields.push_back(CellField(list, 4, r, QStringLiteral("17.12.2026"), series));
            fields.push_back(CellField(list, 5, r, QStringLiteral("10:15:30"), series));
            fields.push_back(CellField(list, 9, r, kLongPress));
        }
        CompChartSource compared{&list, chart.get(), kLongOperator};
        CopyChartIntoReport(*comparison.rChart, *chart);
        // The legend is filled again after each filling, because the fields write to the grid and
        // not to the form.
        check(comparison, language, "comparison", fields, [&] { comparison.FillLegend(compared); });

        fields.clear();
        // Order number and date name one printable for all five rows, so the check reads every
        // row's text under that name. Job name, customer and operator may be cut.
        for (int r = 1; r <= 5; ++r) {
            fields.push_back(CellField(jobGrid, kOrderNoColumn, r, QStringLiteral("A-2026-0000%1").arg(r), "rlONr"));
            fields.push_back(CellField(jobGrid, kNameColumn, r, kLongJob));
            fields.push_back(CellField(jobGrid, kDateColumn, r, QStringLiteral("17.12.2026"), "rlODate"));
            fields.push_back(CellField(jobGrid, kCustomerColumn, r, kLongCustomer));
            fields.push_back(CellField(jobGrid, kOperatorColumn, r, kLongOperator));
        }
        jobs.Grid = &jobGrid;
        jobs.OrderNoUsed = true;
        check(jobs, language, "joblist", fields);

        fields.clear();
        for (int r = 1; r <= 2; ++r) {
            // The customer's number is set outside the list of fields, so it is there even when
            // the company name beside it is empty.
            customerGrid.setCell(1, r, QStringLiteral("C-2026-0041%1").arg(r));
            // Twelve fields per customer, an even number, so both customers are long in the same
            // columns in each filling.
            for (auto [column, value] : {std::pair{kCompanyColumn, kLongCustomer}, {kContactColumn, kLongOperator},
                                         {kAddressColumn, kLongAddress}, {kZipColumn, QStringLiteral("41179")},
                                         {kCityColumn, kLongCity}, {kCountryColumn, kLongCountry},
                                         {8, kLongState}, {9, QStringLiteral("+49 2166 123456-789 (Zentrale)")},
                                         {10, QStringLiteral("+49 171 1234567 (mobil)")},
                                         {11, QStringLiteral("+49 2166 123456-790")},
                                         {12, QStringLiteral("qualitaetssicherung.druckvorstufe@nordwest.example")},
                                         {kCustCommentColumn, kLongComment}})
                fields.push_back(CellField(customerGrid, column, r, value));
        }
        customers.Grid = &customerGrid;
        check(customers, language, "customerlist", fields, [&] {
            // The customer's number prints whole after the name.
            for (int r = 1; r <= 2; ++r)
                customerGrid.setCell(1, r, QStringLiteral("C-2026-0041%1").arg(r));
        });

        fields.clear();
        // Three rows of 24 columns make 72 fields. The hidden columns 14 to 16 are filled as well.
        for (int r = 1; r <= 3; ++r)
            for (int column = 2; column <= 25; ++column) {
                // Marks the columns whose values must not be cut. They carry no printable name
                // here, because the label that prints a column is looked up through SourceColumn
                // further down.
                const bool whole = column == 3 || (column >= 5 && column <= 13) || column == 19 || column == 20 ||
                                   column == 24;
                const QString value = column == 3    ? kSeries
                                      : column == 19 ? QStringLiteral("17.12.2026")
                                      : column == 20 ? QStringLiteral("10:15:30")
                                      : column == 24 ? kDeviceSerial
                                      : column == 25 ? QStringLiteral("12.34.567")
                                      : whole        ? QStringLiteral("-100.00")
                                                     : kLongJob;
                fields.push_back(CellField(resultGrid, column, r, value));
            }
        results.SetGrid(&resultGrid);
        check(results, language, "resultslist", fields);
        // check() ends with the filling that leaves every other field empty. All fields are made
        // long again, so that each column has a value to look at.
        Fill(fields, Filling::AllLong);
        const auto printed = results.Report->Prepare();
        for (int k = 2; k <= results.UsedColumns; ++k) {
            // The labels are numbered by their place on the page, not by grid column: label rlO2
            // prints the column stored at index 1. Looking the column up keeps the check right
            // when columns are hidden.
            const int column = results.SourceColumn[static_cast<std::size_t>(k - 1)];
            if (column == 3 || (column >= 5 && column <= 13) || column == 19 || column == 20 || column == 24)
                for (const QString& cell : TextsOf(*printed, QStringLiteral("rlO%1").arg(k)))
                    EXPECT_FALSE(cell.endsWith(QChar(0x2026))) << language.helpName << " column " << column;
        }
        // The grid is declared after the form and so is destroyed before it. Taking it out here
        // leaves the form without a pointer to a grid that is gone.
        results.SetGrid(nullptr);
    }
}
