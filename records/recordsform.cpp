/*
 * Gives derived windows the pieces of their frame: the Create and Add methods make the widgets,
 * store the main ones in the public fields and hand back what the next step needs, such as the
 * button row. CreateToolPanel has to run before any button is added, because the buttons are
 * children of PanelMenu, and CreateStatusBar needs the frame layout. At each showing, showEvent
 * refits the minimum size to the layout and moves the tool buttons behind the edit fields in the
 * tab order. Questions go to FrmConfirm if it exists, otherwise to the platform dialogs.
 */
#include "records/recordsform.h"

#include "app/frmconfirm.h"
#include "app/langtext.h"
#include "app/veskwdwstate.h"
#include "platform/dialogs.h"
#include "platform/widgets/gridadapter.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace {
const QColor kPanelColour(201, 201, 201);
constexpr int kButtonSize = 40;

void colourPanel(QWidget* panel)
{
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, kPanelColour);
    panel->setPalette(palette);
    // Without this a child widget does not fill its background, and the parent would show through
    // instead of the grey.
    panel->setAutoFillBackground(true);
}
}  // namespace

// The designed size is kept apart from minimumSize(), which showEvent may raise. Measuring from
// the designed size lets the minimum fall again once the labels get shorter.
TRecordsForm::TRecordsForm(QWidget* parent, QSize designedMinimum)
    : TModalForm(parent), designedMinimum(designedMinimum)
{
    setMinimumSize(designedMinimum);
}

QString TRecordsForm::StatusText(int panel) const
{
    // An index outside the panels, or a call before CreateStatusBar, gives an empty string; with
    // three panels only 0 to 2 are valid.
    return panel >= 0 && panel < int(statusPanels.size()) ? statusPanels[size_t(panel)]->text() : QString();
}

void TRecordsForm::SetStatusText(int panel, const QString& text)
{
    if (panel >= 0 && panel < int(statusPanels.size()))
        statusPanels[size_t(panel)]->setText(text);
}

QVBoxLayout* TRecordsForm::CreateFrameLayout()
{
    // Passing the window installs the layout on it, which is how showEvent finds it through
    // layout().
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QHBoxLayout* TRecordsForm::CreateToolPanel()
{
    // The panel is not put into the frame's layout here; the caller gets only the row and has to
    // place PanelMenu itself.
    PanelMenu = Named(new QWidget(this), "PanelMenu");
    colourPanel(PanelMenu);
    auto* row = new QHBoxLayout(PanelMenu);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    return row;
}

TkxButton* TRecordsForm::AddToolButton(QHBoxLayout* row, const char* name, int tag, const char* hint,
                                       ButtonSign sign, std::function<void()> onClick, bool toggle)
{
    // The button must be a direct child of PanelMenu, since PutToolButtonsAfterFields looks no
    // deeper.
    auto* button = Named(new TkxButton(PanelMenu), name, tag);
    SetButtonPictures(button, sign, kButtonSize);
    button->SetHint(QString::fromLatin1(hint));
    button->Toggle = toggle;
    // With the form as context, the connection ends when the form is destroyed, so the callback
    // may use the form's members.
    connect(button, &TkxButton::clicked, this, std::move(onClick));
    row->addWidget(button);
    return button;
}

void TRecordsForm::AddRecordButtons(QHBoxLayout* row, std::function<void()> search, std::function<void()> create,
                                    std::function<void()> save, std::function<void()> remove)
{
    btnSearch = AddToolButton(row, "btnSearch", 12001, "Search", ButtonSign::Search, std::move(search));
    btnNew = AddToolButton(row, "btnNew", 12002, "New", ButtonSign::New, std::move(create));
    btnSave = AddToolButton(row, "btnSave", 12003, "Save", ButtonSign::Save, std::move(save));
    btnDelete = AddToolButton(row, "btnDelete", 12004, "Delete", ButtonSign::Delete, std::move(remove));
}

void TRecordsForm::AddWindowButtons(QHBoxLayout* row, std::function<void()> print, std::function<void()> help,
                                    std::function<void()> close)
{
    btnPrint = AddToolButton(row, "btnPrint", 5, "Print", ButtonSign::Plain, std::move(print));
    btnHelp = AddToolButton(row, "btnHelp", 6, "Help", ButtonSign::Plain, std::move(help));
    btnClose = AddToolButton(row, "btnClose", 7, "Close", ButtonSign::Plain, std::move(close));
    for (TkxButton* button : {btnPrint, btnHelp, btnClose})
        button->SetCaption(button->toolTip());
}

QWidget* TRecordsForm::CreateEditPanel(int height)
{
    PanelEdit = Named(new QWidget(this), "PanelEdit");
    colourPanel(PanelEdit);
    PanelEdit->setFixedHeight(height);
    return PanelEdit;
}

QLabel* TRecordsForm::AddFieldRow(QGridLayout* grid, int row, int column, const char* name, const QString& caption,
                                  int tag, QWidget* field)
{
    // The grid must already be set on a widget, because parentWidget() is null before that.
    auto* label = Named(new QLabel(caption, grid->parentWidget()), name, tag);
    // With a buddy, an ampersand shortcut in the caption moves the keyboard to the field.
    label->setBuddy(field);
    grid->addWidget(label, row, column);
    // Each pair takes two grid columns, so a pair at column 0 fills 0 and 1 and the next one on
    // that row starts at 2.
    grid->addWidget(field, row, column + 1);
    return label;
}

void TRecordsForm::CreateStatusBar(QVBoxLayout* frame, std::initializer_list<int> widths)
{
    StatusBar = Named(new QStatusBar(this), "StatusBar");
    StatusBar->setSizeGripEnabled(false);
    int panel = 0;
    for (int width : widths) {
        auto* label = new QLabel(StatusBar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(panel++));
        label->setFrameShape(QFrame::StyledPanel);
        // Widths of 100, 0 and 80 give two fixed panels, with the middle one taking the rest
        // through its stretch factor of 1.
        if (width)
            label->setFixedWidth(width);
        StatusBar->addWidget(label, width ? 0 : 1);
        statusPanels.push_back(label);
    }
    frame->addWidget(StatusBar);
}

void TRecordsForm::CreateTimerAndPlacement(std::function<void()> onTick)
{
    TimerUpdate = Named(new QTimer(this), "TimerUpdate");
    // Only the interval is set; the timer stays idle until it is started, then fires about every
    // 300 ms.
    TimerUpdate->setInterval(300);
    connect(TimerUpdate, &QTimer::timeout, this, std::move(onTick));
    VeskRegWdwState1 = Named(new TVeskRegWdwState(this), "VeskRegWdwState1");
    VeskRegWdwState1->AutoSaveRestore = true;
}

void TRecordsForm::SetGridHeaders(corvala::GridAdapter* grid, std::initializer_list<TColumnCaption> headers,
                                  const std::vector<int>& widths)
{
    SetColumnCaptions(*grid, 0, headers);
    // The list may be shorter than the grid has columns; those beyond it are not touched here.
    for (int column = 0; column < int(widths.size()); ++column)
        grid->setColumnWidth(column, widths[size_t(column)]);
}

bool TRecordsForm::ConfirmationOpen() const
{
    return FrmConfirm && FrmConfirm->isVisible();
}

bool TRecordsForm::Confirm(const QString& question)
{
    if (!FrmConfirm)
        return corvala::dialogs().askYesNo(question);
    // The dialog is shared, so its text is replaced before each showing, or the previous question
    // would still stand there.
    FrmConfirm->lInfo->setText(question);
    // Any result other than mrYes counts as a no.
    return FrmConfirm->ShowModal() == TFrmConfirm::mrYes;
}

void TRecordsForm::Inform(int text)
{
    corvala::dialogs().information(LangText(text));
}

void TRecordsForm::showEvent(QShowEvent* event)
{
    // The language may have widened the labels since the last showing: the
    // window never gets smaller than its panels need.
    if (layout()) {
        // Pending layout changes are worked out first, so that the minimum size read next fits the
        // present captions.
        layout()->activate();
        // Each dimension takes the larger value: a design of 800 x 500 and a need of 860 x 480
        // give 860 x 500.
        setMinimumSize(designedMinimum.expandedTo(layout()->totalMinimumSize()));
        // This only enlarges the window; a size already above the minimum is kept.
        resize(size().expandedTo(minimumSize()));
    }
    PutToolButtonsAfterFields();
    TModalForm::showEvent(event);
}

// Tab runs through the fields first, then the tool panel's commands, then the
// grid: an entry is typed and stored without the mouse, and the window's
// first field keeps the keyboard when it opens.
void TRecordsForm::PutToolButtonsAfterFields()
{
    if (!PanelMenu || !PanelEdit)
        return;
    const auto takesTab = [](const QWidget* widget) { return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus; };
    QWidget* last = nullptr;
    // The focus chain is a ring, so the walk ends when it comes back to the window.
    for (QWidget* widget = nextInFocusChain(); widget && widget != this; widget = widget->nextInFocusChain()) {
        if (!PanelEdit->isAncestorOf(widget) || !takesTab(widget))
            continue;
        // A field made of parts (a date edit, an editable list) is placed whole.
        QWidget* field = widget;
        // The outermost widget below PanelEdit that takes Tab wins, so the buttons do not land
        // between a field and its inner editor.
        for (QWidget* outer = widget->parentWidget(); outer && outer != PanelEdit; outer = outer->parentWidget())
            if (takesTab(outer))
                field = outer;
        last = field;
    }
    if (!last)
        return;
    // Each button becomes the anchor for the next, giving last field, first button, second button
    // and so on.
    for (TkxButton* button : PanelMenu->findChildren<TkxButton*>(Qt::FindDirectChildrenOnly)) {
        setTabOrder(last, button);
        last = button;
    }
}
