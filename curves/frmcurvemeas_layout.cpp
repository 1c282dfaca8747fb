// The curve measurement window's components: the menu panel with the job,
// the series and the curve list, the step grid, the chart and its series,
// the pop-up menus and the hidden grid of the stored steps.

#include "curves/frmcurvemeas.h"

#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/veskwdwstate.h"
#include "curves/curvechartparts.h"
#include "curves/curvedialogparts.h"
#include "curves/curvelistpictures.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/elidedlabel.h"
#include "platform/widgets/gridadapter.h"

#include <QAction>
#include <QChart>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QMenu>
#include <QPainter>
#include <QShortcut>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QValueAxis>
#include <QVBoxLayout>

using corvala::ChartLineSeries;
using corvala::ChartWidget;
using corvala::GridAdapter;

namespace {
const QColor kPanelColour(201, 201, 201);
// The results grid's column count, which the hidden step grid shares.
constexpr int kResultColumns = 37;
constexpr int kItemHeight = 15;
constexpr int kItemTextIndent = 21;

// A plain child widget does not paint its palette's window colour by itself; the auto-fill flag
// makes the grey visible.
void colourPanel(QWidget* panel)
{
    panel->setAutoFillBackground(true);
    QPalette grey = panel->palette();
    grey.setColor(QPalette::Window, kPanelColour);
    panel->setPalette(grey);
}

QAction* menuItem(QMenu* menu, const char* name, const QString& text, int tag)
{
    QAction* item = menu->addAction(text);
    item->setObjectName(QString::fromLatin1(name));
    SetTag(item, tag);
    return item;
}

// A job name or series of any length: cut with "…" where the window has not
// the room, whole as its hint, so it never widens the window.
QLabel* boldLabel(QWidget* parent, const char* name)
{
    auto* label = new corvala::ElidedLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// The curve list's entries: the curve's picture, its name 21 pixels right
// of the item's edge, 15 pixels high.
class CurveItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The picture is chosen by the job id that FillCurveList stores under Qt::UserRole + 1, so
    // both places must use the same role. It is centred vertically: a picture 15 pixels high in a
    // row of 21 starts (21 - 15) / 2 = 3 pixels down.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The style draws the background, selection and focus only (the base
        // paint takes its option from initStyleOption below); picture and
        // name are drawn here, once.
        QStyledItemDelegate::paint(painter, option, index);
        const QPixmap picture = CurveListPictureOfJob(index.data(Qt::UserRole + 1).toString());
        const QRect r = option.rect;
        painter->drawPixmap(r.left() + 2, r.top() + (r.height() - picture.height()) / 2, picture);
        painter->setPen(option.state & QStyle::State_Selected ? option.palette.highlightedText().color()
                                                              : option.palette.text().color());
        painter->drawText(r.adjusted(kItemTextIndent, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          index.data(Qt::DisplayRole).toString());
    }
    // Calls the base class's initStyleOption by name, because the override below empties the text
    // and the width would then be 21 + 0 + 4 = 25 for any entry. A name 60 pixels wide and 13 high
    // gives 85 by 15; a font 18 pixels high raises the row to 18.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem sized = option;
        QStyledItemDelegate::initStyleOption(&sized, index);
        const QSize text = sized.fontMetrics.size(Qt::TextSingleLine, sized.text);
        return {kItemTextIndent + text.width() + 4, std::max(kItemHeight, text.height())};
    }

protected:
    // The base class fills the option first, since it would put text and icon back if it ran last.
    // Only colours, font and state are left for the style to draw with.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text.clear();
        option->icon = QIcon();
        option->features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration);
    }
};
}  // namespace

// The sign arrives as a plain int and is cast back without a check, so callers must pass the value
// of a ButtonSign.
TkxButton* TfrmCurveMeas::AddButton(QWidget* panel, const char* name, int sign, int tag)
{
    auto* button = new TkxButton(panel);
    button->setObjectName(QString::fromLatin1(name));
    SetButtonPictures(button, static_cast<ButtonSign>(sign), 32);
    button->Tag = tag;
    return button;
}

// The order matters: CreateStepPanel makes sgCurveD and CreateChart makes Chart, and both pointers
// are used further down for the splitter and the pop-up menus. The window owns what is made here
// through Qt's parent links, so nothing is deleted by hand.
void TfrmCurveMeas::CreateComponents()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreateMenuPanel());
    auto* work = new QSplitter(Qt::Horizontal, this);
    work->setObjectName(QStringLiteral("PanelWork"));
    // Neither the step grid nor the chart can be dragged down to nothing.
    work->setChildrenCollapsible(false);
    work->addWidget(CreateStepPanel());
    CreateChart();
    work->addWidget(Chart);
    // Index 1 is the chart, so it takes the extra width when the window grows. The sizes below set
    // the starting proportion of 3 to 4.
    work->setStretchFactor(1, 1);
    work->setSizes({300, 400});
    layout->addWidget(work, 1);

    // Never laid out, only a store: LoadStepGrid fills it with the results rows of one curve and
    // series, and ShowStepImage passes it on with a row number.
    sgMeasure = new GridAdapter(kResultColumns, this);
    sgMeasure->setObjectName(QStringLiteral("sgMeasure"));
    sgMeasure->hide();

    PopupSteps = new QMenu(this);
    Copy1 = menuItem(PopupSteps, "Copy1", QStringLiteral("&Copy"), 8030);
    sgCurveD->setPopupMenu(PopupSteps);
    PopupChart = new QMenu(this);
    MenuItem1 = menuItem(PopupChart, "MenuItem1", QStringLiteral("&Copy chart"), 8040);
    // With this policy Qt only emits customContextMenuRequested, so PopupChart appears only when a
    // handler of that signal opens it.
    Chart->setContextMenuPolicy(Qt::CustomContextMenu);

    TimerUpdate = new QTimer(this);
    TimerUpdate->setObjectName(QStringLiteral("TimerUpdate"));
    // Only the interval of 400 milliseconds is set here; the timer does not run until it is
    // started.
    TimerUpdate->setInterval(400);
    auto* copyChart = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_C), this);
    copyChart->setObjectName(QStringLiteral("CopyChartKey"));
    // The key works while the window is active, whichever child has the focus, unless that child
    // claims Ctrl+C for itself.
    copyChart->setContext(Qt::WindowShortcut);
    connect(copyChart, &QShortcut::activated, this, &TfrmCurveMeas::CopyChart);

    wndSize = new TVeskRegWdwState(this);
    wndSize->setObjectName(QStringLiteral("wndSize"));
}

QWidget* TfrmCurveMeas::CreateMenuPanel()
{
    PanelMenu = new QWidget(this);
    PanelMenu->setObjectName(QStringLiteral("PanelMenu"));
    colourPanel(PanelMenu);
    auto* rows = new QVBoxLayout(PanelMenu);
    rows->setContentsMargins(4, 2, 4, 4);
    rows->setSpacing(2);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    btnOpen = AddButton(PanelMenu, "btnOpen", int(ButtonSign::Order), 10001);
    btnDelSeries = AddButton(PanelMenu, "btnDelSeries", int(ButtonSign::Delete), 10005);
    btnDelCurve = AddButton(PanelMenu, "btnDelCurve", int(ButtonSign::EraseValues), 10008);
    for (TkxButton* button : {btnOpen, btnDelSeries, btnDelCurve})
        buttons->addWidget(button);
    // The stretch takes up the spare width, so the buttons stay together at the left.
    buttons->addStretch(1);
    rows->addLayout(buttons);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(2);
    Label2 = CreateCaption(PanelMenu, "Label2", QStringLiteral("Job"), 7002);
    lOrder = boldLabel(PanelMenu, "lOrder");
    lSeries = CreateCaption(PanelMenu, "lSeries", QStringLiteral("Series"), 7003);
    lDate = boldLabel(PanelMenu, "lDate");
    Label4 = CreateCaption(PanelMenu, "Label4", QStringLiteral("Control Wedge"), 9001);
    cbCurve = new QComboBox(PanelMenu);
    cbCurve->setObjectName(QStringLiteral("cbCurve"));
    // The delegate draws the entries of the opened list. The closed box shows the item's own icon
    // and text, which is why FillCurveList sets an icon as well as the job id.
    cbCurve->setItemDelegate(new CurveItemDelegate(cbCurve));
    cbCurve->setIconSize(QSize(16, kItemHeight));
    cbCurve->setMinimumContentsLength(14);
    // The box is sized for 14 characters and an icon, not for the longest curve name, so refilling
    // the list does not change the width it asks for.
    cbCurve->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    fields->addWidget(Label2, 0, 0);
    fields->addWidget(lOrder, 0, 1);
    fields->addWidget(lSeries, 1, 0);
    fields->addWidget(lDate, 1, 1);
    fields->addWidget(Label4, 2, 0);
    fields->addWidget(cbCurve, 2, 1);
    // The captions keep their natural width and the job, series and curve fields share the rest.
    fields->setColumnStretch(1, 1);
    rows->addLayout(fields);
    return PanelMenu;
}

// Builds the left side of the splitter: the step grid above, taking the spare height, and its two
// buttons below. CreateComponents attaches the grid's pop-up menu later.
QWidget* TfrmCurveMeas::CreateStepPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelMeasTable"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    sgCurveD = new GridAdapter(StepColumn::Count, panel);
    sgCurveD->keepColumnsAsWideAsTheirHeaders();
    sgCurveD->setObjectName(QStringLiteral("sgCurveD"));
    SetColumnCaptions(*sgCurveD, 0,
                      {{50, "No."}, {51, "Pos."}, {52, "Ref."}, {53, "+Tol"}, {54, "-Tol"}, {55, "Meas."}, {56, "Diff."}});
    // Hidden columns still hold data. StoreStepValue writes the series and curve ids into MeasId
    // and CurveId, and ShowStepImage reads them to find the step's results row.
    for (int c : {StepColumn::Tolp, StepColumn::Toln, StepColumn::RefDev, StepColumn::ValDev, StepColumn::MeasId,
                  StepColumn::CurveId})
        sgCurveD->hideColumn(c);
    sgCurveD->setColumnWidth(StepColumn::No, 34);
    for (int c : {StepColumn::Pos, StepColumn::Ref, StepColumn::Val, StepColumn::Diff})
        sgCurveD->setColumnWidth(c, 52);
    sgCurveD->setEditable(false);
    // Row 0 is the header, so this leaves room for two steps until a curve is loaded.
    // HighlightStep needs more than two rows before it marks a position.
    sgCurveD->setRowCount(3);
    column->addWidget(sgCurveD, 1);

    PanelMenuMeasTable = new QWidget(panel);
    PanelMenuMeasTable->setObjectName(QStringLiteral("PanelMenuMeasTable"));
    colourPanel(PanelMenuMeasTable);
    auto* buttons = new QHBoxLayout(PanelMenuMeasTable);
    buttons->setContentsMargins(4, 2, 4, 2);
    buttons->setSpacing(2);
    btnImg = AddButton(PanelMenuMeasTable, "btnImg", int(ButtonSign::ShowImage), 10007);
    btnView = AddButton(PanelMenuMeasTable, "btnView", int(ButtonSign::Toggle), 8007);
    // The button has to keep its state, as btnViewClick takes Down() as the choice between
    // deviation and absolute view.
    btnView->Toggle = true;
    btnView->SetHint(QStringLiteral("Change view"));
    buttons->addWidget(btnImg);
    buttons->addWidget(btnView);
    buttons->addStretch(1);
    column->addWidget(PanelMenuMeasTable);
    return panel;
}

// Sets up the chart from its models outward: Series1 and Series2 get their pens and pointers
// first, then CreateMeasureSeries derives the four series that are really drawn. Changing a
// model's look after that call would come too late for a copy taken by it.
void TfrmCurveMeas::CreateChart()
{
    Chart = new ChartWidget(this);
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setMinimumSize(120, 120);
    Chart->setZoomEnabled(true);
    PrepareCurveChart(*Chart);
    // The looks of the curve's series; they hold no points themselves.
    Series1 = Chart->addLineSeries(QStringLiteral("Reference"));
    Series1->setObjectName(QStringLiteral("Series1"));
    Series1->setPen(QPen(QColor(192, 192, 192), 2));
    Series1->setPointerStyle(ChartLineSeries::PointerStyle::Circle);
    Series2 = Chart->addLineSeries(QStringLiteral("Measure"));
    Series2->setObjectName(QStringLiteral("Series2"));
    Series2->setPen(QPen(QColor(192, 192, 192), 2));
    Series2->setPointerStyle(ChartLineSeries::PointerStyle::Diamond);
    Series2->setPointerSize(3);
    Series2->setPointerBrushStyle(Qt::VerPattern);
    CreateMeasureSeries();
    SeriesNull = Chart->addLineSeries(QStringLiteral("SeriesNull"));
    SeriesNull->setObjectName(QStringLiteral("SeriesNull"));
    SeriesNull->setPen(QPen(Qt::black, 1));
    SeriesNull->setPointerVisible(false);
    // The zero line from position 0 to 100. DrawCurveChart clears only the four measurement
    // series, so these two points are set once and stay.
    SeriesNull->replace({QPointF(0, 0), QPointF(100, 0)});
}
