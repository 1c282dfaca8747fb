#pragma once
// The result search `FrmSearch`: a date range, a plate type, a job and two
// conditions on further columns choose which stored results the results
// table shows. The dialog only builds the statement; the caller loads it.

#include "app/modalform.h"
#include "app/programwindows.h"
#include "records/resultsearch.h"

#include <QSqlDatabase>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

class TFrmSearch : public TModalForm, public SearchDialog {
    Q_OBJECT
public:
    // What the search asks of the measuring window's plate-type list: its
    // entries, the built-in type (0..7, else -1) of an entry, and where a
    // pick of a separator entry moves when coming from an entry.
    struct PlateTypeList {
        std::function<QStringList()> items;
        std::function<int(int entry)> plateTypeId;
        std::function<int(int entry, int from, const QStringList& items)> pastSeparator;
    };
    using Database = std::function<QSqlDatabase()>;

    explicit TFrmSearch(PlateTypeList plateTypes = {}, Database database = {}, QWidget* parent = nullptr);
    ~TFrmSearch() override;

    QWidget* form() override { return this; }
    int ShowModal() override { return RunModal(); }
    void ResetSearch() override;
    ResultCondition SearchCondition() const override { return condition; }
    // The field lists take the captions of the current language.
    void SetFieldCaptions(const QStringList& captions) override;

    void btnSearchClick();
    void cbPlateTypeChange(int index);

    // The statement of the last search, values written in (for the log).
    QString SearchSQL;

    QTabWidget* PageControl = nullptr;
    QWidget* tsGeneral = nullptr;
    QWidget* tsAdvanced = nullptr;
    QCheckBox* DTPFromCheck = nullptr;
    QDateEdit* DTPFrom = nullptr;
    QCheckBox* DTPToCheck = nullptr;
    QDateEdit* DTPTo = nullptr;
    QComboBox* cbPlateType = nullptr;
    QComboBox* cbJob = nullptr;
    QComboBox* cbSearch1 = nullptr;
    QComboBox* cbSearch2 = nullptr;
    QLineEdit* eSearch1 = nullptr;
    QLineEdit* eSearch2 = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QGridLayout* AddPage(QWidget*& page, const char* name, const char* caption, int tag);
    void CreateGeneralPage();
    void CreateAdvancedPage();
    void FillFieldLists();
    void FillJobs();
    void FillPlateTypes();
    // The box's text; a list entry is made an exact choice first.
    QString ChoiceText(QComboBox* box, int* chosenEntry);
    ResultSearchInput CollectInput();

    PlateTypeList plateTypes;
    Database database;
    ResultCondition condition;
};

extern TFrmSearch* FrmSearch;
