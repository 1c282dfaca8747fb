#include "platform/widgets/qtdialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace corvala {

namespace {
QMessageBox::Icon toQtIcon(DialogIcon icon)
{
    switch (icon) {
    case DialogIcon::Information: return QMessageBox::Information;
    case DialogIcon::Warning: return QMessageBox::Warning;
    case DialogIcon::Error: return QMessageBox::Critical;
    case DialogIcon::Question: return QMessageBox::Question;
    case DialogIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton toQtButton(DialogButton button)
{
    switch (button) {
    case DialogButton::Ok: return QMessageBox::Ok;
    case DialogButton::Cancel: return QMessageBox::Cancel;
    case DialogButton::Yes: return QMessageBox::Yes;
    case DialogButton::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButtons toQtButtons(unsigned buttons)
{
    QMessageBox::StandardButtons result;
    for (DialogButton b : {DialogButton::Ok, DialogButton::Cancel, DialogButton::Yes, DialogButton::No}) {
        if (buttons & (1u << static_cast<unsigned>(b)))
            result |= toQtButton(b);
    }
    return result ? result : QMessageBox::Ok;
}

DialogButton fromQtButton(int button, DialogButton fallback)
{
    switch (button) {
    case QMessageBox::Ok: return DialogButton::Ok;
    case QMessageBox::Cancel: return DialogButton::Cancel;
    case QMessageBox::Yes: return DialogButton::Yes;
    case QMessageBox::No: return DialogButton::No;
    default: return fallback;
    }
}

QColor fromStored(std::uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

std::uint32_t toStored(const QColor& c)
{
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

bool keptOnTop(const QWidget* window)
{
    return window && window->isVisible() && (window->windowFlags() & Qt::WindowStaysOnTopHint);
}

// A box raised while the splash shows must come out above it and take the
// keyboard. Early in the start there is no active window at all, and a box
// parented to the frame behind the splash would open under it.
void keepAboveItsParent(QDialog& box)
{
    if (!keptOnTop(box.parentWidget()))
        return;
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}
}  // namespace

QWidget* DialogParent()
{
    QWidget* active = QApplication::activeModalWidget();
    if (!active)
        active = QApplication::activeWindow();
    if (keptOnTop(active))
        return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isWindow() && keptOnTop(window))
            return window;
    return active;
}

DialogButton QtDialogs::message(DialogIcon icon, const QString& caption, const QString& text,
                                unsigned buttons, DialogButton defaultButton)
{
    QMessageBox box(toQtIcon(icon), caption, text, toQtButtons(buttons), DialogParent());
    keepAboveItsParent(box);
    box.setDefaultButton(toQtButton(defaultButton));
    const DialogButton cancelAnswer =
        (buttons & (1u << static_cast<unsigned>(DialogButton::Cancel))) ? DialogButton::Cancel : defaultButton;
    return fromQtButton(box.exec(), cancelAnswer);
}

std::optional<std::uint32_t> QtDialogs::chooseColor(const QString& caption, std::uint32_t initial)
{
    QColorDialog chooser(fromStored(initial), DialogParent());
    chooser.setWindowTitle(caption);
    keepAboveItsParent(chooser);
    if (chooser.exec() != QDialog::Accepted || !chooser.selectedColor().isValid())
        return std::nullopt;
    return toStored(chooser.selectedColor());
}

QString QtDialogs::openFileName(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(DialogParent(), caption, folder, filter);
}

QString QtDialogs::saveFileName(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getSaveFileName(DialogParent(), caption, folder, filter);
}

void installProgramDialogs()
{
    if (nonInteractiveRequested()) {
        static NonInteractiveDialogs scripted;
        setDialogs(&scripted);
    } else {
        static QtDialogs interactive;
        setDialogs(&interactive);
    }
}

}  // namespace corvala
