/*
 * Runs a form as a modal dialog by blocking in a local event loop until the form closes. Cancel
 * and Escape go through Done, which stores the result and closes; closeEvent then emits closed,
 * which quits the loop, and RunModal maps the stored result to OK or Cancel. In a non-interactive
 * run no loop starts and ScriptedResult answers instead.
 */
#include "app/modalform.h"

#include "app/veskwdwstate.h"
#include "platform/dialogs.h"
#include "platform/widgets/qtdialogs.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

#include <tuple>

int TModalForm::RunModal()
{
    // Cleared so that a form shown again and then closed by its title bar cannot return the
    // previous OK: 0 maps to Cancel below.
    ModalResult = 0;
    if (corvala::nonInteractiveRequested()) {
        corvala::printScriptedDialog("form", windowTitle(), QString());
        return ScriptedResult() == mrOk ? mrOk : mrCancel;
    }
    // A QPointer, because the opener may be destroyed while the loop runs; it then reads null and
    // is not activated.
    const QPointer<QWidget> opener = corvala::DialogOpener(this);
    corvala::AttachToOpener(*this, opener);
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &TModalForm::closed, &loop, &QEventLoop::quit);
    ShowForm();
    PlaceOverOpener(opener);
    raise();
    activateWindow();
    loop.exec();
    if (opener && opener->isVisible())
        opener->activateWindow();
    return ModalResult == mrOk ? mrOk : mrCancel;
}

int TModalForm::ScriptedResult()
{
    return mrCancel;
}

void TModalForm::PlaceOverOpener(QWidget* opener)
{
    // A form whose window-state component brings it back where the user
    // left it keeps that place; every other form comes centred on the
    // window that opened it.
    const auto* placement = findChild<TVeskCustomWdwState*>(QString(), Qt::FindDirectChildrenOnly);
    if (placement && placement->AutoSaveRestore)
        corvala::KeepOnScreen(*this);
    else
        corvala::CentreOnOpener(*this, opener);
}

void TModalForm::Done(int result)
{
    // Set before close(), since closeEvent ends the loop and RunModal then reads this value.
    ModalResult = result;
    close();
}

QHBoxLayout* TModalForm::AddOkCancelRow(QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel)
{
    auto* row = new QHBoxLayout;
    std::tie(ok, cancel) = CreateOkCancelButtons(this);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, [this] { Done(mrCancel); });
    return row;
}

void TModalForm::closeEvent(QCloseEvent* event)
{
    TForm::closeEvent(event);
    emit closed();
}

bool TModalForm::PressDefaultButton()
{
    // A plain window has no default button of its own: as in a dialog, the
    // focused button wins, then the one drawn as default.
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    if (focused && focused->isEnabled() && focused->isVisible()) {
        focused->click();
        return true;
    }
    for (QPushButton* button : findChildren<QPushButton*>()) {
        // findChildren also reaches buttons in child windows, so window() limits the search to
        // this form.
        if (button->isDefault() && button->isEnabled() && button->isVisible() && button->window() == this) {
            button->click();
            return true;
        }
    }
    return false;
}

void TModalForm::keyPressEvent(QKeyEvent* event)
{
    // Enter on the number pad carries KeypadModifier; dropping it lets that key count as
    // unmodified.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        Done(mrCancel);
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && modifiers == Qt::NoModifier && PressDefaultButton())
        return;
    TForm::keyPressEvent(event);
}
