#include "measure/pumpwait.h"

#include "platform/programend.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

namespace {
// Holds back close and quit requests for the length of the wait.
class CloseRequestFilter : public QObject {
public:
    explicit CloseRequestFilter(const std::function<void()>& closeRequested) : closeRequested(closeRequested) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The program's own request to end passes: it is no user's close.
        const bool windowClose = event->type() == QEvent::Close && watched->isWidgetType()
                                 && static_cast<QWidget*>(watched)->isWindow();
        if (!windowClose || corvala::programEndRequested())
            return false;
        event->ignore();
        if (closeRequested)
            closeRequested();
        return true;
    }

private:
    const std::function<void()>& closeRequested;
};
}  // namespace

void PumpWait(int milliseconds, const std::function<void()>& closeRequested)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || milliseconds <= 0)
        return;
    CloseRequestFilter filter(closeRequested);
    app->installEventFilter(&filter);
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, [&loop] { loop.exit(); });
    loop.exec();
    app->removeEventFilter(&filter);
}
