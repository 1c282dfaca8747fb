/*
 * Sends message boxes and file or colour choosers through one replaceable service, held in a
 * global pointer. The convenience calls fill in a caption and end in the virtual message(), so a
 * service implements only that and the choosers. With nothing installed, a built-in service prints
 * to stderr and gives the default answer. The recording service logs each request and takes its
 * answers from queues filled beforehand. The pointer is neither owned nor locked, so an installed
 * service must outlive its use.
 */
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <cstdio>

namespace corvala {

namespace {
Dialogs* gInstalled = nullptr;

NonInteractiveDialogs& fallbackService()
{
    // Created on first use, so dialogs() also works while other static objects are still being
    // constructed.
    static NonInteractiveDialogs service;
    return service;
}

QString captionOrDefault(const QString& caption)
{
    return caption.isEmpty() ? defaultDialogCaption() : caption;
}
}  // namespace

Dialogs::~Dialogs() = default;

void Dialogs::information(const QString& text, const QString& caption)
{
    message(DialogIcon::Information, captionOrDefault(caption), text, ButtonsOk, DialogButton::Ok);
}

void Dialogs::warning(const QString& text, const QString& caption)
{
    message(DialogIcon::Warning, captionOrDefault(caption), text, ButtonsOk, DialogButton::Ok);
}

void Dialogs::error(const QString& text, const QString& caption)
{
    message(DialogIcon::Error, captionOrDefault(caption), text, ButtonsOk, DialogButton::Ok);
}

bool Dialogs::askYesNo(const QString& text, const QString& caption, bool defaultYes)
{
    // Any answer other than Yes counts as no. The default is handed on, so a non-interactive run
    // returns defaultYes itself.
    return message(DialogIcon::Question, captionOrDefault(caption), text, ButtonsYesNo,
                   defaultYes ? DialogButton::Yes : DialogButton::No) == DialogButton::Yes;
}

Dialogs& dialogs()
{
    return gInstalled ? *gInstalled : fallbackService();
}

void setDialogs(Dialogs* service)
{
    gInstalled = service;
}

QString defaultDialogCaption()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("CorvalaFlexo") : name;
}

bool nonInteractiveRequested()
{
    // Only the exact text "1" switches it on; "true" or "yes" does not.
    return qEnvironmentVariable("CORVALAFLEXO_NONINTERACTIVE") == QLatin1String("1");
}

// ---- non-interactive ------------------------------------------------------

void printScriptedDialog(const char* kind, const QString& caption, const QString& text)
{
    // The texts go into a single arg() call, which replaces all places at once, so a "%2" inside a
    // caption is printed as it stands.
    const QString shown = text.isEmpty() ? QStringLiteral("[%1] %2\n").arg(QLatin1String(kind), caption)
                                         : QStringLiteral("[%1] %2: %3\n").arg(QLatin1String(kind), caption, text);
    const QByteArray line = shown.toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    // Flushed at once, so the line is not lost in a buffer if the process ends abruptly.
    std::fflush(stderr);
}

namespace {
void printDialog(const char* kind, const QString& caption, const QString& text)
{
    const QByteArray line = QStringLiteral("[%1] %2: %3\n").arg(QLatin1String(kind), caption, text).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

const char* iconName(DialogIcon icon)
{
    switch (icon) {
    case DialogIcon::Information: return "information";
    case DialogIcon::Warning: return "warning";
    case DialogIcon::Error: return "error";
    case DialogIcon::Question: return "question";
    case DialogIcon::None: break;
    }
    return "message";
}
}  // namespace

DialogButton NonInteractiveDialogs::message(DialogIcon icon, const QString& caption,
                                            const QString& text, unsigned, DialogButton defaultButton)
{
    printDialog(iconName(icon), caption, text);
    // Returned as given, without comparing it with the offered buttons.
    return defaultButton;
}

std::optional<std::uint32_t> NonInteractiveDialogs::chooseColor(const QString& caption, std::uint32_t)
{
    printDialog("colour", caption, QString());
    // Counts as cancelled; the initial colour is not taken as the answer.
    return std::nullopt;
}

QString NonInteractiveDialogs::openFileName(const QString& caption, const QString& folder, const QString&)
{
    printDialog("open file", caption, folder);
    return {};
}

QString NonInteractiveDialogs::saveFileName(const QString& caption, const QString& folder, const QString&)
{
    printDialog("save file", caption, folder);
    return {};
}

// ---- recording double -----------------------------------------------------

DialogButton RecordingDialogs::message(DialogIcon icon, const QString& caption, const QString& text,
                                       unsigned buttons, DialogButton defaultButton)
{
    // Logged before an answer is looked up, so unscripted dialogs are recorded too.
    log.push_back({Kind::Message, icon, caption, text, buttons});
    if (buttonAnswers.empty())
        return defaultButton;
    // Answers are used up in order. After one answerNext(No), two askYesNo calls with default Yes
    // give false, then true.
    const DialogButton answer = buttonAnswers.front();
    buttonAnswers.pop_front();
    return answer;
}

std::optional<std::uint32_t> RecordingDialogs::chooseColor(const QString& caption, std::uint32_t)
{
    log.push_back({Kind::Color, DialogIcon::None, caption, {}, 0});
    if (colourAnswers.empty())
        return std::nullopt;
    // A queued empty value is a scripted cancel and uses up its place in the queue.
    auto answer = colourAnswers.front();
    colourAnswers.pop_front();
    return answer;
}

QString RecordingDialogs::openFileName(const QString& caption, const QString& folder, const QString& filter)
{
    log.push_back({Kind::OpenFile, DialogIcon::None, caption, folder, 0, filter});
    if (fileAnswers.empty())
        return {};
    // saveFileName takes from this same queue, so file answers must be queued in the order of the
    // open and save calls combined.
    QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

QString RecordingDialogs::saveFileName(const QString& caption, const QString& folder, const QString& filter)
{
    log.push_back({Kind::SaveFile, DialogIcon::None, caption, folder, 0, filter});
    if (fileAnswers.empty())
        return {};
    QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

QStringList RecordingDialogs::texts() const
{
    // One entry per logged dialog, in order, so positions match shown(). Colour choosers add an
    // empty text, file choosers their folder.
    QStringList all;
    for (const Shown& s : log)
        all << s.text;
    return all;
}

// The old pointer is saved before the body replaces it. Nested scopes must end in reverse order,
// or an outer service comes back too early.
ScopedDialogs::ScopedDialogs(Dialogs& service) : previous(gInstalled)
{
    gInstalled = &service;
}

ScopedDialogs::~ScopedDialogs()
{
    // A saved null brings the built-in service back.
    gInstalled = previous;
}

}  // namespace corvala
