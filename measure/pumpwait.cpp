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

bool PumpWaitFor(int milliseconds, const std::function<bool()>& done, const std::function<void()>& closeRequested)
{
    const auto finished = [&done] { return done && done(); };
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || milliseconds <= 0 || finished())
        return finished();
    CloseRequestFilter filter(closeRequested);
    app->installEventFilter(&filter);
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, [&loop] { loop.exit(); });
    // What `done` waits for is set by an event handled in this loop.
    QTimer poll;
    if (done) {
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (finished())
                loop.exit();
        });
        poll.start(2);
    }
    loop.exec();
    app->removeEventFilter(&filter);
    return finished();
}

void PumpWait(int milliseconds, const std::function<void()>& closeRequested)
{
    PumpWaitFor(milliseconds, {}, closeRequested);
}
