#pragma once
// The chooser `FrmSelectTarget`: entry 0 starts a new target check, every
// other entry names a stored check ("id - date hh:nn"). The list is filled
// again whenever the chooser is shown.

#include "app/modalform.h"
#include "app/programwindows.h"
#include "curves/targetstore.h"

class QListWidget;
class QPushButton;

class TFrmSelectTarget : public TModalForm, public ProgramWindow {
    Q_OBJECT
public:
    explicit TFrmSelectTarget(QWidget* parent = nullptr);

    QWidget* form() override { return this; }
    int ShowModal() override;

    void FillList();
    // The chosen entry: its row and text; -1 and empty when none.
    int ChosenIndex() const;
    QString ChosenText() const;

    QListWidget* lbId = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    // A script takes the entry chosen (the new check unless another is).
    int ScriptedResult() override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TargetStore store;
};
