#pragma once
// A form that is shown modally, as the framework's dialogs were: the form is
// a TForm (so its window-state component, Tag and F1 work), runs its own
// event loop while shown, and ends with the modal result its buttons set.
// It opens above the window that opened it and takes the keyboard; Return
// presses the focused button, else the button drawn as default; closing the
// window or Escape is Cancel. A script gets the form's caption on stderr and
// its scripted answer at once (Cancel unless a form has a choice to take),
// so nothing it did not ask for is written.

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

    // What the form answers in a scripted run, without showing: Cancel. A
    // form whose default is to take its current choice does so here.
    virtual int ScriptedResult();

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PlaceOverOpener(QWidget* opener);
    bool PressDefaultButton();
};
