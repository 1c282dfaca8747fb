#pragma once
// The comment dialog `FrmComment` of the results table: one line of text
// for the current result row. It keeps the text typed last; nothing fills it
// beforehand.

#include "app/modalform.h"
#include "app/programwindows.h"

class QLabel;
class QPushButton;
class TQavRegEdit;

class TFrmComment : public TModalForm, public ProgramWindow {
    Q_OBJECT
public:
    explicit TFrmComment(QWidget* parent = nullptr);
    ~TFrmComment() override;

    QWidget* form() override { return this; }
    int ShowModal() override { return RunModal(); }

    QLabel* Label1 = nullptr;
    TQavRegEdit* eComment = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

extern TFrmComment* FrmComment;
