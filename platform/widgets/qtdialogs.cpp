#include "platform/widgets/qtdialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QKeyEvent>
#include <QListView>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <algorithm>

namespace corvala {

namespace {
QMessageBox::Icon toQtIcon(DialogIcon icon)
{
    switch (icon) {
    case DialogIcon::Information: return QMessageBox::Information;
    case DialogIcon::Warning: return QMessageBox::Warning;
    case DialogIcon::Error: return QMessageBox::Critical;
    case DialogIcon::Question: return QMessageBox::Question;
    case DialogIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton toQtButton(DialogButton button)
{
    switch (button) {
    case DialogButton::Ok: return QMessageBox::Ok;
    case DialogButton::Cancel: return QMessageBox::Cancel;
    case DialogButton::Yes: return QMessageBox::Yes;
    case DialogButton::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButtons toQtButtons(unsigned buttons)
{
    QMessageBox::StandardButtons result;
    for (DialogButton b : {DialogButton::Ok, DialogButton::Cancel, DialogButton::Yes, DialogButton::No}) {
        if (buttons & (1u << static_cast<unsigned>(b)))
            result |= toQtButton(b);
    }
    return result ? result : QMessageBox::Ok;
}

DialogButton fromQtButton(int button, DialogButton fallback)
{
    switch (button) {
    case QMessageBox::Ok: return DialogButton::Ok;
    case QMessageBox::Cancel: return DialogButton::Cancel;
    case QMessageBox::Yes: return DialogButton::Yes;
    case QMessageBox::No: return DialogButton::No;
    default: return fallback;
    }
}

QColor fromStored(std::uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

std::uint32_t toStored(const QColor& c)
{
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

bool keptOnTop(const QWidget* window)
{
    return window && window->isVisible() && (window->windowFlags() & Qt::WindowStaysOnTopHint);
}

// A window opened over one kept on top (a dialog of the curve editor) is
// stacked with it, so what it opens belongs to it and not to the other.
bool standsOnKeptOnTop(const QWidget* window)
{
    for (const QWindow* w = window ? window->windowHandle() : nullptr; w; w = w->transientParent())
        if (w->flags() & Qt::WindowStaysOnTopHint)
            return true;
    return false;
}

// Whether `window` is `base` or stands on it through its transient parents.
bool standsOn(const QWidget* window, const QWidget* base)
{
    const QWindow* target = base->windowHandle();
    for (const QWindow* w = window->windowHandle(); w && target; w = w->transientParent())
        if (w == target)
            return true;
    return window == base;
}

// Only a dialog window tells the window manager whom it belongs to; a plain
// window becomes one and keeps its frame's buttons.
Qt::WindowFlags dialogFlagsOf(Qt::WindowFlags flags)
{
    if ((flags & Qt::WindowType_Mask) != Qt::Window)
        return flags;
    Qt::WindowFlags hints = flags & ~Qt::WindowType_Mask;
    if (!(hints & Qt::CustomizeWindowHint))
        hints |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                 | Qt::WindowCloseButtonHint;
    return Qt::Dialog | hints;
}

// A box raised while the splash shows must come out above it and take the
// keyboard. Early in the start there is no active window at all, and a box
// parented to the frame behind the splash would open under it.
void keepAboveItsParent(QDialog& box)
{
    if (!keptOnTop(box.parentWidget()))
        return;
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}
}  // namespace

QWidget* DialogParent()
{
    return DialogOpener(nullptr);
}

QWidget* DialogOpener(const QWidget* dialog)
{
    // The active window when it stands on the active modal one (a preview
    // or help opened over a modal window), else the active modal window.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == dialog)
        modal = nullptr;
    QWidget* active = QApplication::activeWindow();
    if (!active || active == dialog || (modal && !standsOn(active, modal)))
        active = modal;
    if (keptOnTop(active) || standsOnKeptOnTop(active))
        return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != dialog && window->isWindow() && keptOnTop(window))
            return window;
    return active;
}

void AttachToOpener(QWidget& window, QWidget* opener)
{
    QWidget* owner = opener ? opener->window() : nullptr;
    if (!owner || owner == &window || !window.isWindow())
        return;
    const Qt::WindowFlags flags = dialogFlagsOf(window.windowFlags());
    if (flags != window.windowFlags())
        window.setWindowFlags(flags);
    window.winId();
    owner->winId();
    if (QWindow* handle = window.windowHandle())
        handle->setTransientParent(owner->windowHandle());
}

void CentreOnOpener(QWidget& window, const QWidget* opener)
{
    const QWidget* owner = opener ? opener->window() : nullptr;
    QRect around;
    if (owner && owner->isVisible())
        around = owner->frameGeometry();
    else if (const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen())
        around = screen->availableGeometry();
    if (around.isEmpty())
        return;
    const QSize size = window.frameGeometry().size();
    window.move(around.center() - QPoint(size.width() / 2, size.height() / 2));
    KeepOnScreen(window);
}

void KeepOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    const int x = std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
    const int y = std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    if (x != frame.left() || y != frame.top())
        window.move(x, y);
}

namespace {
// Attaches every modal dialog window to its opener as it is shown: boxes,
// choosers and the program's own dialogs alike, whatever their parent.
class DialogsAboveOpeners : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow() || window->windowType() != Qt::Dialog || !window->isModal())
            return false;
        QWidget* opener = DialogOpener(window);
        QWindow* handle = window->windowHandle();
        if (!opener || !handle || opener->window() == window)
            return false;
        opener->window()->winId();
        // Before the window is mapped: the window manager reads it then.
        if (handle->transientParent() != opener->window()->windowHandle())
            handle->setTransientParent(opener->window()->windowHandle());
        return false;
    }
};
}  // namespace

void keepDialogsAboveTheirOpeners()
{
    static DialogsAboveOpeners* rule = nullptr;
    if (rule || !qApp)
        return;
    rule = new DialogsAboveOpeners(qApp);
    qApp->installEventFilter(rule);
}

namespace {
// Queued: a dialog's own event loop must be running to end it. The Escape
// key first, so that each answers as its user's Escape would (a Yes/No box
// with No); a window that does not take it is closed.
void cancelLater(QWidget* window)
{
    const QPointer<QWidget> guard(window);
    QMetaObject::invokeMethod(
        window,
        [guard] {
            if (!guard || !guard->isVisible())
                return;
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(guard.data(), &escape);
            if (!guard || !guard->isVisible())
                return;
            if (auto* dialog = qobject_cast<QDialog*>(guard.data()))
                dialog->reject();
            else
                guard->close();
        },
        Qt::QueuedConnection);
}

bool isModalWindow(const QWidget* widget)
{
    return widget->isWindow() && widget->isModal();
}

class ModalWindowsCancelled : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && isModalWindow(static_cast<QWidget*>(watched)))
            cancelLater(static_cast<QWidget*>(watched));
        return false;
    }
};
}  // namespace

void cancelModalWindowsFromNowOn()
{
    static ModalWindowsCancelled* rule = nullptr;
    if (!qApp)
        return;
    if (!rule) {
        rule = new ModalWindowsCancelled(qApp);
        qApp->installEventFilter(rule);
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && isModalWindow(window))
            cancelLater(window);
    }
}

DialogButton QtDialogs::message(DialogIcon icon, const QString& caption, const QString& text,
                                unsigned buttons, DialogButton defaultButton)
{
    QMessageBox box(toQtIcon(icon), caption, text, toQtButtons(buttons), DialogParent());
    keepAboveItsParent(box);
    box.setDefaultButton(toQtButton(defaultButton));
    const DialogButton cancelAnswer =
        (buttons & (1u << static_cast<unsigned>(DialogButton::Cancel))) ? DialogButton::Cancel : defaultButton;
    return fromQtButton(box.exec(), cancelAnswer);
}

std::optional<std::uint32_t> QtDialogs::chooseColor(const QString& caption, std::uint32_t initial)
{
    QColorDialog chooser(fromStored(initial), DialogParent());
    chooser.setWindowTitle(caption);
    keepAboveItsParent(chooser);
    if (chooser.exec() != QDialog::Accepted || !chooser.selectedColor().isValid())
        return std::nullopt;
    return toStored(chooser.selectedColor());
}

namespace {
// Qt sizes its side bar (the places: "Computer", the home folder ...) to its
// first entry only, which cuts the longer names of other entries and most
// translations of "Computer"; the side bar gets the width of its widest entry.
int SidebarWidthNeeded(QFileDialog& chooser)
{
    auto* sidebar = chooser.findChild<QListView*>(QStringLiteral("sidebar"));
    if (!sidebar || !sidebar->model())
        return 0;
    return sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth()
           + sidebar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sidebar);
}

void FitSidebar(QFileDialog& chooser)
{
    auto* sidebar = chooser.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = chooser.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (!sidebar || !splitter || splitter->count() != 2 || splitter->widget(0) != sidebar)
        return;
    const int needed = SidebarWidthNeeded(chooser);
    QList<int> sizes = splitter->sizes();
    if (sizes.value(0) >= needed)
        return;
    const int total = std::max(sizes.value(0) + sizes.value(1), chooser.width());
    splitter->setSizes({needed, std::max(0, total - needed)});
}

// The file list shows its details, each column as wide as its header and
// entries in the language the dialog speaks; the name takes the rest.
void fitFileColumns(QFileDialog& chooser)
{
    auto* list = chooser.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list)
        return;
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setMinimumSectionSize(header->fontMetrics().averageCharWidth() * 6);
    int details = 0;
    for (int column = 1; column < header->count(); ++column)
        details += std::max(header->sectionSizeHint(column), header->sectionSize(column));
    const int nameRoom = header->fontMetrics().averageCharWidth() * 32;
    const int sidebar = std::max(160, SidebarWidthNeeded(chooser));
    chooser.resize(std::max(chooser.width(), details + nameRoom + sidebar), std::max(chooser.height(), 420));
    FitSidebar(chooser);
}

QString chooseFile(QFileDialog::AcceptMode mode, const QString& caption, const QString& folder, const QString& filter)
{
    QFileDialog chooser(DialogParent(), caption, folder, filter);
    chooser.setAcceptMode(mode);
    chooser.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setViewMode(QFileDialog::Detail);
    fitFileColumns(chooser);
    // The entries of a folder arrive after the dialog opens.
    QObject::connect(&chooser, &QFileDialog::directoryEntered, &chooser, [&chooser] { fitFileColumns(chooser); });
    // Shown, the splitter has its real width and the state Qt restored.
    QTimer::singleShot(0, &chooser, [&chooser] { FitSidebar(chooser); });
    keepAboveItsParent(chooser);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return {};
    return chooser.selectedFiles().constFirst();
}
}  // namespace

QString QtDialogs::openFileName(const QString& caption, const QString& folder, const QString& filter)
{
    return chooseFile(QFileDialog::AcceptOpen, caption, folder, filter);
}

QString QtDialogs::saveFileName(const QString& caption, const QString& folder, const QString& filter)
{
    return chooseFile(QFileDialog::AcceptSave, caption, folder, filter);
}

void installProgramDialogs()
{
    keepDialogsAboveTheirOpeners();
    if (nonInteractiveRequested()) {
        static NonInteractiveDialogs scripted;
        setDialogs(&scripted);
    } else {
        static QtDialogs interactive;
        setDialogs(&interactive);
    }
}

}  // namespace corvala
