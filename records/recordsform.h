#pragma once
// What the jobs and customers windows share: a grey tool panel of picture
// buttons above an edit panel and the grid, the status bar, the update timer,
// the stored placement and the confirmation and information helpers. Each
// window adds its own fields; the edit panels are laid out so that their
// labels take the width the current language needs.

#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/modalform.h"

#include <QSize>

#include <functional>
#include <initializer_list>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QStatusBar;
class QTimer;
class QVBoxLayout;
class TVeskRegWdwState;
namespace corvala {
class GridAdapter;
}

class TRecordsForm : public TModalForm {
    Q_OBJECT
public:
    QString StatusText(int panel) const;
    void SetStatusText(int panel, const QString& text);

    // Components, named as the forms name them.
    QWidget* PanelMenu = nullptr;
    QWidget* PanelEdit = nullptr;
    TkxButton *btnSearch = nullptr, *btnNew = nullptr, *btnSave = nullptr, *btnDelete = nullptr,
              *btnPrint = nullptr, *btnHelp = nullptr, *btnClose = nullptr;
    QMenu* PopupGrid = nullptr;
    QStatusBar* StatusBar = nullptr;
    QTimer* TimerUpdate = nullptr;
    TVeskRegWdwState* VeskRegWdwState1 = nullptr;

protected:
    TRecordsForm(QWidget* parent, QSize designedMinimum);

    // The window's column: tool panel, edit panel, grid, status bar.
    QVBoxLayout* CreateFrameLayout();
    // The tool panel `PanelMenu`; its row of buttons.
    QHBoxLayout* CreateToolPanel();
    TkxButton* AddToolButton(QHBoxLayout* row, const char* name, int tag, const char* hint, ButtonSign sign,
                             std::function<void()> onClick, bool toggle = false);
    // Search, New, Save and Delete, the first buttons of both windows.
    void AddRecordButtons(QHBoxLayout* row, std::function<void()> search, std::function<void()> create,
                          std::function<void()> save, std::function<void()> remove);
    // Print, Help and Close, the last ones. They carry the frame's texts 5 to
    // 7 as captions, so they are drawn as the frame's buttons are: the caption
    // on a plain picture, never over a sign.
    void AddWindowButtons(QHBoxLayout* row, std::function<void()> print, std::function<void()> help,
                          std::function<void()> close);
    // The edit panel `PanelEdit`, `height` pixels high.
    QWidget* CreateEditPanel(int height);
    // A label and its field in a row of a panel's grid; the label's column
    // is as wide as its longest caption.
    QLabel* AddFieldRow(QGridLayout* grid, int row, int column, const char* name, const QString& caption, int tag,
                        QWidget* field);
    // Status panels of the given widths; 0 stretches.
    void CreateStatusBar(QVBoxLayout* frame, std::initializer_list<int> widths);
    void CreateTimerAndPlacement(std::function<void()> onTick);
    // The column captions from the language table (SetColumnCaptions) and
    // the columns' designed widths.
    static void SetGridHeaders(corvala::GridAdapter* grid, std::initializer_list<TColumnCaption> headers,
                               const std::vector<int>& widths);

    bool ConfirmationOpen() const;
    bool Confirm(const QString& question);
    void Inform(int text);

    void showEvent(QShowEvent* event) override;

    std::vector<QLabel*> statusPanels;

private:
    void PutToolButtonsAfterFields();

    QSize designedMinimum;
};
