/*
 * Builds the printed form of a target check and fills it from a TargetReportSource. The
 * constructor lays out the order band and takes the table, its row labels and the chart from the
 * Table member. PrintTarget copies the chart, calls FillTarget for the texts, the mark and the
 * grid cells, and then runs the report. FillTarget itself neither touches the chart nor starts the
 * report, so it can also be called alone.
 */
#include "records/frmprinttarget.h"

#include "platform/widgets/gridadapter.h"
#include "records/reportcaptions.h"

#include <QPainter>

using namespace corvala::report;

namespace {

constexpr double kOrderBandHeight = 96;
constexpr double kMarkSize = 72;
constexpr double kCaptionLeft = 8;

// The circle covers 4 to 92 of the 96 pixels and so keeps a white margin. The thick white pen with
// round ends is set before the callback runs, so a sign only has to draw its lines.
QImage Mark(const QColor& colour, const std::function<void(QPainter&)>& sign)
{
    QImage mark(96, 96, QImage::Format_ARGB32);
    mark.fill(Qt::white);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(4, 4, 88, 88));
    painter.setPen(QPen(Qt::white, 11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    sign(painter);
    return mark;
}

}  // namespace

QImage TargetPassMark()
{
    return Mark(QColor(0, 150, 60), [](QPainter& painter) {
        painter.drawPolyline(QPolygonF({QPointF(26, 50), QPointF(42, 66), QPointF(70, 32)}));
    });
}

QImage TargetFailMark()
{
    return Mark(QColor(210, 30, 30), [](QPainter& painter) {
        painter.drawLine(QPointF(30, 30), QPointF(66, 66));
        painter.drawLine(QPointF(66, 30), QPointF(30, 66));
    });
}

// Table must stay declared before BandChart, the header labels, Rows and rChart in the class:
// members are initialised in declaration order, and these take their values from it.
TFrmPrintTarget::TFrmPrintTarget(QObject* parent)
    : TReportFrame(kReportTitle, parent),
      Table(Report, rMemoComment, {"rlNr", "rlRef", "rlMeas", "rlDiff"}, {50, 52, 55, 56}),
      BandChart(Table.BandChart),
      rlNr(Table.Header[0]),
      rlRef(Table.Header[1]),
      rlMeas(Table.Header[2]),
      rlDiff(Table.Header[3]),
      Rows(Table.Rows),
      rChart(Table.rChart),
      rlUser(Table.rlUser),
      rlOUser(Table.rlOUser)
{
    setObjectName(QStringLiteral("FrmPrintTarget"));
    const double width = Report->bandWidth();

    BandOrder = Report->addBand(BandType::Detail, QStringLiteral("BandOrder"), kOrderBandHeight);
    // The title ends at 8 + width - 72 - 40 = width - 104 and the marks begin at width - 88, which
    // leaves 16 units between them.
    rlOTarget = BandOrder->add<Label>(QStringLiteral("rlOTarget"), 8, 6, width - kMarkSize - 40, 26);
    rlOTarget->Font.setPointSize(14);
    rlOTarget->Font.setBold(true);
    rlOTarget->FitWidth = true;  // never under the pass or fail mark
    const auto serialLine = [this](Label*& name, const char* nameId, int tag, const QString& builtIn, Label*& value,
                                   const char* valueId, double top) {
        name = BandOrder->add<Label>(QString::fromLatin1(nameId), 8, top, 150, 18);
        MakeTranslated(name, tag, builtIn);
        value = BandOrder->add<Label>(QString::fromLatin1(valueId), 160, top, 300, 18);
        value->Font.setBold(true);
    };
    serialLine(rlDeviceSerial, "rlDeviceSerial", 1043, QStringLiteral("Device Serial"), rlODeviceSerial,
               "rlODeviceSerial", 44);
    serialLine(rlTargetSerial, "rlTargetSerial", 1045, QStringLiteral("Target Serial"), rlOTargetSerial,
               "rlOTargetSerial", 66);
    const double markLeft = width - kMarkSize - 16;
    // Both marks take the same place; FillTarget enables exactly one of them.
    rImgOk = BandOrder->add<ImagePrintable>(QStringLiteral("rImgOk"), markLeft, 8, kMarkSize, kMarkSize);
    rImgOk->Picture = TargetPassMark();
    rImgErr = BandOrder->add<ImagePrintable>(QStringLiteral("rImgErr"), markLeft, 8, kMarkSize, kMarkSize);
    rImgErr->Picture = TargetFailMark();

    rlONr = Rows.MakeDesignRowLabel(QStringLiteral("rlONr"), 1);
    rlORef = Rows.MakeDesignRowLabel(QStringLiteral("rlORef"), 2);
    rlOMeas = Rows.MakeDesignRowLabel(QStringLiteral("rlOMeas"), 3);
    rlODiff = Rows.MakeDesignRowLabel(QStringLiteral("rlODiff"), 4);
}

TFrmPrintTarget::~TFrmPrintTarget() = default;

void TFrmPrintTarget::PrintTarget(const TargetReportSource& source)
{
    if (source.chart)
        CopyChartIntoReport(*rChart, *source.chart);
    FillTarget(source);
    RunReport();
}

void TFrmPrintTarget::FillTarget(const TargetReportSource& source)
{
    Table.TakeHeaderTexts();
    // The design labels are emptied and switched off here; the visible cells come from
    // Rows.ShowCell below.
    for (Label* designRow : {rlONr, rlORef, rlOMeas, rlODiff}) {
        designRow->Caption.clear();
        designRow->Enabled = false;
    }
    rlOTarget->Caption = TableReportText(85) + QStringLiteral(" - ") + source.checkCaption;
    // The stored serial comes first; the current one is used only when nothing was stored.
    rlOTargetSerial->Caption =
        source.storedTargetSerial.isEmpty() ? source.currentTargetSerial : source.storedTargetSerial;
    rlODeviceSerial->Caption = source.deviceSerial;
    rlOUser->Caption = source.operatorName;
    // Placed after the captions are set. The right limit, width - 72 - 24 = width - 96, lies 8
    // units before the marks.
    PlaceCaptionLines({{rlDeviceSerial, rlODeviceSerial}, {rlTargetSerial, rlOTargetSerial}}, kCaptionLeft,
                      Report->bandWidth() - kMarkSize - 24, true);
    rImgOk->Enabled = source.passed;
    rImgErr->Enabled = !source.passed;

    const int rows = Table.PrepareRows(source.grid);
    // Report columns count from 1 and grid columns from 0, so report column 4 shows grid column 3,
    // the difference. With no rows the grid is not dereferenced here.
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= kReportTableColumns; ++column)
            Rows.ShowCell(row, column, *source.grid, column - 1, true);
}
