#pragma once
// The print-options dialog: which report, header, footer and job-details
// switches, and a comment every report prints. The switches are kept in the
// registry, stored inverted ("0" = ticked).

#include <QDialog>
#include <QStringList>

#include <functional>

class TPCheck;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The current job for the curve report's details switch (0 = none).
void SetCurrentJobIdSource(std::function<int()> source);

// A stored switch value ticks its box when it reads as the number 0; a
// missing value reads as 0.
bool SwitchTicked(const QString& storedText);
QString SwitchStoredText(bool ticked);

// The comment grows on the page with its lines, but a comment taller than a
// page could not print whole: the dialog takes no more than this.
inline constexpr int kMaxCommentLines = 20;
inline constexpr int kMaxCommentCharacters = 1000;
bool CommentFitsReports(const QString& comment);

class TFrmPrintSelect : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPrintSelect(QWidget* parent = nullptr);
    ~TFrmPrintSelect() override;

    QLabel* lPrinttype;
    QListWidget* lbPrintType;
    QLabel* lComment;
    QPlainTextEdit* MemoComment;
    TPCheck* CheckHeader;
    TPCheck* CheckFooter;
    TPCheck* CheckDetails;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // One entry per list entry: "1" when that report can show job details.
    // The print dispatcher fills it together with the list.
    QStringList DetailFlags;

    // Fills the list for the callers that print one kind of report
    // (2 curve report, 3 job list, 4 customer list) and selects entry 0.
    void SetPrintMode(int mode);
    // Enables the details switch for entries whose flag is "1".
    void UpdateDetailsCheck();

    // A script (CORVALAFLEXO_NONINTERACTIVE) gets the dialog on stderr and
    // OK with its current choices instead of a window waiting for a click.
    int exec() override;

protected:
    void showEvent(QShowEvent* event) override;
    // F1 opens the help at the dialog's context.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
    void btnOKClick();
    void StoreSwitches();
    void LoadSwitches();
    void RefuseTooLongComment();
    QString acceptedComment;
};

extern TFrmPrintSelect* FrmPrintSelect;
