#pragma once
// The operator chooser `FrmUserSelect`: picks the operator shown in the
// measuring window's label `lUser` from the operator list (value list 2005)
// and keeps the choice in the registry value `User`; its Edit button opens
// the value-list editor on that list. At start it provides the first
// operator when the program has none.

#include "app/programwindows.h"
#include "app/modalform.h"

#include <QComboBox>

class QLabel;
class QPushButton;
class TVeskRegWdwState;

// The operator box: a name wider than the box shows its start and "…", and
// the whole name as its hint.
class TOperatorBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    QString ShownText() const;
    bool Elided() const { return ShownText() != currentText(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect TextRect() const;
};

class TFrmUserSelect : public TModalForm, public OperatorChooser {
    Q_OBJECT
public:
    explicit TFrmUserSelect(QWidget* parent = nullptr);
    ~TFrmUserSelect() override;

    // When the operator list is empty, the system's user becomes operator 0;
    // an empty `lUser` shows the system's user.
    void InitOperator() override;
    // Refills the chooser's box and the jobs window's operator box with the
    // operators in alphabetical order.
    void FillOperators() override;

    void btnOKClick();
    void btnEditClick();

    QWidget* form() override { return this; }
    int ShowModal() override { return RunModal(); }

    QLabel* Label1 = nullptr;
    QComboBox* cbUser = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnEdit = nullptr;
    TVeskRegWdwState* VeskRegWdwState1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Refills the box and selects the first entry, then the one `lUser` shows.
    void FillAndSelectCurrent();
};

extern TFrmUserSelect* FrmUserSelect;
