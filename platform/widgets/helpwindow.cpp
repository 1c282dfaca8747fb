/*
 * Shows one HTML help file in a text browser window and scrolls it to the anchor named after a
 * context number. The service part picks the file for a language, keeps at most one current window
 * through a guarded pointer, and ties it to whichever window asks for help. A request passes from
 * the service to the window, which loads the page, adds blank room at its end and then scrolls.
 */
#include "platform/widgets/helpwindow.h"

#include "platform/programpaths.h"
#include "platform/widgets/qtdialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextFrame>
#include <QUrl>
#include <QVBoxLayout>

namespace corvala {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), view(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    // Links are followed here: pages of the help inside the window, web
    // addresses (http and https only) in the browser, nothing else.
    view->setOpenLinks(false);
    connect(view, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
    escape->setContext(Qt::WindowShortcut);
    resize(760, 600);
}

void HelpWindow::showContext(const QString& helpFile, int helpContext)
{
    const QUrl url = QUrl::fromLocalFile(QFileInfo(helpFile).absoluteFilePath());
    if (helpFile != shownFile) {
        view->setSource(url);
        shownFile = helpFile;
    }
    shownContext = helpContext;
    scrollToTopic(QString::number(helpContext));
    setWindowTitle(view->documentTitle());
}

void HelpWindow::leaveRoomAfterTheEnd()
{
    QTextFrame* root = view->document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    const int room = view->viewport()->height();
    // Setting the frame format lays the whole document out again, so an unchanged height is left
    // alone.
    if (int(format.bottomMargin()) == room)
        return;
    // With a 600 pixel viewport and a topic 10 pixels before the end, the page could not scroll
    // that topic to the top; 600 more pixels below it allow that.
    format.setBottomMargin(room);
    root->setFrameFormat(format);
}

void HelpWindow::scrollToTopic(const QString& anchor)
{
    leaveRoomAfterTheEnd();
    // An anchor the page lacks does not move the view, so without this the previous topic would
    // stay in sight.
    view->verticalScrollBar()->setValue(0);
    view->scrollToAnchor(anchor);
}

void HelpWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    leaveRoomAfterTheEnd();
}

void HelpWindow::followLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        QDesktopServices::openUrl(url);
        return;
    }
    // A relative link such as "#12" becomes the current page's address with fragment 12.
    const QUrl target = view->source().resolved(url);
    if (!target.isLocalFile())
        return;
    if (target.adjusted(QUrl::RemoveFragment) == view->source().adjusted(QUrl::RemoveFragment)) {
        scrollToTopic(target.fragment());
        return;
    }
    view->setSource(target);
}

bool HelpService::showContext(int context)
{
    if (file.isEmpty() || !QFileInfo::exists(file))
        return false;
    const bool created = !openWindow;
    if (created) {
        openWindow = new HelpWindow;
        // A new window is attached to its opener even when the one closed
        // before was asked from the same window.
        openedOver.clear();
    }
    // Asked from another window than the last time: the help moves over to
    // it, so a modal window does not block it and it is not hidden behind.
    QWidget* opener = DialogOpener(openWindow);
    // The guarded pointer turns null when the earlier opener is destroyed, so the next opener
    // counts as new.
    const bool newOpener = opener && opener->window() != openedOver;
    if (newOpener) {
        openWindow->hide();
        AttachToOpener(*openWindow, opener);
        openedOver = opener->window();
    }
    // Shown before the topic is sought, since the room at the end is measured from the laid out
    // viewport.
    openWindow->show();
    if (created || newOpener)
        CentreOnOpener(*openWindow, openedOver);
    else
        KeepOnScreen(*openWindow);
    openWindow->showContext(file, context);
    openWindow->raise();
    openWindow->activateWindow();
    return true;
}

void HelpService::closeAll()
{
    if (openWindow)
        openWindow->close();  // deletes itself
    // Deletion on close is deferred to the event loop; clearing now makes the next request build a
    // new window.
    openWindow.clear();
}

QString HelpService::fileForLanguage(const QString& languageName)
{
    const QString folder = paths::helpDir();
    const QString own = QStringLiteral("Corvala Vovur %1.html").arg(languageName);
    if (paths::fileExistsNoCase(folder, own))
        return paths::findFileNoCase(folder, own);
    return paths::findFileNoCase(folder, QStringLiteral("Corvala Vovur English.html"));
}

void HelpService::selectLanguage(const QString& languageName)
{
    if (!file.isEmpty())
        closeAll();
    file = fileForLanguage(languageName);
}

HelpService& help()
{
    static HelpService service;
    return service;
}

}  // namespace corvala
