#pragma once
// The current-job chooser `FrmOrdersSelect`: lists the jobs by name (the first
// line stands for "no job") and sets `gCurrentJobId` on OK. Its position is
// kept in the registry; its size is its own.

#include "app/modalform.h"
#include "app/programwindows.h"

class QComboBox;
class QListWidget;
class QPushButton;
class TVeskRegWdwState;

class TFrmOrdersSelect : public TModalForm, public ProgramWindow {
    Q_OBJECT
public:
    explicit TFrmOrdersSelect(QWidget* parent = nullptr);
    ~TFrmOrdersSelect() override;

    // Rebuilds both lists from table orders (on every showing).
    void FillOrders();
    void btnOKClick();

    QWidget* form() override { return this; }
    // OK (1) with the chosen job in gCurrentJobId, or Cancel (2); a
    // script cannot pick a job and keeps the current one.
    int ShowModal() override { return RunModal(); }

    QListWidget* lbOrders = nullptr;
    QComboBox* cbOrderid = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    TVeskRegWdwState* VeskRegWdwState1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TFrmOrdersSelect* FrmOrdersSelect;
