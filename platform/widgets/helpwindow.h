#pragma once
// The program's help: one HTML file per language ("Help/Corvala Vovur
// <Language>.html") with an anchor named after each context number, shown
// in our own help window. Stands in for HTML Help's HH_HELP_CONTEXT and
// HH_CLOSE_ALL.

#include <QPointer>
#include <QString>
#include <QWidget>

class QTextBrowser;
class QUrl;

namespace corvala {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows `file` with the anchor of `context` at the top of the window
    // (the file's top when it has no such anchor), also for a topic near
    // the end of the file.
    void showContext(const QString& file, int context);

    QTextBrowser* browser() const { return view; }
    const QString& file() const { return shownFile; }
    int context() const { return shownContext; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void followLink(const QUrl& url);
    // Room after the last line, so that any anchor can scroll to the top.
    void leaveRoomAfterTheEnd();
    void scrollToTopic(const QString& anchor);

    QTextBrowser* view;
    QString shownFile;
    int shownContext = 0;
};

class HelpService {
public:
    // The application's help file; empty: no help.
    const QString& helpFile() const { return file; }
    void setHelpFile(const QString& path) { file = path; }

    // Opens the help file at a context number in the help window (reused
    // while it is open), above the window it is asked from (a modal one
    // included) and usable while that stays open. False when there is no
    // help file or it is missing.
    bool showContext(int context);
    // Closes every help window of the program.
    void closeAll();
    // The open help window, if any.
    HelpWindow* window() const { return openWindow; }

    // The help file of a language by its name in the help file's name
    // ("English", "German" ...), in the program folder's "Help"; the English
    // one when that language's file does not exist.
    static QString fileForLanguage(const QString& languageName);
    // A language change: closes all help when a help file is set, then sets
    // the language's file.
    void selectLanguage(const QString& languageName);

private:
    QString file;
    QPointer<HelpWindow> openWindow;
    QPointer<QWidget> openedOver;
};

// The process's help.
HelpService& help();

}  // namespace corvala
