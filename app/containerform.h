#pragma once
// Unit ContainerForm: the frame window `FrmContainer`, main form and MDI parent
// of the program. Its own logic is thin: its commands forward to the measuring
// window or show one of the other windows, which live for the whole run.

#include "app/formbase.h"
#include "app/mdichildrules.h"
#include "app/mditiling.h"

#include <QHash>
#include <QPointer>


#include <array>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QProgressBar;
class QStatusBar;
class TVeskRegWdwState;
class QWidget;
struct ProgramWindows;
class TkxButton;

// The system-information component: what the operator chooser asks of it.
struct TSysInfo {
    // The name of the user logged in to the system.
    QString CurrentUser() const;
};

class TFrmContainer : public TForm {
    Q_OBJECT
public:
    explicit TFrmContainer(ProgramWindows& windows, QWidget* parent = nullptr);
    ~TFrmContainer() override;

    // MDI children (containerform_children.cpp): the seven windows created
    // at start live in sub-windows of the frame, hidden until shown on demand.
    QMdiSubWindow* AddMdiChild(QWidget* form);
    // Before the windows are freed: their going away is no user's hiding.
    void StopWatchingChildren();
    // Shows a hidden child, or brings a visible one forward (then it is not
    // shown anew: the work a window does as it shows does not run again).
    static void ShowForm(QWidget* form);
    static void HideForm(QWidget* form);
    // True while the frame arranges its children or the area carries out a
    // state change: a child shown then is not shown anew, and the work a
    // window does as it shows must not run again.
    static bool ArrangingChildrenNow();
    static bool FormShowing(QWidget* form);
    // Greys the Close command of a form, so it closes only with the program.
    void DisableCloseButton(QWidget* form);

    // Status bar: four panels; other windows write into panels 1 to 3.
    void SetStatusText(int panel, const QString& text);
    QString StatusText(int panel) const;

    // Window menu: the toggles of the results table and the advanced settings.
    void SetTableChecked(bool checked);
    void SetActualSettingsChecked(bool checked);
    void TileChildren(TileMode mode);
    void CascadeChildren();
    TileMode CurrentTileMode() const { return tileMode; }

    // The keys of the children (containerform_childkeys.cpp).
    // Ctrl+F4: the active child closes as by its close box.
    void CloseActiveChild();
    // Ctrl+F6 / Ctrl+Shift+F6: the next or previous visible child comes to
    // the front.
    void ActivateNextChild(bool backwards);
    void CtrlTab(bool backwards);
    // Alt+-: the active child's system menu.
    void OpenActiveChildMenu();

    // The Window menu's foot (containerform_windowlist.cpp): the visible
    // children, numbered, the active one checked; choosing one brings it to
    // the front.
    void ListChildrenIn(QMenu* menu);

    // Closes an open report preview (the report folder installs it).
    static void SetReportPreviewCloser(std::function<void()> closer);
    // What the print command runs (the report folder installs it).
    static void SetPrintCommand(std::function<void()> command);
    // The target command (`SwitchTargetMode`), which the target check provides.
    static void SetTargetCommand(std::function<void()> command);

    // The children's order from the back to the front, kept at the end of a
    // run and put back once the start has shown them
    // (containerform_stacking.cpp).
    void StoreStacking();
    void RestoreStacking();

    // The language pass has changed the texts: the children get back the
    // arrangement they had.
    void ChildrenAfterLanguageReload();
    // A change the rules do not follow (the language pass puts the measuring
    // window normal for a while and back).
    void HoldingRules(const std::function<void()>& change);

    // Language (loaded at start and from the Options menu).
    void InitLanguage();
    void LoadLanguage(int language, int previousLanguage);
    void CleanLang();
    void ApplyCheckedLanguage();
    QAction* LanguageItem(int language) const;

    // Commands of the menus and tool buttons.
    void SearchData1Click();
    void btnCurveClick();
    void btnCompareClick();
    void btnOrderClick();
    void btnCustomerClick();
    void Target1Click();
    void btnPrintClick();
    void Exit1Click();
    void Preview1Click();
    void Capture1Click();
    void VideoDriver1Click();
    void VideoFormat1Click();
    void VideoSource1Click();
    void Table1Click();
    void ActualSettings1Click();
    void Cascade1Click();
    void Tile1Click();
    void Horizontal1Click();
    void Vertical1Click();
    void CloseAll1Click();
    void PlateTypeSettings1Click();
    void Settings1Click();
    void btnHelpClick();
    void About1Click();
    void AddValueToTable1Click();
    void AddValueToCurve1Click();
    void ImgLogoClick();
    void LanguageItemClick(int language);

    // Components the other windows use.
    QMenuBar* MainMenu = nullptr;
    QWidget* PanelMenu = nullptr;
    TkxButton* btnCurve = nullptr;
    TkxButton* btnCompare = nullptr;
    TkxButton* btnOrder = nullptr;
    TkxButton* btnCustomer = nullptr;
    TkxButton* btnTarget = nullptr;
    TkxButton* btnPrint = nullptr;
    TkxButton* btnHelp = nullptr;
    QLabel* ImgLogo = nullptr;
    QProgressBar* gaugeProgress = nullptr;
    QAction* Table1 = nullptr;
    QAction* ActualSettings1 = nullptr;
    QAction* Tile1 = nullptr;
    QAction* AddValueToTable1 = nullptr;
    QAction* AddValueToCurve1 = nullptr;
    std::array<QAction*, 8> languageItems{};  // mEnglish ... mJapanese
    TSysInfo LMDSysInfo;
    QStatusBar* StatusBar = nullptr;
    TVeskRegWdwState* VeskRegWdwState1 = nullptr;

    QMdiArea* mdiArea() const { return area; }
    // The rules the MDI children follow, as they stand.
    ProgramWindows& windows() const { return programWindows; }
    // Finds a menu item or menu by its object name (tests, the language pass).
    QAction* findAction(const QString& name) const;

    // F1 on the frame is its help command.
    void FormHelp() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void CreateMenus();
    void CreateToolPanel();
    void CreateStatusBar();
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption, int tag,
                     void (TFrmContainer::*handler)());
    QMenu* addMenu(const QString& name, const QString& caption, int tag);
    // The keys MDI programs give every child, as actions of the frame.
    void CreateChildKeys();
    // Lists the children at the foot of the Window menu each time it opens.
    void ListChildrenAtFootOf(QMenu* window);
    TkxButton* addToolButton(const QString& name, int sign, int tag, const QString& hint, bool toggle,
                             void (TFrmContainer::*handler)());
    void FormCloseQuery();
    void FormClose();
    static void DispatchPendingEvents();
    void ToggleWindow(QWidget* form, QAction* item, bool show);
    void KeepWindowChecksInStep();

    // The MDI children (containerform_children.cpp): each command goes to
    // the rules, then the windows are made to look as the rules say.
    void ConnectChildRules();
    // Before the frame's destruction begins.
    void DisconnectChildRules();
    MdiChildRules::Id WatchChild(QMdiSubWindow* sub);
    std::optional<MdiChildRules::Id> childId(const QMdiSubWindow* sub) const;
    void FollowAreaSize();
    // The placement a child shown by its window brings to the rules.
    MdiStoredPlacement PlacementOnShow(MdiChildRules::Id id, const QMdiSubWindow* sub) const;
    void ShowChild(QMdiSubWindow* sub);
    void BringChildForward(QMdiSubWindow* sub);
    void FollowChildEvent(QMdiSubWindow* sub, QEvent* event);
    void FollowActivation(QMdiSubWindow* sub);
    void TellRulesOfFlags();
    // Carries the rules' state out now and once more when the toolkit's
    // queued steps have run.
    void Arrange();
    void QueueSettle();
    void CarryOutArrangement();
    void TraceArrangement() const;
    // The keys go to the active child: the focus moves into it where it
    // lies elsewhere or nowhere.
    void FocusActiveChild();
    void RememberFocusOnHide(const QMdiSubWindow* sub);

    MdiChildRules childRules;
    QHash<const QMdiSubWindow*, MdiChildRules::Id> childIds;
    // The control each hidden child had: hiding moves the focus on to the
    // next control, which the child would otherwise take back when shown.
    QHash<const QMdiSubWindow*, QPointer<QWidget>> focusWhenHidden;
    bool settlePending = false;

    ProgramWindows& programWindows;
    QMdiArea* area = nullptr;
    std::array<QLabel*, 4> statusPanels{};
    TileMode tileMode = TileMode::Horizontal;
    bool closing = false;
};

// The frame of the running program; null before start-up creates it.
extern TFrmContainer* FrmContainer;

// The help context of the window kind written to `gActiveView`.
int HelpContextForView(int activeView);
