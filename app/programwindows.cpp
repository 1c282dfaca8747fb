/*
 * Holds the one shared set of windows and report forms and the few operations that have a common
 * default. The owning vectors decide how long a window lives, while the inherited variables are
 * plain pointers beside them, so clear() has to empty both. Modal showing and closing each look at
 * the widget's type first and fall back when it is not the expected one.
 */
#include "app/programwindows.h"

#include <QDialog>
#include <QMdiSubWindow>
#include <QWidget>

ProgramWindow::~ProgramWindow() = default;
ReportForm::~ReportForm() = default;
ProgramWindowFactory::~ProgramWindowFactory() = default;
ShownResultSource::~ShownResultSource() = default;
CurveStepSource::~CurveStepSource() = default;
TargetPatchGrid::~TargetPatchGrid() = default;
TargetHandOff::~TargetHandOff() = default;
CurveStepHandOff::~CurveStepHandOff() = default;

int ProgramWindow::ShowModal()
{
    if (auto* dialog = qobject_cast<QDialog*>(form()))
        return dialog->exec();
    // A form that is not a QDialog is not shown at all and reports Cancel.
    return 2;
}

ProgramWindows::~ProgramWindows()
{
    clear();
}

std::vector<ProgramWindow*> ProgramWindows::inCreationOrder() const
{
    std::vector<ProgramWindow*> order;
    for (const auto& window : ownedWindows)
        order.push_back(window.get());
    return order;
}

void ProgramWindows::clear()
{
    // Popping from the back frees the newest first; vector::clear() promises no such order.
    while (!ownedReports.empty())
        ownedReports.pop_back();
    while (!ownedWindows.empty())
        ownedWindows.pop_back();
    // Assigns the base part only, which nulls all the window variables, gImgWindows included.
    static_cast<ProgramWindowVariables&>(*this) = ProgramWindowVariables{};
}

ProgramWindows& Windows()
{
    // Never destroyed with the static objects: the windows are freed (and
    // save their state) before main returns or from the exit hook, while the
    // registry and the application still exist.
    static auto* windows = new ProgramWindows;
    return *windows;
}

void CloseProgramForm(QWidget* form)
{
    if (!form)
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        sub->close();
    else
        form->close();
}

QList<QColor> DefaultCurveColors()
{
    return {QColor(0, 255, 255), QColor(255, 0, 255), QColor(255, 255, 0), QColor(0, 0, 0),
            QColor(0, 128, 0),   QColor(0, 255, 0),   QColor(128, 0, 128), QColor(0, 128, 128),
            QColor(0, 0, 255),   QColor(128, 0, 0),   QColor(255, 255, 255)};
}
