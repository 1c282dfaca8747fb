#include "records/frmedit.h"

#include "app/veskwdwstate.h"
#include "records/jobswindowlists.h"
#include "records/valuelists.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmEdit* FrmEdit = nullptr;

TFrmEdit::TFrmEdit(QWidget* parent) : TModalForm(parent)
{
    FrmEdit = this;
    setObjectName(QStringLiteral("FrmEdit"));
    Tag = 17000;
    HelpContext = 1010;
    setWindowTitle(QStringLiteral("Corvala Vovur - Edit"));
    setWindowFlags(Qt::Dialog);
    resize(300, 400);

    auto* layout = new QVBoxLayout(this);
    MemoEdit = new QPlainTextEdit(this);
    // Tab goes on to the next control: a tab character would be stored and
    // printed, and the controls after the box could not be reached.
    MemoEdit->setTabChangesFocus(true);
    MemoEdit->setObjectName(QStringLiteral("MemoEdit"));
    MemoEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on, as in every other dialog, instead of hiding itself in
    // an entry that then matches no search.
    MemoEdit->setTabChangesFocus(true);
    layout->addWidget(MemoEdit, 1);

    AddOkCancelRow(layout, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, &TFrmEdit::SaveList);

    VeskRegWdwState1 = new TVeskRegWdwState(this);
    VeskRegWdwState1->setObjectName(QStringLiteral("VeskRegWdwState1"));
    VeskRegWdwState1->AutoSaveRestore = true;
}

TFrmEdit::~TFrmEdit()
{
    if (FrmEdit == this)
        FrmEdit = nullptr;
}

void TFrmEdit::FormShow()
{
    MemoEdit->setPlainText(ValueListStore().LoadList(gCurrentListNr).join(QLatin1Char('\n')));
}

void TFrmEdit::SaveList()
{
    const QStringList entries = ListEntriesOfMemo(MemoEdit->toPlainText().split(QLatin1Char('\n')));
    MemoEdit->setPlainText(entries.join(QLatin1Char('\n')));
    ValueListStore store;
    const bool saved = store.SaveList(gCurrentListNr, entries);
    if (JobsWindowLists* lists = JobsWindowListBoxes())
        // After a failed save the box shows what is stored, not what was typed.
        lists->RefillListBox(gCurrentListNr, saved ? entries : store.LoadList(gCurrentListNr));
    Done(mrOk);
}

void TFrmEdit::showEvent(QShowEvent* event)
{
    FormShow();
    TModalForm::showEvent(event);
    // The dialog would give the keyboard back to the button that closed it
    // last, and Return would then save the unchanged list.
    MemoEdit->setFocus(Qt::OtherFocusReason);
}

int EditValueList(int listNr)
{
    if (!FrmEdit)
        return TModalForm::mrCancel;
    gCurrentListNr = listNr;
    if (const JobsWindowLists* lists = JobsWindowListBoxes())
        FrmEdit->setWindowTitle(lists->ListDisplayName(listNr));
    return FrmEdit->ShowModal();
}
