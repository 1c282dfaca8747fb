#pragma once
// The one way the program talks to the user through message boxes and the
// standard choosers. Windows and services never create a QMessageBox
// themselves: they call dialogs(), so tests can record and answer, and
// scripts can run the real program with CORVALAFLEXO_NONINTERACTIVE=1.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace corvala {

enum class DialogIcon { None, Information, Warning, Error, Question };

enum class DialogButton { Ok = 1, Cancel = 2, Yes = 3, No = 4 };

// Buttons offered by a message box, as a set of DialogButton bits.
enum DialogButtons : unsigned {
    ButtonsOk = 1u << 1,
    ButtonsOkCancel = (1u << 1) | (1u << 2),
    ButtonsYesNo = (1u << 3) | (1u << 4),
    ButtonsYesNoCancel = (1u << 3) | (1u << 4) | (1u << 2),
};

class Dialogs {
public:
    virtual ~Dialogs();

    // The general message box; returns the button chosen.
    virtual DialogButton message(DialogIcon icon, const QString& caption, const QString& text,
                                 unsigned buttons, DialogButton defaultButton) = 0;
    // A colour as the stored 0x00BBGGRR value; nothing when cancelled.
    virtual std::optional<std::uint32_t> chooseColor(const QString& caption,
                                                     std::uint32_t initial) = 0;
    // A file name, or an empty text when cancelled.
    virtual QString openFileName(const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& folder,
                                 const QString& filter) = 0;

    void information(const QString& text, const QString& caption = {});
    void warning(const QString& text, const QString& caption = {});
    void error(const QString& text, const QString& caption = {});
    // Yes/No question; the default answer is what Enter (and a script) takes.
    bool askYesNo(const QString& text, const QString& caption = {}, bool defaultYes = true);
};

// The service in force. Until one is installed, the non-interactive service
// answers (so a library used without a program never blocks).
Dialogs& dialogs();
// Installs a service (not owned); nullptr restores the default.
void setDialogs(Dialogs* service);
// The caption used when a caller gives none: the application's title.
QString defaultDialogCaption();

// Prints every dialog's caption and text on stderr and takes its default answer.
class NonInteractiveDialogs : public Dialogs {
public:
    DialogButton message(DialogIcon icon, const QString& caption, const QString& text,
                         unsigned buttons, DialogButton defaultButton) override;
    std::optional<std::uint32_t> chooseColor(const QString& caption, std::uint32_t initial) override;
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& folder, const QString& filter) override;
};

// Test double: keeps every dialog shown and answers from a script, falling
// back to each dialog's default answer.
class RecordingDialogs : public Dialogs {
public:
    enum class Kind { Message, Color, OpenFile, SaveFile };
    struct Shown {
        Kind kind;
        DialogIcon icon;
        QString caption;
        QString text;  // a file dialog's folder
        unsigned buttons;
        QString filter;  // a file dialog's
    };

    DialogButton message(DialogIcon icon, const QString& caption, const QString& text,
                         unsigned buttons, DialogButton defaultButton) override;
    std::optional<std::uint32_t> chooseColor(const QString& caption, std::uint32_t initial) override;
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& folder, const QString& filter) override;

    void answerNext(DialogButton button) { buttonAnswers.push_back(button); }
    void answerNextColor(std::optional<std::uint32_t> colour) { colourAnswers.push_back(colour); }
    void answerNextFile(const QString& path) { fileAnswers.push_back(path); }

    const std::vector<Shown>& shown() const { return log; }
    QStringList texts() const;
    void clear() { log.clear(); }

private:
    std::vector<Shown> log;
    std::deque<DialogButton> buttonAnswers;
    std::deque<std::optional<std::uint32_t>> colourAnswers;
    std::deque<QString> fileAnswers;
};

// Installs a service for the lifetime of the scope and restores the previous.
class ScopedDialogs {
public:
    explicit ScopedDialogs(Dialogs& service);
    ~ScopedDialogs();
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

private:
    Dialogs* previous;
};

bool nonInteractiveRequested();

// What a scripted run prints for a window that would have asked the user:
// "[kind] caption: text" (without ": text" when there is none) on stderr.
void printScriptedDialog(const char* kind, const QString& caption, const QString& text);

}  // namespace corvala
