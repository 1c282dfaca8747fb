#pragma once
// What the job search and the customer search share: a panel `PanelMain` of
// registry-backed edits that name the columns they search, "..." buttons that
// fill one pick list `lbSelect` with the values a column holds, and a Search
// button that turns the panel into a condition with its values to bind and
// empties the list window's grid before that window reloads it.

#include "app/modalform.h"
#include "app/programwindows.h"
#include "app/qavdata.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class TQavRegEdit;
class TVeskRegWdwState;
namespace corvala {
class GridAdapter;
}

// A date with a tick box in front: the date counts only while ticked.
class TDateTimePicker : public QWidget {
    Q_OBJECT
public:
    explicit TDateTimePicker(QWidget* parent = nullptr);

    bool Checked() const;
    void SetChecked(bool checked);
    QDate Date() const;
    void SetDate(const QDate& date);
    // The date when ticked, else nothing.
    std::optional<QDate> CheckedDate() const;

    QCheckBox* checkBox = nullptr;
    QDateEdit* dateEdit = nullptr;
};

// `filter` with the range conditions on the date column after it, joined by
// " AND ": the stored "dd.mm.yyyy" compared as its "yyyymmdd" key, so a
// range is right across months and years.
SqlWithValues WithDateRange(SqlWithValues filter, const QString& dateColumn, std::optional<QDate> from,
                            std::optional<QDate> to);

// A whole number as the customer number takes it (sign allowed, blanks
// around it ignored, 32 bits).
bool IsIntegerText(const QString& text);

// The statement and connection one "..." button fills the pick list from.
struct PickListSource {
    QString statement;
    bool customerDatabase = false;  // `dbCust`, else `db`
};

class TFilterDialog : public TModalForm, public ProgramWindow {
    Q_OBJECT
public:
    // The form's identity: its name, text id, help context and caption.
    struct Identity {
        const char* name;
        int tag;
        int helpContext;
        const char* caption;
    };
    // `pickMode`: the global that remembers which button filled the list.
    TFilterDialog(int& pickMode, const Identity& identity, QWidget* parent = nullptr);

    QWidget* form() override { return this; }
    int ShowModal() override { return RunModal(); }

    // The grid of the list window that the search empties before the window
    // reloads; null when that window is not there.
    void SetListGrid(std::function<corvala::GridAdapter*()> grid) { listGrid = std::move(grid); }

    // A "..." button: the list moves to the button's height and takes the
    // button's mode; hidden it is filled and shown, shown it is hidden.
    void PickButtonClick(int mode);
    // The selected entry goes, between double quotes (an exact match), into
    // the field of the current mode; the list is hidden.
    void PickSelected();
    // Search: the dialog's own steps, then the condition, then OK.
    virtual void btnOKClick() = 0;

    QWidget* PanelMain = nullptr;
    QListWidget* lbSelect = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    TVeskRegWdwState* VeskRegWdwState1 = nullptr;

protected:
    // One row of the panel: a label and a registry-backed edit for the column.
    TQavRegEdit* AddField(const char* editName, const char* labelName, const QString& caption, int tag,
                          const QString& fieldName, bool isString);
    // The "..." button of the last field added, filling the list in `mode`.
    QPushButton* AddPickButton(const char* name, int mode, PickListSource source);
    // The label of a field, for showing and hiding its row.
    QLabel* LabelOf(const TQavRegEdit* edit) const;
    // Places the panel and the Search / Cancel row; call after the rows.
    void FinishLayout(int panelHeight);

    // Showing: the edits emptied, the mode 0, the list hidden and emptied.
    void ResetPanel();
    // Step "when the list is visible": a selected entry is picked, the list hidden.
    void PickIfListShown();
    // The panel's condition in the current language.
    SqlWithValues PanelCondition() const;
    // Pending events run, the list window's grid is emptied to one blank row
    // and repainted, the dialog ends with OK.
    void CloseForReload();

    // A picked entry has gone into the field of `mode`.
    virtual void EntryPicked(int /*mode*/) {}

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Runs when the dialog is shown, before it appears.
    virtual void FormShow() = 0;

    int NextRowTop() const { return nextTop; }
    void SkipRows(int height) { nextTop += height; }

private:
    struct PickButton {
        int mode;
        QPushButton* button;
        TQavRegEdit* field;
        PickListSource source;
    };
    const PickButton* ButtonOfMode(int mode) const;
    void FillPickList(const PickListSource& source);

    int& pickMode;
    std::vector<PickButton> pickButtons;
    TQavRegEdit* lastField = nullptr;
    int nextTop = 0;
    std::function<corvala::GridAdapter*()> listGrid;
};
