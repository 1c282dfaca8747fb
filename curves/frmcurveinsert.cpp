/*
 * Builds and runs a modal form whose fields describe a new curve. Each showing fills the tolerance
 * edits through StoredTolerance and preselects ten values. OK refuses a name already in use;
 * otherwise it passes both tolerances through NormalizeTolerances, stores the result and closes
 * with mrOk. The window has a fixed size, worked out again when a caption change alters the
 * layout.
 */
#include "curves/frmcurveinsert.h"

#include "app/langtext.h"
#include "app/qavregedit.h"
#include "app/tonevalues.h"
#include "app/writefailure.h"
#include "curves/curvepoints.h"
#include "curves/curvedialogparts.h"
#include "curves/frmcurve.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

TFrmCurveInsert* FrmCurveInsert = nullptr;

namespace {
const QStringList kValueChoices = {"1", "2", "3", "4", "5", "10", "20", "25"};
// An index into kValueChoices, not a count: entry 5, counted from 0, is "10".
constexpr int kTenValues = 5;

TQavRegEdit* edit(QWidget* parent, const char* name)
{
    auto* box = new TQavRegEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

void showStored(TQavRegEdit* box)
{
    box->setText(StoredTolerance(*box));
}

void absoluteIfNegative(QString& text)
{
    const auto value = ParseCurveNumber(text);
    if (value && *value < 0)
        text = OneDecimalText(std::fabs(*value));
}
}  // namespace

// The range check ignores the sign but the result keeps it: a stored "-3" passes because 3 is a
// tone value, and comes back as "-3". NormalizeTolerances makes it positive on OK.
QString StoredTolerance(const TQavRegEdit& box)
{
    // A stored tolerance that is no tolerance would go into every point.
    const QString stored = box.LoadTextFromRegistry();
    const auto value = ParseCurveNumber(stored);
    return value && IsToneValue(std::fabs(*value)) ? stored : QStringLiteral("1");
}

void NormalizeTolerances(QString& tolp, QString& toln)
{
    // Signs are removed before the check below, so "-2" is judged as 2. One bad text resets both:
    // with "2" and "abc" the valid 2 is dropped as well.
    absoluteIfNegative(toln);
    absoluteIfNegative(tolp);
    // A tolerance wider than the whole tone scale (or no number) is none.
    if (!ParseCurveTone(tolp) || !ParseCurveTone(toln))
        tolp = toln = QStringLiteral("1");
}

TFrmCurveInsert::TFrmCurveInsert(QWidget* parent) : TModalForm(parent)
{
    FrmCurveInsert = this;
    setObjectName(QStringLiteral("FrmCurveInsert"));
    HelpContext = 1160;
    setWindowTitle(QStringLiteral("Curve - Insert"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetPosition(TPosition::poScreenCenter);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto* layout = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    Curve = CreateCaption(this, "Curve", QStringLiteral("Curve"), 9001);
    eCurve = edit(this, "eCurve");
    eCurve->setMinimumWidth(200);
    lValues = CreateCaption(this, "lValues", QStringLiteral("Values"), 9004);
    cbValues = new QComboBox(this);
    cbValues->setObjectName(QStringLiteral("cbValues"));
    cbValues->addItems(kValueChoices);
    Label1 = CreateCaption(this, "Label1", QStringLiteral("Tolerance +"), 9002);
    eTolp = edit(this, "eTolp");
    Label3 = CreateCaption(this, "Label3", QStringLiteral("Tolerance -"), 9003);
    eToln = edit(this, "eToln");
    Id = CreateCaption(this, "Id", QStringLiteral("Id"), 0);
    lCurveId = CreateCaption(this, "lCurveId", QString(), 0);
    Id->hide();
    lCurveId->hide();
    const std::pair<QLabel*, QWidget*> rows[] = {{Curve, eCurve}, {lValues, cbValues}, {Label1, eTolp}, {Label3, eToln}};
    int row = 0;
    for (const auto& [label, control] : rows) {
        label->setBuddy(control);
        fields->addWidget(label, row, 0);
        fields->addWidget(control, row++, 1);
    }
    layout->addLayout(fields);
    layout->addStretch(1);
    // Fills in btnOK and btnCancel, so the connect has to come after it.
    AddOkCancelRow(layout, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, &TFrmCurveInsert::btnOKClick);
    FitToTexts();
}

void TFrmCurveInsert::FitToTexts()
{
    // The layout can only enlarge the 330 x 170 size: a minimum of 360 x 150 gives 360 x 170.
    setFixedSize(QSize(330, 170).expandedTo(layout()->minimumSize()));
}

// A language load changes the captions, which asks for a new layout.
bool TFrmCurveInsert::event(QEvent* event)
{
    const bool handled = TModalForm::event(event);
    if (event->type() == QEvent::LayoutRequest)
        FitToTexts();
    return handled;
}

TFrmCurveInsert::~TFrmCurveInsert()
{
    // A newer instance may have taken over the global pointer, which must then stay.
    if (FrmCurveInsert == this)
        FrmCurveInsert = nullptr;
}

int TFrmCurveInsert::ChosenValues() const
{
    return cbValues->currentIndex() >= 0 ? cbValues->currentText().toInt() : 0;
}

// Each showing returns to the stored tolerances and ten values; text left in eCurve is not cleared
// here.
void TFrmCurveInsert::showEvent(QShowEvent* event)
{
    showStored(eTolp);
    showStored(eToln);
    cbValues->setCurrentIndex(kTenValues);
    FitToTexts();
    TModalForm::showEvent(event);
    eCurve->setFocus();
}

void TFrmCurveInsert::btnOKClick()
{
    // A blank name skips the duplicate check. On a duplicate the dialog stays open and nothing is
    // stored.
    if (!eCurve->text().trimmed().isEmpty() && TFrmCurve::CurveNameExists(eCurve->text())) {
        corvala::dialogs().information(gsLangText[134]);
        return;
    }
    QString tolp = eTolp->text();
    QString toln = eToln->text();
    NormalizeTolerances(tolp, toln);
    // SaveTextToRegistry works on the edits, so the normalized texts must be put back before
    // storing.
    eTolp->setText(tolp);
    eToln->setText(toln);
    StoreSetting([this] {
        eTolp->SaveTextToRegistry();
        eToln->SaveTextToRegistry();
    });
    Done(mrOk);
}
