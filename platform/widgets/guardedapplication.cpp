#include "platform/widgets/guardedapplication.h"

#include "platform/eventguard.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>

namespace corvala {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    // A value the focus has left shows its start, where a long number or
    // name says what it is; a popup of the field's own leaves it as it is.
    QPointer<QLineEdit> left;
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        left = qobject_cast<QLineEdit*>(receiver);
    runGuarded([&] { handled = QApplication::notify(receiver, event); });
    if (left && !left->hasFocus())
        left->setCursorPosition(0);
    return handled;
}

}  // namespace corvala
