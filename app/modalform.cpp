#include "app/modalform.h"

#include "platform/dialogs.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPushButton>

#include <tuple>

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
    return ModalResult == mrOk ? mrOk : mrCancel;
}

void TModalForm::Done(int result)
{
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

void TModalForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Done(mrCancel);
        return;
    }
    TForm::keyPressEvent(event);
}
