#pragma once
// The new-name dialog `FrmSingleInput`: asks for a curve name that no curve
// of the current job (nor a standard curve) has yet. The caller sets the
// caption and both lines of explanation before showing it.

#include "app/modalform.h"
#include "app/programwindows.h"

class QLabel;
class QPushButton;
class TQavRegEdit;

class TFrmSingleInput : public TModalForm, public ProgramWindow {
    Q_OBJECT
public:
    explicit TFrmSingleInput(QWidget* parent = nullptr);
    ~TFrmSingleInput() override;

    QWidget* form() override { return this; }
    int ShowModal() override { return RunModal(); }

    // Prepares a question: caption, the two lines and the kind of name.
    void Prepare(const QString& caption, const QString& line1, const QString& line2);
    void btnOKClick();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lWindow = nullptr;
    TQavRegEdit* eCurve = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TFrmSingleInput* FrmSingleInput;
