/*
 * Shows a frameless window that stays on top, with a picture, the program version and a logo,
 * either at start-up or, with gSplashAbout set, as an About box with an OK button. The constructor
 * starts a single-shot timer, and closing and Escape are refused while it runs; WaitUntilClosable
 * blocks the caller for that time. The OK button stops the timer first and so closes at once. A
 * LogoSPL.bmp in the program folder replaces the built-in logo, and a left click on the logo opens
 * the web page.
 */
#include "app/frmsplash.h"

#include "app/langtext.h"
#include "app/makerlogo.h"
#include "app/makerwebpage.h"
#include "app/qavdata.h"
#include "platform/dialogs.h"
#include "platform/programend.h"
#include "platform/programpaths.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

// Read at each showing, so it has to be set before the window is shown.
bool gSplashAbout = false;
TFrmSplash* FrmSplash = nullptr;

namespace {
constexpr int kClientWidth = 652;
constexpr int kClientHeight = 357;

// The program's own splash picture: its name on a dark ground.
QPixmap builtInSplashPicture()
{
    QPixmap picture(kClientWidth, kClientHeight);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    QLinearGradient ground(0, 0, 0, kClientHeight);
    ground.setColorAt(0, QColor(40, 48, 64));
    ground.setColorAt(1, Qt::black);
    painter.fillRect(picture.rect(), ground);
    painter.setPen(QColor(230, 230, 230));
    QFont title = painter.font();
    title.setPointSize(30);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(0, 90, kClientWidth, 60), Qt::AlignCenter, QStringLiteral("Corvala Vovur"));
    QFont subtitle = title;
    subtitle.setPointSize(12);
    subtitle.setBold(false);
    painter.setFont(subtitle);
    // Starts where the title's box ends, at 90 + 60 = 150, so the two lines cannot overlap.
    painter.drawText(QRect(0, 150, kClientWidth, 30), Qt::AlignCenter,
                     LangTextOr(622, "Flexographic plate measurement"));
    return picture;
}

void plainMessage(const QString& text)
{
    corvala::dialogs().message(corvala::DialogIcon::None, {}, text, corvala::ButtonsOk,
                               corvala::DialogButton::Ok);
}
}  // namespace

TFrmSplash::TFrmSplash(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSplash"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(kClientWidth, kClientHeight);
    setStyleSheet(QStringLiteral("TFrmSplash { background: black; }"));

    // Created first because later siblings are stacked above earlier ones: the picture must lie
    // beneath the version, the logo and the button.
    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setPixmap(builtInSplashPicture());
    Image->setGeometry(0, 0, kClientWidth, kClientHeight);

    lVersion = new QLabel(this);
    lVersion->setObjectName(QStringLiteral("lVersion"));
    lVersion->setAttribute(Qt::WA_TranslucentBackground);
    lVersion->setStyleSheet(QStringLiteral("color: rgb(230,230,230);"));
    lVersion->setText(ProgramVersionText(4));
    lVersion->setGeometry(20, kClientHeight - 40, 200, 24);

    ImgBrenn = new QLabel(this);
    ImgBrenn->setObjectName(QStringLiteral("ImgBrenn"));
    ImgBrenn->setCursor(Qt::PointingHandCursor);
    ImgBrenn->setScaledContents(false);
    ImgBrenn->setAlignment(Qt::AlignCenter);
    // The left edge is 652 - 200 = 452 and the width 180, so the logo ends at 632, 20 pixels from
    // the right border, matching the version text's distance from the left.
    ImgBrenn->setGeometry(kClientWidth - 200, kClientHeight - 70, 180, 56);
    ImgBrenn->setPixmap(QPixmap::fromImage(builtInMakerLogo()));
    // A QLabel has no clicked signal, so its mouse events are taken in eventFilter.
    ImgBrenn->installEventFilter(this);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setProperty("Tag", 4007);
    btnOK->setGeometry(kClientWidth / 2 - 40, kClientHeight - 44, 80, 28);
    btnOK->setVisible(false);
    connect(btnOK, &QPushButton::clicked, this, &TFrmSplash::btnOKClick);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setSingleShot(true);
    // A coarse timer may fire up to 5 % early: the minimum must hold.
    Timer->setTimerType(Qt::PreciseTimer);
    Timer->setInterval(kMinimumShowMs);
    // The minimum time counts from construction, not from the first showing.
    Timer->start();

    // Needs ImgBrenn with its geometry set, because the picture is scaled to the label's size.
    LoadCustomerLogo();
}

void TFrmSplash::LoadCustomerLogo()
{
    const QString folder = corvala::paths::programDir();
    // A missing file is the normal case and passes silently. One that exists but cannot be used is
    // reported, and the built-in logo stays.
    if (!corvala::paths::fileExistsNoCase(folder, QStringLiteral("LogoSPL.bmp")))
        return;
    QImage image;
    if (!image.load(corvala::paths::findFileNoCase(folder, QStringLiteral("LogoSPL.bmp")))) {
        plainMessage(QStringLiteral("cannot load logoSPL.bmp!"));
        return;
    }
    const QPixmap logo = QPixmap::fromImage(image);
    if (logo.isNull()) {
        plainMessage(QStringLiteral("cannot draw logoSPL.bmp!"));
        return;
    }
    // Fits the logo into 180 x 56 without distorting it: a picture of 360 x 56 becomes 180 x 28,
    // centred by the label's alignment.
    ImgBrenn->setPixmap(logo.scaled(ImgBrenn->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool TFrmSplash::CanClose() const
{
    return !Timer->isActive();
}

void TFrmSplash::WaitUntilClosable()
{
    // A program asked to end waits no longer: the request's quit ends this
    // loop too, and the start-up that called it stops on the request.
    if (CanClose() || corvala::programEndRequested())
        return;
    QEventLoop loop;
    // The check above matters here: the timer fires once, so a loop entered after that would wait
    // for a timeout that never comes.
    connect(Timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    loop.exec();
}

void TFrmSplash::btnOKClick()
{
    // Without this, closeEvent would refuse the close while the minimum time is still running.
    Timer->stop();
    close();
}

void TFrmSplash::ImgBrennClick()
{
    OpenMakerWebPage();
}

void TFrmSplash::showEvent(QShowEvent* event)
{
    btnOK->setVisible(gSplashAbout);
    // The About box comes after a language was loaded: its line in that language.
    Image->setPixmap(builtInSplashPicture());
    QDialog::showEvent(event);
}

void TFrmSplash::closeEvent(QCloseEvent* event)
{
    if (!CanClose()) {
        event->ignore();
        return;
    }
    // QDialog's handler calls reject() for a visible dialog, so the test there has to agree with
    // the one above or the window would stay open.
    QDialog::closeEvent(event);
}

void TFrmSplash::reject()
{
    // Escape goes through the same rule as closing.
    if (CanClose())
        QDialog::reject();
}

// Takes only the release of the left button over the logo and ends its handling there; other
// events go on as usual.
bool TFrmSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ImgBrenn && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        ImgBrennClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
