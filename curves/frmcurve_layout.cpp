// The curve editor's components: the tool panel, the curve list, the point
// grid, the chart, the pop-up menus and the status bar.

#include "curves/frmcurve.h"

#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/makerwebpage.h"
#include "app/veskwdwstate.h"
#include "curves/curvechartparts.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/elidedlabel.h"
#include "platform/widgets/gridadapter.h"

#include <QAction>
#include <QChart>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLegend>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

using corvala::ChartWidget;
using corvala::GridAdapter;

namespace {
const QColor kPanelColour(201, 201, 201);

// A plain QWidget does not paint its own background unless autoFillBackground is set, so the
// palette colour alone would not show.
void colourPanel(QWidget* panel)
{
    panel->setAutoFillBackground(true);
    QPalette grey = panel->palette();
    grey.setColor(QPalette::Window, kPanelColour);
    panel->setPalette(grey);
}

// A click on the logo opens the maker's page.
class LogoClick : public QObject {
public:
    using QObject::QObject;
    // Consumes the release of the left button and passes everything else on, so other buttons and
    // events keep their usual effect on the label.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type is tested first because the cast to QMouseEvent holds only for a mouse event.
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            OpenMakerWebPage();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The menu owns the action, so the pointer that is returned is valid only as long as the menu.
QAction* menuItem(QMenu* menu, const char* name, const QString& text, int tag)
{
    QAction* item = menu->addAction(text);
    item->setObjectName(QString::fromLatin1(name));
    SetTag(item, tag);
    return item;
}
}  // namespace

// The order of the steps is binding. CreateEditorSeries needs the point grid, the chart and
// Series1; CreatePopups hangs its menus on both grids and the chart. Moving either call up would
// use pointers that are still null.
void TFrmCurve::CreateComponents()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreateToolPanel());
    CreateGrids();
    auto* work = new QSplitter(Qt::Horizontal, this);
    work->setObjectName(QStringLiteral("PanelWork"));
    // The order of adding fixes the splitter's indexes used below: 0 is the curve list, 1 the
    // point grid, 2 the chart.
    work->addWidget(sgCurve);
    work->addWidget(sgCurveD);
    Chart = new ChartWidget(work);
    Chart->setObjectName(QStringLiteral("Chart"));
    PrepareCurveChart(*Chart);
    // The look of the curve's series; it holds no points itself.
    Series1 = Chart->addLineSeries(QStringLiteral("Reference"));
    Series1->setObjectName(QStringLiteral("Series1"));
    Series1->setPen(QPen(QColor(192, 192, 192), 2));
    Series1->setPointerStyle(corvala::ChartLineSeries::PointerStyle::Circle);
    // The curve's series come before the zero line, so a click on a point
    // lying on it names the point.
    CreateEditorSeries();
    SeriesNull = Chart->addLineSeries(QStringLiteral("SeriesNull"));
    SeriesNull->setObjectName(QStringLiteral("SeriesNull"));
    SeriesNull->setPen(QPen(Qt::black, 1));
    SeriesNull->setPointerVisible(false);
    // The zero line spans the positions 0 to 100 and is never refilled with a curve's points.
    SeriesNull->replace({QPointF(0, 0), QPointF(100, 0)});
    work->addWidget(Chart);
    // Room the window gains (maximised) goes to the curve list too, so long
    // names show whole, and the name column takes the list's width.
    work->setStretchFactor(0, 1);
    // The point grid gets no factor here, so added width is shared by the list and the chart.
    // QSplitter weighs the factors by the starting widths, so 1 and 2 do not mean one third and
    // two thirds.
    work->setStretchFactor(2, 2);
    // The widths follow the columns set in CreateGrids: the list's 40 + 146 = 186 fit into 190,
    // and the point grid's five columns of 42 = 210 fit into 226. The chart takes the remaining
    // 384 of 800.
    work->setSizes({190, 226, 384});
    sgCurve->table()->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(work, 1);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    colourPanel(StatusBar);
    // The message panel takes the spare width and has at least 400 pixels; the operator's panel
    // stays at its own width, at least 200.
    for (int i = 0; i < 2; ++i) {
        statusPanels[i] = new QLabel(StatusBar);
        statusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        statusPanels[i]->setFrameShape(QFrame::StyledPanel);
        statusPanels[i]->setMinimumWidth(i == 0 ? 400 : 200);
        StatusBar->addWidget(statusPanels[i], i == 0 ? 1 : 0);
    }
    layout->addWidget(StatusBar);
    CreatePopups();

    // Only set up here, with a tick every 400 ms; creating the timer does not start it.
    TimerUpdate = new QTimer(this);
    TimerUpdate->setObjectName(QStringLiteral("TimerUpdate"));
    TimerUpdate->setInterval(400);
    connect(TimerUpdate, &QTimer::timeout, this, &TFrmCurve::TimerUpdateTimer);

    auto* copyChart = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_C), this);
    // The shortcut holds for the whole window, so Ctrl+C copies the chart even when a grid has the
    // focus; the points are copied through the point grid's menu.
    copyChart->setContext(Qt::WindowShortcut);
    connect(copyChart, &QShortcut::activated, this, &TFrmCurve::CopyChart);

    VeskRegWdwState1 = new TVeskRegWdwState(this);
    VeskRegWdwState1->setObjectName(QStringLiteral("VeskRegWdwState1"));
    VeskRegWdwState1->AutoSaveRestore = true;
}

// The sign comes as an int because the header does not know ButtonSign, and is cast back here. The
// panel must already have its layout, to which the button is appended, so the order of the calls
// is the order on screen. A null handler gives a disabled button.
TkxButton* TFrmCurve::AddToolButton(QWidget* panel, const char* name, int sign, int tag,
                                    void (TFrmCurve::*handler)())
{
    auto* button = new TkxButton(panel);
    button->setObjectName(QString::fromLatin1(name));
    SetButtonPictures(button, static_cast<ButtonSign>(sign));
    QPalette captionColour = button->palette();
    captionColour.setColor(QPalette::WindowText, Qt::white);
    button->setPalette(captionColour);
    button->Tag = tag;
    if (handler)
        connect(button, &TkxButton::clicked, this, handler);
    else
        button->setEnabled(false);
    panel->layout()->addWidget(button);
    return button;
}

QWidget* TFrmCurve::CreateToolPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelTop"));
    colourPanel(panel);
    // The layout has to be there before the first AddToolButton call, which adds to
    // panel->layout().
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    auto sign = [](ButtonSign s) { return static_cast<int>(s); };
    btnOpen = AddToolButton(panel, "btnOpen", sign(ButtonSign::Order), 8001, &TFrmCurve::btnOpenClick);
    btnNew = AddToolButton(panel, "btnNew", sign(ButtonSign::New), 8002, &TFrmCurve::NewCurve);
    btnSave = AddToolButton(panel, "btnSave", sign(ButtonSign::Save), 8003, &TFrmCurve::btnSaveClick);
    btnDelete = AddToolButton(panel, "btnDelete", sign(ButtonSign::Delete), 8004, &TFrmCurve::btnDeleteClick);
    btnImport = AddToolButton(panel, "btnImport", sign(ButtonSign::Search), 8005, &TFrmCurve::btnImportClick);
    btnCopy = AddToolButton(panel, "btnCopy", sign(ButtonSign::Copy), 8006, &TFrmCurve::btnCopyClick);
    btnView = AddToolButton(panel, "btnView", sign(ButtonSign::Toggle), 8007, &TFrmCurve::btnViewClick);
    // As a toggle the button itself holds the chosen view: btnViewClick reads it back with Down().
    btnView->Toggle = true;
    btnAddValue = AddToolButton(panel, "btnAddValue", sign(ButtonSign::Plain), 8008, &TFrmCurve::btnAddValueClick);
    btnAddValue->SetCaption(QStringLiteral("+"));
    // One font serves both the plus and the minus button, so the two signs match in size and
    // weight.
    QFont large = btnAddValue->font();
    large.setPointSize(16);
    large.setBold(true);
    btnAddValue->setFont(large);
    btnDelValue = AddToolButton(panel, "btnDelValue", sign(ButtonSign::Plain), 8009, &TFrmCurve::btnDelValueClick);
    btnDelValue->SetCaption(QStringLiteral("\u2212"));
    btnDelValue->setFont(large);
    // Texts 5 to 7 give these three their captions, as on the frame's
    // buttons: the caption on a plain picture, never over a sign.
    btnPrint = AddToolButton(panel, "btnPrint", sign(ButtonSign::Plain), 5, &TFrmCurve::btnPrintClick);
    btnPrint->SetCaption(QStringLiteral("Print"));
    // FormHelp belongs to the base class TForm; its member pointer converts to one of TFrmCurve,
    // so it fits the handler parameter.
    btnHelp = AddToolButton(panel, "btnHelp", sign(ButtonSign::Plain), 6, &TForm::FormHelp);
    btnHelp->SetCaption(QStringLiteral("Help"));
    btnClose = AddToolButton(panel, "btnClose", sign(ButtonSign::Plain), 7, &TFrmCurve::btnCloseClick);
    btnClose->SetCaption(QStringLiteral("Close"));
    row->addSpacing(12);
    // The job's name, of any length, never widens the window: cut with "…".
    lOrder = new corvala::ElidedLabel(QStringLiteral("Standard"), panel);
    lOrder->setObjectName(QStringLiteral("lOrder"));
    QFont bold = lOrder->font();
    bold.setBold(true);
    lOrder->setFont(bold);
    lOrder->setMinimumWidth(120);
    row->addWidget(lOrder);
    row->addStretch(1);
    ImgLogo = new QLabel(panel);
    ImgLogo->setObjectName(QStringLiteral("ImgLogo"));
    ImgLogo->setCursor(Qt::PointingHandCursor);
    // The filter is a child of the label it watches, so it lives exactly as long as it is needed
    // and must not be deleted by hand.
    ImgLogo->installEventFilter(new LogoClick(ImgLogo));
    row->addWidget(ImgLogo);
    return panel;
}

void TFrmCurve::CreateGrids()
{
    sgCurve = new GridAdapter(3, this);
    sgCurve->setObjectName(QStringLiteral("sgCurve"));
    sgCurve->setCell(lcId, 0, QStringLiteral("Id"));
    SetColumnCaptions(*sgCurve, 1, {{167, "Control wedge"}});
    // Hidden but still in use: RenameCurve reads the job id from this column to choose the picture
    // of a curve.
    sgCurve->hideColumn(lcOrderId);
    sgCurve->setColumnWidth(lcId, 40);
    sgCurve->setColumnWidth(lcName, 146);
    sgCurve->setEditable(false);
    // Ties a change of the list row to AllowListMove, which gets the old and the new row and
    // answers whether the move may happen.
    sgCurve->setRowChangeGuard([this](int from, int to) { return AllowListMove(from, to); });

    sgCurveD = new GridAdapter(6, this);
    sgCurveD->setObjectName(QStringLiteral("sgCurveD"));
    SetColumnCaptions(*sgCurveD, 0, {{50, "No."}, {51, "Pos."}, {52, "Ref."}, {53, "+Tol"}, {54, "-Tol"}});
    // Relies on the values of PointColumn running without a gap from pcNo to pcToln; a new column
    // put between them is sized along with the rest.
    for (int column = pcNo; column <= pcToln; ++column)
        sgCurveD->setColumnWidth(column, 42);
    // The deviation is kept as text beside the shown values: UpdateDeviationCell writes it and
    // UpdatePointSeries draws the deviation view from it, so the column may be hidden but not
    // dropped.
    sgCurveD->hideColumn(pcDev);
    // The caption row and two point rows, the state before a curve is loaded.
    sgCurveD->setRowCount(3);
    sgCurveD->setEditable(false);
    sgCurve->keepColumnsAsWideAsTheirHeaders();
    sgCurveD->keepColumnsAsWideAsTheirHeaders();
}

// The grids take their menus through setPopupMenu, while the chart is wired by hand.
void TFrmCurve::CreatePopups()
{
    PopupList = new QMenu(this);
    Rename1 = menuItem(PopupList, "Rename1", QStringLiteral("Rename"), 8020);
    connect(Rename1, &QAction::triggered, this, &TFrmCurve::Rename1Click);
    sgCurve->setPopupMenu(PopupList);

    PopupPoints = new QMenu(this);
    Copy1 = menuItem(PopupPoints, "Copy1", QStringLiteral("&Copy"), 8030);
    connect(Copy1, &QAction::triggered, this, &TFrmCurve::CopyPoints);
    sgCurveD->setPopupMenu(PopupPoints);

    PopupChart = new QMenu(this);
    MenuItem1 = menuItem(PopupChart, "MenuItem1", QStringLiteral("&Copy chart"), 8040);
    connect(MenuItem1, &QAction::triggered, this, &TFrmCurve::CopyChart);
    Chart->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request gives the place in the chart's own coordinates, but popup wants screen
    // coordinates, hence the mapping.
    connect(Chart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupChart->popup(Chart->mapToGlobal(at)); });
}
