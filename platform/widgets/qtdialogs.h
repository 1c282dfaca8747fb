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

// Installs the service the process should use: non-interactive when
// CORVALAFLEXO_NONINTERACTIVE=1, else the Qt dialogs. Lives for the process.
void installProgramDialogs();

}  // namespace corvala
