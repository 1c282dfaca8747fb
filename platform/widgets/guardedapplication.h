#pragma once
// The application object: every event handler runs inside the exception
// guard, so an exception that leaves a handler becomes an error box; and
// every text field the focus leaves shows its value from the start.

#include <QApplication>

namespace corvala {

class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace corvala
