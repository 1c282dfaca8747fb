/*
 * Builds the main frame with its menus, tool buttons, status bar and MDI area, and passes the
 * user's commands on to the windows listed in ProgramWindows. Menu items and tool buttons mostly
 * share one handler per command, and handlers look the target window up when they run, so a window
 * that does not exist makes most of them do nothing. Print, target check and report preview are
 * reached through callbacks registered from outside. Closing the frame runs the whole program
 * shutdown in a fixed order: FormCloseQuery first, then FormClose, then the end of the event loop.
 */
#include "app/containerform.h"

#include "app/formbase.h"
#include "app/frmsplash.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/makerwebpage.h"
#include "app/programicon.h"
#include "app/programwindows.h"
#include "app/qavdata.h"
#include "app/shutdownorder.h"
#include "app/startup.h"
#include "app/veskwdwstate.h"
#include "platform/dialogs.h"
#include "platform/startuplog.h"
#include "platform/widgets/helpwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPalette>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include <pwd.h>
#include <unistd.h>

TFrmContainer* FrmContainer = nullptr;

namespace {
// A static inside a function is built on first use, so the callback can be registered at any time,
// even while other globals are still being initialised. It stays empty until then, and callers
// test it before calling.
std::function<void()>& reportPreviewCloser()
{
    static std::function<void()> closer;
    return closer;
}
}  // namespace

void TFrmContainer::SetReportPreviewCloser(std::function<void()> closer)
{
    reportPreviewCloser() = std::move(closer);
}

namespace {
std::function<void()>& printCommand()
{
    static std::function<void()> command;
    return command;
}

std::function<void()>& targetCommand()
{
    static std::function<void()> command;
    return command;
}
}  // namespace

void TFrmContainer::SetTargetCommand(std::function<void()> command)
{
    targetCommand() = std::move(command);
}

void TFrmContainer::SetPrintCommand(std::function<void()> command)
{
    printCommand() = std::move(command);
}

namespace {
const QColor kPanelColour(201, 201, 201);
// Pixel widths of the four status panels. The first one also determines the width of the progress
// gauge laid inside it.
constexpr std::array<int, 4> kStatusPanelWidths{90, 70, 200, 200};

// The image window, first or further, that a child form is.
ImageWindow* ImageWindowOf(const ProgramWindows& w, const QWidget* form)
{
    // The first image window is compared before the further ones; empty entries in the list are
    // skipped. A form that belongs to none of them gives null, which CloseAll1Click uses to go on
    // to its next case.
    if (w.FrmImg && w.FrmImg->form() == form)
        return w.FrmImg;
    for (ImageWindow* further : w.gImgWindows)
        if (further && further->form() == form)
            return further;
    return nullptr;
}

// Forwards a click on a label (the logo) to the frame.
class ClickForwarder : public QObject {
public:
    ClickForwarder(QObject* parent, std::function<void()> onClick)
        : QObject(parent), onClick(std::move(onClick))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Acts on the release of the left button, not the press. Returning true ends the event
        // here, so the label itself never sees that release; everything else passes through
        // unchanged.
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            onClick();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onClick;
};

QWidget* formOf(ProgramWindow* window)
{
    return window ? window->form() : nullptr;
}
}  // namespace

QString TSysInfo::CurrentUser() const
{
    // The account's login name; the environment only where the account has
    // no entry (a container started under a bare uid).
    if (const passwd* account = getpwuid(geteuid()); account && account->pw_name && *account->pw_name)
        return QString::fromLocal8Bit(account->pw_name);
    // An unset variable gives an empty string here, so callers can receive an empty name.
    return qEnvironmentVariable("USER");
}

int HelpContextForView(int activeView)
{
    // Views without a page of their own, such as 1 and 5, fall to the default and open the same
    // page as view 0.
    switch (activeView) {
    case 0: return 1010;
    case 2: return 1050;
    case 3: return 1040;
    case 4: return 1170;
    case 6: return 1210;
    case 7: return 1070;
    case 8: return 1190;
    default: return 1010;
    }
}

TFrmContainer::TFrmContainer(ProgramWindows& windows, QWidget* parent)
    : TForm(parent), programWindows(windows)
{
    setObjectName(QStringLiteral("FrmContainer"));
    SetTag(this, 6000);
    setWindowTitle(QStringLiteral("Corvala Vovur"));
    setWindowIcon(ProgramIcon());
    setMinimumSize(730, 540);
    // The title bar buttons are listed one by one, and a minimise button is not among them.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // Restored from its maximised start, the frame lies whole on the screen
    // with room for its border and caption.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Three quarters of the free screen, but at least the minimum size and at most the free
        // area. A free area of 1920 x 1040 gives 1440 x 780; one of 800 x 600 gives 600 x 450,
        // which is raised to 730 x 540. The limit to the screen comes last so that it wins over
        // the minimum when the size is worked out.
        const QRect free = screen->availableGeometry();
        const QSize size = (free.size() * 3 / 4).expandedTo(minimumSize()).boundedTo(free.size());
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, free));
    }
    setWindowState(Qt::WindowMaximized);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    layout->addWidget(MainMenu);
    area = new QMdiArea(this);
    area->setObjectName(QStringLiteral("MdiArea"));
    ConnectChildRules();

    CreateMenus();
    CreateToolPanel();
    layout->addWidget(PanelMenu);
    layout->addWidget(area, 1);
    CreateStatusBar();
    layout->addWidget(StatusBar);
    // Must follow the creation of the area and the tool panel, since it colours both.
    FormCreate();

    VeskRegWdwState1 = new TVeskRegWdwState(this);
    // The frame opens maximised every time: nothing restores or saves its
    // placement.
    VeskRegWdwState1->setObjectName(QStringLiteral("VeskRegWdwState1"));
    TForm::SetMainForm(this);
    // The user cannot act before the camera has been started.
    setEnabled(false);
}

TFrmContainer::~TFrmContainer()
{
    // Done first, while the area and its children still exist: they are Qt children of the frame
    // and are deleted only in the base class destructor, when this class's members are already
    // gone.
    DisconnectChildRules();
    // Another frame may have taken over the global pointer, so it is cleared only when it still
    // names this one.
    if (FrmContainer == this)
        FrmContainer = nullptr;
}

void TFrmContainer::FormCreate()
{
    // Replaces the plain title set in the constructor with one that carries the version.
    setWindowTitle(QStringLiteral("Corvala Vovur ") + ProgramVersionText(3));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kPanelColour);
    setPalette(colours);
    // darker(115) divides the brightness by 1.15, so the grey of 201 becomes about 175 behind the
    // child windows.
    area->setBackground(kPanelColour.darker(115));
    PanelMenu->setAutoFillBackground(true);
    PanelMenu->setPalette(colours);
}

QMenu* TFrmContainer::addMenu(const QString& name, const QString& caption, int tag)
{
    QMenu* menu = MainMenu->addMenu(caption);
    // The menu and its action carry the same name. findAction relies on the menu's name to tell a
    // submenu from a plain item; the tag goes on the action.
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    SetTag(menu->menuAction(), tag);
    return menu;
}

QAction* TFrmContainer::addItem(QMenu* menu, const QString& name, const QString& caption, int tag,
                                void (TFrmContainer::*handler)())
{
    // The frame owns every item, whether or not it sits in a menu, so findAction can find it by
    // name among the frame's children. Both menu and handler may be null: without a menu the item
    // appears nowhere until it is added to a widget, and without a handler the caller makes its
    // own connection.
    auto* item = new QAction(caption, this);
    item->setObjectName(name);
    SetTag(item, tag);
    if (menu)
        menu->addAction(item);
    if (handler)
        connect(item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return item;
}

void TFrmContainer::CreateMenus()
{
    QMenu* file = addMenu(QStringLiteral("File1"), QStringLiteral("&File"), 6010);
    addItem(file, "SearchData1", "&Search Data", 6011, &TFrmContainer::SearchData1Click);
    addItem(file, "Curve1", "&Curve", 6012, &TFrmContainer::btnCurveClick);
    addItem(file, "CompareCurves1", "C&ompare Curves", 6013, &TFrmContainer::btnCompareClick);
    addItem(file, "Job1", "&Job", 6014, &TFrmContainer::btnOrderClick);
    addItem(file, "Customer1", "C&ustomer", 6015, &TFrmContainer::btnCustomerClick);
    addItem(file, "Target1", "&Target", 6016, &TFrmContainer::Target1Click);
    addItem(file, "Print1", "&Print", 6017, &TFrmContainer::btnPrintClick);
    file->addSeparator();
    addItem(file, "Exit1", "&Exit", 6018, &TFrmContainer::Exit1Click);

    QMenu* video = addMenu(QStringLiteral("Video1"), QStringLiteral("&Video"), 6020);
    addItem(video, "Preview1", "&Preview", 6021, &TFrmContainer::Preview1Click)
        ->setShortcut(Qt::Key_F2);
    addItem(video, "Capture1", "&Capture", 6022, &TFrmContainer::Capture1Click)
        ->setShortcut(Qt::Key_F5);
    addItem(video, "VideoDriver1", "Video &Driver", 6026, &TFrmContainer::VideoDriver1Click);
    addItem(video, "VideoFormat1", "Video &Format", 6024, &TFrmContainer::VideoFormat1Click);
    addItem(video, "VideoSource1", "Video &Source", 6023, &TFrmContainer::VideoSource1Click);

    // Wraps a method of the measuring window as a menu command. The window pointer is read when
    // the item is triggered, not when the menu is built, so the menus can be made before that
    // window exists and the command does nothing while it is missing.
    auto measuring = [this](void (MeasuringWindow::*operation)()) {
        return [this, operation] {
            if (programWindows.frmMain)
                (programWindows.frmMain->*operation)();
        };
    };
    auto addForward = [&](QMenu* menu, const char* name, const char* caption, int tag,
                          void (MeasuringWindow::*operation)(), QKeySequence key = {}) {
        // Passes no handler to addItem, because that accepts only methods of the frame; the
        // connection to the measuring window follows on the next line.
        QAction* item = addItem(menu, QString::fromLatin1(name), QString::fromUtf8(caption), tag, nullptr);
        connect(item, &QAction::triggered, this, measuring(operation));
        if (!key.isEmpty())
            item->setShortcut(key);
        return item;
    };
    QMenu* image = addMenu(QStringLiteral("Image1"), QStringLiteral("&Image"), 6030);
    addForward(image, "LoadImage1", "&Load Image", 6031, &MeasuringWindow::LoadImage1Click);
    addForward(image, "SaveImage1", "&Save Image", 6032, &MeasuringWindow::SaveImageFile);
    addForward(image, "CopytoClipboard1", "&Copy to Clipboard", 6033, &MeasuringWindow::CopyPictureToClipboard);
    addForward(image, "ZoomImage1", "&Zoom Image", 6034, &MeasuringWindow::IncZoom);
    addForward(image, "UnzoomImage1", "&Unzoom Image", 6035, &MeasuringWindow::DecZoom);

    QMenu* analysis = addMenu(QStringLiteral("Analysis1"), QStringLiteral("&Analysis"), 6040);
    addForward(analysis, "GeometricAnalysis1", "&Geometric Analysis", 6041, &MeasuringWindow::btnAnalyseClick,
               Qt::Key_F3);
    addForward(analysis, "ShowAlternativeResult1", "Show &Alternative Result", 6042,
               &MeasuringWindow::btnAlternativeClick, Qt::Key_F4);
    addForward(analysis, "SemiAutoDotArea1", "&Semi-automatic calculation of Dot Area", 6043,
               &MeasuringWindow::SemiAutoDotArea);
    addForward(analysis, "ManualDotArea1", "&Manual calculation of Dot Area", 6045,
               &MeasuringWindow::EstimateDotArea);
    addForward(analysis, "CalculateMottle1", "Calculate M&ottle", 6046, &MeasuringWindow::MeasureMottle,
               QKeySequence(Qt::CTRL | Qt::Key_M));
    addForward(analysis, "GrayscaleAnalysis1", "Gra&yscale Analysis", 6047, &MeasuringWindow::GrayscaleAnalysis,
               QKeySequence(Qt::CTRL | Qt::Key_G));
    // Hidden items: Qt ignores the keys of invisible menu entries, so these two
    // live on the frame itself, where their keys work and no menu shows them.
    AddValueToTable1 = addItem(nullptr, "AddValueToTable1", "&Add value to table", 0,
                               &TFrmContainer::AddValueToTable1Click);
    AddValueToTable1->setShortcut(Qt::Key_F6);
    AddValueToCurve1 = addItem(nullptr, "AddValueToCurve1", "&Add value to curve", 0,
                               &TFrmContainer::AddValueToCurve1Click);
    AddValueToCurve1->setShortcut(Qt::Key_F7);
    addAction(AddValueToTable1);
    addAction(AddValueToCurve1);
    // Ctrl+F4, Ctrl+F6, Ctrl+Tab and Alt+- reach the children.
    CreateChildKeys();

    QMenu* window = addMenu(QStringLiteral("Window1"), QStringLiteral("&Window"), 6050);
    Table1 = addItem(window, "Table1", "&Table", 6051, &TFrmContainer::Table1Click);
    Table1->setCheckable(true);
    ActualSettings1 = addItem(window, "ActualSettings1", "&Advanced Settings", 6052,
                              &TFrmContainer::ActualSettings1Click);
    ActualSettings1->setCheckable(true);
    window->addSeparator();
    addItem(window, "Cascade1", "&Cascade", 6053, &TFrmContainer::Cascade1Click);
    Tile1 = addItem(window, "Tile1", "&Tile", 6054, &TFrmContainer::Tile1Click);
    // Hidden from the menu; its handler tiles with whatever mode the Horizontal or Vertical item
    // set last.
    Tile1->setVisible(false);
    addItem(window, "Horizontal1", "&Horizontal", 6055, &TFrmContainer::Horizontal1Click);
    addItem(window, "Vertical1", "&Vertical", 6056, &TFrmContainer::Vertical1Click);
    addItem(window, "CloseAll1", "C&lose All", 6057, &TFrmContainer::CloseAll1Click);
    // At its foot, as in MDI programs: the open windows, numbered.
    ListChildrenAtFootOf(window);

    QMenu* options = addMenu(QStringLiteral("Options1"), QStringLiteral("&Options"), 6060);
    addItem(options, "PlateTypeSettings1", "&Plate Type Settings", 6061, &TFrmContainer::PlateTypeSettings1Click);
    addItem(options, "Settings1", "&Settings", 6062, &TFrmContainer::Settings1Click);
    QMenu* language = options->addMenu(QStringLiteral("&Language"));
    language->setObjectName(QStringLiteral("Language1"));
    language->menuAction()->setObjectName(QStringLiteral("Language1"));
    SetTag(language->menuAction(), 48100);
    const char* names[8] = {"mEnglish", "mGerman", "mSpanish", "mFrench",
                            "mItalian", "mRussian", "mChinese", "mJapanese"};
    const char* captions[8] = {"&English", "&Deutsch", "E&spañol ", "&Français",
                               "&Italiano", "&Russian", "&Chinese", "&Japanese"};
    for (int i = 0; i < 8; ++i) {
        QAction* item = addItem(language, QString::fromLatin1(names[i]), QString::fromUtf8(captions[i]), 0, nullptr);
        item->setCheckable(true);
        // Language codes start at 1, so English is 1 and Japanese 8, while languageItems is
        // indexed from 0. The code is a constant of its own for each turn, captured by value, so
        // every item keeps its own number. The names and captions arrays must stay in the same
        // order.
        const int code = i + 1;
        connect(item, &QAction::triggered, this, [this, code] { LanguageItemClick(code); });
        languageItems[i] = item;
    }

    QMenu* help = addMenu(QStringLiteral("Help2"), QStringLiteral("&?"), 0);
    addItem(help, "Help1", "&Help", 6070, &TFrmContainer::btnHelpClick);
    addItem(help, "About1", "&About", 6071, &TFrmContainer::About1Click);
}

TkxButton* TFrmContainer::addToolButton(const QString& name, int sign, int tag, const QString& hint, bool toggle,
                                        void (TFrmContainer::*handler)())
{
    // Needs PanelMenu and its layout to exist already. Buttons line up from left to right in the
    // order of the calls.
    auto* button = new TkxButton(PanelMenu);
    button->setObjectName(name);
    SetButtonPictures(button, static_cast<ButtonSign>(sign));
    // Captions are drawn on the dark disc, so they are written in white.
    QPalette captionColour = button->palette();
    captionColour.setColor(QPalette::WindowText, Qt::white);
    button->setPalette(captionColour);
    button->Tag = tag;
    button->SetHint(hint);
    button->Toggle = toggle;
    // Unlike addItem, this calls the handler without a test, so a null handler must not be passed.
    connect(button, &TkxButton::clicked, this, [this, handler] { (this->*handler)(); });
    PanelMenu->layout()->addWidget(button);
    return button;
}

void TFrmContainer::CreateToolPanel()
{
    PanelMenu = new QWidget(this);
    PanelMenu->setObjectName(QStringLiteral("PanelMenu"));
    auto* layout = new QHBoxLayout(PanelMenu);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    auto sign = [](ButtonSign s) { return static_cast<int>(s); };
    btnCurve = addToolButton("btnCurve", sign(ButtonSign::Curve), 6001, "Set Curve Mode", true,
                             &TFrmContainer::btnCurveClick);
    btnCompare = addToolButton("btnCompare", sign(ButtonSign::Compare), 6004, "Compare Curves", false,
                               &TFrmContainer::btnCompareClick);
    btnOrder = addToolButton("btnOrder", sign(ButtonSign::Order), 6002, QString(), false,
                             &TFrmContainer::btnOrderClick);
    btnCustomer = addToolButton("btnCustomer", sign(ButtonSign::Customer), 6003, QString(), false,
                                &TFrmContainer::btnCustomerClick);
    btnTarget = addToolButton("btnTarget", sign(ButtonSign::Target), 6005, "Target", true,
                              &TFrmContainer::Target1Click);
    btnPrint = addToolButton("btnPrint", sign(ButtonSign::Plain), 5, QString(), false,
                             &TFrmContainer::btnPrintClick);
    btnHelp = addToolButton("btnHelp", sign(ButtonSign::Plain), 6, QString(), false, &TFrmContainer::btnHelpClick);
    // The stretch takes up the spare width, which keeps the buttons at the left and pushes the
    // logo to the right edge.
    layout->addStretch(1);
    ImgLogo = new QLabel(PanelMenu);
    ImgLogo->setObjectName(QStringLiteral("ImgLogo"));
    ImgLogo->setCursor(Qt::PointingHandCursor);
    // The label owns the forwarder, so both go together. The label is in turn a descendant of the
    // frame, whose pointer the callback holds.
    ImgLogo->installEventFilter(new ClickForwarder(ImgLogo, [this] { ImgLogoClick(); }));
    layout->addWidget(ImgLogo);
}

void TFrmContainer::CreateStatusBar()
{
    StatusBar = new QStatusBar(this);
    QStatusBar* bar = StatusBar;
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFixedWidth(kStatusPanelWidths[i]);
        panel->setFrameShape(QFrame::StyledPanel);
        bar->addWidget(panel);
        statusPanels[i] = panel;
    }
    // The gauge lies inside panel 0, two pixels in from its edges.
    gaugeProgress = new QProgressBar(statusPanels[0]);
    gaugeProgress->setObjectName(QStringLiteral("gaugeProgress"));
    gaugeProgress->setTextVisible(false);
    gaugeProgress->setRange(0, 100);
    gaugeProgress->setValue(0);
    // The width follows the panel's: 90 less 4 gives 86, which leaves two pixels on either side. A
    // change to the first panel width carries over by itself.
    gaugeProgress->setGeometry(2, 3, kStatusPanelWidths[0] - 4, 14);
    gaugeProgress->show();
}

void TFrmContainer::SetStatusText(int panel, const QString& text)
{
    // Panel numbers outside 0 to 3 are ignored here, and StatusText answers them with an empty
    // string, so callers need no range check of their own.
    if (panel >= 0 && panel < 4)
        statusPanels[panel]->setText(text);
}

QString TFrmContainer::StatusText(int panel) const
{
    return panel >= 0 && panel < 4 ? statusPanels[panel]->text() : QString();
}

QAction* TFrmContainer::findAction(const QString& name) const
{
    // Menus come first because the caller of a menu name wants the action that stands for it in
    // its parent menu. A name that matches neither a menu nor an item gives null.
    if (auto* menu = findChild<QMenu*>(name))
        return menu->menuAction();
    return findChild<QAction*>(name);
}

// ---- The Window menu's toggles

void TFrmContainer::ToggleWindow(QWidget* form, QAction* item, bool show)
{
    // Qt flips the mark of a checkable item before its handler runs. Setting it from the wanted
    // state ties the mark to the window instead of to the number of clicks.
    item->setChecked(show);
    if (show)
        ShowForm(form);
    else
        HideForm(form);
}

void TFrmContainer::SetTableChecked(bool checked)
{
    // Changes the mark only and leaves the window alone: setChecked does not emit triggered, so
    // Table1Click does not run. The same holds for SetActualSettingsChecked.
    Table1->setChecked(checked);
}

void TFrmContainer::SetActualSettingsChecked(bool checked)
{
    ActualSettings1->setChecked(checked);
}

// ---- Commands

void TFrmContainer::SearchData1Click()
{
    SearchDialog* search = programWindows.FrmSearch;
    if (!search)
        return;
    // The search starts from a reset form each time. Any result other than 1 leaves the rows in
    // the table as they are.
    search->ResetSearch();
    if (search->ShowModal() == 1 && programWindows.FrmGrid)
        programWindows.FrmGrid->LoadRows(search->SearchCondition());
}

void TFrmContainer::btnCurveClick()
{
    MeasuringWindow* measuring = programWindows.frmMain;
    if (!measuring)
        return;
    // One command switches both ways. Leaving curve mode needs no question; entering it needs a
    // curve chosen in the dialog, and a cancelled or absent dialog sets the mode to off.
    if (measuring->CurveMode()) {
        measuring->SetCurveMode(false);
    } else {
        const bool chosen = programWindows.FrmCurveSelect && programWindows.FrmCurveSelect->ShowModal() == 1;
        measuring->SetCurveMode(chosen);
    }
    // The button takes its state from the measuring window rather than from the click, so it
    // agrees with the mode after a cancelled choice and also when the command came from the File
    // menu.
    btnCurve->SetDown(measuring->CurveMode());
}

void TFrmContainer::btnCompareClick()
{
    ShowForm(formOf(programWindows.FrmCurveCompare));
}

void TFrmContainer::btnOrderClick()
{
    if (programWindows.FrmOrders)
        programWindows.FrmOrders->ShowModal();
}

void TFrmContainer::btnCustomerClick()
{
    if (programWindows.FrmCustomer)
        programWindows.FrmCustomer->ShowModal();
}

void TFrmContainer::Target1Click()
{
    // Without the target check the button stays up, so it never claims a
    // mode that is not running.
    if (targetCommand())
        targetCommand()();
    else
        btnTarget->SetDown(false);
}

void TFrmContainer::btnPrintClick()
{
    if (printCommand())
        printCommand()();
}

void TFrmContainer::Exit1Click()
{
    if (programWindows.frmMain)
        programWindows.frmMain->StopExposureTimer();
    // close() leads to closeEvent, so leaving by the menu and by the title bar run the same
    // shutdown. The exposure timer is stopped ahead of it.
    close();
}

void TFrmContainer::Preview1Click()
{
    if (programWindows.frmMain)
        programWindows.frmMain->btnPreviewClick();
}

void TFrmContainer::Capture1Click()
{
    if (programWindows.frmMain)
        programWindows.frmMain->btnCaptureClick();
}

void TFrmContainer::VideoDriver1Click()
{
    if (MeasuringWindow* measuring = programWindows.frmMain) {
        measuring->StopExposureTimer();
        measuring->SelectVideoDevice();
    }
}

void TFrmContainer::VideoFormat1Click()
{
    MeasuringWindow* measuring = programWindows.frmMain;
    if (!measuring)
        return;
    measuring->StopExposureTimer();
    // Video for Windows brings its own format dialog, and the work ends there. Otherwise the
    // program's own list is filled, shown and applied below.
    if (measuring->UsesVideoForWindows()) {
        measuring->ShowVideoFormatDlg();
        return;
    }
    FormatChooser* chooser = programWindows.FrmFormat;
    if (!chooser)
        return;
    chooser->FillVideoFormats();
    if (chooser->ShowModal() != 1)
        return;
    // A negative index means that no format is selected. The current format then stays, but a
    // confirmed dialog starts the camera anew either way.
    if (chooser->SelectedFormat() >= 0)
        measuring->SetImageFormat(chooser->SelectedFormat());
    measuring->InitCam();
}

void TFrmContainer::VideoSource1Click()
{
    MeasuringWindow* measuring = programWindows.frmMain;
    if (!measuring)
        return;
    measuring->StopExposureTimer();
    if (measuring->UsesVideoForWindows())
        measuring->ShowVideoSourceDlg();
    else
        measuring->ShowCaptureSourceDialog();
}

void TFrmContainer::Table1Click()
{
    ResultsTable* table = programWindows.FrmGrid;
    if (!table)
        return;
    // Asks the window itself whether it is showing; the item's mark has already been flipped by Qt
    // and would give the wrong answer.
    const bool show = !FormShowing(table->form());
    // The placement is restored before the window appears, so it does not jump, and saved before
    // it is hidden, while it still stands where the user left it.
    if (show)
        table->RestorePlacement();
    else
        table->SavePlacement();
    ToggleWindow(table->form(), Table1, show);
}

void TFrmContainer::ActualSettings1Click()
{
    AdvancedSettings* settings = programWindows.FrmActSettings;
    if (!settings)
        return;
    // Follows the same pattern as Table1Click: visibility decides, and the placement is handled
    // before the window is shown or hidden.
    const bool show = !FormShowing(settings->form());
    if (show)
        settings->RestorePlacement();
    else
        settings->SavePlacement();
    ToggleWindow(settings->form(), ActualSettings1, show);
}

void TFrmContainer::Cascade1Click()
{
    CascadeChildren();
}

void TFrmContainer::Tile1Click()
{
    // Repeats the last direction chosen, as the two handlers below store it in tileMode before
    // they tile.
    TileChildren(tileMode);
}

void TFrmContainer::Horizontal1Click()
{
    // The item's caption and its tile mode are crossed: "Horizontal" lays the
    // children side by side.
    tileMode = TileMode::Vertical;
    TileChildren(tileMode);
}

void TFrmContainer::Vertical1Click()
{
    tileMode = TileMode::Horizontal;
    TileChildren(tileMode);
}

void TFrmContainer::CloseAll1Click()
{
    // The list is a copy in order of creation, so hiding or closing children during the loop does
    // not disturb the iteration. The loop walks it backwards, newest window first.
    const QList<QMdiSubWindow*> children = area->subWindowList(QMdiArea::CreationOrder);
    // With two children or fewer the command does nothing at all.
    if (children.size() <= 2)
        return;
    ProgramWindows& w = programWindows;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        QWidget* form = (*it)->widget();
        if (w.frmCurveMeas && form == w.frmCurveMeas->form()) {
            // The curve window is not hidden directly. Curve mode is switched off in the measuring
            // window instead, and the tool button is raised to match.
            if (w.frmMain)
                w.frmMain->SetCurveMode(false);
            btnCurve->SetDown(false);
        } else if (ImageWindow* image = ImageWindowOf(w, form)) {
            // Image windows go through their own hiding method, and only when they are on screen.
            if (FormShowing(form))
                image->HideImgWindow();
        } else if (w.FrmGrid && form == w.FrmGrid->form()) {
            // The mark has to be cleared by hand, as this path does not go through ToggleWindow.
            // The placement is saved before the window is hidden, as in Table1Click.
            Table1->setChecked(false);
            w.FrmGrid->SavePlacement();
            HideForm(form);
        } else if (w.FrmActSettings && form == w.FrmActSettings->form()) {
            ActualSettings1->setChecked(false);
            w.FrmActSettings->SavePlacement();
            HideForm(form);
        } else if ((w.FrmTarget && form == w.FrmTarget->form())
                   || (w.FrmCurveCompare && form == w.FrmCurveCompare->form())) {
            // Only the target and curve comparison windows are closed like this. A child that
            // matches none of the cases stays open.
            if (FormShowing(form))
                CloseProgramForm(form);
        }
    }
}

void TFrmContainer::PlateTypeSettings1Click()
{
    if (programWindows.frmPTSettings)
        programWindows.frmPTSettings->ShowModal();
}

void TFrmContainer::Settings1Click()
{
    if (programWindows.FrmOptions)
        programWindows.FrmOptions->ShowModal();
}

void TFrmContainer::FormHelp()
{
    btnHelpClick();
}

void TFrmContainer::btnHelpClick()
{
    // Without a help file the command has no effect. Otherwise the active view selects the page
    // through HelpContextForView.
    if (corvala::help().helpFile().isEmpty())
        return;
    corvala::help().showContext(HelpContextForView(gActiveView));
}

void TFrmContainer::About1Click()
{
    if (!FrmSplash)
        return;
    gSplashAbout = true;
    // A script cannot press OK: it gets the box without waiting for it.
    if (corvala::nonInteractiveRequested())
        FrmSplash->show();
    else
        FrmSplash->exec();
}

void TFrmContainer::AddValueToTable1Click()
{
    // The key of this item works anywhere in the frame, whatever state the measuring window is in,
    // so whether a value may go to the table is asked here. AddValueToCurve1Click does the same
    // for the curve.
    if (programWindows.frmMain && programWindows.frmMain->ToTableEnabled())
        programWindows.frmMain->btnToTableClick();
}

void TFrmContainer::AddValueToCurve1Click()
{
    if (programWindows.frmMain && programWindows.frmMain->ToCurveEnabled())
        programWindows.frmMain->btnToCurveClick();
}

void TFrmContainer::ImgLogoClick()
{
    OpenMakerWebPage();
}

// ---- Shutdown

void TFrmContainer::closeEvent(QCloseEvent* event)
{
    // The shutdown below handles pending events, and a second close request can arrive among them.
    // The flag is set before any of that work, so such a request is accepted at once and the steps
    // run only once.
    if (closing) {
        event->accept();
        return;
    }
    closing = true;
    // Neither step returns an answer, so the closing cannot be refused once it has begun.
    FormCloseQuery();
    FormClose();
    event->accept();
    // Not asked for when the process is already on its way out under exit.
    if (!EndingUnderExit())
        QCoreApplication::quit();
}

void TFrmContainer::DispatchPendingEvents()
{
    // Skipped under exit, like the cursor changes and the call to quit. Elsewhere it lets queued
    // events run between the shutdown steps.
    if (!EndingUnderExit())
        QCoreApplication::processEvents();
}

void TFrmContainer::FormCloseQuery()
{
    // Without a display the hourglass is no use, and loading it would end
    // the process from inside its shutdown.
    if (!EndingUnderExit())
        QApplication::setOverrideCursor(Qt::WaitCursor);
    if (programWindows.frmMain)
        programWindows.frmMain->HidePicture();
    // The report preview is closed through its callback before FormClose starts to take the
    // program's windows down.
    if (reportPreviewCloser())
        reportPreviewCloser()();
    DispatchPendingEvents();
}

void TFrmContainer::FormClose()
{
    const corvala::StartupLog& log = corvala::startupLog();
    // Each entry marks a point reached, so the last one in the log shows how far a shutdown got.
    log.add(QStringLiteral("----TFrmContainer.FormClose-----"));
    // The windows close from here on: what they store is what the user left.
    StoreStacking();
    childRules.ProgramEnd();
    // Visibility has to be read now, because CloseWindowsInShutdownOrder further down closes the
    // windows and the answer would be lost. A missing window is passed on as a null form.
    WriteShutdownViews(FormShowing(formOf(programWindows.FrmGrid)),
                       FormShowing(formOf(programWindows.FrmActSettings)), log);
    log.add(QStringLiteral("FrmGrid.Visible OK"));
    // The last result's picture is on disk, or its failure reported, while
    // the error log still exists.
    if (programWindows.FrmGrid)
        programWindows.FrmGrid->WaitForPictures();
    // The measuring window is shut down after the wait for the pictures and before the windows are
    // closed.
    if (programWindows.frmMain)
        programWindows.frmMain->Uninit();
    log.add(QStringLiteral("FrmMain.Uninit OK"));
    CloseWindowsInShutdownOrder(programWindows, log);
    DispatchPendingEvents();
    log.add(QStringLiteral("TFrmContainer.FormClose OK"));
    // Takes back the hourglass set in FormCloseQuery. Both use the same condition, because
    // override cursors are kept on a stack and every set needs exactly one restore.
    if (!EndingUnderExit())
        QApplication::restoreOverrideCursor();
}
