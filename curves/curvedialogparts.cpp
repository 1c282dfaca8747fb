/*
 * Gives the curve dialogs their captions, a yes/no question and a filter that keeps typed
 * characters from a view.
 */
#include "curves/curvedialogparts.h"

#include "app/formbase.h"
#include "app/frmconfirm.h"
#include "platform/dialogs.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLabel>

namespace {
// Swallows the plain typed characters before the view searches with them;
// keys with Ctrl, Alt or Meta and the moving keys pass.
class KeyboardSearchBlock : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Arrow keys carry no text and Enter a control character, so both pass; Shift is not
            // in the mask below, so capitals are swallowed too.
            const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint();
            if (typed && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
}  // namespace

QLabel* CreateCaption(QWidget* parent, const char* name, const QString& text, int tag)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    SetTag(label, tag);
    return label;
}

bool ConfirmedByOperator(const QString& question)
{
    if (!FrmConfirm)
        return corvala::dialogs().askYesNo(question);
    FrmConfirm->lInfo->setText(question);
    // Blocks until the shared form closes; a result other than mrYes counts as no.
    return FrmConfirm->ShowModal() == TFrmConfirm::mrYes;
}

void TurnOffKeyboardSearch(QAbstractItemView* view)
{
    // The view is the filter's parent, so the filter is deleted with it.
    view->installEventFilter(new KeyboardSearchBlock(view));
}
