/*
 * Closes the program's windows from one ordered table and stores two view flags for the next
 * start. closeSteps pairs each variable's name with the action that closes its window.
 * CloseWindowsInShutdownOrder runs the actions and logs the names, while ShutdownCloseOrder takes
 * only the names, so both follow the same order. WriteShutdownViews does not use the table.
 */
#include "app/shutdownorder.h"

#include "app/programwindows.h"
#include "app/qavdata_registry.h"
#include "app/writefailure.h"
#include "platform/startuplog.h"

#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

namespace {
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// One entry per variable: how to close what it holds.
std::vector<std::pair<QString, std::function<void()>>> closeSteps(ProgramWindows& w)
{
    // The pointer is copied when the table is built, so a variable changed by an earlier close
    // does not alter the later steps.
    auto window = [](ProgramWindow* p) {
        return [p] {
            if (!p)
                return;
            p->PrepareShutdownClose();
            CloseProgramForm(p->form());
        };
    };
    // Report forms are never shown; they are freed with the program.
    auto report = [] { return [] {}; };
    // The order mirrors the creation in createWindows and createReportForms: frmMain is made first
    // and closes last. A window added there needs its entry at the mirrored place here, or this
    // shutdown does not close it.
    return {
        {"FrmPrintCompChart", report()}, {"FrmPrintTarget", report()},
        {"FrmPrintOrdImg", report()},    {"FrmPrintCurve", report()},
        {"FrmPrintOrder", report()},     {"FrmPrintCust", report()},
        {"FrmPrintImg", report()},       {"FrmPrintList", report()},
        {"FrmTree", window(w.FrmTree)},  {"FrmCurveCompare", window(w.FrmCurveCompare)},
        {"FrmSearch", window(w.FrmSearch)}, {"FrmImg", window(w.FrmImg)},
        {"frmCurveMeas", window(w.frmCurveMeas)}, {"FrmImportRef", window(w.FrmImportRef)},
        {"FrmPrintSelect", window(w.FrmPrintSelect)}, {"FrmCurve", window(w.FrmCurve)},
        {"FrmComment", window(w.FrmComment)}, {"FrmSingleInput", window(w.FrmSingleInput)},
        {"FrmCurveSelect", window(w.FrmCurveSelect)}, {"FrmCurveInsert", window(w.FrmCurveInsert)},
        {"FrmFilterOrder", window(w.FrmFilterOrder)}, {"FrmFilterCusto", window(w.FrmFilterCusto)},
        {"FrmEdit", window(w.FrmEdit)},  {"FrmConfirm", window(w.FrmConfirm)},
        {"FrmUserSelect", window(w.FrmUserSelect)}, {"FrmOrdersSelect", window(w.FrmOrdersSelect)},
        {"FrmOrders", window(w.FrmOrders)}, {"FrmCustomer", window(w.FrmCustomer)},
        {"FrmOptions", window(w.FrmOptions)}, {"frmPTSettings", window(w.frmPTSettings)},
        {"frmDriver", window(w.frmDriver)}, {"FrmActSettings", window(w.FrmActSettings)},
        {"FrmSelectTarget", window(w.FrmSelectTarget)}, {"FrmTarget", window(w.FrmTarget)},
        {"FrmGrid", window(w.FrmGrid)},  {"FrmFormat", window(w.FrmFormat)},
        {"frmMain", window(w.frmMain)},
    };
}
}  // namespace

void WriteShutdownViews(bool resultsTableShown, bool advancedSettingsShown, const corvala::StartupLog& log)
{
    const std::pair<const char*, bool> views[] = {{"View0", resultsTableShown},
                                                  {"View1", advancedSettingsShown}};
    for (const auto& [name, shown] : views) {
        // The views are a convenience for the next start; losing them must
        // not stop the program from releasing the camera and its files.
        const QString valueName = QString::fromLatin1(name);
        const QString text = flag(shown);
        // Declared inside the loop, so a message from View0 cannot turn up in the line for View1.
        QString reason;
        const bool stored = StoreSetting([&valueName, &text, &reason] {
            try {
                RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, valueName, text, RegBinaryText);
            } catch (const corvala::RegistryError& e) {
                // The message is kept for the log line below, then the error is thrown on;
                // swallowed here, it would look to StoreSetting like a successful write.
                reason = e.message();
                throw;
            }
        });
        if (!stored)
            log.add(QStringLiteral("%1 not written: %2").arg(valueName, reason));
    }
}

QStringList ShutdownCloseOrder()
{
    // No action is run here, so a set without windows is enough to get the names.
    ProgramWindows none;
    QStringList names;
    for (const auto& step : closeSteps(none))
        names << step.first;
    return names;
}

void CloseWindowsInShutdownOrder(ProgramWindows& windows, const corvala::StartupLog& log)
{
    for (const auto& [name, close] : closeSteps(windows)) {
        // The line is logged only after the close returns: if closing FrmTree hung, the last line
        // would be "FrmPrintList.Close OK", the entry before it.
        close();
        log.add(name + QStringLiteral(".Close OK"));
    }
}
