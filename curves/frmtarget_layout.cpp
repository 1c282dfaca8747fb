// The target window's components: the menu panel with the check, the last
// check, the target and the device; the patch grid on the right; the chart.

#include "curves/frmtarget.h"

#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/veskwdwstate.h"
#include "curves/curvedialogparts.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/elidedlabel.h"
#include "platform/widgets/gridadapter.h"

#include <QAbstractItemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using corvala::GridAdapter;

namespace {
const QColor kPanelColour(201, 201, 201);
constexpr int kMarkSize = 24;
// The shown columns' and the panel's designed widths; they grow for what they show.
constexpr int kShownColumns = 4;
constexpr int kShownWidths[kShownColumns] = {35, 35, 48, 32};
constexpr int kTablePanelWidth = 162;
// A shown column grows for its texts up to this width; a longer value (a
// reference in Target.ini of any length) is cut with "…" and shown whole as
// the cell's hint, so the grid never pushes the window off the screen.
constexpr int kMostColumnWidth = 96;

void colourPanel(QWidget* panel)
{
    panel->setAutoFillBackground(true);
    QPalette grey = panel->palette();
    grey.setColor(QPalette::Window, kPanelColour);
    panel->setPalette(grey);
}

QLabel* label(QWidget* parent, const char* name, bool bold = false)
{
    auto* text = new QLabel(parent);
    text->setObjectName(QString::fromLatin1(name));
    if (bold) {
        QFont font = text->font();
        font.setBold(true);
        text->setFont(font);
    }
    return text;
}

// A serial number of any length: whole where it is of the usual length (the
// window grows for it), else cut with "…" and whole as its hint, so a long
// serial never widens the window past the area.
constexpr int kSerialWholeWidth = 140;
QLabel* serialLabel(QWidget* parent, const char* name)
{
    auto* serial = new corvala::ElidedLabel(parent);
    serial->LeastWholeWidth = kSerialWholeWidth;
    serial->setObjectName(QString::fromLatin1(name));
    QFont font = serial->font();
    font.setBold(true);
    serial->setFont(font);
    return serial;
}

// A round pass (tick) or fail (cross) mark.
QLabel* mark(QWidget* parent, const char* name, bool passed)
{
    QPixmap picture(kMarkSize, kMarkSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(passed ? QColor(0, 150, 0) : QColor(200, 0, 0));
    painter.drawEllipse(1, 1, kMarkSize - 2, kMarkSize - 2);
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (passed) {
        painter.drawPolyline(QPolygon({QPoint(7, 12), QPoint(11, 16), QPoint(17, 8)}));
    } else {
        painter.drawLine(8, 8, 16, 16);
        painter.drawLine(16, 8, 8, 16);
    }
    painter.end();
    QLabel* image = label(parent, name);
    image->setPixmap(picture);
    image->setFixedSize(kMarkSize, kMarkSize);
    image->hide();
    return image;
}

QGroupBox* groupBox(QWidget* parent, const char* name, const QString& caption, int tag)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    SetTag(box, tag);
    return box;
}

TkxButton* button(QWidget* parent, const char* name, ButtonSign sign, int tag, int size)
{
    auto* b = new TkxButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    SetButtonPictures(b, sign, size);
    b->Tag = tag;
    return b;
}
}  // namespace

void TFrmTarget::CreateComponents()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreateMenuPanel());
    lCheckSerials = label(this, "lCheckSerials");
    lCheckSerials->setContentsMargins(6, 2, 6, 2);
    // A long line never widens the window.
    lCheckSerials->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(lCheckSerials);
    auto* work = new QHBoxLayout;
    work->setSpacing(0);
    work->addWidget(CreateChartPanel(), 1);
    work->addWidget(CreateTablePanel());
    layout->addLayout(work, 1);
    CreateMenus();
    TimerUpdate = new QTimer(this);
    TimerUpdate->setObjectName(QStringLiteral("TimerUpdate"));
    TimerUpdate->setInterval(400);
    wndSize = new TVeskRegWdwState(this);
    wndSize->setObjectName(QStringLiteral("wndSize"));
}

QWidget* TFrmTarget::CreateMenuPanel()
{
    PanelMenu = new QWidget(this);
    PanelMenu->setObjectName(QStringLiteral("PanelMenu"));
    PanelMenu->setFixedHeight(107);
    colourPanel(PanelMenu);
    auto* row = new QHBoxLayout(PanelMenu);
    row->setContentsMargins(4, 2, 4, 4);

    gbPlateType = groupBox(PanelMenu, "gbPlateType", QStringLiteral("Check Series"), 44010);
    auto* check = new QGridLayout(gbPlateType);
    lDate = label(gbPlateType, "lDate", true);
    lDate->setMinimumWidth(150);
    ImgActOk = mark(gbPlateType, "ImgActOk", true);
    ImgActErr = mark(gbPlateType, "ImgActErr", false);
    btnOpen = button(gbPlateType, "btnOpen", ButtonSign::New, 44001, 32);
    btnDelSeries = button(gbPlateType, "btnDelSeries", ButtonSign::Delete, 44002, 32);
    check->addWidget(lDate, 0, 0, 1, 2);
    check->addWidget(ImgActOk, 0, 2);
    check->addWidget(ImgActErr, 0, 2);
    check->addWidget(btnOpen, 1, 0);
    check->addWidget(btnDelSeries, 1, 1);
    row->addWidget(gbPlateType);

    LMDGroupBox1 = groupBox(PanelMenu, "LMDGroupBox1", QStringLiteral("Last Check"), 44011);
    auto* last = new QGridLayout(LMDGroupBox1);
    lLast = label(LMDGroupBox1, "lLast", true);
    lLast->setMinimumWidth(150);
    ImgStatusOK = mark(LMDGroupBox1, "ImgStatusOK", true);
    ImgStatusErr = mark(LMDGroupBox1, "ImgStatusErr", false);
    lDevice = label(LMDGroupBox1, "lDevice");
    lOperator = label(LMDGroupBox1, "lOperator");
    lVersion = label(LMDGroupBox1, "lVersion");
    for (QLabel* hidden : {lDevice, lOperator, lVersion})
        hidden->hide();
    last->addWidget(lLast, 0, 0);
    last->addWidget(ImgStatusOK, 0, 1);
    last->addWidget(ImgStatusErr, 0, 1);
    last->setRowStretch(1, 1);
    row->addWidget(LMDGroupBox1);

    gbTarget = groupBox(PanelMenu, "gbTarget", QStringLiteral("Target"), 25029);
    auto* target = new QGridLayout(gbTarget);
    Label2 = CreateCaption(gbTarget, "Label2", QStringLiteral("Serial Number"), 14001);
    lTargetSerial = serialLabel(gbTarget, "lTargetSerial");
    Label3 = CreateCaption(gbTarget, "Label3", QStringLiteral("Expiration date"), 25031);
    lTargetDate = label(gbTarget, "lTargetDate", true);
    lTargetDB = label(gbTarget, "lTargetDB");
    lTargetDB->hide();
    target->addWidget(Label2, 0, 0);
    target->addWidget(lTargetSerial, 0, 1);
    target->addWidget(Label3, 1, 0);
    target->addWidget(lTargetDate, 1, 1);
    row->addWidget(gbTarget);

    gbDevice = groupBox(PanelMenu, "gbDevice", QStringLiteral("Device"), 25025);
    auto* device = new QGridLayout(gbDevice);
    Label4 = CreateCaption(gbDevice, "Label4", QStringLiteral("Serial Number"), 14001);
    lDeviceSerial = serialLabel(gbDevice, "lDeviceSerial");
    device->addWidget(Label4, 0, 0);
    device->addWidget(lDeviceSerial, 0, 1);
    device->setRowStretch(1, 1);
    row->addWidget(gbDevice);
    row->addWidget(CreatePatchPicture(PanelMenu), 0, Qt::AlignVCenter);
    row->addStretch(1);
    return PanelMenu;
}

QWidget* TFrmTarget::CreateTablePanel()
{
    PanelMeasTable = new QWidget(this);
    PanelMeasTable->setObjectName(QStringLiteral("PanelMeasTable"));
    PanelMeasTable->setFixedWidth(kTablePanelWidth);
    auto* column = new QVBoxLayout(PanelMeasTable);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    sgCurveD = new GridAdapter(int(TargetColumn::Count), PanelMeasTable);
    sgCurveD->setObjectName(QStringLiteral("sgCurveD"));
    sgCurveD->setFixedRows(1);
    SetColumnCaptions(*sgCurveD, 0, {{50, "No."}, {52, "Ref."}, {55, "Meas."}, {56, "Diff."}});
    for (int c = 0; c < kShownColumns; ++c)
        sgCurveD->setColumnWidth(c, kShownWidths[c]);
    for (int c = 4; c < int(TargetColumn::Count); ++c)
        sgCurveD->hideColumn(c);
    // The panel grows with the columns, so they never need scrolling.
    sgCurveD->table()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(sgCurveD, 1);

    PanelMenuMeasTable = new QWidget(PanelMeasTable);
    PanelMenuMeasTable->setObjectName(QStringLiteral("PanelMenuMeasTable"));
    colourPanel(PanelMenuMeasTable);
    auto* buttons = new QHBoxLayout(PanelMenuMeasTable);
    buttons->setContentsMargins(4, 2, 4, 2);
    btnImg = button(PanelMenuMeasTable, "btnImg", ButtonSign::ShowImage, 10007, 32);
    buttons->addWidget(btnImg);
    buttons->addStretch(1);
    column->addWidget(PanelMenuMeasTable);
    FollowPatchTexts();
    return PanelMeasTable;
}

// Whatever changes a shown cell or header, or the scroll bar's need, fits
// the columns again.
void TFrmTarget::FollowPatchTexts()
{
    QTableWidget* table = sgCurveD->table();
    QAbstractItemModel* model = table->model();
    connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from) {
        if (from.column() < kShownColumns)
            FitPatchColumns();
    });
    connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { FitPatchColumns(); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { FitPatchColumns(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { FitPatchColumns(); });
    // The range changes while the grid lays itself out, which would not take
    // new widths then.
    connect(table->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { FitPatchColumns(); },
            Qt::QueuedConnection);
}

// Each shown column is as wide as its widest cell (the bold references, a
// difference of two digits) and its header in the language need, never
// narrower than designed; the panel takes the columns and grows with them.
void TFrmTarget::FitPatchColumns()
{
    QTableWidget* table = sgCurveD->table();
    const int gridLine = table->showGrid() ? 1 : 0;
    int columns = 0;
    for (int c = 0; c < kShownColumns; ++c) {
        int cells = 0;
        for (int r = 0; r < table->rowCount(); ++r)
            cells = std::max(cells, table->sizeHintForIndex(table->model()->index(r, c)).width() + gridLine);
        const int width = std::max({kShownWidths[c], table->horizontalHeader()->sectionSizeHint(c),
                                    std::min(cells, kMostColumnWidth)});
        if (sgCurveD->columnWidth(c) != width)
            sgCurveD->setColumnWidth(c, width);
        columns += width;
    }
    const QScrollBar* scroll = table->verticalScrollBar();
    const int scrollWidth = scroll->maximum() > 0 ? scroll->sizeHint().width() : 0;
    const int rowHeader = table->verticalHeader()->isVisible() ? table->verticalHeader()->width() : 0;
    const int width = std::max(kTablePanelWidth, columns + rowHeader + scrollWidth + 2 * table->frameWidth());
    if (PanelMeasTable->minimumWidth() != width)
        PanelMeasTable->setFixedWidth(width);
}
