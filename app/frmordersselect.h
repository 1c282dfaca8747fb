#pragma once
// The current-job chooser `FrmOrdersSelect`: lists the jobs by name (the first
// line stands for "no job") and sets `gCurrentJobId` on OK.

#include "app/programwindows.h"

#include <QDialog>

class QComboBox;
class QListWidget;
class QPushButton;

class TFrmOrdersSelect : public QDialog, public ProgramWindow {
    Q_OBJECT
public:
    explicit TFrmOrdersSelect(QWidget* parent = nullptr);
    ~TFrmOrdersSelect() override;

    // Rebuilds both lists from table orders (on every showing).
    void FillOrders();
    void btnOKClick();

    QWidget* form() override { return this; }
    // OK (1) with the chosen job in gCurrentJobId, or Cancel (2).
    int ShowModal() override;

    QListWidget* lbOrders = nullptr;
    QComboBox* cbOrderid = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

extern TFrmOrdersSelect* FrmOrdersSelect;
