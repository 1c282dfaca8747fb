#pragma once
// The shared Yes/No confirmation dialog `FrmConfirm`. Callers set the
// question in `lInfo`, may show the "Don't ask" box, show the dialog
// modally and take the result Yes (6) as consent.

#include "app/programwindows.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class TFrmConfirm : public QDialog, public ProgramWindow {
    Q_OBJECT
public:
    static constexpr int mrYes = 6;
    static constexpr int mrNo = 7;

    explicit TFrmConfirm(QWidget* parent = nullptr);
    ~TFrmConfirm() override;

    // True: full height with the check box; false: the box's strip cut off.
    void ShowDontAsk(bool show);

    QWidget* form() override { return this; }
    // Yes (6) or No (7); closing the window is a refusal too.
    int ShowModal() override;
    void PrepareShutdownClose() override { ShowDontAsk(true); }

    QLabel* lInfo = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QCheckBox* CheckDontAsk = nullptr;

    static constexpr int kHeightWithBox = 164;
    static constexpr int kHeightWithoutBox = 149;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

extern TFrmConfirm* FrmConfirm;
