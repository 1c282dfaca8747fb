#include "curves/frmselecttarget.h"

#include "app/langtext.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFrmSelectTarget::TFrmSelectTarget(QWidget* parent) : TModalForm(parent)
{
    setObjectName(QStringLiteral("FrmSelectTarget"));
    Tag = 41000;
    HelpContext = 1210;
    setWindowTitle(QStringLiteral("Please select..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetPosition(TPosition::poScreenCenter);

    auto* layout = new QVBoxLayout(this);
    lbId = new QListWidget(this);
    lbId->setObjectName(QStringLiteral("lbId"));
    layout->addWidget(lbId, 1);
    AddOkCancelRow(layout, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { Done(mrOk); });
    connect(lbId, &QListWidget::itemDoubleClicked, this, [this] { Done(mrOk); });
    resize(260, 300);
}

int TFrmSelectTarget::ShowModal()
{
    FillList();
    return RunModal();
}

int TFrmSelectTarget::ScriptedResult()
{
    return ChosenIndex() >= 0 ? mrOk : mrCancel;
}

void TFrmSelectTarget::FillList()
{
    lbId->clear();
    lbId->addItem(gsLangText[30]);
    if (const auto captions = store.CheckCaptions())
        lbId->addItems(*captions);
    lbId->setCurrentRow(0);
}

int TFrmSelectTarget::ChosenIndex() const
{
    return lbId->currentRow();
}

QString TFrmSelectTarget::ChosenText() const
{
    const QListWidgetItem* item = lbId->currentItem();
    return item ? item->text() : QString();
}

void TFrmSelectTarget::showEvent(QShowEvent* event)
{
    TModalForm::showEvent(event);
    // The frame keeps the keyboard unless the chooser takes it (a session
    // without a window manager activates nothing by itself), and the operator
    // answers with the arrow keys and Return right away.
    activateWindow();
    raise();
    lbId->setFocus(Qt::ActiveWindowFocusReason);
}

void TFrmSelectTarget::keyPressEvent(QKeyEvent* event)
{
    // A plain window has no default button: Return presses the focused
    // button, else OK, as in a dialog.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        (focused ? focused : btnOK)->click();
        return;
    }
    TModalForm::keyPressEvent(event);
}
