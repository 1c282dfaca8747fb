#pragma once
// A form that is shown modally, as the framework's dialogs were: the form is
// a TForm (so its window-state component, Tag and F1 work), runs its own
// event loop while shown, and ends with the modal result its buttons set.
// Closing the window or Escape is Cancel; a script gets Cancel at once, so
// nothing it did not ask for is written.

#include "app/formbase.h"

class QBoxLayout;
class QHBoxLayout;

class TModalForm : public TForm {
    Q_OBJECT
public:
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;

    using TForm::TForm;

    // Shows the form and waits until it closes: OK (1) or Cancel (2).
    int RunModal();
    // Ends the showing with a result.
    void Done(int result);
    int ModalResult = 0;

signals:
    void closed();

protected:
    // Adds the row of OK and Cancel, right-aligned, below `layout`; Cancel
    // ends with Cancel, OK is the caller's to connect. The row, for further
    // buttons at its left.
    QHBoxLayout* AddOkCancelRow(QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel);

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
