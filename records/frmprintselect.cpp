/*
 * Asks what to print, with a comment and three switches for header, footer and job details. A
 * caller fills the list through SetPrintMode and then calls exec; showing the dialog closes an
 * open preview and empties the comment, and OK stores the switches and accepts only if printing is
 * possible. The switches live in the registry as inverted texts, where 0 means ticked. The details
 * box follows the selected list entry through DetailFlags, whose entries match the list's rows by
 * index.
 */
#include "records/frmprintselect.h"

#include "app/formbase.h"
#include "app/pcheck.h"
#include "app/qavdata_registry.h"
#include "app/writefailure.h"
#include "platform/dialogs.h"
#include "platform/widgets/helpwindow.h"
#include "platform/widgets/reportprinters.h"
#include "records/reportframe.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <algorithm>
#include <cstdio>
#include <tuple>
#include <QVBoxLayout>

// Can be null, so readers must test it first.
TFrmPrintSelect* FrmPrintSelect = nullptr;

namespace {

const QString kPrintHeader = QStringLiteral("Printheader");
const QString kPrintFooter = QStringLiteral("Printfooter");
const QString kPrintDetails = QStringLiteral("Printdetails");
constexpr int kHelpContext = 1060;
// The report types offered to the callers that print one type only.
constexpr int kCurveReportText = 84;
constexpr int kJobListText = 350;
constexpr int kCustomerListText = 353;

std::function<int()> gCurrentJobIdSource;

int CurrentJobId()
{
    // With no source set the job id is 0, which SetPrintMode takes as no current job.
    return gCurrentJobIdSource ? gCurrentJobIdSource() : 0;
}

}  // namespace

void SetCurrentJobIdSource(std::function<int()> source)
{
    gCurrentJobIdSource = std::move(source);
}

// The stored sense is inverted: "0" is ticked, "1" or another number is not, and neither is text
// that is no number. Empty text counts as ticked, so a switch that was never stored starts on.
bool SwitchTicked(const QString& storedText)
{
    const QString text = storedText.trimmed();
    if (text.isEmpty()) {
        return true;
    }
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    return isNumber && value == 0;
}

bool CommentFitsReports(const QString& comment)
{
    // A text with n line breaks has n + 1 lines, hence the strict comparison: with a limit of 3
    // lines, two breaks pass and three do not. Lines that merely wrap are not counted.
    return comment.size() <= kMaxCommentCharacters && comment.count(QLatin1Char('\n')) < kMaxCommentLines;
}

// The reverse of SwitchTicked; both must change together or stored switches would flip when read
// back.
QString SwitchStoredText(bool ticked)
{
    return ticked ? QStringLiteral("0") : QStringLiteral("1");
}

TFrmPrintSelect::TFrmPrintSelect(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmPrintSelect"));
    setWindowTitle(QStringLiteral("Print select"));
    SetTag(this, 35000);
    setProperty("HelpContext", kHelpContext);

    lPrinttype = new QLabel(QStringLiteral("Please select ..."), this);
    lPrinttype->setObjectName(QStringLiteral("lPrinttype"));
    SetTag(lPrinttype, 35001);
    lbPrintType = new QListWidget(this);
    lbPrintType->setObjectName(QStringLiteral("lbPrintType"));
    lComment = new QLabel(QStringLiteral("Comment"), this);
    lComment->setObjectName(QStringLiteral("lComment"));
    SetTag(lComment, 3001);
    MemoComment = new QPlainTextEdit(this);
    MemoComment->setObjectName(QStringLiteral("MemoComment"));
    MemoComment->setTabChangesFocus(true);
    CheckHeader = new TPCheck(QStringLiteral("Show header"), this);
    CheckHeader->setObjectName(QStringLiteral("CheckHeader"));
    SetTag(CheckHeader, 35003);
    CheckFooter = new TPCheck(QStringLiteral("Show footer"), this);
    CheckFooter->setObjectName(QStringLiteral("CheckFooter"));
    SetTag(CheckFooter, 35004);
    CheckDetails = new TPCheck(QStringLiteral("Show job details"), this);
    CheckDetails->setObjectName(QStringLiteral("CheckDetails"));
    SetTag(CheckDetails, 35005);
    std::tie(btnOK, btnCancel) = CreateOkCancelButtons(this);

    auto* switches = new QVBoxLayout;
    switches->addWidget(CheckHeader);
    switches->addWidget(CheckFooter);
    switches->addWidget(CheckDetails);
    switches->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* grid = new QGridLayout(this);
    grid->addWidget(lPrinttype, 0, 0);
    grid->addWidget(lbPrintType, 1, 0);
    grid->addLayout(switches, 1, 1);
    grid->addWidget(lComment, 2, 0);
    grid->addWidget(MemoComment, 3, 0, 1, 2);
    grid->addLayout(buttons, 4, 0, 1, 2);
    lbPrintType->setMinimumSize(260, 140);
    MemoComment->setFixedHeight(70);
    // Tab as the dialog reads: the list, the switches beside it, the comment
    // below both, the buttons.
    setTabOrder(lbPrintType, CheckHeader);
    setTabOrder(CheckHeader, CheckFooter);
    setTabOrder(CheckFooter, CheckDetails);
    setTabOrder(CheckDetails, MemoComment);
    setTabOrder(MemoComment, btnOK);
    setTabOrder(btnOK, btnCancel);

    connect(lbPrintType, &QListWidget::currentRowChanged, this, [this] { UpdateDetailsCheck(); });
    // A click on the row that is already current sends no row change, so clicks are handled as
    // well.
    connect(lbPrintType, &QListWidget::itemClicked, this, [this] { UpdateDetailsCheck(); });
    connect(MemoComment, &QPlainTextEdit::textChanged, this, [this] { RefuseTooLongComment(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Read here and not in FormShow, so showing the dialog again keeps the ticks as they were last
    // left, even after Cancel.
    LoadSwitches();
    lbPrintType->setCurrentRow(0);
}

TFrmPrintSelect::~TFrmPrintSelect()
{
    // Another instance being destroyed must not clear the pointer to the one in use.
    if (FrmPrintSelect == this) {
        FrmPrintSelect = nullptr;
    }
}

namespace {

bool ReadSwitch(const QString& name)
{
    // If the read puts nothing in here, the text comes out empty and the switch counts as ticked.
    QVariant stored;
    RegReadValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, name, stored);
    return SwitchTicked(stored.toString());
}

void WriteSwitch(const QString& name, const QCheckBox* box)
{
    StoreSetting([&] {
        RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, name, SwitchStoredText(box->isChecked()), RegBinaryText);
    });
}

}  // namespace

void TFrmPrintSelect::LoadSwitches()
{
    CheckHeader->setChecked(ReadSwitch(kPrintHeader));
    CheckFooter->setChecked(ReadSwitch(kPrintFooter));
    CheckDetails->setChecked(ReadSwitch(kPrintDetails));
}

void TFrmPrintSelect::StoreSwitches()
{
    WriteSwitch(kPrintHeader, CheckHeader);
    WriteSwitch(kPrintFooter, CheckFooter);
    WriteSwitch(kPrintDetails, CheckDetails);
}

// Offers a single report type: 2, 3 and 4 each replace the list with one entry. Another mode
// returns before the list is cleared, so the old entries stay.
void TFrmPrintSelect::SetPrintMode(int mode)
{
    struct Entry {
        int text;
        bool listsJobDetails;  // whether a details flag is kept
    };
    Entry entry{};
    switch (mode) {
    case 2:
        entry = {kCurveReportText, true};
        break;
    case 3:
        entry = {kJobListText, false};
        break;
    case 4:
        entry = {kCustomerListText, false};
        break;
    default:
        return;
    }
    lbPrintType->clear();
    DetailFlags.clear();
    lbPrintType->addItem(ReportText(entry.text));
    if (entry.listsJobDetails) {
        // Only mode 2 adds a flag. In modes 3 and 4 the flag list stays empty, which keeps the
        // details box disabled.
        DetailFlags << (CurrentJobId() != 0 ? QStringLiteral("1") : QStringLiteral("0"));
    }
    lbPrintType->setCurrentRow(0);
    // Needed besides the signal: if row 0 is already current, setCurrentRow reports no change, and
    // the flag may have been added after the last update.
    UpdateDetailsCheck();
}

void TFrmPrintSelect::UpdateDetailsCheck()
{
    const int index = lbPrintType->currentRow();
    // The row is -1 with nothing selected, and the flag list can be shorter than the list, so both
    // ends are checked before the flag is read. Only the enabled state changes; the tick stays.
    CheckDetails->setEnabled(index >= 0 && index < DetailFlags.size() && DetailFlags.at(index) == QLatin1String("1"));
}

// In a non-interactive run the dialog is never shown. The same steps run directly: prepare as for
// showing, write title and chosen entry to stderr, then press OK, whose done call sets the result
// returned here.
int TFrmPrintSelect::exec()
{
    if (!corvala::nonInteractiveRequested())
        return QDialog::exec();
    FormShow();
    const QListWidgetItem* chosen = lbPrintType->currentItem();
    std::fprintf(stderr, "%s: %s\n", qPrintable(windowTitle()), qPrintable(chosen ? chosen->text() : QString()));
    btnOKClick();
    return result();
}

void TFrmPrintSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFrmPrintSelect::FormShow()
{
    // One preview at a time: the next report may fill the same form.
    if (QWidget* preview = gPreviewHandle) {
        preview->close();
    }
    // Clearing changed text sends textChanged, so acceptedComment is emptied with it and a comment
    // from an earlier print does not carry over.
    MemoComment->clear();
    lbPrintType->setFocus();
    UpdateDetailsCheck();
}

// Runs after each change of the comment. A text within the limits becomes the new accepted one; a
// longer one is replaced by the last accepted text, with the cursor put back where the change
// began.
void TFrmPrintSelect::RefuseTooLongComment()
{
    const QString comment = MemoComment->toPlainText();
    if (CommentFitsReports(comment)) {
        acceptedComment = comment;
        return;
    }
    // The typing or pasting that made it too long is taken back.
    const int overflow = static_cast<int>(comment.size() - acceptedComment.size());
    // Five characters pasted at position 4 leave the cursor at 9; less the overflow of 5 it
    // returns to 4. The clamp covers a replaced selection, where the length difference is not the
    // number of characters typed.
    const int cursor = std::clamp(MemoComment->textCursor().position() - overflow, 0,
                                  static_cast<int>(acceptedComment.size()));
    // Without this, setPlainText would send textChanged and call this handler again from within
    // itself.
    const QSignalBlocker quiet(MemoComment);
    MemoComment->setPlainText(acceptedComment);
    // setPlainText moves the cursor to the start, and textCursor returns a copy, so the changed
    // cursor has to be set back on the editor.
    QTextCursor restored = MemoComment->textCursor();
    restored.setPosition(cursor);
    MemoComment->setTextCursor(restored);
    QApplication::beep();
}

void TFrmPrintSelect::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        corvala::help().showContext(kHelpContext);
        event->accept();
        return;
    }
    // Other keys must reach QDialog, which handles Escape and Enter.
    QDialog::keyPressEvent(event);
}

// Without a printer or ready print forms the user is warned and the dialog closes as rejected, so
// exec tells the caller not to print. The switches are stored in both cases.
void TFrmPrintSelect::btnOKClick()
{
    const bool canPrint = corvala::report::printerInstalled() && gPrintFormsReady;
    if (!canPrint) {
        corvala::dialogs().warning(ReportText(190));
    }
    StoreSwitches();
    done(canPrint ? QDialog::Accepted : QDialog::Rejected);
}
