/*
 * Shows the operator list in a small modal dialog and passes the chosen name to the measuring
 * window and the registry. Each show refills the box and selects the operator in use; OK stores
 * the choice, and Edit refills the box if the list editor was confirmed. InitOperator runs the
 * same filling outside the dialog to supply a first operator. TOperatorBox changes only how a long
 * name is painted, so currentText keeps the full name that gets stored.
 */
#include "records/frmuserselect.h"

#include "app/containerform.h"
#include "app/qavdata_registry.h"
#include "app/veskwdwstate.h"
#include "app/writefailure.h"
#include "platform/eventguard.h"
#include "records/frmedit.h"
#include "records/jobswindowlists.h"
#include "records/valuelists.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>

TFrmUserSelect* FrmUserSelect = nullptr;

namespace {
// Looked up at each call and possibly null, so callers test it before use.
MeasuringWindow* measuringWindow()
{
    return Windows().frmMain;
}

QString operatorShown()
{
    return measuringWindow() ? measuringWindow()->OperatorName() : QString();
}
}  // namespace

QRect TOperatorBox::TextRect() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // One pixel is taken off each side: an edit field 120 pixels wide leaves 118 for the text.
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).adjusted(1, 0, -1, 0);
}

QString TOperatorBox::ShownText() const
{
    // A name that fits comes back unchanged, which is what Elided relies on.
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, TextRect().width());
}

void TOperatorBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // Only the text in the style option is shortened; the entry itself is untouched.
    option.currentText = ShownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

bool TOperatorBox::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && Elided()) {
        // A ToolTip event is a QHelpEvent, which makes the cast valid. Names that fit go to the
        // base class below.
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), currentText(), this);
        return true;
    }
    return QComboBox::event(event);
}

TFrmUserSelect::TFrmUserSelect(QWidget* parent) : TModalForm(parent)
{
    FrmUserSelect = this;
    setObjectName(QStringLiteral("FrmUserSelect"));
    Tag = 46000;
    HelpContext = 1010;
    setWindowTitle(QStringLiteral("Select user..."));
    // No border icons: the dialog ends through its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(320, 96);

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Operator"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    SetTag(Label1, 19007);
    cbUser = new TOperatorBox(this);
    cbUser->setObjectName(QStringLiteral("cbUser"));
    cbUser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbUser->setMinimumContentsLength(16);
    Label1->setBuddy(cbUser);
    row->addWidget(Label1);
    row->addWidget(cbUser, 1);
    layout->addLayout(row);
    layout->addStretch(1);

    btnEdit = new QPushButton(QStringLiteral("Edit"), this);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    SetTag(btnEdit, 46001);
    // This call creates btnOK and btnCancel, so it has to come before the connects. Edit goes in
    // at position 0, left of both.
    AddOkCancelRow(layout, btnOK, btnCancel)->insertWidget(0, btnEdit);
    connect(btnOK, &QPushButton::clicked, this, &TFrmUserSelect::btnOKClick);
    connect(btnEdit, &QPushButton::clicked, this, &TFrmUserSelect::btnEditClick);

    VeskRegWdwState1 = new TVeskRegWdwState(this);
    VeskRegWdwState1->setObjectName(QStringLiteral("VeskRegWdwState1"));
    VeskRegWdwState1->AutoSaveRestore = true;
    VeskRegWdwState1->Options = woIgnoreSize;
}

TFrmUserSelect::~TFrmUserSelect()
{
    if (FrmUserSelect == this)
        FrmUserSelect = nullptr;
}

void TFrmUserSelect::InitOperator()
{
    const QString user = TSysInfo().CurrentUser();
    // The list is reloaded only if an operator was really added.
    if (ValueListStore().AddFirstOperator(user))
        FillOperators();
    // Both tests are needed, because operatorShown is also empty when there is no measuring
    // window.
    if (measuringWindow() && operatorShown().isEmpty())
        measuringWindow()->SetOperatorName(user);
}

void TFrmUserSelect::FillOperators()
{
    const QStringList operators = ValueListStore().Operators();
    cbUser->clear();
    cbUser->addItems(operators);
    // The jobs window gets the same list in the same step, so the two boxes agree.
    if (JobsWindowLists* lists = JobsWindowListBoxes())
        lists->RefillListBox(kOperatorList, operators);
}

void TFrmUserSelect::FillAndSelectCurrent()
{
    FillOperators();
    // The first entry is the fallback for a name missing from the list; an empty list selects
    // nothing.
    cbUser->setCurrentIndex(cbUser->count() > 0 ? 0 : -1);
    if (const int current = cbUser->findText(operatorShown(), Qt::MatchExactly); current >= 0)
        cbUser->setCurrentIndex(current);
}

void TFrmUserSelect::btnOKClick()
{
    corvala::runGuarded([this] {
        const QString name = cbUser->currentText();
        // The window takes the name before the registry write. If that write fails, the new name
        // is already shown and the dialog stays open.
        if (measuringWindow())
            measuringWindow()->SetOperatorName(name);
        if (StoreSetting([&] { RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, QStringLiteral("User"), name, RegBinaryText); }))
            Done(mrOk);
    });
}

void TFrmUserSelect::btnEditClick()
{
    // A cancelled edit leaves the box and its selection as they are.
    if (EditValueList(kOperatorList) == mrOk)
        FillAndSelectCurrent();
}

void TFrmUserSelect::showEvent(QShowEvent* event)
{
    FillAndSelectCurrent();
    TModalForm::showEvent(event);
}
