#pragma once
// The base of every window of the program (the framework's form): the text
// id `Tag` the language loader reads, F1 opening the help at the form's
// context, the activation hook that tells the frame which child is active,
// the designed position mode, and the window state as the window-state
// component sees it, for top-level windows and MDI children alike.

#include <QMdiSubWindow>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <optional>
#include <utility>

class QPushButton;

class QMdiArea;

// The text id of a translated component (0 = not translated), kept as the
// property "Tag" on any widget, menu item or action.
void SetTag(QObject* component, int tag);

// The OK and Cancel buttons a dialog carries: named btnOK and btnCancel, text
// ids 1 and 2, OK the default button. Their clicks are the caller's to connect.
std::pair<QPushButton*, QPushButton*> CreateOkCancelButtons(QWidget* dialog);
int GetTag(const QObject* component);

// A component named as its form names it, with its text id (0: none).
template <class Component>
Component* Named(Component* component, const char* name, int tag = 0)
{
    component->setObjectName(QString::fromLatin1(name));
    if (tag)
        SetTag(component, tag);
    return component;
}

// Where a form opens when it is first shown.
enum class TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter };

// The window states the program stores: 0 normal, 1 minimised, 2 maximised.
enum TWindowState : int { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

class TMdiChildFrame;

class TForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Tag MEMBER Tag)
    Q_PROPERTY(int HelpContext MEMBER HelpContext)

public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    int Tag = 0;
    int HelpContext = 0;
    // The kind this window writes into gActiveView when it becomes active;
    // -1: none.
    int ActiveView = -1;

    TPosition Position() const { return position; }
    void SetPosition(TPosition mode) { position = mode; }
    bool HasBeenShown() const { return firstShowingDone; }

    // The window that carries this form on the screen: its MDI frame for an
    // MDI child, else the form itself.
    QWidget* ScreenWindow();
    const QWidget* ScreenWindow() const;
    TMdiChildFrame* MdiFrame() const;

    // Bounds of the screen window (an MDI child's within the MDI area).
    QRect Bounds() const;
    void SetBounds(const QRect& bounds);
    // The rectangle the window has in the normal state, also while it is
    // maximised or minimised.
    QRect NormalBounds() const;
    // Sets the normal rectangle; a maximised or minimised window keeps its
    // state and takes the rectangle when it becomes normal again.
    void SetNormalBounds(const QRect& bounds);
    // The normal rectangle the window stores: for an MDI child the placement
    // it wants, which an area small for a moment does not cut.
    QRect StoredBounds() const;
    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);

    void ShowForm();
    void HideForm();

    // The application's main form (the frame window).
    static TForm* MainForm();
    static void SetMainForm(TForm* form);

    // F1: opens the help at the form's context; a window that needs another
    // context overrides it.
    virtual void FormHelp();
    // Activation: writes ActiveView into gActiveView when it is set.
    virtual void FormActivate();

signals:
    // The first showing, after the form took its place on the screen and
    // before its position mode turns to designed.
    void firstShowing();
    // The form's window goes away (its destructor begins).
    void windowDestroying();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeAtFirstShowing();
    // A window of its own (a dialog) is at least as wide as its title bar
    // needs for the whole title, within the screen.
    void keepTitleWhole();

    TPosition position = TPosition::poDesigned;
    bool firstShowingDone = false;
};

// The MDI frame of a child form. It keeps the normal rectangle of a
// maximised or minimised child (Qt keeps it privately) and reports the
// child's activation.
class TMdiChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit TMdiChildFrame(TForm* form);
    ~TMdiChildFrame() override;

    QRect NormalGeometry() const { return normalGeometry.isValid() ? normalGeometry : geometry(); }
    void SetNormalGeometry(const QRect& rect);
    // The normal placement the child wants, where the frame's area made it
    // lie elsewhere for now (the frame's rules keep it).
    QRect WantedGeometry() const { return wantedGeometry.isValid() ? wantedGeometry : NormalGeometry(); }
    void SetWantedGeometry(const QRect& rect) { wantedGeometry = rect; }

signals:
    // A placement was put back by the program (a stored one, restored).
    void normalGeometrySet(const QRect& rect);

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rememberNormalGeometry();

    QPointer<TForm> form;
    QRect normalGeometry;
    QRect wantedGeometry;
    bool normalPending = false;
    bool applyQueued = false;
};

// Puts a form into the MDI area as a child window.
TMdiChildFrame* AddMdiChild(QMdiArea* area, TForm* form);

// The primary display's size in pixels; tests inject another.
QSize PrimaryScreenSize();
class ScopedScreenSize {
public:
    explicit ScopedScreenSize(QSize size);
    ~ScopedScreenSize();
    ScopedScreenSize(const ScopedScreenSize&) = delete;
    ScopedScreenSize& operator=(const ScopedScreenSize&) = delete;

private:
    std::optional<QSize> previous;
};
