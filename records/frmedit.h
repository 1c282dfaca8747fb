#pragma once
// The value-list editor `FrmEdit`: shows one value list of table
// `parameters` (the list `gCurrentListNr`) as the lines of a memo and writes
// it back as a whole on OK. Opened from the jobs window's boxes in their
// edit mode and from the operator chooser.

#include "app/programwindows.h"
#include "app/modalform.h"

class QPlainTextEdit;
class QPushButton;
class TVeskRegWdwState;

class TFrmEdit : public TModalForm, public ProgramWindow {
    Q_OBJECT
public:
    explicit TFrmEdit(QWidget* parent = nullptr);
    ~TFrmEdit() override;

    // Fills the memo with the list's entries.
    void FormShow();
    // OK: writes the memo's lines as the list, refills the jobs window's
    // box of the list and closes with OK.
    void SaveList();

    QWidget* form() override { return this; }
    int ShowModal() override { return RunModal(); }

    QPlainTextEdit* MemoEdit = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    TVeskRegWdwState* VeskRegWdwState1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TFrmEdit* FrmEdit;

// Opens the editor for a list, captioned with the list's display name (the
// jobs window's label of the list); the editor's result.
int EditValueList(int listNr);
