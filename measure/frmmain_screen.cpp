// The operator's corrections of an automatic analysis: the next candidate
// screen (the alternative result) and the screen ruling, stepped with the
// two buttons (which repeat while held down) or typed into the edit over the
// ruling label. What a step makes of the ruling is decided in rulingstep.h.

#include "measure/frmmain.h"

#include "analysis/analysisrecords.h"
#include "analysis/rasterfit.h"
#include "app/containerform.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/measuringglobals.h"
#include "measure/automaticanalysis.h"
#include "measure/platetype.h"
#include "measure/rulingstep.h"
#include "platform/eventguard.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

#include <functional>

namespace {
constexpr std::uint16_t kGridCriterion = 1u << 6;
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
// A held button first steps after 400 ms and then about every 100 ms, so one second of holding
// gives some seven repeats. The longer first wait keeps a short click from repeating.
constexpr int kFirstRepeatMs = 400;
constexpr int kNextRepeatMs = 100;
const QColor kFixedRulingGrey(128, 128, 128);

// Hands the mouse presses and releases of a control to the window; the
// control still gets them.
class MouseWatch : public QObject {
public:
    // The owner is the Qt parent and deletes the filter with itself. `released` may be left out;
    // an empty function is tested for before the call, since calling it would throw.
    MouseWatch(QObject* owner, std::function<void()> pressed, std::function<void()> released = {})
        : QObject(owner), pressed(std::move(pressed)), released(std::move(released))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && pressed)
            pressed();
        else if (event->type() == QEvent::MouseButtonRelease && released)
            released();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> pressed;
    std::function<void()> released;
};

// The ruling edit: Enter, leaving it and a click into it apply the typed
// ruling; Escape drops it.
class RulingEditWatch : public QObject {
public:
    explicit RulingEditWatch(TfrmMain& window) : QObject(&window), window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Returning true consumes Escape and Enter, so neither the edit nor a parent window
            // acts on them as well.
            if (key == Qt::Key_Escape) {
                window.lOLinesEditCancel();
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                window.lOLinesEditExit();
                return true;
            }
            break;
        }
        // Both end the edit but still go on to it, so Qt's own focus and mouse handling stays
        // complete.
        case QEvent::FocusOut:
        case QEvent::MouseButtonPress:
            window.lOLinesEditExit();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TfrmMain& window;
};
}  // namespace

void TfrmMain::ConnectScreenHandlers()
{
    connect(btnAlternative, &TkxButton::clicked, this, [this] { btnAlternativeClick(); });
    connect(btnLeft, &TkxButton::clicked, this, [this] { btnLeftClick(); });
    connect(btnRight, &TkxButton::clicked, this, [this] { btnRightClick(); });
    // The single step comes from `clicked`; press and release only start and end the repeat.
    btnLeft->installEventFilter(new MouseWatch(this, [this] { btnLeftMouseDown(); }, [this] { StepButtonMouseUp(); }));
    btnRight->installEventFilter(
        new MouseWatch(this, [this] { btnRightMouseDown(); }, [this] { StepButtonMouseUp(); }));
    lOlines->installEventFilter(new MouseWatch(this, [this] { lOlinesClick(); }));
    lOLinesEdit->installEventFilter(new RulingEditWatch(*this));
    connect(FixScreen, &QCheckBox::clicked, this, [this] { FixScreenClick(); });
    connect(btnMottle, &TkxButton::clicked, this, [this] { MeasureMottle(); });
}

bool TfrmMain::ScreenTargetMode() const
{
    // The cast gives null when there is no target window or it is no TargetPatchGrid, and both
    // count as not being in target mode.
    const auto* target = dynamic_cast<const TargetPatchGrid*>(Windows().FrmTarget);
    return target && target->TargetMode();
}

// ---- Alternative screen ----------------------------------------------------------------

void TfrmMain::btnAlternativeClick()
{
    if (FollowsCapture([this] { btnAlternativeClick(); }))
        return;
    if (!CurrentGroup)
        return;
    if (!CurrentGroup->Next) {
        // The candidates wrap around; the first keeps the period it was shown with.
        CurrentGroup = Groups;
    } else {
        CurrentGroup = CurrentGroup->Next;
        if (FixScreen->isChecked()) {
            // The fixed ruling replaces the candidate's own period, and must do so before the
            // refit. If it yields no positive period, the candidate keeps its own and the raster
            // is still refitted.
            if (const double period = FixedRulingPeriod(gsLines, gMetric, Ppi); period > 0)
                CurrentGroup->Period = period;
            RefitRaster();
        }
    }
    ShowResults();
}

void TfrmMain::RefitRaster()
{
    // The fit is handed the head of the candidate list, not CurrentGroup. Its first flag is true
    // when bit 6 is clear: criteria 64 give false, criteria 63 give true.
    corvala::FitRaster(Groups, (CriteriaBits(gActPlateType) & kGridCriterion) == 0, false);
}

// ---- Ruling stepping -------------------------------------------------------------------

void TfrmMain::StepLines(int Direction)
{
    if (FollowsCapture([this, Direction] { StepLines(Direction); }))
        return;
    // With a result the step changes the chosen candidate's period, and the refit has to come
    // before ShowResults. Without one only the ruling texts change. Direction 0 applies the
    // caption's ruling as typed.
    if (CurrentGroup) {
        const std::optional<double> ruling = SteppedResultRuling(lOlines->text(), Direction, gMetric);
        if (!ruling)
            return;
        CurrentGroup->Period = PeriodOfRuling(*ruling, gMetric, Ppi);
        RefitRaster();
        ShowResults();
        return;
    }
    const std::optional<QString> caption = SteppedFreeRuling(gsLines, lOlines->text(), Direction, gMetric);
    if (!caption)
        return;
    // Caption and gsLines are set alike: ConvertRulingTexts compares them to tell whether the
    // caption is the set ruling or a different one.
    lOlines->setText(*caption);
    gsLines = *caption;
}

void TfrmMain::btnLeftClick()
{
    // Repeat ticks come through here too, so target mode blocks them along with the clicks.
    if (!ScreenTargetMode())
        StepLines(-1);
}

void TfrmMain::btnRightClick()
{
    if (!ScreenTargetMode())
        StepLines(+1);
}

void TfrmMain::btnLeftMouseDown()
{
    StartStepRepeat(kLeftButton);
}

void TfrmMain::btnRightMouseDown()
{
    StartStepRepeat(kRightButton);
}

void TfrmMain::StartStepRepeat(int button)
{
    // A timer still there from an earlier press is reused, so its connection is made only once.
    // The interval is set anew because RepeatTimerTimer shortens it to 100 ms.
    if (!gRepeatTimer) {
        gRepeatTimer = new QTimer(this);
        connect(gRepeatTimer, &QTimer::timeout, this, [this] { RepeatTimerTimer(); });
    }
    gRepeatButton = button;
    gRepeatTimer->setInterval(kFirstRepeatMs);
    gRepeatTimer->start();
}

void TfrmMain::StepButtonMouseUp()
{
    delete gRepeatTimer;
    gRepeatTimer = nullptr;
}

void TfrmMain::RepeatTimerTimer()
{
    gRepeatTimer->setInterval(kNextRepeatMs);
    const bool stepped = corvala::runGuarded([this] {
        if (gRepeatButton == kLeftButton)
            btnLeftClick();
        else
            btnRightClick();
    });
    // When the step reports failure the repeat ends, or it would be tried again every 100 ms while
    // the button is held. The pointer is tested because StepButtonMouseUp deletes the timer and
    // sets it to null.
    if (!stepped && gRepeatTimer)
        gRepeatTimer->stop();
}

// ---- Ruling edit -----------------------------------------------------------------------

void TfrmMain::lOlinesClick()
{
    if (ScreenTargetMode())
        return;
    lOLinesEdit->setText(lOlines->text().trimmed());
    lOLinesEdit->show();
    lOLinesEdit->raise();
    // Comes after setText, which would clear the selection; typing then replaces the old ruling.
    lOLinesEdit->selectAll();
    lOLinesEdit->setFocus();
}

void TfrmMain::lOLinesEditExit()
{
    // Hiding the edit takes its focus away, which ends up here once more.
    if (lOLinesEdit->isHidden())
        return;
    lOLinesEdit->hide();
    // A text that is no ruling leaves the caption as it was.
    if (!TypedRuling(lOLinesEdit->text()))
        return;
    // The caption has to be set first, because StepLines reads the ruling from it.
    lOlines->setText(lOLinesEdit->text().trimmed());
    StepLines(0);
}

void TfrmMain::lOLinesEditCancel()
{
    // The loss of focus this causes calls lOLinesEditExit, which returns at its hidden check, so
    // the typed text is not applied.
    lOLinesEdit->hide();
}

void TfrmMain::FixScreenClick()
{
    // Changes the colour only; the code that uses a fixed ruling asks the check box itself.
    QPalette palette = lOlines->palette();
    palette.setColor(QPalette::WindowText, FixScreen->isChecked() ? kFixedRulingGrey : QColor(Qt::black));
    lOlines->setPalette(palette);
}

std::function<void(int)> TfrmMain::ScreenGauge() const
{
    // The bar is looked up at the time of the report, not captured here; without a container or
    // bar the report is dropped.
    return [](int percent) {
        if (FrmContainer && FrmContainer->gaugeProgress)
            FrmContainer->gaugeProgress->setValue(percent);
    };
}
