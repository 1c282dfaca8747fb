#pragma once
// The current-job chooser `FrmOrdersSelect`: lists the jobs by name (the first
// line stands for "no job") and sets `gCurrentJobId` on OK. Its position is
// kept in the registry; its size is its own.

#include "app/formbase.h"
#include "app/programwindows.h"

class QComboBox;
class QListWidget;
class QPushButton;
class TVeskRegWdwState;

class TFrmOrdersSelect : public TForm, public ProgramWindow {
    Q_OBJECT
public:
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;

    explicit TFrmOrdersSelect(QWidget* parent = nullptr);
    ~TFrmOrdersSelect() override;

    // Rebuilds both lists from table orders (on every showing).
    void FillOrders();
    void btnOKClick();

    QWidget* form() override { return this; }
    // OK (1) with the chosen job in gCurrentJobId, or Cancel (2).
    int ShowModal() override;
    // Ends the modal showing with a result.
    void Done(int result);
    int ModalResult = 0;

    QListWidget* lbOrders = nullptr;
    QComboBox* cbOrderid = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    TVeskRegWdwState* VeskRegWdwState1 = nullptr;

signals:
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

extern TFrmOrdersSelect* FrmOrdersSelect;
