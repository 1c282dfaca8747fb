/*
 * Builds the chooser dialog in code, captions it in the chosen language and carries a confirmed
 * serial number through to a running installer. OK maps the number to a file in the program folder
 * and starts it; the watcher's signal later leads to afterInstaller, which tidies up, reports and
 * closes. InstallerRunning and watcher together hold the waiting state, and stopWaiting clears
 * both, whether the installer ended or the dialog closed first.
 */
#include "setup/frmmain.h"

#include "platform/codepage.h"
#include "platform/processspawn.h"
#include "platform/programpaths.h"
#include "setup/driverchoice.h"

#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

#include <cstring>

namespace corvala::setup {

namespace {

QFont tahoma(int pixelSize)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace

// isWindowsXp keeps its default answer, false, so serials below 600 do get the old camera's
// installer.
ChooserMachine ChooserMachine::thisMachine()
{
    ChooserMachine machine;
    machine.codePage = ansiCodePage();
    machine.languageId = windowsLanguageId(QLocale::system());
    machine.programFolder = paths::programDir();
    machine.programGroupsFolder = GetSpecialFolderPath(CSIDL_COMMON_PROGRAMS);
    machine.desktopFolder = GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY);
    return machine;
}

// tidyUp reads the folders from the member, as the parameter is already moved from; this needs
// machine declared before tidyUp. It also notes the program group's presence before an installer
// can run.
TFrmMain::TFrmMain(ChooserMachine machineSettings, QWidget* parent)
    : QDialog(parent),
      machine(std::move(machineSettings)),
      tidyUp(machine.programGroupsFolder, machine.desktopFolder)
{
    // The order matters: FormCreate writes into the widgets, and centring needs the size the
    // captions give.
    createComponents();
    FormCreate();
    centreOnScreen();
}

// Defined here because the header only forward-declares ProcessEndWatcher, and unique_ptr needs
// the full type to delete it.
TFrmMain::~TFrmMain() = default;

void TFrmMain::createComponents()
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Mardel"));

    lSerial = new QLabel(this);
    lSerial->setObjectName(QStringLiteral("lSerial"));
    lSerial->setFont(tahoma(13));

    eSerial = new QLineEdit(this);
    eSerial->setObjectName(QStringLiteral("eSerial"));
    eSerial->setMaxLength(5);
    // Short captions (Chinese, Japanese) would otherwise make a narrow dialog.
    eSerial->setMinimumWidth(260);
    eSerial->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), eSerial));
    lSerial->setBuddy(eSerial);

    lInfo = new QLabel(this);
    lInfo->setObjectName(QStringLiteral("lInfo"));
    lInfo->setFont(tahoma(11));
    QPalette grey = lInfo->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    lInfo->setPalette(grey);

    Bevel = new QFrame(this);
    Bevel->setObjectName(QStringLiteral("Bevel"));
    Bevel->setFrameShape(QFrame::HLine);
    Bevel->setFrameShadow(QFrame::Sunken);

    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TFrmMain::btnOKClick);

    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Otherwise Cancel would become the default button while it has the focus, and Enter would
    // press it.
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmMain::btnCancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lSerial);
    layout->addWidget(eSerial);
    layout->addWidget(lInfo);
    layout->addWidget(Bevel);
    layout->addLayout(buttons);
    // A dialog border: the size is the contents' size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFrmMain::FormCreate()
{
    const LanguageChoice choice = chooseLanguage(machine.codePage, machine.languageId);
    languageCode = choice.language;
    fontCharset = choice.charset;

    const ChooserTexts texts = chooserTexts(languageCode);
    lSerial->setText(texts.serial);
    lInfo->setText(texts.info);
    btnOK->setText(texts.ok);
    btnCancel->setText(texts.cancel);
    // Only a dynamic property on the widgets; the fonts do not change.
    for (QWidget* control : std::initializer_list<QWidget*>{lSerial, lInfo, btnOK, btnCancel})
        control->setProperty("Charset", fontCharset);
}

void TFrmMain::centreOnScreen()
{
    // Settles the size first, since rect() is used for the offset. A 300 by 160 dialog has its
    // centre at (149, 79), so a screen centre of (960, 540) puts its corner at (811, 461).
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// An unreadable entry leaves the dialog open for another try, while a missing installer or a
// failed start closes it. A second OK during an installation just closes the dialog.
void TFrmMain::btnOKClick()
{
    if (InstallerRunning) {
        close();
        return;
    }
    const std::optional<int> serial = readSerialNumber(eSerial->text());
    if (!serial)
        return;

    const QString installer = installerForSerial(*serial, machine.isWindowsXp());
    if (!installer.isEmpty()) {
        const QString file = paths::findFileNoCase(machine.programFolder, installer);
        if (QFileInfo(file).isFile()) {
            // Set before the start, so that afterInstaller is what clears it. The lambda copies
            // the name because this function returns long before the installer ends.
            InstallerRunning = true;
            if (RunAndWait(file, [this, installer] { afterInstaller(installer); }))
                return;
            InstallerRunning = false;
        }
    }
    close();
}

void TFrmMain::btnCancelClick()
{
    close();
}

// Returns at once despite its name; the watcher's signal does the waiting.
bool TFrmMain::RunAndWait(const QString& fileName, std::function<void()> afterEnd)
{
    const SpawnResult started = spawnProgram(fileName);
    if (!started.started()) {
        qWarning("MardelDriver: cannot start %s: %s", qPrintable(fileName), std::strerror(started.error));
        return false;
    }
    watcher = std::make_unique<ProcessEndWatcher>(started.pid);
    connect(watcher.get(), &ProcessEndWatcher::ended, this, [afterEnd = std::move(afterEnd)] { afterEnd(); });
    return true;
}

void TFrmMain::afterInstaller(const QString& installer)
{
    // Comes first, so that the stopWaiting reached through close() finds nothing left to do.
    stopWaiting();
    if (installer == kOldCameraInstaller)
        tidyUp.afterInstaller();
    emit installerEnded(installer);
    close();
}

// Closing a visible QDialog leads through reject() to here, so Cancel, Escape and the window's
// close button all drop the watcher.
void TFrmMain::done(int result)
{
    // Closing never stops an installer: it goes on by itself.
    stopWaiting();
    QDialog::done(result);
}

void TFrmMain::stopWaiting()
{
    InstallerRunning = false;
    if (!watcher)
        return;
    // Deletion is deferred, so the connection is cut now to keep a late signal from calling
    // afterInstaller.
    disconnect(watcher.get(), nullptr, this, nullptr);
    // May run inside the watcher's own signal.
    watcher.release()->deleteLater();
}

}  // namespace corvala::setup
