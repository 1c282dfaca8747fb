#pragma once
// The analysis settings controls that the advanced settings window and the
// plate-type dialog share: the page control `PageSettings` with the colour
// radio group `FarbeGrp` and the check box `TessaryTHbx` on the page
// `Illumination`, and the criteria check list `Algorithmus` with the
// fuzzy/restrictive track bar `FuzzyAlg` on the page `Algorithm`.
//
// Change events follow the original controls: the radio group, the track bar
// and the check box report changes made by code as well; the check list
// reports only the user's ticks.

#include "measure/platetype.h"

#include <QGroupBox>
#include <QListWidget>
#include <QTabWidget>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QSlider;

// A group of radio buttons with one chosen item (-1: none).
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    int ItemIndex() const;
    // Chooses an item (a value outside the items chooses none); `changed`
    // follows when the choice differs.
    void SetItemIndex(int index);
    int Count() const;
    void SetItemText(int index, const QString& text);
    QString ItemText(int index) const;

signals:
    void changed(int index);

private:
    void TakeTabOnChecked();

    QButtonGroup* buttons;
};

// A list of items with check boxes.
class TCheckListBox : public QListWidget {
    Q_OBJECT
public:
    TCheckListBox(const QStringList& items, QWidget* parent = nullptr);

    bool Checked(int index) const;
    // Sets a mark by code; no event follows.
    void SetChecked(int index, bool checked);

signals:
    // The user ticked or cleared an item.
    void clickCheck(int index);
};

class TSettingsPages : public QTabWidget {
    Q_OBJECT
public:
    explicit TSettingsPages(QWidget* parent = nullptr);

    // The controls' values: colour (-1 when none is chosen), criteria, fuzzy
    // position and the second thresholding.
    TPlateType Values() const;
    // Shows a colour 0..4 and a fuzzy position 0..6; other values leave the
    // control as it is.
    void ShowColor(int color);
    void ShowFuzzy(int position);
    void ShowCriteria(const std::array<bool, 8>& criteria);
    void ShowThresholding2(bool on);
    // All four, in the order colour, fuzzy, second thresholding, criteria.
    void ShowValues(const TPlateType& values);

    QWidget* Illumination = nullptr;
    QWidget* Algorithm = nullptr;
    TRadioGroup* FarbeGrp = nullptr;
    QCheckBox* TessaryTHbx = nullptr;
    QLabel* lAlgorithmus = nullptr;
    TCheckListBox* Algorithmus = nullptr;
    QSlider* FuzzyAlg = nullptr;
    QLabel* lFuzzy = nullptr;
    QLabel* lRestrictive = nullptr;

    // The page control's size.
    static constexpr int kWidth = 260;
    static constexpr int kHeight = 264;

private:
    void CreateIlluminationPage();
    void CreateAlgorithmPage();
};
