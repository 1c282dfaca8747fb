// Who measures and for which job (the operator and job choosers), and the
// keys and help the measuring window answers itself.

#include "measure/frmmain.h"

#include "app/frmordersselect.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "platform/widgets/helpwindow.h"

#include <QLabel>
#include <QListWidget>
#include <QShortcut>

namespace {
constexpr int kMeasuringHelpContext = 1010;
}  // namespace

void TfrmMain::ConnectJobAndKeys()
{
    connect(btnJob, &TkxButton::clicked, this, [this] { btnJobClick(); });
    connect(btnUser, &TkxButton::clicked, this, [this] { btnUserClick(); });
    // A click anywhere in the window gives it the focus, so its keys reach it.
    setFocusPolicy(Qt::ClickFocus);
    // Ctrl+C alone, wherever the focus is in the window; Ctrl+Shift+C is
    // another key and passes on.
    auto* copy = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_C), this);
    copy->setContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QShortcut::activated, this, [this] { CopyPictureToClipboard(); });
}

void TfrmMain::btnJobClick()
{
    ProgramWindow* chooser = Windows().FrmOrdersSelect;
    if (!chooser || chooser->ShowModal() != 1)
        return;
    SetCurveMode(false);
    if (auto* jobs = dynamic_cast<TFrmOrdersSelect*>(chooser); jobs && jobs->lbOrders->currentItem())
        lOrder->setText(jobs->lbOrders->currentItem()->text());
    if (gCurrentJobId != 0 && Windows().FrmGrid)
        Windows().FrmGrid->ShowCurveColumns(true);
}

void TfrmMain::btnUserClick()
{
    if (OperatorChooser* chooser = Windows().FrmUserSelect)
        chooser->ShowModal();
    btnUser->update();
}

void TfrmMain::FormHelp()
{
    corvala::help().showContext(kMeasuringHelpContext);
}
