/*
 * Builds a search panel row by row and turns what is typed there into a condition with bound
 * values. A derived dialog adds fields and their pick buttons, then calls FinishLayout, which
 * creates the list and the Search button that the other methods rely on. One list serves all pick
 * buttons, and pickMode decides which button's field a picked entry goes into. On Search the
 * derived btnOKClick runs, with PickIfListShown, PanelCondition and CloseForReload as its building
 * blocks. The date picker and the plain rules at the top stand on their own.
 */
#include "records/filterdialog.h"

#include "app/dberror.h"
#include "app/langtext.h"
#include "app/qavdatadm.h"
#include "app/qavregedit.h"
#include "app/veskwdwstate.h"
#include "platform/widgets/datefield.h"
#include "platform/widgets/gridadapter.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {
constexpr int kMargin = 12;
constexpr int kRowHeight = 28;
constexpr int kFieldHeight = 22;
constexpr int kLabelWidth = 124;  // room for the longest caption of every language
constexpr int kFieldLeft = kMargin + kLabelWidth;
constexpr int kFieldWidth = 220;
constexpr int kPickButtonWidth = 26;
// Adds up to 136 + 220 + 4 + 26 + 12 = 398 pixels, so a wider label or field widens the panel too.
constexpr int kPanelWidth = kFieldLeft + kFieldWidth + 4 + kPickButtonWidth + kMargin;
const QColor kPickListColour(241, 239, 226);
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
}  // namespace

// --- TDateTimePicker ------------------------------------------------------

TDateTimePicker::TDateTimePicker(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    checkBox = new QCheckBox(this);
    checkBox->setObjectName(QStringLiteral("Check"));
    dateEdit = new TDateField(this);
    dateEdit->setObjectName(QStringLiteral("Date"));
    dateEdit->setCalendarPopup(true);
    dateEdit->setDisplayFormat(kDateFormat);
    layout->addWidget(checkBox);
    layout->addWidget(dateEdit, 1);
    // As the platform's picker: an unticked date is shown greyed.
    connect(checkBox, &QCheckBox::toggled, dateEdit, &QWidget::setEnabled);
    // toggled fires only on a change and the box starts unticked, so the first greyed state has to
    // be set by hand.
    dateEdit->setEnabled(false);
}

bool TDateTimePicker::Checked() const
{
    return checkBox->isChecked();
}

void TDateTimePicker::SetChecked(bool checked)
{
    checkBox->setChecked(checked);
}

QDate TDateTimePicker::Date() const
{
    return dateEdit->date();
}

void TDateTimePicker::SetDate(const QDate& date)
{
    dateEdit->setDate(date);
}

std::optional<QDate> TDateTimePicker::CheckedDate() const
{
    if (!Checked())
        return std::nullopt;
    return Date();
}

// --- Plain rules ----------------------------------------------------------

SqlWithValues WithDateRange(SqlWithValues filter, const QString& dateColumn, std::optional<QDate> from,
                            std::optional<QDate> to)
{
    // Text and value are appended together, which keeps the values in placeholder order after
    // those of the filter. Both bounds are inclusive; with neither date the filter comes back
    // unchanged.
    auto add = [&](const QString& op, const QDate& date) {
        if (!filter.sql.isEmpty())
            filter.sql += QStringLiteral(" AND ");
        filter.sql += DateKey(dateColumn) + op + QLatin1Char('?');
        filter.values << DateKeyOf(date);
    };
    if (from)
        add(QStringLiteral(">="), *from);
    if (to)
        add(QStringLiteral("<="), *to);
    return filter;
}

// The pattern checks the form and toInt the range: " +42 " passes, "4.2" and an empty text fail
// the pattern, and 2147483648 fails because it exceeds 32 bits.
bool IsIntegerText(const QString& text)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!integer.match(trimmed).hasMatch())
        return false;
    bool fits = false;
    trimmed.toInt(&fits);
    return fits;
}

// --- TFilterDialog --------------------------------------------------------

TFilterDialog::TFilterDialog(int& mode, const Identity& identity, QWidget* parent)
    : TModalForm(parent), pickMode(mode)
{
    // pickMode is kept as a reference, so the caller's variable must outlive the dialog.
    setObjectName(QString::fromLatin1(identity.name));
    Tag = identity.tag;
    HelpContext = identity.helpContext;
    setWindowTitle(QString::fromLatin1(identity.caption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    PanelMain = new QWidget(this);
    PanelMain->setObjectName(QStringLiteral("PanelMain"));
    nextTop = kMargin;

    VeskRegWdwState1 = new TVeskRegWdwState(this);
    VeskRegWdwState1->setObjectName(QStringLiteral("VeskRegWdwState1"));
    VeskRegWdwState1->AutoSaveRestore = true;
    VeskRegWdwState1->Options = woIgnoreSize;
}

// Rows stack downwards from nextTop, 28 pixels apart. The new edit becomes lastField, which the
// next AddPickButton attaches to, and the label's buddy link is what LabelOf searches by.
TQavRegEdit* TFilterDialog::AddField(const char* editName, const char* labelName, const QString& caption, int tag,
                                     const QString& fieldName, bool isString)
{
    auto* label = new QLabel(caption, PanelMain);
    label->setObjectName(QString::fromLatin1(labelName));
    SetTag(label, tag);
    label->setGeometry(kMargin, nextTop, kLabelWidth - 4, kFieldHeight);
    auto* edit = new TQavRegEdit(PanelMain);
    edit->setObjectName(QString::fromLatin1(editName));
    edit->FieldName = fieldName;
    edit->IsString = isString;
    edit->setGeometry(kFieldLeft, nextTop, kFieldWidth, kFieldHeight);
    label->setBuddy(edit);
    lastField = edit;
    nextTop += kRowHeight;
    return edit;
}

QLabel* TFilterDialog::LabelOf(const TQavRegEdit* edit) const
{
    for (QLabel* label : PanelMain->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == edit)
            return label;
    return nullptr;
}

// Call it after AddField, since lastField supplies both the button's height and the field to fill.
QPushButton* TFilterDialog::AddPickButton(const char* name, int mode, PickListSource source)
{
    auto* button = new QPushButton(QStringLiteral("..."), PanelMain);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(kFieldLeft + kFieldWidth + 4, lastField->y(), kPickButtonWidth, kFieldHeight);
    button->setFocusPolicy(Qt::NoFocus);
    // The click carries the mode rather than a pointer to the entry, because a later push_back may
    // move the entries in memory.
    connect(button, &QPushButton::clicked, this, [this, mode] { PickButtonClick(mode); });
    pickButtons.push_back({mode, button, lastField, std::move(source)});
    return button;
}

// Must run before the dialog is shown or reset, as lbSelect and btnOK do not exist until then.
void TFilterDialog::FinishLayout(int panelHeight)
{
    PanelMain->setFixedSize(kPanelWidth, panelHeight);

    lbSelect = new QListWidget(PanelMain);
    lbSelect->setObjectName(QStringLiteral("lbSelect"));
    QPalette palette = lbSelect->palette();
    palette.setColor(QPalette::Base, kPickListColour);
    lbSelect->setPalette(palette);
    // Without this explicit hide the list would appear together with the panel.
    lbSelect->hide();
    connect(lbSelect, &QListWidget::itemDoubleClicked, this, [this] { PickSelected(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, kMargin);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(PanelMain);
    QHBoxLayout* row = AddOkCancelRow(layout, btnOK, btnCancel);
    row->setContentsMargins(kMargin, 0, kMargin, 0);
    btnOK->setText(QStringLiteral("Search"));
    SetTag(btnOK, 40006);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

// The pointer leads into pickButtons, so it must not be kept while buttons are still being added.
const TFilterDialog::PickButton* TFilterDialog::ButtonOfMode(int mode) const
{
    for (const PickButton& pick : pickButtons)
        if (pick.mode == mode)
            return &pick;
    return nullptr;
}

void TFilterDialog::PickButtonClick(int mode)
{
    const PickButton* pick = ButtonOfMode(mode);
    if (!pick)
        return;
    // The list lies over the field it fills and the rows below it; the
    // button stays free, so a second click hides the list again.
    const int top = pick->button->y();
    lbSelect->setGeometry(kFieldLeft, top, kFieldWidth, PanelMain->height() - top - 4);
    // The mode changes even when the click only hides the list. Clicking a second button while the
    // list is open therefore closes it, and another click fills it for that button.
    pickMode = mode;
    if (!lbSelect->isHidden()) {
        lbSelect->hide();
        return;
    }
    FillPickList(pick->source);
    lbSelect->show();
    lbSelect->raise();
    lbSelect->setFocus();
}

void TFilterDialog::FillPickList(const PickListSource& source)
{
    TDbOperation operation(15, QStringLiteral("Select customer"));
    QSqlDatabase database;
    if (QavDataDm)
        database = source.customerDatabase ? QavDataDm->dbCust() : QavDataDm->db();
    QSqlQuery query(database);
    query.setForwardOnly(true);
    operation.exec(1, query, source.statement);
    // A failed read leaves the list with what was read: nothing.
    FillItemsFromQueryNonEmpty(QString(), lbSelect, query);
}

void TFilterDialog::PickSelected()
{
    const PickButton* pick = ButtonOfMode(pickMode);
    QListWidgetItem* item = lbSelect->currentItem();
    // A list can have a current item that is not selected, so both are checked before the field is
    // overwritten.
    if (pick && item && item->isSelected()) {
        pick->field->setText(QLatin1Char('"') + item->text() + QLatin1Char('"'));
        EntryPicked(pickMode);
    }
    lbSelect->hide();
}

// Has to run before PanelCondition, or the entry picked here would be missing from the search.
void TFilterDialog::PickIfListShown()
{
    if (!lbSelect->isHidden())
        PickSelected();
    lbSelect->hide();
}

void TFilterDialog::ResetPanel()
{
    ClearFields(PanelMain, false);
    pickMode = 0;
    lbSelect->hide();
    lbSelect->clear();
}

SqlWithValues TFilterDialog::PanelCondition() const
{
    return BuildWhereClause(PanelMain, gLanguage);
}

void TFilterDialog::CloseForReload()
{
    QCoreApplication::processEvents();
    // The grid is fetched after the pending events have run, and an unset listGrid is skipped
    // because calling an empty std::function throws. repaint draws the emptied grid at once,
    // before Done ends the dialog.
    if (corvala::GridAdapter* grid = listGrid ? listGrid() : nullptr) {
        grid->clearData();
        grid->repaint();
    }
    Done(mrOk);
}

void TFilterDialog::showEvent(QShowEvent* event)
{
    // Runs ahead of the base handler so that the derived dialog has prepared its fields first.
    FormShow();
    TModalForm::showEvent(event);
}

void TFilterDialog::keyPressEvent(QKeyEvent* event)
{
    // Return presses the focused button, else searches, as in a dialog whose
    // Search button is the default.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // The "..." buttons take no focus, so Return in a field starts the search and never opens
        // the list. A focused Cancel button is clicked instead.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        else
            btnOKClick();
        return;
    }
    TModalForm::keyPressEvent(event);
}
