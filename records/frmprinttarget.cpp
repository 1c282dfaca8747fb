#include "records/frmprinttarget.h"

#include "app/langtext.h"
#include "platform/widgets/gridadapter.h"
#include "records/reportcaptions.h"

#include <QHash>
#include <QPainter>

using namespace corvala::report;

namespace {

constexpr double kOrderBandHeight = 96;
constexpr double kMarkSize = 72;
constexpr double kChartBandHeight = 500;
constexpr double kChartLeft = 222;
constexpr double kChartTop = 8;
constexpr double kChartWidth = 490;
constexpr double kChartHeight = 400;
constexpr double kUserTop = kChartTop + kChartHeight + 8;

QString TargetReportText(int number)
{
    static const QHash<int, QString> builtIn = {{50, QStringLiteral("No.")},   {52, QStringLiteral("Ref.")},
                                                {55, QStringLiteral("Mess.")}, {56, QStringLiteral("Diff.")},
                                                {85, QStringLiteral("Target check")}};
    const QString text = LangText(number);
    return text.isEmpty() ? builtIn.value(number) : text;
}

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

TFrmPrintTarget::TFrmPrintTarget(QObject* parent) : TReportFrame(kReportTitle, parent), Rows(nullptr)
{
    setObjectName(QStringLiteral("FrmPrintTarget"));
    const double width = Report->bandWidth();

    BandOrder = Report->addBand(BandType::Detail, QStringLiteral("BandOrder"), kOrderBandHeight);
    rlOTarget = BandOrder->add<Label>(QStringLiteral("rlOTarget"), 8, 6, width - kMarkSize - 40, 26);
    rlOTarget->Font.setPointSize(14);
    rlOTarget->Font.setBold(true);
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
    rImgOk = BandOrder->add<ImagePrintable>(QStringLiteral("rImgOk"), markLeft, 8, kMarkSize, kMarkSize);
    rImgOk->Picture = TargetPassMark();
    rImgErr = BandOrder->add<ImagePrintable>(QStringLiteral("rImgErr"), markLeft, 8, kMarkSize, kMarkSize);
    rImgErr->Picture = TargetFailMark();

    BandChart = Report->addBand(BandType::Summary, QStringLiteral("BandChart"), kChartBandHeight);
    Rows = TReportTableRows(BandChart);
    rlNr = Rows.MakeHeaderLabel(QStringLiteral("rlNr"), 1, TargetReportText(50));
    rlRef = Rows.MakeHeaderLabel(QStringLiteral("rlRef"), 2, TargetReportText(52));
    rlMeas = Rows.MakeHeaderLabel(QStringLiteral("rlMeas"), 3, TargetReportText(55));
    rlDiff = Rows.MakeHeaderLabel(QStringLiteral("rlDiff"), 4, TargetReportText(56));
    rlONr = Rows.MakeDesignRowLabel(QStringLiteral("rlONr"), 1);
    rlORef = Rows.MakeDesignRowLabel(QStringLiteral("rlORef"), 2);
    rlOMeas = Rows.MakeDesignRowLabel(QStringLiteral("rlOMeas"), 3);
    rlODiff = Rows.MakeDesignRowLabel(QStringLiteral("rlODiff"), 4);
    Rows.MakeTableRows(1, 20);
    rChart = BandChart->add<ChartPrintable>(QStringLiteral("rChart"), kChartLeft, kChartTop, kChartWidth,
                                            kChartHeight);
    rlUser = BandChart->add<Label>(QStringLiteral("rlUser"), kChartLeft, kUserTop, 150, 18);
    MakeTranslated(rlUser, 1905, QStringLiteral("Operator"));
    rlOUser = BandChart->add<Label>(QStringLiteral("rlOUser"), kChartLeft + 152, kUserTop, kChartWidth - 152, 18);
    rlOUser->Font.setBold(true);
    BandChart->adopt(rMemoComment);
    rMemoComment->setGeometry(kChartLeft, kUserTop + 24, kChartWidth, kChartBandHeight - kUserTop - 28);
    rMemoComment->WordWrap = true;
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
    rlNr->Caption = TargetReportText(50);
    rlRef->Caption = TargetReportText(52);
    rlMeas->Caption = TargetReportText(55);
    rlDiff->Caption = TargetReportText(56);
    for (Label* designRow : {rlONr, rlORef, rlOMeas, rlODiff}) {
        designRow->Caption.clear();
        designRow->Enabled = false;
    }
    rlOTarget->Caption = TargetReportText(85) + QStringLiteral(" - ") + source.checkCaption;
    rlOTargetSerial->Caption =
        source.storedTargetSerial.isEmpty() ? source.currentTargetSerial : source.storedTargetSerial;
    rlODeviceSerial->Caption = source.deviceSerial;
    rlOUser->Caption = source.operatorName;
    rImgOk->Enabled = source.passed;
    rImgErr->Enabled = !source.passed;

    Rows.DisableRows();
    const int gridRows = source.grid ? source.grid->rowCount() : 1;
    const int rows = PrintedTableRows(gridRows);
    Rows.MakeTableRows(21, rows);
    BandChart->Height = TableBandHeight(kChartBandHeight, gridRows);
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= kReportTableColumns; ++column)
            Rows.ShowCell(row, column, *source.grid, column - 1, true);
}
