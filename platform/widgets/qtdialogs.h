#pragma once
// The interactive Dialogs service over Qt's message boxes and choosers.

#include "platform/dialogs.h"

class QWidget;

namespace corvala {

class QtDialogs : public Dialogs {
public:
    DialogButton message(DialogIcon icon, const QString& caption, const QString& text,
                         unsigned buttons, DialogButton defaultButton) override;
    std::optional<std::uint32_t> chooseColor(const QString& caption, std::uint32_t initial) override;
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& folder, const QString& filter) override;
};

// The window a box belongs to: one kept above all others (the splash while
// it shows) before the active one, so the box is never hidden behind it.
QWidget* DialogParent();

// The window that opens a dialog now: as DialogParent, never `dialog` itself.
QWidget* DialogOpener(const QWidget* dialog);

// The one rule for a window opened over another (a dialog, a modal form, a
// report preview, the help): the window manager is told that it belongs to
// its opener (a dialog window transient for it), so it opens above the
// opener and above whatever the opener is kept above, and is not blocked by
// the opener's modality. Call before the window is shown; a null opener
// leaves the window as it is.
void AttachToOpener(QWidget& window, QWidget* opener);
// Centres a top-level window on its opener (on the screen without one) and
// keeps it within the screen's available area.
void CentreOnOpener(QWidget& window, const QWidget* opener);
// Moves a top-level window into its screen's available area where it sticks out.
void KeepOnScreen(QWidget& window);

// Installs the service the process should use: non-interactive when
// CORVALAFLEXO_NONINTERACTIVE=1, else the Qt dialogs, and the rule that
// every dialog shown modally belongs to the window that opened it (also the
// program's own dialogs that are not boxes). Lives for the process.
void installProgramDialogs();
// The application-wide half of installProgramDialogs: every modal dialog
// window shown from now on is attached to its opener and, unless it was
// placed on purpose, centred on it.
void keepDialogsAboveTheirOpeners();

// From now on every modal window ends as cancelled without waiting for
// anyone: those open now and each one shown later (a program asked to end
// while it starts, when no one may be there to answer). A box answers as its
// Escape key does, a dialog as rejected, a modal form as closed.
void cancelModalWindowsFromNowOn();

}  // namespace corvala
