#pragma once
// The insert dialog `FrmCurveInsert`: the name, the number of values and the
// default tolerances of a new curve. Its tolerances are also the defaults for
// points added later; both are kept in the registry.

#include "app/modalform.h"
#include "app/programwindows.h"

class QComboBox;
class QLabel;
class QPushButton;
class TQavRegEdit;

// The tolerances as OK leaves them: a negative one becomes its absolute value
// with one decimal (the minus tolerance first); when either is no number,
// both become "1".
void NormalizeTolerances(QString& tolp, QString& toln);
// The tolerance a tolerance edit stores ("1" when none is stored, or
// what is stored is no tolerance within 0..100).
QString StoredTolerance(const TQavRegEdit& box);

class TFrmCurveInsert : public TModalForm, public ProgramWindow {
    Q_OBJECT
public:
    explicit TFrmCurveInsert(QWidget* parent = nullptr);
    ~TFrmCurveInsert() override;

    QWidget* form() override { return this; }
    int ShowModal() override { return RunModal(); }

    void btnOKClick();
    // The number of values chosen (1 .. 25); 0 when none is.
    int ChosenValues() const;

    QLabel* Curve = nullptr;
    TQavRegEdit* eCurve = nullptr;
    QLabel* lValues = nullptr;
    QComboBox* cbValues = nullptr;
    QLabel* Label1 = nullptr;
    TQavRegEdit* eTolp = nullptr;
    QLabel* Label3 = nullptr;
    TQavRegEdit* eToln = nullptr;
    QLabel* Id = nullptr;
    QLabel* lCurveId = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The designed size, grown to what the current language's captions need.
    void FitToTexts();
};

extern TFrmCurveInsert* FrmCurveInsert;
