/*
 * Runs the modal dialog that collects a device's calibration code, serial numbers and target date.
 * The constructor builds the controls with built-in captions, and each show by the program runs
 * FormShow, which puts the loaded language's captions and the stored values over them. OK goes
 * through accept(), which can refuse the code and keep the dialog open; whatever does close it
 * passes through done(), where the values are stored. The code itself is not stored here: the
 * caller fetches it with CodeText().
 */
#include "measure/frmpasscheck.h"

#include "app/devicetargetdata.h"
#include "app/formbase.h"
#include "app/globals.h"
#include "app/langtext.h"
#include "app/languageloader.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "platform/widgets/datefield.h"
#include "platform/widgets/helpwindow.h"
#include "platform/widgets/qtdialogs.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cstdio>

namespace {
constexpr int kHelpContext = 1010;

// A caption the loaded language gives; the built-in one stays without it.
void takeText(QWidget* component, int id)
{
    const QString text = LangText(id);
    if (text.isEmpty())
        return;
    // Group boxes and labels are told apart by class. Whatever is left gets a window title, which
    // suits the dialog itself; a button passed here would show no change.
    if (auto* box = qobject_cast<QGroupBox*>(component))
        box->setTitle(text);
    else if (auto* label = qobject_cast<QLabel*>(component))
        label->setText(text);
    else
        component->setWindowTitle(text);
}
}  // namespace

TfrmPassCheck::TfrmPassCheck(QWidget* parent) : QDialog(OwnerAboveSplash(parent))
{
    // The parent differs from the one asked for only when the splash took its place; the dialog
    // then needs the same stay-on-top flag.
    if (parentWidget() != parent)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setObjectName(QStringLiteral("frmPassCheck"));
    SetTag(this, 28000);
    setWindowTitle(QStringLiteral("Corvala Vovur - Please insert"));
    CreateComponents();
    // accept is virtual, so the click reaches the override below with its code check.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmPassCheck::CreateComponents()
{
    auto* layout = new QVBoxLayout(this);
    // Ties the dialog to its layout's size hint, so it grows with longer captions from FormShow
    // and the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    gbDevice = Named(new QGroupBox(QStringLiteral("Device"), this), "gbDevice", 28001);
    auto* device = new QGridLayout(gbDevice);
    lCalib = Named(new QLabel(QStringLiteral("Calibration Code"), gbDevice), "lCalib", 28002);
    CodeEdit = Named(new QLineEdit(gbDevice), "CodeEdit");
    CodeEdit->setMaxLength(5);
    // Letters are refused as they are typed, but an empty field matches too. Whether the code will
    // do is therefore decided in accept().
    CodeEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), CodeEdit));
    CodeEdit->setFixedWidth(80);
    lSerial = Named(new QLabel(QStringLiteral("Serial Number"), gbDevice), "lSerial", 28003);
    eDeviceSerial = Named(new QLineEdit(gbDevice), "eDeviceSerial");
    lInfo = Named(new QLabel(QStringLiteral("Please see on back of Mardel device!"), gbDevice), "lInfo", 28004);
    device->addWidget(lCalib, 0, 0);
    device->addWidget(CodeEdit, 0, 1, Qt::AlignLeft);
    device->addWidget(lSerial, 1, 0);
    device->addWidget(eDeviceSerial, 1, 1);
    device->addWidget(lInfo, 2, 0, 1, 2);
    layout->addWidget(gbDevice);

    gbTarget = Named(new QGroupBox(QStringLiteral("Target"), this), "gbTarget", 28005);
    auto* target = new QGridLayout(gbTarget);
    lTargetSerial = Named(new QLabel(QStringLiteral("Serial Number"), gbTarget), "lTargetSerial", 28006);
    eTargetSerial = Named(new QLineEdit(gbTarget), "eTargetSerial");
    lExp = Named(new QLabel(QStringLiteral("Expiration Date"), gbTarget), "lExp", 28007);
    eTargetDate = Named(new TDateField(QDate::currentDate(), gbTarget), "eTargetDate");
    // The program's one date form, not the locale's, which varies while editing.
    eTargetDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    eTargetDate->setCalendarPopup(true);
    target->addWidget(lTargetSerial, 0, 0);
    target->addWidget(eTargetSerial, 0, 1);
    target->addWidget(lExp, 1, 0);
    target->addWidget(eTargetDate, 1, 1, Qt::AlignLeft);
    target->setColumnMinimumWidth(1, 160);
    layout->addWidget(gbTarget);

    btnOK = Named(new QPushButton(QStringLiteral("OK"), this), "btnOK", 1);
    btnOK->setDefault(true);
    btnOK->setFixedWidth(80);
    layout->addWidget(btnOK, 0, Qt::AlignHCenter);
}

int TfrmPassCheck::ShowModal()
{
    // Without exec() neither FormShow nor done() runs, so a scripted run leaves the stored values
    // as they were.
    if (corvala::nonInteractiveRequested()) {
        std::fprintf(stderr, "%s: no calibration code given\n", qPrintable(windowTitle()));
        return 2;
    }
    return exec() == QDialog::Accepted ? 1 : 2;
}

// The dialog opens during start-up while the splash window stays on top. As
// the message boxes do, it belongs to the splash then, so that it opens
// centred above it instead of behind it with its OK button hidden.
QWidget* TfrmPassCheck::OwnerAboveSplash(QWidget* owner)
{
    QWidget* onTop = corvala::DialogParent();
    return onTop && (onTop->windowFlags() & Qt::WindowStaysOnTopHint) ? onTop : owner;
}

QString TfrmPassCheck::CodeText() const
{
    return CodeEdit->text();
}

void TfrmPassCheck::FormShow()
{
    const std::pair<QWidget*, int> captions[] = {{this, 501},         {gbDevice, 473}, {lCalib, 240},
                                                  {lSerial, 241},      {lInfo, 242},    {gbTarget, 85},
                                                  {lTargetSerial, 241}, {lExp, 243}};
    for (const auto& [component, id] : captions) {
        component->setProperty(kCharsetProperty, int(gCharset));
        takeText(component, id);
    }
    const DeviceTargetData stored = ReadDeviceTargetData();
    eTargetSerial->setText(stored.targetSerial);
    // QDateEdit ignores an invalid date, so without a valid stored one the field keeps the date it
    // had, at first today's.
    eTargetDate->setDate(stored.expiry.date());
    eDeviceSerial->setText(stored.deviceSerial);
}

void TfrmPassCheck::StoreValues()
{
    // The error ends here so that done() still goes on to close the dialog.
    try {
        WriteDeviceTargetData(eDeviceSerial->text(), eTargetSerial->text(), eTargetDate->date());
    } catch (const corvala::RegistryError& error) {
        corvala::dialogs().error(error.message());
    }
}

void TfrmPassCheck::accept()
{
    // Returning before QDialog::accept() means done() isn't reached: nothing is stored and the
    // dialog stays open, with the code selected so that typing replaces it.
    if (CalibrationCodeRefused(CodeText())) {
        corvala::dialogs().error(CalibrationCodeRefusedText());
        CodeEdit->setFocus();
        CodeEdit->selectAll();
        return;
    }
    QDialog::accept();
}

void TfrmPassCheck::done(int result)
{
    // QDialog's accept and reject both end in done(), so edits are stored after Escape or the
    // title bar's close button as well.
    StoreValues();
    QDialog::done(result);
}

void TfrmPassCheck::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, for instance on restoring a minimized
    // window; filling the fields then would overwrite what the user has typed.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TfrmPassCheck::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        corvala::help().showContext(kHelpContext);
        return;
    }
    QDialog::keyPressEvent(event);
}
