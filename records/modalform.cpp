/*
 * Runs a form as a blocking dialog: RunModal shows it and spins a local event loop until
 * closeEvent emits closed, and Done stores the result before closing.
 */
#include "records/modalform.h"

#include "platform/dialogs.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>

int TModalForm::RunModal()
{
    if (corvala::nonInteractiveRequested())
        return mrCancel;
    ModalResult = 0;
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &TModalForm::closed, &loop, &QEventLoop::quit);
    ShowForm();
    loop.exec();
    // A form closed without a result still holds 0, which counts as cancel.
    return ModalResult == mrOk ? mrOk : mrCancel;
}

void TModalForm::Done(int result)
{
    ModalResult = result;
    close();
}

void TModalForm::closeEvent(QCloseEvent* event)
{
    TForm::closeEvent(event);
    emit closed();
}

void TModalForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Done(mrCancel);
        return;
    }
    TForm::keyPressEvent(event);
}
